#pragma once
// The frames in which the main window shows and edits a list of site-wide objects. The
// frames only lay out their controls: the object list given a frame fills its grids,
// binds its buttons and reacts to its events. Kinds with members add pages: devices of a
// zone or group, component groups of a supergroup, modal operation and activations of an
// input group.
#include "Frames/EditorHelpers.h"
#include "Platform/Events.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QTabBar;
class QTabWidget;
class QSplitter;
class QTreeWidget;
class TFrameErrorList;
class TImageList;
class TKovGeneralGrid;
class TKovGridEditor;
class TKovNETStringGrid;
class TKovVariableEditorList;
class TPanel;

class TFrameGlobalObjectEditor : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TFrameGlobalObjectEditor(QWidget *pParent = nullptr);

    // Called by the main window when it is first shown.
    virtual void Setup() {}

    // Turns the property pages to "Properties" (as code: OnPropertiesPageChange stays
    // quiet).
    void ShowFirstPage();
    // The user turned the property pages.
    const TNotifyEvent &OnPropertiesPageChange() const { return fOnPropertiesPageChange; }
    void SetOnPropertiesPageChange(TNotifyEvent p) { fOnPropertiesPageChange = std::move(p); }

    // --- the object list's side
    TKovGeneralGrid *KovGeneralGridGlobal() const { return fKovGeneralGridGlobal; }
    // Column editors: "Sel", "Name", "ID", and "P1" serving every panel column.
    TKovGridEditor *KovGridEditorSel() const { return fEditorSel; }
    TKovGridEditor *KovGridEditorName() const { return fEditorName; }
    TKovGridEditor *KovGridEditorID() const { return fEditorID; }
    TKovGridEditor *KovGridEditorPanels() const { return fEditorPanels; }
    // Selection marks: not selected, selected, selected and differing from the active one.
    TImageList *ImageListSelection() const { return fImageListSelection; }
    // Panel cells: blank, tick.
    TImageList *ImageListPanels() const { return fImageListPanels; }
    // The pictures of a pulse pattern's steps, for the step rows of the properties.
    TImageList *ImageListPulseSteps() const { return fImageListPulseSteps; }
    TPanel *PanelTools() const { return fPanelTools; }
    QPushButton *BitBtnBlockAdd() const { return fBitBtnBlockAdd; }
    QPushButton *BitBtnDeleteSelected() const { return fBitBtnDeleteSelected; }
    TFrameErrorList *FrameErrorList() const { return fFrameErrorList; }

    // --- the panels and the active object's pages
    TKovGeneralGrid *KovGeneralGridGlobalPanelList() const { return fKovGeneralGridGlobalPanelList; }
    TKovGridEditor *KovGridEditorPanelNo() const { return fEditorPanelNo; }
    TKovGridEditor *KovGridEditorNodeName() const { return fEditorNodeName; }
    QTabWidget *PageControlProperties() const { return fPageControlProperties; }
    QWidget *TabSheetProperties() const { return fTabSheetProperties; }
    TKovVariableEditorList *KovVariableEditorListProperties() const { return fKovVariableEditorListProperties; }
    QWidget *TabSheetWhereUsed() const { return fTabSheetWhereUsed; }
    QTreeWidget *TreeViewWhereUsed() const { return fTreeViewWhereUsed; }
    QLabel *LabelNotUsed() const { return fLabelNotUsed; }

protected:
    // Adds a page at pIndex (after the others for -1); returns it.
    QWidget *AddPage(const char *pName, const QString &pCaption, int pIndex = -1);
    // A tool button beside "Block Add..." and "Delete Selected".
    QPushButton *AddToolButton(const char *pName, const QString &pCaption);
    // The sides' widths follow the frame's (see ShareWidth).
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // The object list's side takes the width its grid's columns need (name, ID and a column
    // for each panel: what the sheet is for) where the property pages' tabs still show whole
    // or the screen is small, half the frame where that leaves the tabs whole, and leaves the
    // rest to the properties as far as their least width lets it.
    void ShareWidth();

    QSplitter *fSplitter = nullptr;
    TKovGeneralGrid *fKovGeneralGridGlobal;
    TKovGridEditor *fEditorSel;
    TKovGridEditor *fEditorName;
    TKovGridEditor *fEditorID;
    TKovGridEditor *fEditorPanels;
    TImageList *fImageListSelection;
    TImageList *fImageListPanels;
    TImageList *fImageListPulseSteps;
    TPanel *fPanelTools;
    QPushButton *fBitBtnBlockAdd;
    QPushButton *fBitBtnDeleteSelected;
    TFrameErrorList *fFrameErrorList;
    TKovGeneralGrid *fKovGeneralGridGlobalPanelList;
    TKovGridEditor *fEditorPanelNo;
    TKovGridEditor *fEditorNodeName;
    QTabWidget *fPageControlProperties;
    QWidget *fTabSheetProperties;
    TKovVariableEditorList *fKovVariableEditorListProperties;
    QWidget *fTabSheetWhereUsed;
    QTreeWidget *fTreeViewWhereUsed;
    QLabel *fLabelNotUsed;
    TNotifyEvent fOnPropertiesPageChange;
};

// Output supergroups: the groups and supergroups that a supergroup is made of.
class TFrameSupergroupEditor : public TFrameGlobalObjectEditor {
    Q_OBJECT
public:
    explicit TFrameSupergroupEditor(QWidget *pParent = nullptr);

    QWidget *TabSheetComponentGroups() const { return fTabSheetComponentGroups; }
    QWidget *PanelGroups() const { return fPanelGroups; }
    QWidget *PanelSupergroups() const { return fPanelSupergroups; }
    QPushButton *BitBtnAddAllGroups() const { return fBitBtnAddAllGroups; }
    QPushButton *BitBtnRemoveAllGroups() const { return fBitBtnRemoveAllGroups; }
    QPushButton *BitBtnAddAllSupergroups() const { return fBitBtnAddAllSupergroups; }
    QPushButton *BitBtnRemoveAllSupergroups() const { return fBitBtnRemoveAllSupergroups; }
    // Name and present mark ("0" no, "1" yes, "3" cannot be added).
    TKovGeneralGrid *KovGeneralGridGroups() const { return fKovGeneralGridGroups; }
    TKovGeneralGrid *KovGeneralGridSupergroups() const { return fKovGeneralGridSupergroups; }
    TImageList *ImageListPresent() const { return fImageListPresent; }

protected:
    // The groups side takes half of the page whenever it is resized.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    // One side: a captioned panel with "Add All", "Remove All" and a name-and-mark grid.
    QWidget *BuildSide(const char *pName, const QString &pCaption, const QString &pColumnTitle,
                       QPushButton *&pAddAll, QPushButton *&pRemoveAll, TKovGeneralGrid *&pGrid);

    QWidget *fTabSheetComponentGroups;
    TImageList *fImageListPresent;
    QWidget *fPanelGroups = nullptr;
    QWidget *fPanelSupergroups = nullptr;
    QPushButton *fBitBtnAddAllGroups = nullptr;
    QPushButton *fBitBtnRemoveAllGroups = nullptr;
    QPushButton *fBitBtnAddAllSupergroups = nullptr;
    QPushButton *fBitBtnRemoveAllSupergroups = nullptr;
    TKovGeneralGrid *fKovGeneralGridGroups = nullptr;
    TKovGeneralGrid *fKovGeneralGridSupergroups = nullptr;
};

// The kinds whose members are devices: a "Devices" page with the device grid (the caption
// "No devices in this group" over it only while it lists none) and the include button,
// served by one device selector.
class TFrameDeviceGroupEditor : public TFrameGlobalObjectEditor {
    Q_OBJECT
public:
    explicit TFrameDeviceGroupEditor(QWidget *pParent = nullptr);

    void AddDevice(int pPanel, int pLoop, int pPos, int pSubDevice, int pImageIndex, const QString &pName,
                   TObject *pDevice);
    void ClearDevices();
    void SelectSubdevice(TObject *pSubdevice);
    const tIncludeSelectionIn &OnIncludeSelectionIn() const;
    void SetOnIncludeSelectionIn(tIncludeSelectionIn p);

    tDeviceEditorHelper *DeviceSelector() const { return fDeviceSelector; }
    QWidget *TabSheetDevices() const { return fTabSheetDevices; }
    TKovNETStringGrid *KovNETStringGridDevices() const { return fKovNETStringGridDevices; }
    QLabel *LabelNoDevices() const { return fLabelNoDevices; }
    QWidget *PanelDeviceOptions() const { return fPanelDeviceOptions; }
    QPushButton *SpeedButtonIncludeSelectionIn() const { return fSpeedButtonIncludeSelectionIn; }

protected:
    // A string grid of its own for another page (the input group's activation pages).
    static TKovNETStringGrid *NewStringGrid(const char *pName, QWidget *pParent);
    // The empty caption while the "Devices" grid lists no device.
    void ShowNoDevicesCaption();

private:
    tDeviceEditorHelper *fDeviceSelector;
    QWidget *fTabSheetDevices;
    TKovNETStringGrid *fKovNETStringGridDevices;
    QLabel *fLabelNoDevices;
    QWidget *fPanelDeviceOptions;
    QPushButton *fSpeedButtonIncludeSelectionIn;
};

class TFrameZoneEditor : public TFrameDeviceGroupEditor {
    Q_OBJECT
public:
    explicit TFrameZoneEditor(QWidget *pParent = nullptr) : TFrameDeviceGroupEditor(pParent) {}
};

class TFrameOutputGroupEditor : public TFrameDeviceGroupEditor {
    Q_OBJECT
public:
    explicit TFrameOutputGroupEditor(QWidget *pParent = nullptr) : TFrameDeviceGroupEditor(pParent) {}

    // Lays out the device grid.
    void Setup() override;
};

class TFrameInputGroupEditor : public TFrameDeviceGroupEditor {
    Q_OBJECT
public:
    explicit TFrameInputGroupEditor(QWidget *pParent = nullptr);

    using TFrameDeviceGroupEditor::ClearDevices;
    // Points the device selector at pGrid (devices, disablement or fault grid) and empties it.
    void ClearDevices(TKovNETStringGrid *pGrid);
    void AddObject(int pImageIndex, const QString &pName, int pID, TObject *pObject);
    // Points the object selector at pGrid and empties it.
    void ClearObjects(TKovNETStringGrid *pGrid);
    TImageList *ObjectsImageList() const;
    void SetObjectsImageList(TImageList *pList);
    // The click of "Mirror Selected to Output Groups".
    void SetOnMirrorToOGs(TNotifyEvent p);

    TObjectEditorHelper *ObjectSelector() const { return fObjectSelector; }
    QPushButton *BitBtnMirrorToOGs() const { return fBitBtnMirrorToOGs; }
    QWidget *TabSheetModalOperation() const { return fTabSheetModalOperation; }
    QTabBar *TabControlModes() const { return fTabControlModes; }
    TKovVariableEditorList *KovVariableEditorListModes() const { return fKovVariableEditorListModes; }
    QWidget *TabSheetDisablement() const { return fTabSheetDisablement; }
    QTabWidget *PageControlDisablement() const { return fPageControlDisablement; }
    TKovNETStringGrid *KovNETStringGridDisablementDevices() const { return fKovNETStringGridDisablementDevices; }
    TKovNETStringGrid *KovNETStringGridDisablementOthers() const { return fKovNETStringGridDisablementOthers; }
    QWidget *TabSheetFaults() const { return fTabSheetFaults; }
    TKovNETStringGrid *KovNETStringGridFaultDevices() const { return fKovNETStringGridFaultDevices; }

private:
    TObjectEditorHelper *fObjectSelector;
    QPushButton *fBitBtnMirrorToOGs;
    QWidget *fTabSheetModalOperation;
    QTabBar *fTabControlModes;
    TKovVariableEditorList *fKovVariableEditorListModes;
    QWidget *fTabSheetDisablement;
    QTabWidget *fPageControlDisablement;
    TKovNETStringGrid *fKovNETStringGridDisablementDevices;
    TKovNETStringGrid *fKovNETStringGridDisablementOthers;
    QWidget *fTabSheetFaults;
    TKovNETStringGrid *fKovNETStringGridFaultDevices;
};

// Sequences: below the properties, the "Action Sequence Steps" grid of the active sequence's
// lines ("Seq", "Predelay", "Action", "Parameter").
class TFrameSequenceEditor : public TFrameGlobalObjectEditor {
    Q_OBJECT
public:
    explicit TFrameSequenceEditor(QWidget *pParent = nullptr);

    QLabel *LabelSequenceSteps() const { return fLabelSequenceSteps; }
    TKovGeneralGrid *KovGeneralGridSequenceSteps() const { return fKovGeneralGridSequenceSteps; }
    TKovGridEditor *KovGridEditorPredelay() const { return fEditorPredelay; }
    TKovGridEditor *KovGridEditorAction() const { return fEditorAction; }
    TKovGridEditor *KovGridEditorParameter() const { return fEditorParameter; }

private:
    QLabel *fLabelSequenceSteps;
    TKovGeneralGrid *fKovGeneralGridSequenceSteps;
    TKovGridEditor *fEditorSeq;
    TKovGridEditor *fEditorPredelay;
    TKovGridEditor *fEditorAction;
    TKovGridEditor *fEditorParameter;
};
