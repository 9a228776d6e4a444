/*
 * Copies the options of a TPreviewPrinter into a set of controls and back again. ShowOptions fills
 * the controls, ApplyOptions writes them to the options, and what is typed or picked in between
 * stays in the controls. Execute shows the options and runs the dialog, whose OK button applies
 * them; GetDefaults takes the same route without a visible dialog, laying the stored values over
 * the current ones before applying. The id of each radio button is the option value it stands for,
 * so groups and options convert by a cast.
 */
#include "Lib/Printer/PageSetupDlg.h"

#include "Lib/Printer/FormSettings.h"
#include "Lib/Printer/NumberEdit.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/FontDialog.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A sheet of paper in the given orientation, the picture beside the orientation buttons.
QPixmap SheetPicture(bool pLandscape)
{
    // The sheet is centred in the 48 by 48 picture: portrait starts at (7, 2), landscape at (2,
    // 7).
    const QSize sheet = pLandscape ? QSize(44, 34) : QSize(34, 44);
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect paper(QPoint((48 - sheet.width()) / 2, (48 - sheet.height()) / 2), sheet);
    // The shadow comes first so that the paper covers all but its right and bottom edges. Shifted
    // by 2, the portrait shadow ends exactly at the picture's lower edge (4 + 44 = 48).
    painter.fillRect(paper.translated(2, 2), Qt::darkGray);
    painter.fillRect(paper, Qt::white);
    painter.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's size, hence
    // the reduction.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    // Text lines every 5 pixels: portrait gets seven (y = 8 to 38), landscape five (y = 13 to 33).
    for (int y = paper.top() + 6; y < paper.bottom() - 4; y += 5)
        painter.drawLine(paper.left() + 5, y, paper.right() - 5, y);
    return pixmap;
}

// An id that no button of the group carries leaves the current choice as it is.
void SetChecked(QButtonGroup *pGroup, int pId)
{
    if (QAbstractButton *button = pGroup->button(pId))
        button->setChecked(true);
}

// The value of the checked button, or pCurrent when none is checked.
int CheckedValue(const QButtonGroup *pGroup, int pCurrent)
{
    // QButtonGroup reports -1 when nothing is checked, so no option value used as an id may be -1.
    const int id = pGroup->checkedId();
    return id == -1 ? pCurrent : id;
}

} // namespace

// Builds the controls, connects them and loads the stored settings. pPrinter is dereferenced at
// once and kept as a plain pointer, together with the address of its text options, so it must not
// be null and must outlive the form.
TPageSetupForm::TPageSetupForm(TPreviewPrinter *pPrinter, QWidget *pParent)
    : QDialog(pParent), fPrinter(pPrinter), fOptions(&pPrinter->TextOptions())
{
    setObjectName(QStringLiteral("PageSetupForm"));
    setWindowTitle(QStringLiteral("Page Setup"));

    auto radio = [this](QButtonGroup *pGroup, const char *pName, const QString &pCaption, int pValue) {
        auto *button = new QRadioButton(pCaption, this);
        button->setObjectName(QString::fromLatin1(pName));
        // pValue becomes the button's id, which CheckedValue returns and ApplyOptions casts back
        // to the option's type.
        pGroup->addButton(button, pValue);
        return button;
    };
    auto numberEdit = [this](const char *pName) {
        auto *edit = new TNumberEdit(this);
        edit->setObjectName(QString::fromLatin1(pName));
        return edit;
    };
    auto lineEdit = [this](const char *pName) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(pName));
        return edit;
    };
    auto button = [this](const char *pName, const QString &pCaption) {
        auto *push = new QPushButton(pCaption, this);
        push->setObjectName(QString::fromLatin1(pName));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. Switched off here, Enter goes to the OK button, which is
        // made the default below.
        push->setAutoDefault(false);
        return push;
    };
    auto group = [this] {
        auto *buttons = new QButtonGroup(this);
        // The groups keep the choices apart. The page number box holds both the position and the
        // alignment buttons, and without separate groups, checking one of them would uncheck the
        // other set.
        buttons->setExclusive(true);
        return buttons;
    };
    auto row = [](std::initializer_list<QWidget *> pWidgets) {
        auto *layout = new QHBoxLayout;
        for (QWidget *widget : pWidgets)
            layout->addWidget(widget);
        layout->addStretch();
        return layout;
    };

    fFormSettings1 = new TFormSettings(this);
    // Values are loaded but not saved by default; SetAsDefault switches saving on just for its own
    // call.
    fFormSettings1->SetSavePosition(true);
    fFormSettings1->SetSaveValues(false);
    fFormSettings1->SetLoadValues(true);

    fUnitsGroup = group();
    fOrientGroup = group();
    fHdrAlignGroup = group();
    fFtrAlignGroup = group();
    fPagePosGroup = group();
    fPageAlignGroup = group();

    // Page margins
    fInchBut = radio(fUnitsGroup, "InchBut", QStringLiteral("&Inches"), unInches);
    fCentBut = radio(fUnitsGroup, "CentBut", QStringLiteral("&Centimeters"), unCentimeters);
    fLeftEdit = numberEdit("LeftEdit");
    fRightEdit = numberEdit("RightEdit");
    fTopEdit = numberEdit("TopEdit");
    fBotEdit = numberEdit("BotEdit");
    auto *marginsBox = new QGroupBox(QStringLiteral("Page Margins"), this);
    auto *margins = new QGridLayout(marginsBox);
    margins->addWidget(fInchBut, 0, 0, 1, 2);
    margins->addWidget(fCentBut, 0, 2, 1, 2);
    margins->addWidget(new QLabel(QStringLiteral("Left"), this), 1, 0);
    margins->addWidget(fLeftEdit, 1, 1);
    margins->addWidget(new QLabel(QStringLiteral("Right"), this), 1, 2);
    margins->addWidget(fRightEdit, 1, 3);
    margins->addWidget(new QLabel(QStringLiteral("Top"), this), 2, 0);
    margins->addWidget(fTopEdit, 2, 1);
    margins->addWidget(new QLabel(QStringLiteral("Bottom"), this), 2, 2);
    margins->addWidget(fBotEdit, 2, 3);

    // Page orientation
    fPortBut = radio(fOrientGroup, "PortBut", QStringLiteral("&Portrait"), QPageLayout::Portrait);
    fLandBut = radio(fOrientGroup, "LandBut", QStringLiteral("Land&scape"), QPageLayout::Landscape);
    fPortShape = new QLabel(this);
    fPortShape->setObjectName(QStringLiteral("PortShape"));
    fPortShape->setPixmap(SheetPicture(false));
    fLandShape = new QLabel(this);
    fLandShape->setObjectName(QStringLiteral("LandShape"));
    fLandShape->setPixmap(SheetPicture(true));
    auto *orientBox = new QGroupBox(QStringLiteral("Page Orientation"), this);
    auto *orient = new QHBoxLayout(orientBox);
    auto *orientButtons = new QVBoxLayout;
    orientButtons->addWidget(fPortBut);
    orientButtons->addWidget(fLandBut);
    orient->addLayout(orientButtons);
    orient->addWidget(fPortShape);
    orient->addWidget(fLandShape);
    // idToggled also reports changes made by code, such as SetChecked, which clicked would not. It
    // fires for the button going off as well as the one going on; the handler looks at the
    // resulting state, so the repeat does no harm.
    connect(fOrientGroup, &QButtonGroup::idToggled, this, [this] { ShowOrientationShape(); });

    auto alignButtons = [&](QButtonGroup *pGroup, const char *pLeft, const char *pCenter, const char *pRight,
                            QRadioButton *&pLeftBut, QRadioButton *&pCenterBut, QRadioButton *&pRightBut) {
        // The three button parameters are references to the form's fields, so these assignments
        // fill in fHdrLeftBut, fFtrLeftBut, fPageLeftBut and their neighbours.
        pLeftBut = radio(pGroup, pLeft, QStringLiteral("Left"), Qt::AlignLeft);
        pCenterBut = radio(pGroup, pCenter, QStringLiteral("Center"), Qt::AlignHCenter);
        pRightBut = radio(pGroup, pRight, QStringLiteral("Right"), Qt::AlignRight);
        return row({pLeftBut, pCenterBut, pRightBut});
    };
    // The header and the footer: text, margin, alignment and font.
    auto textBox = [&](const QString &pTitle, const QString &pTextCaption, const QString &pMarginCaption,
                       const char *pNames[7], QButtonGroup *pGroup, QLineEdit *&pEdit, TNumberEdit *&pMarginEdit,
                       QRadioButton *&pLeftBut, QRadioButton *&pCenterBut, QRadioButton *&pRightBut,
                       QPushButton *&pFontBut, TFontDialog *&pFontDialog) {
        // pNames is read by position: 0 the text, 1 the margin, 2 to 4 the alignment buttons, 5
        // the font button, 6 the font dialog. Both name arrays below must keep that order.
        pEdit = lineEdit(pNames[0]);
        pMarginEdit = numberEdit(pNames[1]);
        // The font button starts without a caption; ShowFont writes the family and size on it.
        pFontBut = button(pNames[5], QString());
        pFontDialog = new TFontDialog(this, QString::fromLatin1(pNames[6]));
        auto *box = new QGroupBox(pTitle, this);
        auto *form = new QFormLayout(box);
        form->addRow(pTextCaption, pEdit);
        form->addRow(pMarginCaption, pMarginEdit);
        form->addRow(alignButtons(pGroup, pNames[2], pNames[3], pNames[4], pLeftBut, pCenterBut, pRightBut));
        form->addRow(pFontBut);
        return box;
    };
    const char *headerNames[7] = {"HeaderEdit", "HdrMarginEdit", "HdrLeftBut", "HdrCenterBut",
                                  "HdrRightBut", "HdrFontBut",    "HeaderFontDialog"};
    QGroupBox *headerBox = textBox(QStringLiteral("Header Options"), QStringLiteral("&Header"),
                                   QStringLiteral("Header &Margin"), headerNames, fHdrAlignGroup, fHeaderEdit,
                                   fHdrMarginEdit, fHdrLeftBut, fHdrCenterBut, fHdrRightBut, fHdrFontBut,
                                   fHeaderFontDialog);
    const char *footerNames[7] = {"FooterEdit", "FtrMarginEdit", "FtrLeftBut", "FtrCenterBut",
                                  "FtrRightBut", "FtrFontBut",   "FooterFontDialog"};
    QGroupBox *footerBox = textBox(QStringLiteral("Footer Options"), QStringLiteral("&Footer"),
                                   QStringLiteral("Footer &Margin"), footerNames, fFtrAlignGroup, fFooterEdit,
                                   fFtrMarginEdit, fFtrLeftBut, fFtrCenterBut, fFtrRightBut, fFtrFontBut,
                                   fFooterFontDialog);

    fPageBotBut = radio(fPagePosGroup, "PageBotBut", QStringLiteral("Bottom"), pnBottom);
    fPageTopBut = radio(fPagePosGroup, "PageTopBut", QStringLiteral("Top"), pnTop);
    fPageNoneBut = radio(fPagePosGroup, "PageNoneBut", QStringLiteral("None"), pnNone);
    fPageNumEdit = lineEdit("PageNumEdit");
    fPageNumFontBut = button("PageNumFontBut", QString());
    fPageNumFontDialog = new TFontDialog(this, QStringLiteral("PageNumFontDialog"));
    auto *pageBox = new QGroupBox(QStringLiteral("Page Number Options"), this);
    auto *page = new QFormLayout(pageBox);
    page->addRow(row({fPageBotBut, fPageTopBut, fPageNoneBut}));
    page->addRow(alignButtons(fPageAlignGroup, "PageLeftBut", "PageCenterBut", "PageRightBut", fPageLeftBut,
                              fPageCenterBut, fPageRightBut));
    page->addRow(QStringLiteral("Page Number Text (%d = Page)"), fPageNumEdit);
    page->addRow(fPageNumFontBut);

    fOKBut = button("OKBut", QStringLiteral("OK"));
    fOKBut->setDefault(true);
    fCancelBut = button("CancelBut", QStringLiteral("Cancel"));
    fPrinterSetupBut = button("PrinterSetupBut", QStringLiteral("Printer &Setup..."));
    fSetDefaultBut = button("SetDefaultBut", QStringLiteral("Set &Default"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(marginsBox, 0, 0);
    layout->addWidget(orientBox, 0, 1);
    layout->addWidget(headerBox, 1, 0);
    layout->addWidget(footerBox, 1, 1);
    layout->addWidget(pageBox, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fPrinterSetupBut);
    buttons->addWidget(fSetDefaultBut);
    buttons->addStretch();
    buttons->addWidget(fOKBut);
    buttons->addWidget(fCancelBut);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // Wraps a slot's work in ExceptionBoundary::Guarded, because Qt does not support exceptions
    // leaving a slot and ApplyOptions can throw. The work is copied into the connection, as this
    // lambda's own arguments are gone by the time of a click.
    auto guarded = [](auto pWork) { return [pWork] { ExceptionBoundary::Guarded(pWork); }; };
    connect(fHdrFontBut, &QPushButton::clicked, this, guarded([this] { ChooseFont(fHeaderFontDialog, fHdrFontBut); }));
    connect(fFtrFontBut, &QPushButton::clicked, this, guarded([this] { ChooseFont(fFooterFontDialog, fFtrFontBut); }));
    connect(fPageNumFontBut, &QPushButton::clicked, this,
            guarded([this] { ChooseFont(fPageNumFontDialog, fPageNumFontBut); }));
    connect(fPrinterSetupBut, &QPushButton::clicked, this, guarded([this] { PrinterSetup(); }));
    connect(fSetDefaultBut, &QPushButton::clicked, this, guarded([this] { SetAsDefault(); }));
    connect(fOKBut, &QPushButton::clicked, this, guarded([this] { OKClicked(); }));
    // Cancel leaves the options alone, but it does not take back defaults already stored by
    // SetAsDefault or changes accepted in the printer setup dialog.
    connect(fCancelBut, &QPushButton::clicked, this, &QDialog::reject);

    // Gives units and orientation a choice before the settings load. The other groups may still
    // have none checked until ShowOptions runs, which is why CheckedValue has a fallback.
    fInchBut->setChecked(true);
    fPortBut->setChecked(true);
    fFormSettings1->LoadSettings();
}

TPageSetupForm::~TPageSetupForm() = default;

int TPageSetupForm::Execute()
{
    // Replaces whatever the constructor or an earlier run left in the controls with the options
    // now in force.
    ShowOptions();
    return ModalExec::Exec(this);
}

// The order matters: the controls first take the current options, then the stored values go over
// them, so a control with nothing stored writes its current value back. Applying is lenient, as
// there is no user at hand to correct a margin.
void TPageSetupForm::GetDefaults()
{
    ShowOptions();
    fFormSettings1->LoadSettings();
    ApplyOptions(false);
}

void TPageSetupForm::ShowOptions()
{
    SetChecked(fUnitsGroup, fPrinter->Units());
    fLeftEdit->SetValue(fOptions->MarginLeft());
    fRightEdit->SetValue(fOptions->MarginRight());
    fTopEdit->SetValue(fOptions->MarginTop());
    fBotEdit->SetValue(fOptions->MarginBottom());
    SetChecked(fOrientGroup, fPrinter->Orientation());
    // Needed besides the idToggled connection, since checking a button that is already checked
    // sends no signal.
    ShowOrientationShape();
    SetChecked(fPagePosGroup, fOptions->PrintPageNumber());
    SetChecked(fPageAlignGroup, fOptions->PageNumAlign());
    fPageNumEdit->setText(fOptions->PageNumText());
    ShowFont(fPageNumFontDialog, fPageNumFontBut, fOptions->PageNumFont());
    fHeaderEdit->setText(fOptions->Header());
    fHdrMarginEdit->SetValue(fOptions->HeaderMargin());
    SetChecked(fHdrAlignGroup, fOptions->HeaderAlign());
    ShowFont(fHeaderFontDialog, fHdrFontBut, fOptions->HeaderFont());
    fFooterEdit->setText(fOptions->Footer());
    fFtrMarginEdit->SetValue(fOptions->FooterMargin());
    SetChecked(fFtrAlignGroup, fOptions->FooterAlign());
    ShowFont(fFooterFontDialog, fFtrFontBut, fOptions->FooterFont());
}

// Works in two passes, so that a bad margin in strict mode throws while the printer and its
// options are still untouched. For radio groups with nothing checked, the option's current value
// is written back.
void TPageSetupForm::ApplyOptions(bool pStrict)
{
    struct TMargin {
        TNumberEdit *fEdit;
        double fCurrent;
        double fValue;
    };
    // The setters below pick these entries by index: 0 to 3 are the page margins, 4 the header
    // margin, 5 the footer margin. The current values are read here, ahead of SetUnits.
    TMargin margins[] = {{fLeftEdit, fOptions->MarginLeft(), 0},      {fRightEdit, fOptions->MarginRight(), 0},
                         {fTopEdit, fOptions->MarginTop(), 0},        {fBotEdit, fOptions->MarginBottom(), 0},
                         {fHdrMarginEdit, fOptions->HeaderMargin(), 0}, {fFtrMarginEdit, fOptions->FooterMargin(), 0}};
    // Every number is checked before any option changes.
    for (TMargin &margin : margins) {
        bool ok = false;
        margin.fValue = margin.fEdit->Value(&ok);
        // With "abc" in the box, OK reports that 'abc' is not a valid floating point value, while
        // GetDefaults goes on with fCurrent.
        if (!ok && pStrict)
            throw EKovError(QLatin1Char('\'') + margin.fEdit->text() +
                            QStringLiteral("' is not a valid floating point value"));
        if (!ok)
            margin.fValue = margin.fCurrent;
    }
    // The units go first and all six margins follow, so the margins end up with the values
    // gathered above whatever SetUnits does to them.
    fPrinter->SetUnits(TUnits(CheckedValue(fUnitsGroup, fPrinter->Units())));
    fOptions->SetMarginLeft(margins[0].fValue);
    fOptions->SetMarginRight(margins[1].fValue);
    fOptions->SetMarginTop(margins[2].fValue);
    fOptions->SetMarginBottom(margins[3].fValue);
    fPrinter->SetOrientation(QPageLayout::Orientation(CheckedValue(fOrientGroup, fPrinter->Orientation())));
    fOptions->SetPrintPageNumber(TPrintPageNumber(CheckedValue(fPagePosGroup, fOptions->PrintPageNumber())));
    fOptions->SetPageNumAlign(Qt::AlignmentFlag(CheckedValue(fPageAlignGroup, fOptions->PageNumAlign())));
    fOptions->SetPageNumText(fPageNumEdit->text());
    // The chosen font is held by the font dialog; the button's caption is for display only.
    fOptions->SetPageNumFont(fPageNumFontDialog->Font());
    fOptions->SetHeader(fHeaderEdit->text());
    fOptions->SetHeaderMargin(margins[4].fValue);
    fOptions->SetHeaderAlign(Qt::AlignmentFlag(CheckedValue(fHdrAlignGroup, fOptions->HeaderAlign())));
    fOptions->SetHeaderFont(fHeaderFontDialog->Font());
    fOptions->SetFooter(fFooterEdit->text());
    fOptions->SetFooterMargin(margins[5].fValue);
    fOptions->SetFooterAlign(Qt::AlignmentFlag(CheckedValue(fFtrAlignGroup, fOptions->FooterAlign())));
    fOptions->SetFooterFont(fFooterFontDialog->Font());
}

void TPageSetupForm::SetAsDefault()
{
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("Are you sure you want to save these values as the Default Settings?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // No, Cancel and closing the box all end here with nothing stored.
    if (ModalExec::Exec(&box) != QMessageBox::Yes)
        return;
    // What gets stored is the content of the controls, applied or not. Saving is switched off
    // again afterwards so that a later SaveSettings does not overwrite the defaults.
    fFormSettings1->SetSaveValues(true);
    fFormSettings1->SaveSettings();
    fFormSettings1->SetSaveValues(false);
}

void TPageSetupForm::ShowFont(TFontDialog *pDialog, QPushButton *pButton, const QFont &pFont)
{
    pDialog->SetFont(pFont);
    // Gives a caption such as "Courier 10 pt". Both values go in with one arg call, so a percent
    // sign in a family name is not taken for a placeholder.
    pButton->setText(QStringLiteral("%1 %2 pt").arg(pFont.family(), QString::number(pFont.pointSize())));
}

// A cancelled font dialog changes nothing here. A chosen font reaches the options only through
// ApplyOptions.
void TPageSetupForm::ChooseFont(TFontDialog *pDialog, QPushButton *pButton)
{
    if (pDialog->Execute(this))
        ShowFont(pDialog, pButton, pDialog->Font());
}

// Keeps exactly one of the two pictures unhidden, judged by the landscape button alone.
void TPageSetupForm::ShowOrientationShape()
{
    const bool landscape = fLandBut->isChecked();
    fPortShape->setVisible(!landscape);
    fLandShape->setVisible(landscape);
}

// The page setup dialog works directly on the QPrinter, so its changes hold as soon as it is
// accepted. Only the orientation is carried over to this form, and only into the radio buttons; OK
// then applies it.
void TPageSetupForm::PrinterSetup()
{
    QPageSetupDialog dialog(fPrinter->Printer(), this);
    if (ModalExec::Exec(&dialog) != QDialog::Accepted)
        return;
    // The printer's orientation is the one in use when the component follows it.
    if (fPrinter->UsePrinterOrientation())
        SetChecked(fOrientGroup, fPrinter->Printer()->pageLayout().orientation());
}

void TPageSetupForm::OKClicked()
{
    // A bad margin throws here, so accept is not reached and the dialog stays open for correction.
    ApplyOptions(true);
    accept();
}
