/*
 * Mirrors the current index of tab widgets and tab bars in integer properties that are not saved
 * with the file. RegisterObject walks an object tree and adds an entry for each such control it
 * accepts. From then on the control's signal runs CheckStatus, which stores a changed index, while
 * setting the value moves the control. An entry whose control is gone stays in the list but no
 * longer updates its value from it.
 */
#include "Lib/Property/ProgramStatus.h"

#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

tKovPgmStatusHelper::tKovPgmStatusHelper(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovBaseIntegerProperty(pPropertyName, pOwner)
{
    SetSaveWithFile(false);
}

tKovPgmStatusHelper::~tKovPgmStatusHelper()
{
    // The signal handlers capture this without a context object, so Qt would not end the
    // connection when the entry is freed, and a later page change would call into a dead entry.
    QObject::disconnect(fConnection);
}

void tKovPgmStatusHelper::CheckStatus()
{
    if (!ControlAsObject())
        return;
    const int index = ControlIndex();
    int value = 0;
    // The comparison ends the circle between control and value: a signal that arrives when both
    // are already equal stores nothing.
    if (!ReadValue(value) || value != index)
        SetValueAsInt(index);
}

// ---------------------------------------------------------------------------------

tPageControlStatusEntry::tPageControlStatusEntry(QTabWidget *pControl, tKovCompoundProperty *pOwner)
    : tKovPgmStatusHelper(pControl ? pControl->objectName() : QString(), pOwner), fControl(pControl)
{
    if (!pControl)
        return;
    // The guard keeps exceptions inside the handler, as Qt does not support them passing through
    // its signal delivery.
    Follow(QObject::connect(pControl, &QTabWidget::currentChanged,
                            [this](int) { ExceptionBoundary::Guarded([this] { CheckStatus(); }); }));
    SetValueAsInt(pControl->currentIndex());
}

QTabWidget *tPageControlStatusEntry::Control() const
{
    // While the control is destroyed it is no page control any more (its pages going
    // still signal changes): it is treated as gone.
    return qobject_cast<QTabWidget *>(fControl.data());
}

QObject *tPageControlStatusEntry::ControlAsObject() const
{
    return Control();
}

int tPageControlStatusEntry::ControlIndex() const
{
    QTabWidget *control = Control();
    return control ? control->currentIndex() : -1;
}

void tPageControlStatusEntry::ShowPage(int pIndex)
{
    QTabWidget *control = Control();
    if (!control || control->currentIndex() == pIndex)
        return;
    // A page shown by code is no user action: the change is not recorded again.
    const QSignalBlocker blocker(control);
    // Only the tab widget is silenced; its inner tab bar still signals, and that is what switches
    // the visible page.
    control->setCurrentIndex(pIndex);
}

void tPageControlStatusEntry::SetValue(const QString &pValue)
{
    ShowPage(DecimalValue(pValue));
    tKovPgmStatusHelper::SetValue(pValue);
}

void tPageControlStatusEntry::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tKovPgmStatusHelper::NotifyChange(pChangedObject, pUndoing, pRedoing);
    int value = 0;
    // A value that cannot be read leaves the current page alone.
    if (ReadValue(value))
        ShowPage(value);
}

// ---------------------------------------------------------------------------------

tTabControlStatusEntry::tTabControlStatusEntry(QTabBar *pControl, tKovCompoundProperty *pOwner)
    : tKovPgmStatusHelper(pControl ? pControl->objectName() : QString(), pOwner), fControl(pControl)
{
    // No index is stored yet, unlike for a page control; the first signal or CheckStatus call does
    // that.
    if (pControl)
        Follow(QObject::connect(pControl, &QTabBar::currentChanged,
                                [this](int) { ExceptionBoundary::Guarded([this] { CheckStatus(); }); }));
}

QTabBar *tTabControlStatusEntry::Control() const
{
    return qobject_cast<QTabBar *>(fControl.data());
}

QObject *tTabControlStatusEntry::ControlAsObject() const
{
    return Control();
}

int tTabControlStatusEntry::ControlIndex() const
{
    QTabBar *control = Control();
    return control ? control->currentIndex() : -1;
}

void tTabControlStatusEntry::SetValue(const QString &pValue)
{
    const int index = DecimalValue(pValue);
    // The value is stored before the tab moves, so that the CheckStatus run by the tab's signal
    // finds them equal and does not store the index a second time.
    tKovPgmStatusHelper::SetValue(pValue);
    // The tab control's own change handlers run, as when the user picks the tab.
    if (QTabBar *control = Control(); control && control->currentIndex() != index)
        control->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------

tKovFilePgmStatus::tKovFilePgmStatus(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    SetSaveWithFile(false);
}

void tKovFilePgmStatus::RegisterObject(QObject *pObject, bool IgnoreErrors)
{
    if (!pObject)
        return;
    // Children come first, and before the window test, so controls inside a window get entries
    // although the window itself gets none.
    for (QObject *child : pObject->children())
        RegisterObject(child, true);
    if (auto *widget = qobject_cast<QWidget *>(pObject); widget && widget->isWindow())
        return;
    if (EntryOf(pObject))
        return;
    // The inner bar of a tab widget is passed over, since the entry of the tab widget already
    // follows the same index.
    if (auto *pages = qobject_cast<QTabWidget *>(pObject))
        NewChild<tPageControlStatusEntry>(pages, this);
    else if (auto *tabs = qobject_cast<QTabBar *>(pObject); tabs && !qobject_cast<QTabWidget *>(tabs->parent()))
        NewChild<tTabControlStatusEntry>(tabs, this);
}

void tKovFilePgmStatus::RegisterObject(TObject *pObject, bool IgnoreErrors)
{
    if (!pObject)
        return;
    if (auto *object = dynamic_cast<QObject *>(pObject)) {
        RegisterObject(object, IgnoreErrors);
        return;
    }
    if (!IgnoreErrors)
        throw EKovError(Translate(QStringLiteral("Unable to register")) + QLatin1Char(' ') +
                        KovDemangledName(typeid(*pObject).name()));
}

void tKovFilePgmStatus::UnregisterObject(QObject *pObject)
{
    // Only the entry of this very object goes; those of its children stay until they are
    // unregistered themselves.
    if (tKovPgmStatusHelper *entry = EntryOf(pObject))
        Delete(Children()->IndexOf(entry), undoDelete2);
}

void tKovFilePgmStatus::CheckStatus()
{
    for (int i = 0; i < Count(); ++i)
        if (tKovPgmStatusHelper *entry = GetKovPgmStatusHelper(i))
            entry->CheckStatus();
}

tKovPgmStatusHelper *tKovFilePgmStatus::GetKovPgmStatusHelper(int i) const
{
    return dynamic_cast<tKovPgmStatusHelper *>(Children()->GetItem(i));
}

tKovPgmStatusHelper *tKovFilePgmStatus::FindEntry(const QString &pControlName) const
{
    // An entry carries the object name its control had when registered; when several share one,
    // the first in list order is found.
    for (int i = 0; i < Count(); ++i)
        if (tKovPgmStatusHelper *entry = GetKovPgmStatusHelper(i); entry && entry->PropertyName() == pControlName)
            return entry;
    return nullptr;
}

tKovPgmStatusHelper *tKovFilePgmStatus::EntryOf(const QObject *pControl) const
{
    // Entries whose control is gone report null, so a null argument would otherwise match one of
    // them.
    if (!pControl)
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (tKovPgmStatusHelper *entry = GetKovPgmStatusHelper(i); entry && entry->ControlAsObject() == pControl)
            return entry;
    return nullptr;
}
