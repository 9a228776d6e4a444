/*
 * Builds and runs a modal dialog for editing a brief text, with a read-only sample of its
 * expansion beside an embedded icon library. Typing and SetBriefText both end in
 * EditFullBriefTextChange, which stores the text and passes it to the caller's handler to get the
 * sample. A caller sets the handler, then the texts, runs Execute and reads BriefText. The stored
 * text follows the edit field at once, so it holds the edits after Cancel too; Execute's result
 * tells whether to take them.
 */
#include "App/IconEditor/ShortNameAndIconEditor.h"

#include "App/IconEditor/FrameIconEditor.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormShortNameAndIconEditor::TFormShortNameAndIconEditor(QWidget *pParent)
    : QDialog(pParent), fEditSubDeviceType(new QLineEdit(this)), fImageSubDevice(new QLabel(this)),
      fEditSubunitBriefText(new QLineEdit(this)), fEditFullBriefText(new QLineEdit(this)),
      fFrameIconEditor(new TFrameIconEditor(this)), fOK(new QPushButton(QStringLiteral("OK"), this)),
      fCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FormShortNameAndIconEditor"));
    setWindowTitle(QStringLiteral("Short Name And Icon Editor"));
    fEditSubDeviceType->setObjectName(QStringLiteral("EditSubDeviceType"));
    fEditSubDeviceType->setReadOnly(true);
    fImageSubDevice->setObjectName(QStringLiteral("ImageSubDevice"));
    fEditSubunitBriefText->setObjectName(QStringLiteral("EditSubunitBriefText"));
    fEditSubunitBriefText->setReadOnly(true); // a sample of the expansion
    fEditFullBriefText->setObjectName(QStringLiteral("EditFullBriefText"));
    fOK->setDefault(true);
    connect(fOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged fires for setText as well as for typing, unlike textEdited, so a text set by
    // code refreshes the sample too.
    connect(fEditFullBriefText, &QLineEdit::textChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { EditFullBriefTextChange(); }); });

    // The inner layouts start without a parent; addLayout hands each to its outer layout, and the
    // last one, made on the dialog, owns them all.
    auto *fields = new QGridLayout;
    auto addRow = [&](int pRow, const QString &pCaption, QWidget *pField) {
        auto *label = new QLabel(pCaption, this);
        label->setBuddy(pField);
        fields->addWidget(label, pRow, 0);
        fields->addWidget(pField, pRow, 1);
    };
    addRow(0, QStringLiteral("Device Type"), fEditSubDeviceType);
    addRow(1, QStringLiteral("Icon"), fImageSubDevice);
    addRow(2, QStringLiteral("Brief Text"), fEditSubunitBriefText);
    addRow(3, QStringLiteral("Edit Brief Text"), fEditFullBriefText);
    fields->addWidget(new QLabel(QStringLiteral("(Sample with substitutions shown to right)"), this), 4, 1);

    auto *substitutions = new QVBoxLayout;
    for (const char *note : {"Substitutions: ", "<n> = node", "<l> = loop", "<d> = device", "<s> = subdevice"})
        substitutions->addWidget(new QLabel(QString::fromLatin1(note), this));
    // Takes up the spare height, keeping the notes together at the top.
    substitutions->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(substitutions);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fOK);
    buttons->addWidget(fCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fFrameIconEditor, 1);
    layout->addLayout(buttons);
}

bool TFormShortNameAndIconEditor::Execute()
{
    return ModalExec::Exec(this) == QDialog::Accepted;
}

void TFormShortNameAndIconEditor::SetBriefText(const QString &pBriefText)
{
    // Stored here as well because setText emits no textChanged when the field already holds the
    // same text.
    fBriefText = pBriefText;
    fEditFullBriefText->setText(pBriefText); // its change shows the sample
}

QString TFormShortNameAndIconEditor::DeviceType() const
{
    return fEditSubDeviceType->text();
}

void TFormShortNameAndIconEditor::SetDeviceType(const QString &pDeviceType)
{
    fEditSubDeviceType->setText(pDeviceType);
}

void TFormShortNameAndIconEditor::SetOnGetExpandedShortText(TGetExpandedShortTextEvent pHandler)
{
    // Setting a handler does not recompute a sample already shown; the next change of the text
    // does.
    fOnGetExpandedShortText = std::move(pHandler);
}

void TFormShortNameAndIconEditor::EditFullBriefTextChange()
{
    fBriefText = fEditFullBriefText->text();
    // With no handler the sample is the raw text, so "<d>" stays "<d>".
    fEditSubunitBriefText->setText(fOnGetExpandedShortText ? fOnGetExpandedShortText(fBriefText) : fBriefText);
}

void TFormShortNameAndIconEditor::showEvent(QShowEvent *pEvent)
{
    // Looked up at each showing rather than once in the constructor, so the caption follows the
    // translation in force by then.
    fFrameIconEditor->SetAllText(PgmCfgTranslate(QStringLiteral("<All>")));
    QDialog::showEvent(pEvent);
}
