#pragma once
// The "Select Group" dialog through which the site model lets the user pick an object of a
// list, by tabs per kind where several kinds are offered, or type the name of a new one.
// The callers empty the tabs and the list and fill them before each use.
#include "Platform/KovObject.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

// Makes the object named NewName; false when none was made.
using TOnAddObject = std::function<bool(const QString &NewName, TObject *&NewObject)>;
// The user chose another tab: the handler fills the list for it.
using TOnChangeTab = std::function<void(int TabIndex, TObject *TabOwnerObject)>;

class TFormSelectGlobalObject : public QDialog {
    Q_OBJECT
public:
    // The dialog's results (what a modal hook returns for each button).
    enum tAnswer { saCancel = QDialog::Rejected, saOK = QDialog::Accepted, saNone = 2 };

    explicit TFormSelectGlobalObject(QWidget *pParent = nullptr);

    // Adds a tab with the translated text, carrying pTabOwner; pMaxNameLen limits the new
    // name typed on that tab (0: no limit). Returns the tab's index.
    int AddTab(const QString &NewText, TObject *TabOwner, int pMaxNameLen);
    void ClearTabs();
    // Selects the tab and fills the list for it as a user's choice does.
    void SetTab(int pTabIndex);

    void AddObject(const QString &NewName, TObject *NewObject);
    // Empties the list.
    void Clear();
    // The entry carrying iObject, -1 when none.
    int FindObjectIndex(const TObject *iObject) const;

    const TOnAddObject &OnAddObject() const { return fOnAddObject; }
    // Also lays the dialog out again.
    void SetOnAddObject(TOnAddObject p);
    const TOnChangeTab &OnChangeTab() const { return fOnChangeTab; }
    void SetOnChangeTab(TOnChangeTab p) { fOnChangeTab = std::move(p); }

    // Shows the dialog modally with CurrObject's entry selected. OK gives the selected
    // entry's object (nullptr with none selected), "None" nullptr, Cancel or closing
    // CurrObject.
    TObject *Execute(TObject *CurrObject, const QString &pCaption);
    // How the last Execute ended (tAnswer): a caller that offered no current object tells
    // Cancel from "None" by it.
    int LastAnswer() const { return fLastAnswer; }

    // Places and shows the controls for the tabs, list and add handler there are.
    void Layout();

    // --- parts
    QLabel *LabelTabs() const { return fLabelTabs; }
    QTabBar *TabControlObjects() const { return fTabControlObjects; }
    QLabel *LabelPrompt() const { return fLabelPrompt; }
    QListWidget *ListBoxIG() const { return fListBoxIG; }
    QLabel *LabelOr() const { return fLabelOr; }
    QLabel *LabelNewPrompt() const { return fLabelNewPrompt; }
    QLabel *LabelNewName() const { return fLabelNewName; }
    QLineEdit *EditNewObject() const { return fEditNewObject; }
    QPushButton *SpeedButtonAddIG() const { return fSpeedButtonAddIG; }
    QPushButton *BitBtnOK() const { return fBitBtnOK; }
    QPushButton *BitBtnNone() const { return fBitBtnNone; }
    QPushButton *BitBtnCancel() const { return fBitBtnCancel; }
    // The object of list entry i, nullptr outside the list or once it has gone.
    TObject *EntryObject(int i) const;

private:
    void ChangeTab(int pTabIndex);
    void AddClick();
    void SelectCurrentObject();
    void LimitNameFor(int pTabIndex);
    // The tab's place among the added tabs (the strip can lose its only tab).
    int TabDataIndex(int pTabIndex) const;

    QLabel *fLabelTabs;
    QTabBar *fTabControlObjects;
    QLabel *fLabelPrompt;
    QListWidget *fListBoxIG;
    QLabel *fLabelOr;
    QLabel *fLabelNewPrompt;
    QLabel *fLabelNewName;
    QLineEdit *fEditNewObject;
    QPushButton *fSpeedButtonAddIG;
    QPushButton *fBitBtnOK;
    QPushButton *fBitBtnNone;
    QPushButton *fBitBtnCancel;
    TOnAddObject fOnAddObject;
    TOnChangeTab fOnChangeTab;
    TWeakRef<TObject> fCurrObject;
    std::vector<TWeakRef<TObject>> fEntries;
    std::vector<TWeakRef<TObject>> fTabOwners;
    std::vector<int> fMaxNameLens;
    int fLastAnswer = saCancel;
};

// The process's selection dialog.
TFormSelectGlobalObject &FormSelectGlobalObject();
