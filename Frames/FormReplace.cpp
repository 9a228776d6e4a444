/*
 * Asks in one modal dialog whether a device may be replaced by another type, and returns the
 * answer as a bool. Execute settles the cases that need no question first, then a remembered
 * answer, and only after that fills in the pictures and the address and shows the dialog. The last
 * answer and the tick in the box outlive a call, so one click can answer a whole run of calls.
 */
#include "Frames/FormReplace.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovImage.h"
#include "Platform/ModalExec.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormReplace &FormReplace()
{
    return ProcessForm<TFormReplace>();
}

TFormReplace::TFormReplace(QWidget *pParent)
    : QDialog(pParent),
      fKovImageReplace(new TKovImage(this)),
      fKovImageReplaceBy(new TKovImage(this)),
      fLabelAddress(new QLabel(this)),
      fCheckBoxRememberAnswer(new QCheckBox(QStringLiteral("Remember my answer"), this)),
      fBitBtnYes(DialogParts::NewButton(this, "BitBtnYes", QStringLiteral("Yes"), QStyle::SP_DialogYesButton)),
      fBitBtnNo(DialogParts::NewButton(this, "BitBtnNo", QStringLiteral("No"), QStyle::SP_DialogNoButton))
{
    setObjectName(QStringLiteral("FormReplace"));
    setWindowTitle(QStringLiteral("Replace..."));
    fKovImageReplace->setObjectName(QStringLiteral("KovImageReplace"));
    fKovImageReplaceBy->setObjectName(QStringLiteral("KovImageReplaceBy"));
    fLabelAddress->setObjectName(QStringLiteral("LabelAddress"));
    // Plain text shows an address literally, even if it holds characters that would read as
    // markup.
    fLabelAddress->setTextFormat(Qt::PlainText);
    fCheckBoxRememberAnswer->setObjectName(QStringLiteral("CheckBoxRememberAnswer"));
    // Enter gives No unless the Yes button has the focus.
    fBitBtnNo->setDefault(true);
    connect(fBitBtnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(fBitBtnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto centred = [&](QWidget *pWidget) { layout->addWidget(pWidget, 0, Qt::AlignHCenter); };
    auto label = [this](const char *pName, const QString &pText, bool pBold = false) {
        auto *made = new QLabel(pText, this);
        made->setObjectName(QLatin1String(pName));
        made->setTextFormat(Qt::PlainText);
        if (pBold) {
            QFont font = made->font();
            font.setBold(true);
            made->setFont(font);
        }
        return made;
    };
    centred(label("LabelWarning", QStringLiteral("Warning:"), true));
    centred(label("LabelReplace", QStringLiteral("You are attempting to replace")));
    centred(fKovImageReplace);
    centred(label("LabelBy", QStringLiteral("By")));
    centred(fKovImageReplaceBy);
    centred(fLabelAddress);
    centred(label("LabelQuestion", QStringLiteral("Do you really want to do this?"), true));
    centred(label("LabelNote", QStringLiteral("(Note - this will reset device fields to default values)")));
    centred(fCheckBoxRememberAnswer);
    layout->addLayout(DialogParts::ButtonRow({fBitBtnYes, fBitBtnNo}, true));
}

bool TFormReplace::RememberAnswer() const
{
    return fCheckBoxRememberAnswer->isChecked();
}

void TFormReplace::SetRememberAnswer(bool p)
{
    fCheckBoxRememberAnswer->setChecked(p);
}

void TFormReplace::SetImageList(TImageList *pList)
{
    fImageList = pList;
    fKovImageReplace->SetImageList(pList);
    fKovImageReplaceBy->SetImageList(pList);
}

// The order of the checks matters. Say the user answers No to (3, 5) with the box ticked: (4, 5)
// then returns false unasked, yet (-1, 5) still returns true, because an empty address is dealt
// with before the remembered answer. The early returns leave fLastAnswer alone, so it holds the
// answer to the last question really shown.
bool TFormReplace::Execute(int pFrom, int pTo, const QString &pAddress, bool HideRememberAnswer)
{
    // Set on every call, since the same dialog may have been shown with the other choice before.
    fCheckBoxRememberAnswer->setVisible(!HideRememberAnswer);
    if (pFrom < 0)
        return true;
    if (pTo == pFrom)
        return false;
    // A hidden box cannot be seen or unticked, so it never answers for the user.
    if (!HideRememberAnswer && RememberAnswer())
        return fLastAnswer;
    fKovImageReplace->SetImageIndex(pFrom);
    fKovImageReplaceBy->SetImageIndex(pTo);
    fLabelAddress->setText(pAddress);
    // Closing the window counts as No. The answer is stored whether or not the box is ticked; the
    // tick only decides if the next call uses it.
    fLastAnswer = ModalExec::Exec(this) == QDialog::Accepted;
    if (fLastAnswer) {
        QMessageBox box(QMessageBox::Warning, PgmCfgTranslate(QStringLiteral("Warning")),
                        PgmCfgTranslate(QStringLiteral(
                            "Please check all device properties to ensure that the new device operates as expected")),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        ModalExec::Exec(&box);
    }
    return fLastAnswer;
}
