/*
 * Decides whether a node may take another node type, and asks the user when something stands in
 * the way. CanChangeNodeType collects the problems as a set without showing anything; Execute
 * turns that set into text, runs the dialog and gives the answer as a bool. Problems the user
 * chose to ignore gather in fIgnored and are left out of later checks until
 * ClearIgnoredIncompatibilities is called, so a caller that changes many nodes clears them once at
 * the start. One form serves many calls, and Execute therefore sets its labels, fields and buttons
 * anew before showing it.
 */
#include "App/Main/NodeChangeProblems.h"

#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmNodeList.h"
#include "Site/Loops.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormNodeChangeProblems::TFormNodeChangeProblems(QWidget *pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("FormNodeChangeProblems"));
    setWindowTitle(QStringLiteral("Node Change Problems"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Warning - you are trying to change a Node Type"), this));
    auto *form = new QFormLayout;
    auto readOnly = [this](const char *pName) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(pName));
        edit->setReadOnly(true);
        return edit;
    };
    fEditAddress = readOnly("EditAddress");
    fEditCurrentType = readOnly("EditCurrentType");
    fEditNewType = readOnly("EditNewType");
    form->addRow(QStringLiteral("Address"), fEditAddress);
    form->addRow(QStringLiteral("Current Type"), fEditCurrentType);
    form->addRow(QStringLiteral("New Type"), fEditNewType);
    layout->addLayout(form);
    // Both wordings are laid out here; Execute shows the one that fits the number of problems.
    fPlural = new QLabel(QStringLiteral("but the following problems were detected"), this);
    fSingular = new QLabel(QStringLiteral("but the following problem was detected"), this);
    layout->addWidget(fPlural);
    layout->addWidget(fSingular);
    fMemo = new QPlainTextEdit(this);
    fMemo->setObjectName(QStringLiteral("MemoProblemsDetected"));
    fMemo->setReadOnly(true);
    fMemo->setFrameShape(QFrame::NoFrame);
    layout->addWidget(fMemo);
    fIgnoreSimilar = new QCheckBox(QStringLiteral("Ignore Similar Problems"), this);
    layout->addWidget(fIgnoreSimilar);
    auto *buttons = new QHBoxLayout;
    fProceed = new QPushButton(QStringLiteral("Proceed Anyway"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Accept and reject give the dialog result that Execute compares with Accepted.
    connect(fProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(fProceed);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TFormNodeChangeProblems::IgnoreIncompatibility(int pIncompatibility)
{
    // The value becomes a shift count in the set, so one outside the enumeration must not get
    // through.
    if (pIncompatibility >= 0 && pIncompatibility < KovEnumTable<tNodeTypeIncompatibility>().Count())
        fIgnored |= tNodeTypeIncompatibility(pIncompatibility);
}

tNodeTypeIncompatibilities TFormNodeChangeProblems::CanChangeNodeType(const tBrelmNode *pFrom,
                                                                      const tNodalType *pToType) const
{
    tNodeTypeIncompatibilities found;
    if (!pFrom || !pToType || pFrom->NodalType() == pToType)
        return found;
    // The devices are read once from the node; the tests below hold them against what the new type
    // offers.
    const tFittedDevices fitted = FittedDevices(pFrom);
    if (!IgnoringIncompatibilty(nti_Has_A_Bus_Devices) && fitted.ABusDevices && !pToType->ShowA_Bus())
        found |= nti_Has_A_Bus_Devices;
    // Loops count from 1. With a MaxLoops() of 2, devices on loop 3 are a problem and those on
    // loop 2 are not. Several such loops still set just one bit.
    if (!IgnoringIncompatibilty(nti_Has_Populated_Normal_Loops))
        for (int address : fitted.PopulatedNormalLoops)
            if (address < 1 || address > pToType->MaxLoops())
                found |= nti_Has_Populated_Normal_Loops;
    // The node doesn't have the new type yet, so it would add one to the count: with 4 fitted of
    // at most 4 the change is already one too many. A node without an owner list skips this test.
    const tBrelmNodeList *nodes = pFrom->OwnerList();
    if (nodes && nodes->NodeCountOfType(pToType) >= nodes->MaxNodeCountOfType(pToType))
        found |= nti_Max_Devices_of_this_type_aready_fitted;
    return found;
}

bool TFormNodeChangeProblems::Execute(const tBrelmNode *pNode, const tNodalType *pNewType)
{
    // A null node or type gives an empty set and returns true here, so the code below can rely on
    // both pointers.
    const tNodeTypeIncompatibilities found = CanChangeNodeType(pNode, pNewType);
    if (!found)
        return true;
    const tKovEnumTable &names = KovEnumTable<tNodeTypeIncompatibility>();
    QStringList lines;
    // Works because the enumeration's values are also its positions in the name table. The text
    // comes from the identifier: nti_Has_A_Bus_Devices loses everything up to its first underscore
    // and becomes "Has A Bus Devices", which is then translated. Renaming a value thus changes
    // what the user reads.
    for (int i = 0; i < names.Count(); ++i)
        if (found.testFlag(tNodeTypeIncompatibility(i))) {
            QString text = names.Identifier(i);
            text = text.mid(text.indexOf(QLatin1Char('_')) + 1).replace(QLatin1Char('_'), QLatin1Char(' '));
            lines.append(PgmCfgTranslate(text));
        }
    fMemo->setPlainText(lines.join(QLatin1Char('\n')));
    fSingular->setVisible(lines.size() == 1);
    fPlural->setVisible(lines.size() != 1);
    fEditAddress->setText(QString::number(pNode->ID()));
    const tNodalType *current = pNode->NodalType();
    fEditCurrentType->setText(current ? current->TypeDescription() : QString());
    fEditNewType->setText(pNewType->TypeDescription());
    fIgnoreSimilar->setChecked(false);
    // Reaching the most nodes of a type can't be overridden: Cancel remains the only button, and
    // the cleared, disabled check box keeps this problem out of fIgnored.
    const bool full = found.testFlag(nti_Max_Devices_of_this_type_aready_fitted);
    fProceed->setEnabled(!full);
    fIgnoreSimilar->setEnabled(!full);
    if (ModalExec::Exec(this) != QDialog::Accepted)
        return false;
    // All problems just listed are ignored from now on, added to those ignored before. Cancelling
    // never gets this far.
    if (fIgnoreSimilar->isChecked())
        fIgnored |= found;
    return true;
}
