/*
 * Binds one control at a time and routes its user choices into Chosen, which records the index and
 * then notifies. State set by code is stored here and passed to the control if there is one.
 * Binding pushes the enabled state to the new control but reads the visible state from it.
 */
#include "Lib/Controls/SelectableEdit.h"

#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/RadioGroup.h"

#include <QComboBox>
#include <QSignalBlocker>

tSelectableEdit::~tSelectableEdit()
{
    // The combo box's connection captures this object but lives as long as the combo box, so it
    // must be cut before this object goes.
    Unhook();
}

QWidget *tSelectableEdit::GUI() const
{
    if (fComboBox)
        return fComboBox;
    return fRadioGroup;
}

void tSelectableEdit::Unhook()
{
    if (fComboConnection)
        QObject::disconnect(fComboConnection);
    fComboConnection = {};
    fRadioLink.GiveBack();
    fComboBox = nullptr;
    fRadioGroup = nullptr;
}

void tSelectableEdit::SetGUI(QWidget *pControl)
{
    Unhook();
    // Reset before the type is known, so a refused control leaves the state of an unbound edit.
    fVisible = false;
    if (!pControl)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(pControl)) {
        fComboBox = combo;
        combo->setEditable(false);
        combo->setEnabled(fEnabled);
        // Only the user's choice counts; code that selects blocks the signal.
        fComboConnection = QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                                            [this](int pIndex) { Chosen(pIndex); });
        // Asks whether the control itself is hidden; isVisible() would also be false just because
        // its window has not been shown yet.
        fVisible = combo->isVisibleTo(combo->parentWidget() ? combo->parentWidget() : combo);
        return;
    }
    if (auto *group = qobject_cast<TRadioGroup *>(pControl)) {
        fRadioGroup = group;
        fRadioLink.Take(EventSlot(group, &TRadioGroup::OnClick, &TRadioGroup::SetOnClick),
                        [this](TObject *) { Chosen(fRadioGroup ? fRadioGroup->ItemIndex() : -1); });
        group->setEnabled(fEnabled);
        fVisible = group->isVisibleTo(group->parentWidget() ? group->parentWidget() : group);
        return;
    }
    throw EKovError(QStringLiteral("Illegal GUI Type"));
}

void tSelectableEdit::Chosen(int pIndex)
{
    // The index is stored first so that a handler reading ItemIndex() sees the new choice. If
    // OnChange throws, the group's own handler is skipped.
    ExceptionBoundary::Guarded([&] {
        fItemIndex = pIndex;
        if (fOnChange)
            fOnChange(this);
        fRadioLink.CallKept(static_cast<TObject *>(fRadioGroup.data()));
    });
}

QStringList tSelectableEdit::Items() const
{
    if (fComboBox) {
        QStringList items;
        for (int i = 0; i < fComboBox->count(); ++i)
            items.append(fComboBox->itemText(i));
        return items;
    }
    if (fRadioGroup)
        return fRadioGroup->Items();
    return {};
}

void tSelectableEdit::SetItems(const QStringList &pItems)
{
    if (fComboBox) {
        // Clearing and filling a combo box moves its current index; unblocked, that would reach
        // Chosen and overwrite fItemIndex.
        const QSignalBlocker blocker(fComboBox);
        fComboBox->clear();
        fComboBox->addItems(pItems);
        // With fItemIndex 4 and three items the box shows no selection, while ItemIndex() still
        // returns 4.
        fComboBox->setCurrentIndex(fItemIndex < pItems.size() ? fItemIndex : -1);
    } else if (fRadioGroup) {
        fRadioGroup->SetItems(pItems);
        fRadioGroup->SetItemIndex(fItemIndex);
    }
}

void tSelectableEdit::SetItemIndex(int pIndex)
{
    // Kept even without a control; a later SetItems applies it.
    fItemIndex = pIndex;
    if (fComboBox) {
        const QSignalBlocker blocker(fComboBox);
        fComboBox->setCurrentIndex(pIndex);
    } else if (fRadioGroup) {
        fRadioGroup->SetItemIndex(pIndex);
    }
}

void tSelectableEdit::SetEnabled(bool p)
{
    fEnabled = p;
    if (QWidget *control = GUI())
        control->setEnabled(p);
}

void tSelectableEdit::SetVisible(bool p)
{
    fVisible = p;
    if (QWidget *control = GUI())
        control->setVisible(p);
}
