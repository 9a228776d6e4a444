#pragma once
// The icon library editor: one tab per icon group (with an optional first tab that shows
// the icons of all groups one after the other) over a grid of icon-sized cells, and
// buttons that add a picture to the selected group or add a new group.
#include <QPointer>
#include <QWidget>
#include <memory>

class QPushButton;
class QTabBar;
class TFormNewIconGroupName;
class TImageList;
class TKovFileDialog;
class TKovNETStringGrid;
class TPanel;
class tIconObject;
class tTabObject;
class tTabObjectList;

class TFrameIconEditor : public QWidget {
    Q_OBJECT
public:
    explicit TFrameIconEditor(QWidget *pParent = nullptr);
    ~TFrameIconEditor() override;

    // The library folder; setting it lists it again.
    const QString &RootDir() const { return fRootDir; }
    void SetRootDir(const QString &pRootDir);
    // Lists the groups under RootDir again and rebuilds the tabs; the first tab is selected.
    void RebuildTabs();
    // Whether the first tab shows the icons of all groups; setting it rebuilds the tabs.
    bool ShowAll() const { return fShowAll; }
    void SetShowAll(bool pShowAll);
    // The caption of the all-groups tab.
    const QString &AllText() const { return fAllText; }
    void SetAllText(const QString &pAllText);
    int IconWidth() const;
    int IconHeight() const;
    // The pictures are read again at the new height.
    void SetIconHeight(int pHeight);
    // Whether the buttons that change the library are shown.
    bool AllowEdit() const;

    tTabObjectList *Groups() const { return fGroups.get(); }
    // The group of the selected tab; nullptr on the all-groups tab or without tabs.
    tTabObject *SelectedGroup() const;
    // The icon that cell (pCol, pRow) shows; nullptr for an empty cell.
    tIconObject *CellIcon(int pCol, int pRow) const;

    // The group-name dialog the frame asks (not owned); without one the frame makes its own.
    TFormNewIconGroupName *FormNewIconGroupName();
    void SetFormNewIconGroupName(TFormNewIconGroupName *pForm);

    QTabBar *TabControlClasses() const { return fTabControlClasses; }
    TKovNETStringGrid *KovNETStringGridMain() const { return fKovNETStringGridMain; }
    TImageList *ImageListMain() const { return fImageListMain; }
    TPanel *PanelEdit() const { return fPanelEdit; }
    QPushButton *BitBtnLoadNew() const { return fBitBtnLoadNew; }
    QPushButton *BitBtn1() const { return fBitBtn1; }
    // The dialog that chooses a new icon's picture.
    TKovFileDialog *OpenPictureDialog() const { return fOpenPictureDialog.get(); }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // The tabs for the groups in the list, without listing the folder again.
    void FillTabs();
    void SelectTab(int pIndex);
    // The selected tab changed: the buttons and the grid follow.
    void TabControlClassesChange();
    // Columns that fit the grid's width, rows that fill its height or hold the tab's icons.
    void SizeGrid();
    void DrawCell(int ACol, int ARow, const QRect &ARect);
    void AddNewIcon();
    void AddNewGroup();

    QTabBar *fTabControlClasses;
    TKovNETStringGrid *fKovNETStringGridMain;
    TImageList *fImageListMain;
    TPanel *fPanelEdit;
    QPushButton *fBitBtnLoadNew;
    QPushButton *fBitBtn1;
    std::unique_ptr<TKovFileDialog> fOpenPictureDialog;
    QPointer<TFormNewIconGroupName> fFormNewIconGroupName;
    std::unique_ptr<tTabObjectList> fGroups;
    QString fRootDir;
    QString fAllText = QStringLiteral("<All>");
    bool fShowAll = true;
    int fAllTabIndex = -1;
};
