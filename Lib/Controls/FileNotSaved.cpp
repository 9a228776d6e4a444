/*
 * Asks what to do with a changed document and reports the reply as a tNotSavedAnswer. The
 * constructor lays out a bold warning above a centred row of buttons, and each button ends the
 * dialog with its own answer value as the result code. AnswerOf turns that code back into an
 * answer once the modal loop has returned.
 */
#include "Lib/Controls/FileNotSaved.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormFileNotSaved::TFormFileNotSaved(QWidget *pParent)
    : QDialog(pParent),
      fLabelNotSavedWarning(new QLabel(this)),
      fBitBtnYes(new QPushButton(this)),
      fBitBtnNo(new QPushButton(this)),
      fBitBtnCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("FormFileNotSaved"));
    setWindowTitle(QStringLiteral("File Not Saved"));
    fLabelNotSavedWarning->setObjectName(QStringLiteral("LabelNotSavedWarning"));
    QFont bold = fLabelNotSavedWarning->font();
    bold.setBold(true);
    fLabelNotSavedWarning->setFont(bold);
    fLabelNotSavedWarning->setAlignment(Qt::AlignCenter);

    const struct {
        QPushButton *button;
        const char *name;
        QStyle::StandardPixmap icon;
        tNotSavedAnswer answer;
    } buttons[] = {
        {fBitBtnYes, "BitBtnYes", QStyle::SP_DialogYesButton, nsa_Yes},
        {fBitBtnNo, "BitBtnNo", QStyle::SP_DialogNoButton, nsa_No},
        {fBitBtnCancel, "BitBtnCancel", QStyle::SP_DialogCancelButton, nsa_Cancel},
    };
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const auto &b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setIcon(style()->standardIcon(b.icon));
        // An auto-default button would become the default on getting the focus; switched off,
        // Enter keeps meaning Yes.
        b.button->setAutoDefault(false);
        const int result = b.answer;
        connect(b.button, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(b.button);
    }
    row->addStretch();
    fBitBtnYes->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fLabelNotSavedWarning);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog
}

tNotSavedAnswer TFormFileNotSaved::AnswerOf(int pResult)
{
    switch (pResult) {
    case nsa_Yes: return nsa_Yes;
    case nsa_No: return nsa_No;
    // Closing the window or pressing Esc gives Rejected, which is 0 and so equals nsa_None; a
    // plain cast would lose the Cancel.
    case QDialog::Rejected:
    case nsa_Cancel: return nsa_Cancel;
    default: return nsa_None;
    }
}
