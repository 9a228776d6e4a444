/*
 * Asks for a name template and a number range, and leaves the answers in its fields for the caller
 * to read after Execute. One dialog serves the whole process, so Execute resets the fields before
 * each showing. The dialog filters the template field's key presses to turn Ctrl+N into the "<n>"
 * placeholder; it does not expand the template itself.
 */
#include "Frames/FormBlockAddition.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ModalExec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Ctrl+N as a control character: N is the 14th letter.
constexpr QChar cCtrlN(14);

} // namespace

TFormBlockAddition &FormBlockAddition()
{
    return ProcessForm<TFormBlockAddition>();
}

TFormBlockAddition::TFormBlockAddition(QWidget *pParent)
    : QDialog(pParent),
      fEditName(new QLineEdit(this)),
      fKovSpinEditFrom(new TKovSpinEdit(this)),
      fKovSpinEditTo(new TKovSpinEdit(this)),
      fBitBtnOK(DialogParts::NewButton(this, "BitBtnOK", QStringLiteral("OK"), QStyle::SP_DialogOkButton)),
      fBitBtnCancel(
          DialogParts::NewButton(this, "BitBtnCancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton))
{
    setObjectName(QStringLiteral("FormBlockAddition"));
    setWindowTitle(QStringLiteral("Block Addition"));
    fEditName->setObjectName(QStringLiteral("EditName"));
    fKovSpinEditFrom->setObjectName(QStringLiteral("KovSpinEditFrom"));
    fKovSpinEditTo->setObjectName(QStringLiteral("KovSpinEditTo"));
    fBitBtnOK->setDefault(true);
    connect(fBitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fBitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sees key presses before the line edit does, so Ctrl+N can be caught without
    // subclassing QLineEdit.
    fEditName->installEventFilter(this);

    auto *labelName = new QLabel(QStringLiteral("Name Template"), this);
    labelName->setObjectName(QStringLiteral("LabelName"));
    labelName->setBuddy(fEditName);
    auto *labelFrom = new QLabel(QStringLiteral("Replace <n> with numbers from"), this);
    labelFrom->setObjectName(QStringLiteral("LabelFrom"));
    // Keeps "<n>" visible: by default QLabel guesses the format and could take it for a rich text
    // tag.
    labelFrom->setTextFormat(Qt::PlainText);
    auto *labelTo = new QLabel(QStringLiteral("to"), this);
    labelTo->setObjectName(QStringLiteral("LabelTo"));

    auto *fields = new QGridLayout;
    fields->addWidget(labelName, 0, 0);
    fields->addWidget(fEditName, 0, 1, 1, 3);
    fields->addWidget(labelFrom, 1, 0);
    fields->addWidget(fKovSpinEditFrom, 1, 1);
    fields->addWidget(labelTo, 1, 2);
    fields->addWidget(fKovSpinEditTo, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(DialogParts::ButtonRow({fBitBtnOK, fBitBtnCancel}));
}

bool TFormBlockAddition::Execute()
{
    // The dialog is reused, so the entries of the last showing are still there until they are
    // reset here.
    fEditName->clear();
    fKovSpinEditFrom->SetValue(1);
    fKovSpinEditTo->SetValue(2);
    fEditName->setFocus();
    return ModalExec::Exec(this) == QDialog::Accepted;
}

QString TFormBlockAddition::NameTemplate() const
{
    return fEditName->text();
}

int TFormBlockAddition::From() const
{
    return fKovSpinEditFrom->Value();
}

int TFormBlockAddition::To() const
{
    return fKovSpinEditTo->Value();
}

bool TFormBlockAddition::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fEditName && pEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(pEvent);
        // Ctrl+Alt is left out because AltGr can arrive as that pair on Windows and may type a
        // character. The second test accepts a key event that carries the control character as its
        // text, whatever its key code and modifiers.
        const bool ctrlN = (key->key() == Qt::Key_N && (key->modifiers() & Qt::ControlModifier)
                            && !(key->modifiers() & Qt::AltModifier))
                           || key->text() == QString(cCtrlN);
        if (ctrlN) {
            // insert() also replaces selected text: with "5" selected in "Zone 5" the result is
            // "Zone <n>".
            fEditName->insert(QStringLiteral("<n>"));
            // The key counts as handled and does not reach the line edit.
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
