/*
 * Shows a list of problems and lets the user choose to continue or abort. The caller writes the
 * entries into the memo before Execute, which sets only the caption and the message and reports
 * the choice. The dialog is shared by the whole process and does not clear the memo, so each
 * caller has to replace the earlier text.
 */
#include "Frames/FormLoadErrors.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Platform/ModalExec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormLoadErrors &FormLoadErrors()
{
    return ProcessForm<TFormLoadErrors>();
}

TFormLoadErrors::TFormLoadErrors(QWidget *pParent)
    : QDialog(pParent),
      fLabelMsg(new QLabel(QStringLiteral("The following error(s) were found when loading file:"), this)),
      fMemoLoadErrors(new QPlainTextEdit(this)),
      fBitBtnContinue(DialogParts::NewButton(this, "BitBtnContinue", QStringLiteral("Continue"),
                                             QStyle::SP_DialogOkButton)),
      fBitBtnAbort(DialogParts::NewButton(this, "BitBtnAbort", QStringLiteral("Abort"), QStyle::SP_DialogCancelButton))
{
    setObjectName(QStringLiteral("FormLoadErrors"));
    setWindowTitle(QStringLiteral("Load Errors"));
    fLabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    fMemoLoadErrors->setObjectName(QStringLiteral("MemoLoadErrors"));
    // Read, not written: each entry shows whole, a long one wrapped at the list's edge.
    fMemoLoadErrors->setReadOnly(true);
    fMemoLoadErrors->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // An entry without spaces, such as a long path, is broken inside the word; with no horizontal
    // scroll bar its end would otherwise be out of reach.
    fMemoLoadErrors->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fMemoLoadErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fMemoLoadErrors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Enter continues, while Escape rejects like Abort.
    fBitBtnContinue->setDefault(true);
    connect(fBitBtnContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(fBitBtnAbort, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fLabelMsg);
    layout->addWidget(fMemoLoadErrors, 1);
    layout->addLayout(DialogParts::ButtonRow({fBitBtnContinue, fBitBtnAbort}, true));
    // Room for about 80 columns and 12 lines of the list.
    const QFontMetrics metrics(fMemoLoadErrors->font());
    // For example, an average character width of 7 and a line spacing of 15 give at least 560 by
    // 180 pixels. As a minimum, it also keeps the user from shrinking the list below that.
    fMemoLoadErrors->setMinimumSize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 12);
}

bool TFormLoadErrors::Execute(const QString &pCaption, const QString &pMsg)
{
    // Replaces the texts of the constructor, or those left by the previous caller.
    setWindowTitle(pCaption);
    fLabelMsg->setText(pMsg);
    return ModalExec::Exec(this) == QDialog::Accepted;
}
