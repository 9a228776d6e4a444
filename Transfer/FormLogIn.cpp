/*
 * Builds and runs two modal dialogs: a four-place keypad and a notice answered with OK or Cancel.
 * On the keypad, button clicks and key presses end in the same AddDigit, EraseOne and EraseAll,
 * which change fPassword and then call ShowPlaces, so the marks follow the code. Execute empties
 * the code before it runs the dialog; the caller collects it afterwards with TakePassword, which
 * must come before the next Execute.
 */
#include "Transfer/FormLogIn.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ModalExec.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// PlaceEntered tells a filled place by comparing the label's text with cEnteredMark, so the two
// marks must stay different.
const QString cBlankMark = QStringLiteral("\u25CB");
const QString cEnteredMark = QStringLiteral("\u25CF");

// Keys go to the dialog, never to a button that happens to have the focus.
QPushButton *KeypadButton(QWidget *pParent, const char *pName, const QString &pText, QStyle::StandardPixmap pIcon)
{
    QPushButton *button = DialogParts::NewButton(pParent, pName, pText, pIcon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TFormLogIn &FormLogIn()
{
    return ProcessForm<TFormLogIn>();
}

TFormRemoteLoginNotSupported &FormRemoteLoginNotSupported()
{
    return ProcessForm<TFormRemoteLoginNotSupported>();
}

TFormLogIn::TFormLogIn(QWidget *pParent)
    : QDialog(pParent),
      fLabelWrongPIN(new QLabel(PgmCfgTranslate(QStringLiteral("Wrong PIN. Please Retry")), this)),
      fButtonOK(KeypadButton(this, "ImageOK", QString(), QStyle::SP_DialogOkButton)),
      fButtonCancel(KeypadButton(this, "ImageCancel", QString(), QStyle::SP_DialogCancelButton)),
      fButtonEraseOne(KeypadButton(this, "ImageEraseOne", QString(), QStyle::SP_ArrowBack)),
      fButtonEraseAll(KeypadButton(this, "ImageEraseAll", QString(), QStyle::SP_LineEditClearButton))
{
    setObjectName(QStringLiteral("FormLogIn"));
    setWindowTitle(PgmCfgTranslate(QStringLiteral("Panel Log In")));
    auto *labelEnter = new QLabel(PgmCfgTranslate(QStringLiteral("Enter Access Level 3 Code")), this);
    labelEnter->setObjectName(QStringLiteral("LabelEnterCode"));
    fLabelWrongPIN->setObjectName(QStringLiteral("LabelWrongPIN"));
    fLabelWrongPIN->setStyleSheet(QStringLiteral("color: red"));

    auto *places = new QHBoxLayout;
    places->addStretch();
    QFont markFont = font();
    markFont.setPointSizeF(markFont.pointSizeF() * 2);
    for (size_t i = 0; i < fPlaces.size(); ++i) {
        fPlaces[i] = new QLabel(cBlankMark, this);
        fPlaces[i]->setObjectName(QStringLiteral("ImageCode%1").arg(i + 1));
        fPlaces[i]->setFont(markFont);
        places->addWidget(fPlaces[i]);
    }
    places->addStretch();

    auto *keypad = new QGridLayout;
    for (int digit = 0; digit < 10; ++digit) {
        auto *button = new QPushButton(QString::number(digit), this);
        button->setFocusPolicy(Qt::NoFocus);
        // A push button in a dialog is auto-default unless told otherwise; without this a digit
        // could be drawn as the dialog's default button.
        button->setAutoDefault(false);
        button->setObjectName(QStringLiteral("ImageDigit%1").arg(digit));
        button->setProperty("Tag", digit);
        // digit is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QPushButton::clicked, this, [this, digit] { AddDigit(digit); });
        fDigits[size_t(digit)] = button;
        // Digits 1 to 9 fill rows 0 to 2 from the top: 6 lands in row (6 - 1) / 3 = 1, column (6 -
        // 1) % 3 = 2. 0 takes the middle of row 3, between the two erase buttons.
        if (digit == 0)
            keypad->addWidget(button, 3, 1);
        else
            keypad->addWidget(button, (digit - 1) / 3, (digit - 1) % 3);
    }
    keypad->addWidget(fButtonEraseOne, 3, 0);
    keypad->addWidget(fButtonEraseAll, 3, 2);
    fButtonEraseOne->setToolTip(PgmCfgTranslate(QStringLiteral("Erase")));
    fButtonEraseAll->setToolTip(PgmCfgTranslate(QStringLiteral("Clear")));
    connect(fButtonEraseOne, &QPushButton::clicked, this, &TFormLogIn::EraseOne);
    connect(fButtonEraseAll, &QPushButton::clicked, this, &TFormLogIn::EraseAll);
    // OK accepts any number of digits, none included, so TakePassword can return fewer than four.
    connect(fButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelEnter, 0, Qt::AlignHCenter);
    layout->addLayout(places);
    layout->addWidget(fLabelWrongPIN, 0, Qt::AlignHCenter);
    layout->addLayout(keypad);
    layout->addLayout(DialogParts::ButtonRow({fButtonOK, fButtonCancel}, true));
}

bool TFormLogIn::Execute(bool pLastLoginFailed)
{
    fLabelWrongPIN->setVisible(pLastLoginFailed);
    // A cancelled run leaves its digits in fPassword, so each run starts by clearing them.
    EraseAll();
    // Centres the dialog over its parent, or over the active window when it has no parent. A main
    // window at (100, 100) of 800 by 600 has its centre at (499, 399) and a 300 by 400 dialog has
    // its own at (149, 199), so the dialog moves to (350, 200).
    if (QWidget *main = parentWidget() ? parentWidget() : QApplication::activeWindow())
        move(main->geometry().center() - rect().center());
    return ModalExec::Exec(this) == QDialog::Accepted;
}

QString TFormLogIn::TakePassword()
{
    QString code;
    // The swap hands the string over and leaves fPassword empty in one step; ShowPlaces then
    // blanks the marks.
    code.swap(fPassword);
    ShowPlaces();
    return code;
}

void TFormLogIn::AddDigit(int pDigit)
{
    // The range test matters because the sum below would turn 12 into '<' (0x30 + 12 = 0x3C).
    if (fPassword.size() >= cCodeLength || pDigit < 0 || pDigit > 9) {
        QApplication::beep();
        return;
    }
    fPassword.append(QChar(u'0' + pDigit));
    ShowPlaces();
}

void TFormLogIn::EraseOne()
{
    // chop does nothing on an empty string, so erasing needs no length check.
    fPassword.chop(1);
    ShowPlaces();
}

void TFormLogIn::EraseAll()
{
    fPassword.clear();
    ShowPlaces();
}

bool TFormLogIn::PlaceEntered(int pPlace) const
{
    // at() throws std::out_of_range for a place outside 0 to 3; a negative one becomes a huge
    // size_t and throws as well.
    return fPlaces.at(size_t(pPlace))->text() == cEnteredMark;
}

void TFormLogIn::ShowPlaces()
{
    // With two digits entered, places 0 and 1 get the entered mark, 2 and 3 the blank one.
    for (size_t i = 0; i < fPlaces.size(); ++i)
        fPlaces[i]->setText(int(i) < fPassword.size() ? cEnteredMark : cBlankMark);
}

void TFormLogIn::keyPressEvent(QKeyEvent *pEvent)
{
    const int key = pEvent->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(pEvent->modifiers() & Qt::ControlModifier)) {
        AddDigit(key - Qt::Key_0);
    } else if (key == Qt::Key_Backspace) {
        EraseOne();
    } else if (key == Qt::Key_C && (pEvent->modifiers() & Qt::ControlModifier)) {
        EraseAll();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
    } else if (key == Qt::Key_Escape) {
        reject();
    } else {
        // QDialog decides about the other keys, Ctrl with a digit among them. The return keeps the
        // accept() below from marking as handled an event that QDialog ignored.
        QDialog::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
}

TFormRemoteLoginNotSupported::TFormRemoteLoginNotSupported(QWidget *pParent)
    : QDialog(pParent),
      fButtonOK(KeypadButton(this, "ImageOK", QString(), QStyle::SP_DialogOkButton)),
      fButtonCancel(KeypadButton(this, "ImageCancel", QString(), QStyle::SP_DialogCancelButton))
{
    setObjectName(QStringLiteral("FormRemoteLoginNotSupported"));
    setWindowTitle(PgmCfgTranslate(QStringLiteral("Remote Login Not Supported")));
    auto *layout = new QVBoxLayout(this);
    for (const char *line : {"Remote Log in is not supported on this panel",
                             "Please Enter Access Level 3 Code On the Panel", "and press button to continue or abort"})
        layout->addWidget(new QLabel(PgmCfgTranslate(QLatin1String(line)), this), 0, Qt::AlignHCenter);
    connect(fButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(DialogParts::ButtonRow({fButtonOK, fButtonCancel}, true));
}

bool TFormRemoteLoginNotSupported::Execute()
{
    return ModalExec::Exec(this) == QDialog::Accepted;
}

// Neither button takes the focus, so Enter and Escape are turned into OK and Cancel here; an event
// passed to QDialog keeps the state QDialog gave it.
void TFormRemoteLoginNotSupported::keyPressEvent(QKeyEvent *pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); break;
    case Qt::Key_Escape: reject(); break;
    default: QDialog::keyPressEvent(pEvent); return;
    }
    pEvent->accept();
}
