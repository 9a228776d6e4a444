/*
 * Asks for a folder name and lets OK through only while the text is acceptable. Execute stores the
 * library folder and resets the edit; from then on each change of the text runs
 * EditGroupNameChange, which checks the characters and looks on disk for an entry of that name.
 * The text stays in the edit after the dialog closes, so the caller reads GroupName once Execute
 * has returned true.
 */
#include "App/IconEditor/NewIconGroupName.h"

#include "Platform/ModalExec.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormNewIconGroupName::TFormNewIconGroupName(QWidget *pParent)
    : QDialog(pParent), fLabel(new QLabel(QStringLiteral("New Group Name"), this)), fEditGroupName(new QLineEdit(this)),
      fOK(new QPushButton(QStringLiteral("OK"), this)), fCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FormNewIconGroupName"));
    setWindowTitle(QStringLiteral("New Icon Group Name"));
    fEditGroupName->setObjectName(QStringLiteral("EditGroupName"));
    fLabel->setBuddy(fEditGroupName);
    fOK->setDefault(true);
    fOK->setEnabled(false);
    connect(fOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fEditGroupName, &QLineEdit::textChanged, this, [this] { EditGroupNameChange(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fOK);
    buttons->addWidget(fCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fLabel);
    layout->addWidget(fEditGroupName);
    layout->addLayout(buttons);
}

bool TFormNewIconGroupName::LegalName(const QString &pName)
{
    if (pName.isEmpty())
        return false;
    // Only ASCII letters pass, so accented ones are refused. With no dot or slash allowed, ".."
    // and "a/b" are refused too, and the name stays a single folder directly under the library.
    for (QChar c : pName) {
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !digit && !QStringLiteral("_ (),").contains(c))
            return false;
    }
    return true;
}

QString TFormNewIconGroupName::GroupName() const
{
    return fEditGroupName->text();
}

void TFormNewIconGroupName::EditGroupNameChange()
{
    const QString name = GroupName();
    fOK->setEnabled(LegalName(name) && !QFileInfo::exists(QDir(fRootDir).filePath(name)));
}

bool TFormNewIconGroupName::Execute(const QString &RootDir)
{
    fRootDir = RootDir;
    fEditGroupName->clear();
    // clear() emits textChanged only if there was text, and fRootDir may have changed, so the
    // state of OK is worked out here in any case.
    EditGroupNameChange();
    fEditGroupName->setFocus();
    // OK is the only way to a name; a confirmation without it enabled is no answer.
    return ModalExec::Exec(this) == QDialog::Accepted && fOK->isEnabled();
}
