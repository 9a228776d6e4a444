#pragma once
// List boxes, tab bars and combo boxes that show a compound's children, one line (tab) per
// child, and follow or set its active child. Each control is registered with the compound
// as one of its list controls.
#include "Lib/Property/CompoundProperty.h"

#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

using tOnIndexChange = std::function<void(int pNewIndex)>;

class tStringListControl : public tKovListControlLink {
public:
    // pControl must be a QListWidget, QTabBar or QComboBox; anything else raises
    // "\"StringListControl\" does not support type " + its class name. Its lines are
    // cleared.
    tStringListControl(QWidget *pControl, bool pChangesActiveChild);
    ~tStringListControl() override;

    QWidget *Control() const { return fControl; }
    bool ChangesActiveChild() const { return fChangesActiveChild; }
    int Count() const;
    void AddString(const QString &pText);
    // Empty past the end.
    QString GetStrings(int pIndex) const;
    // Nothing past the end.
    void SetStrings(int pIndex, const QString &pText);
    // Keeps the text of the selected line for RestoreSelection, then empties the control.
    void ClearStrings();
    // The control's selected line; setting (as code does, no event) only when it differs.
    int Index() const;
    void SetIndex(int pIndex);
    // Selects the first line equal to the kept text (letter case counts), or nothing when
    // there is none.
    void RestoreSelection();

    // The user selected a line.
    const tOnIndexChange &OnIndexChange() const { return fOnIndexChange; }
    void SetOnIndexChange(tOnIndexChange p) { fOnIndexChange = std::move(p); }

    // tKovListControlLink
    void SelectIndex(int pIndex) override;
    void SetItemText(int pIndex, const QString &pText) override;
    void Refill(const QStringList &pItems, int pActive) override;

private:
    void Selected();

    QPointer<QWidget> fControl;
    QMetaObject::Connection fConnection;
    tOnIndexChange fOnIndexChange;
    int fIndex = -1;
    bool fChangesActiveChild;
    QString fSavedText;
};

// The list controls of one compound.
class tStringListControlList {
public:
    explicit tStringListControlList(tKovCompoundProperty *pOwner);
    ~tStringListControlList();
    tStringListControlList(const tStringListControlList &) = delete;
    tStringListControlList &operator=(const tStringListControlList &) = delete;

    tKovCompoundProperty *CurrentOwner() const { return fCurrentOwner.Get(); }
    // The index of the control, registering it first when new; a control that is no list
    // box, tab bar or combo box raises its class name + " not supported as String List
    // Editor". With pChangesActiveChild the user's selection sets the owner's active child.
    int RegisterControl(QWidget *pControl, bool pChangesActiveChild);
    void UnregisterControl(QWidget *pControl);
    QWidget *GetControl(int pIndex) const;
    int Max() const { return int(fControls.size()) - 1; }

    void ClearStrings();
    void AddString(const QString &pText);
    void ChangeString(int pIndex, const QString &pText);
    int Index() const { return fIndex; }
    // Controls that change the active child take the index; the others restore their
    // selection.
    void SetIndex(int pIndex);

private:
    TWeakRef<tKovCompoundProperty> fCurrentOwner;
    std::vector<std::unique_ptr<tStringListControl>> fControls;
    int fIndex = -1;
};
