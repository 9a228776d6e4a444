/*
 * Shows the same strings in list boxes, tab bars and combo boxes, and turns a selection made by
 * the user into the owner's active child. A wrapper around each control tests the widget type on
 * each call, so callers need not know it; the list class adds the wrappers to the owner and passes
 * changes on to them. Changes made here block the control's signals, so they do not come back
 * through Selected. A refill has to clear, add and then select, because clearing saves the text
 * that RestoreSelection looks for afterwards.
 */
#include "Lib/Property/StringListControl.h"

#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/TabBars.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>

namespace {
// Null gives false, since qobject_cast passes null through; ClassNameOf then supplies "nil" for
// the message.
bool IsListControl(const QWidget *pControl)
{
    return qobject_cast<const QListWidget *>(pControl) || qobject_cast<const QTabBar *>(pControl) ||
           qobject_cast<const QComboBox *>(pControl);
}

QString ClassNameOf(const QWidget *pControl)
{
    return pControl ? QString::fromLatin1(pControl->metaObject()->className()) : QStringLiteral("nil");
}
} // namespace

// ---------------------------------------------------------------------------------
// tStringListControl

tStringListControl::tStringListControl(QWidget *pControl, bool pChangesActiveChild)
    : fControl(pControl), fChangesActiveChild(pChangesActiveChild)
{
    // Wrapped in Guarded because Qt does not support exceptions that leave a slot.
    auto selected = [this] { ExceptionBoundary::Guarded([this] { Selected(); }); };
    // Code blocks the signals while it changes the control, so these come from the user.
    if (auto *list = qobject_cast<QListWidget *>(pControl))
        fConnection = QObject::connect(list, &QListWidget::currentRowChanged, list, selected);
    else if (auto *tabs = qobject_cast<QTabBar *>(pControl))
        fConnection = QObject::connect(tabs, &QTabBar::currentChanged, tabs, selected);
    else if (auto *combo = qobject_cast<QComboBox *>(pControl))
        fConnection = QObject::connect(combo, &QComboBox::currentIndexChanged, combo, selected);
    else
        throw EKovError(QStringLiteral("\"StringListControl\" does not support type ") + ClassNameOf(pControl));
    // The signals are already connected, so emptying the control must be silent or it would be
    // taken for a selection.
    const QSignalBlocker blocker(pControl);
    if (auto *list = qobject_cast<QListWidget *>(pControl))
        list->clear();
    else if (auto *tabs = qobject_cast<QTabBar *>(pControl)) {
        // Removed from the end, so the tabs still to go keep their indexes.
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        TabBars::TabsChanged(tabs);
    } else if (auto *combo = qobject_cast<QComboBox *>(pControl))
        combo->clear();
}

tStringListControl::~tStringListControl()
{
    // The connection's context is the control, which may outlive this wrapper, while the connected
    // lambda uses the wrapper.
    QObject::disconnect(fConnection);
}

int tStringListControl::Count() const
{
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        return list->count();
    if (auto *tabs = qobject_cast<QTabBar *>(fControl.data()))
        return tabs->count();
    if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        return combo->count();
    // With no control the count is zero, so the range checks in GetStrings and SetStrings turn
    // such calls away.
    return 0;
}

void tStringListControl::AddString(const QString &pText)
{
    if (!fControl)
        return;
    // The first tab or combo item added to an empty control becomes the current one by itself;
    // unblocked, that would look like a choice by the user.
    const QSignalBlocker blocker(fControl);
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        list->addItem(pText);
    else if (auto *tabs = qobject_cast<QTabBar *>(fControl.data())) {
        tabs->addTab(pText);
        TabBars::TabsChanged(tabs);
    }
    else if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        combo->addItem(pText);
}

QString tStringListControl::GetStrings(int pIndex) const
{
    if (pIndex < 0 || pIndex >= Count())
        return {};
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        return list->item(pIndex)->text();
    if (auto *tabs = qobject_cast<QTabBar *>(fControl.data()))
        return tabs->tabText(pIndex);
    // Needs no null test: the range check passed, so Count found a control, and the two other
    // types are ruled out above.
    return qobject_cast<QComboBox *>(fControl.data())->itemText(pIndex);
}

void tStringListControl::SetStrings(int pIndex, const QString &pText)
{
    if (pIndex < 0 || pIndex >= Count())
        return;
    const QSignalBlocker blocker(fControl);
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        list->item(pIndex)->setText(pText);
    else if (auto *tabs = qobject_cast<QTabBar *>(fControl.data()))
        tabs->setTabText(pIndex, pText);
    else if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        combo->setItemText(pIndex, pText);
}

void tStringListControl::ClearStrings()
{
    if (!fControl)
        return;
    // Read before the control is emptied, as the index means nothing afterwards. With nothing
    // selected the saved text becomes empty, so clearing twice in a row forgets the selection.
    const int index = Index();
    fSavedText = index >= 0 && index < Count() ? GetStrings(index) : QString();
    const QSignalBlocker blocker(fControl);
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        list->clear();
    else if (auto *tabs = qobject_cast<QTabBar *>(fControl.data())) {
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        TabBars::TabsChanged(tabs);
    } else if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        combo->clear();
}

int tStringListControl::Index() const
{
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        return list->currentRow();
    if (auto *tabs = qobject_cast<QTabBar *>(fControl.data()))
        return tabs->currentIndex();
    if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        return combo->currentIndex();
    return -1;
}

void tStringListControl::SetIndex(int pIndex)
{
    // Both are compared because the control can move its selection while its signals are blocked.
    // With 2 remembered and a refilled tab bar standing at 0, SetIndex(2) still has to act.
    if (pIndex == fIndex && pIndex == Index())
        return;
    // Remembered even when there is no control to show it.
    fIndex = pIndex;
    if (!fControl)
        return;
    const QSignalBlocker blocker(fControl);
    if (auto *list = qobject_cast<QListWidget *>(fControl.data()))
        list->setCurrentRow(pIndex);
    else if (auto *tabs = qobject_cast<QTabBar *>(fControl.data()))
        tabs->setCurrentIndex(pIndex);
    else if (auto *combo = qobject_cast<QComboBox *>(fControl.data()))
        combo->setCurrentIndex(pIndex);
    else
        throw EKovError(QStringLiteral("\"SetIndex\" not supported for type ") + ClassNameOf(fControl));
    fControl->update();
}

// Finds the selection again by its text, as the position may have moved: a saved "b" is at 1 in a,
// b, c and at 2 in x, a, b, c. Of equal texts the first wins; a text that is gone, or an empty
// one, gives -1.
void tStringListControl::RestoreSelection()
{
    int index = -1;
    if (!fSavedText.isEmpty())
        for (int i = 0; i < Count() && index < 0; ++i)
            if (GetStrings(i) == fSavedText)
                index = i;
    SetIndex(index);
}

void tStringListControl::Selected()
{
    // Stored before the handler runs, so that a SetIndex with the same index coming back from the
    // owner returns at once.
    fIndex = Index();
    if (fOnIndexChange)
        fOnIndexChange(fIndex);
}

void tStringListControl::SelectIndex(int pIndex)
{
    // A control that drives the active child follows the given index; another one keeps its own
    // selection and ignores pIndex.
    if (fChangesActiveChild)
        SetIndex(pIndex);
    else
        RestoreSelection();
}

void tStringListControl::SetItemText(int pIndex, const QString &pText)
{
    SetStrings(pIndex, pText);
}

// For a control that keeps its own selection, the text selected before the call is selected again
// if pItems still has it, whatever pActive says.
void tStringListControl::Refill(const QStringList &pItems, int pActive)
{
    ClearStrings();
    for (const QString &item : pItems)
        AddString(item);
    SelectIndex(pActive);
}

// ---------------------------------------------------------------------------------
// tStringListControlList

tStringListControlList::tStringListControlList(tKovCompoundProperty *pOwner) : fCurrentOwner(pOwner) {}

tStringListControlList::~tStringListControlList()
{
    // The owner was given plain pointers to the wrappers, so they are taken back before fControls
    // deletes them. Get yields null when there is no owner to tell.
    if (tKovCompoundProperty *owner = fCurrentOwner.Get())
        for (const auto &control : fControls)
            owner->RemoveStringListControl(control.get());
}

int tStringListControlList::RegisterControl(QWidget *pControl, bool pChangesActiveChild)
{
    // Registering a control again returns its existing index and leaves its strings alone; the new
    // pChangesActiveChild is then ignored.
    for (int i = 0; i < int(fControls.size()); ++i)
        if (fControls[size_t(i)]->Control() == pControl)
            return i;
    if (!IsListControl(pControl))
        throw EKovError(ClassNameOf(pControl) + QStringLiteral(" not supported as String List Editor"));
    // Creating the wrapper also empties the control, so items it held before are lost.
    auto control = std::make_unique<tStringListControl>(pControl, pChangesActiveChild);
    // The handler captures this list, which must therefore stay at its address while the wrapper
    // lives. Comparing with ActiveChild keeps an index the owner already has from being set again.
    if (pChangesActiveChild)
        control->SetOnIndexChange([this](int pIndex) {
            fIndex = pIndex;
            tKovCompoundProperty *owner = fCurrentOwner.Get();
            if (owner && pIndex != owner->ActiveChild())
                owner->SetActiveChild(pIndex);
        });
    // The pointer stays valid after the move below, since moving a unique_ptr does not move the
    // object it holds.
    if (tKovCompoundProperty *owner = fCurrentOwner.Get())
        owner->AddStringListControl(control.get());
    fControls.push_back(std::move(control));
    return int(fControls.size()) - 1;
}

void tStringListControlList::UnregisterControl(QWidget *pControl)
{
    if (!pControl)
        return;
    for (auto it = fControls.begin(); it != fControls.end(); ++it) {
        if ((*it)->Control() == pControl) {
            if (tKovCompoundProperty *owner = fCurrentOwner.Get())
                owner->RemoveStringListControl(it->get());
            // Deletes the wrapper, hence the owner is told first. Later controls move down by one,
            // so indexes handed out by RegisterControl change: after the first of three is
            // removed, index 2 becomes 1.
            fControls.erase(it);
            return;
        }
    }
}

QWidget *tStringListControlList::GetControl(int pIndex) const
{
    return pIndex >= 0 && pIndex < int(fControls.size()) ? fControls[size_t(pIndex)]->Control() : nullptr;
}

void tStringListControlList::ClearStrings()
{
    // Each wrapper saves its own selected text here, so the controls may have different selections
    // to restore.
    for (const auto &control : fControls)
        control->ClearStrings();
}

void tStringListControlList::AddString(const QString &pText)
{
    for (const auto &control : fControls)
        control->AddString(pText);
}

void tStringListControlList::ChangeString(int pIndex, const QString &pText)
{
    for (const auto &control : fControls)
        control->SetStrings(pIndex, pText);
}

void tStringListControlList::SetIndex(int pIndex)
{
    fIndex = pIndex;
    // The wrappers block signals while they select, so this does not call the handler that sets
    // the owner's active child.
    for (const auto &control : fControls) {
        if (control->ChangesActiveChild())
            control->SetIndex(pIndex);
        else
            control->RestoreSelection();
    }
}
