/*
 * Explains why a panel's association cannot be removed and turns the user's choice of remedy into
 * a tDisassociationResult. The process-wide dialog is built once without its texts; Execute fills
 * them in at each call, because they name the kind of object concerned. The position of a radio
 * item is what links it to its result.
 */
#include "Frames/FormDissociation.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The translated text with every "%s" replaced by pType; texts are never used as formats.
QString WithType(const char *pEnglish, const QString &pType)
{
    // Translated first and filled in second, so the lookup uses the fixed English text and not one
    // that varies with pType. replace() changes each "%s": with "zone", both places in the
    // explanation read "zone".
    return PgmCfgTranslate(QLatin1String(pEnglish)).replace(QLatin1String("%s"), pType);
}

} // namespace

TFormDissociation &FormDissociation()
{
    return ProcessForm<TFormDissociation>();
}

TFormDissociation::TFormDissociation(QWidget *pParent)
    : QDialog(pParent),
      fMemoNotes(new QPlainTextEdit(this)),
      fRadioGroupCorrection(new TRadioGroup(this)),
      fBitBtnOK(DialogParts::NewButton(this, "BitBtnOK", QStringLiteral("OK"), QStyle::SP_DialogOkButton))
{
    setObjectName(QStringLiteral("FormDissociation"));
    setWindowTitle(QStringLiteral("Disassociation"));
    auto *labelError = new QLabel(QStringLiteral("Error"), this);
    labelError->setObjectName(QStringLiteral("LabelError"));
    QFont bold = labelError->font();
    bold.setBold(true);
    labelError->setFont(bold);
    fMemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    // The memo only shows the explanation; the answer comes from the radio group.
    fMemoNotes->setReadOnly(true);
    fRadioGroupCorrection->setObjectName(QStringLiteral("RadioGroupCorrection"));
    fRadioGroupCorrection->setTitle(QStringLiteral("Corrective Action"));
    fBitBtnOK->setDefault(true);
    connect(fBitBtnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelError);
    layout->addWidget(fMemoNotes, 1);
    layout->addWidget(fRadioGroupCorrection);
    layout->addLayout(DialogParts::ButtonRow({fBitBtnOK}));
}

tDisassociationResult TFormDissociation::Execute(const QString &pDisassociationType)
{
    fMemoNotes->setPlainText(
        WithType("You are attempting to remove the association between a panel and a %s but there are devices "
                 "on the panel that use this %s. This is not permitted.",
                 pDisassociationType)
        + QStringLiteral("\n\n") + PgmCfgTranslate(QStringLiteral("You may do one of the following:")));
    // The order of these items must match the cases of the switch below.
    fRadioGroupCorrection->SetItems(
        {WithType("Move all devices in this zone on this panel to a different %s (recommended)", pDisassociationType),
         PgmCfgTranslate(QStringLiteral("Show Errors")), PgmCfgTranslate(QStringLiteral("Abort"))});
    // Preselects the recommended move, so pressing OK straight away gives drMoveToNewZone.
    fRadioGroupCorrection->SetItemIndex(0);
    // Escape and the close box reject the dialog, and the selected radio item is then ignored.
    if (ModalExec::Exec(this) != QDialog::Accepted)
        return drAbort;
    switch (fRadioGroupCorrection->ItemIndex()) {
    case 0: return drMoveToNewZone;
    case 1: return drShowErrors;
    // Covers the "Abort" item at index 2 as well as an index that matches no item.
    default: return drAbort;
    }
}
