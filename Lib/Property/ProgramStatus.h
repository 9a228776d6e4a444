#pragma once
// Which page of each page control (QTabWidget) and which tab of each tab control (QTabBar)
// of a window is showing, kept as integer values in the document's tree: a page change
// made by the user is then recorded like any edit, and its undo switches the page back.
// The entries are named after their controls' object names and are not saved.
#include "Lib/Property/TypedProperties.h"

#include <QMetaObject>
#include <QPointer>

class QObject;
class QTabBar;
class QTabWidget;

// The common base of the entries.
class tKovPgmStatusHelper : public tKovBaseIntegerProperty {
public:
    tKovPgmStatusHelper(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tKovPgmStatusHelper() override;

    // The control; nullptr once it has been destroyed.
    virtual QObject *ControlAsObject() const = 0;
    // Takes the control's current index when it differs from the value (recorded like an
    // edit).
    virtual void CheckStatus();
    // An entry keeps its value.
    void Clear() override {}

protected:
    // The control's current index, -1 without control.
    virtual int ControlIndex() const = 0;
    // Follows the control's change signal (user actions; code changes are made with the
    // signals blocked).
    void Follow(const QMetaObject::Connection &pConnection) { fConnection = pConnection; }

private:
    QMetaObject::Connection fConnection;
};

class tPageControlStatusEntry : public tKovPgmStatusHelper {
public:
    tPageControlStatusEntry(QTabWidget *pControl, tKovCompoundProperty *pOwner);

    QTabWidget *Control() const;
    QObject *ControlAsObject() const override;
    // A whole number, or EKovError; the control shows that page first.
    void SetValue(const QString &pValue) override;
    // After an undo or redo the control shows the page of the value.
    void NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing) override;

protected:
    int ControlIndex() const override;

private:
    void ShowPage(int pIndex);

    QPointer<QTabWidget> fControl;
};

class tTabControlStatusEntry : public tKovPgmStatusHelper {
public:
    tTabControlStatusEntry(QTabBar *pControl, tKovCompoundProperty *pOwner);

    QTabBar *Control() const;
    QObject *ControlAsObject() const override;
    // A whole number, or EKovError; a value that differs from the tab index is stored and
    // then selects its tab (the tab control's change signal fires).
    void SetValue(const QString &pValue) override;

protected:
    int ControlIndex() const override;

private:
    QPointer<QTabBar> fControl;
};

class tKovFilePgmStatus : public tKovCompoundProperty {
public:
    tKovFilePgmStatus(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // Registers every object that pObject holds (at any depth), then pObject itself unless
    // it is a window: a page control gets a page entry, a tab control that is not the tab
    // row of a page control a tab entry. A control is registered once.
    void RegisterObject(QObject *pObject, bool IgnoreErrors);
    // An object that is no Qt object cannot be registered: "Unable to register " and its
    // class name, unless IgnoreErrors.
    void RegisterObject(TObject *pObject, bool IgnoreErrors);
    // Deletes the first entry whose control is pObject.
    void UnregisterObject(QObject *pObject);
    // Brings every entry in step with its control.
    void CheckStatus();

    tKovPgmStatusHelper *GetKovPgmStatusHelper(int i) const;
    // The entry of the control with that object name; nullptr when none.
    tKovPgmStatusHelper *FindEntry(const QString &pControlName) const;
    tKovPgmStatusHelper *EntryOf(const QObject *pControl) const;
};
