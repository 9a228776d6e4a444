#pragma once
// The root of a property tree that lives in a file: its name, the reader and writer of the
// indented text format, its error list, the objects waiting for after-load work, the file
// commands (new, open, template, save, save as), the caption of the window that edits it
// and the File, Edit and Help menus of that window. With a save dialog the commands ask
// the user for names and for saving a changed document; without one they work on the
// names they are given.
#include "Lib/Property/CompoundProperty.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <unordered_map>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QWidget;
class TKovSaveDialog;
class tSaveTextCheck;
class tKovEditorWatch;

// The handler shapes of the save dialog (Lib/Controls/SaveDialog.h): pOK starts True and a
// handler sets it False when the file could not be written or read.
using TOnSave = std::function<void(TObject *pSender, bool &pOK, const QString &pFileName)>;
using TOnLoad = std::function<void(TObject *pSender, bool &pOK, const QString &pFileName)>;
// A window's own answer to a close request; it clears pCanClose to keep the window open.
using tKovCloseQuery = std::function<void(bool &pCanClose)>;

class tKovFileProperty : public tKovCompoundProperty {
public:
    static constexpr int cHistoryCount = 10;

    tKovFileProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner = nullptr);
    tKovFileProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tKovFileProperty() override;

    // The block reader and writer of the compound stay visible beside the file commands.
    using tKovCompoundProperty::Load;
    using tKovCompoundProperty::Save;

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &pFileName);
    // The file that the reader or writer is working on while it runs, else FileName():
    // values kept relative to the document's folder are resolved against it.
    const QString &FileInHand() const { return fFileInHand.isEmpty() ? fFileName : fFileInHand; }
    bool ShortFormat() const { return fShortFormat; }
    void SetShortFormat(bool p) { fShortFormat = p; }

    // --- templates and extensions (without the dot)
    const QString &DefaultExtension() const { return fDefaultExtension; }
    void SetDefaultExtension(const QString &pExtension) { fDefaultExtension = pExtension; }
    const QString &TemplateExtension() const { return fTemplateExtension; }
    void SetTemplateExtension(const QString &pExtension) { fTemplateExtension = pExtension; }
    // The save dialog's filter index of templates; the template commands exist above 0.
    int TemplateIndex() const { return fTemplateIndex; }
    void SetTemplateIndex(int pIndex);
    // The template that New starts from.
    const QString &TemplateFile() const { return fTemplateFile; }
    void SetTemplateFile(const QString &pFileName) { fTemplateFile = pFileName; }
    // With a template extension: whether the file name carries it; otherwise whether the
    // document was loaded from a template.
    bool IsTemplate() const;

    // --- events
    const TOnSave &OnSave() const { return fOnSave; }
    void SetOnSave(TOnSave pHandler) { fOnSave = std::move(pHandler); }
    const TOnLoad &OnLoad() const { return fOnLoad; }
    void SetOnLoad(TOnLoad pHandler) { fOnLoad = std::move(pHandler); }
    const TNotifyEvent &OnNew() const { return fOnNew; }
    void SetOnNew(TNotifyEvent pHandler) { fOnNew = std::move(pHandler); }
    const TNotifyEvent &OnClearErrorList() const { return fOnClearErrorList; }
    void SetOnClearErrorList(TNotifyEvent pHandler) { fOnClearErrorList = std::move(pHandler); }

    // --- errors
    // The error list of the last read or check, made on first use.
    tErrorList *ErrorList();
    virtual void ClearErrorList();
    virtual tError *AddError(int pRow, int pCol, const QString &pErrorText, TObject *pObject = nullptr);
    virtual tError *AddError(tErrorSeverity pSeverity, int pRow, int pCol, const QString &pErrorText,
                             TObject *pObject = nullptr);
    // Starts from an empty error list and zero counts.
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;

    // --- after-load work
    void RegisterAfterLoadEntry(tKovBaseProperty *pObject);
    void UnRegisterAfterLoadEntry(tKovBaseProperty *pObject);
    // Whether any document of the process has an entry waiting (most of the time none does,
    // and an object that goes need not look for its document).
    static bool AfterLoadEntriesWaiting() { return sAfterLoadPlaces > 0; }
    void ExecuteAfterLoadActions();
    // An object that the read brought into the form it now has (an older document's
    // content, which the document would now write otherwise) stays changed when the read
    // ends, so that the user is asked to save; outside a read it is marked changed at once.
    void KeepChangedAfterRead(tKovBaseProperty *pObject);
    // The entries waiting for the pass: a reader that takes back what it read puts back
    // the list it found.
    const std::vector<tKovBaseProperty *> &AfterLoadEntries() const { return fAfterLoadList; }
    void SetAfterLoadEntries(std::vector<tKovBaseProperty *> pEntries);

    // --- reader and writer
    // The reader: the document is made new (a changed document is offered for saving
    // first), the file is read, and OnLoad runs. pSuccess is False when the user cancelled,
    // when the read failed and for templates (which are never named or listed as recent).
    // Only a file that was read without failure becomes the document's file name.
    virtual void ReadFile(TObject *pSender, bool &pSuccess, const QString &pFileName);
    // The writer: OnSave runs, then the tree is written to pFileName (the document's own
    // name when empty) through a temporary file that replaces it only when all was written.
    // Only then does the name become the document's and are the dirty flags cleared; a
    // failed write is reported and leaves the document dirty. With no name nothing is
    // written and pSuccess is False.
    void WriteFile(TObject *pSender, bool &pSuccess, const QString &pFileName);
    // Writes the tree to pFileName as a copy, through a temporary file: the document keeps
    // its name and its dirty flags. A failed write is reported and gives False.
    bool SaveCopy(const QString &pFileName);
    // The document's text from pLines (the first line names the document); problems go to
    // ErrorList(); False when the read failed.
    bool ReadLines(const QStringList &pLines);
    // The whole tree from indent 0; dirty flags are cleared on the way.
    QStringList WriteToLines();

    // --- file commands
    // Reads pFileName (with a save dialog and no name: asks for a file, filter pIndex).
    // A read, also a failed one, leaves the document not dirty with an empty undo history;
    // a cancelled command leaves everything as it was.
    virtual bool Load(const QString &pFileName, int pIndex = 1);
    // As Load, from a template: the document stays unnamed and counts as a template, so that
    // Save asks for a name. The result is whether the template was read without failure.
    virtual bool LoadFromTemplate(const QString &pFileName);
    // Makes the document new, from the template file when it exists. False when the user
    // cancelled the save question.
    bool New();
    virtual bool Save(bool pShortFormat);
    virtual bool SaveAs(const QString &pFileName, bool pShortFormat);
    bool SaveAsTemplate(const QString &pFileName, bool pShortFormat);
    // True when the document may be left: not dirty, saved, or (with a dialog) the user said
    // No. Without a dialog a changed document is saved and the result is True.
    bool SaveIfDirty(bool pShortFormat);

    // --- the save dialog (not owned; the document takes over its save and load handlers
    // and gives them back when it lets go)
    TKovSaveDialog *SaveDialog() const;
    void SetSaveDialog(TKovSaveDialog *pDialog);

    // --- the window that edits the document: its caption follows the file name and the
    // dirty flag, and a close request asks the window's own handler (pWindowCloseQuery),
    // then the save question.
    QWidget *Editor() const;
    void SetEditor(QWidget *pWindow, tKovCloseQuery pWindowCloseQuery = {});
    bool SaveFormStateOnExit() const { return fSaveFormStateOnExit; }
    void SetSaveFormStateOnExit(bool p) { fSaveFormStateOnExit = p; }
    virtual void UpdateCaption();
    // Whether the window may close: its own handler, then the save question; the window's
    // placement is stored when asked for.
    bool CloseQuery();

    // --- menus
    QMenuBar *MainMenu() const;
    // Adds the File menu (first), the Edit menu (second) and the Help menu (last) to the
    // bar. Raises "Cannot create File menu - Main Menu not defined" without a bar.
    void SetMainMenu(QMenuBar *pMainMenu);
    bool UsesEditMenu() const { return fUsesEditMenu; }
    void SetUsesEditMenu(bool p) { fUsesEditMenu = p; }
    bool UsesUndoRedoMenu() const { return fUsesUndoRedoMenu; }
    void SetUsesUndoRedoMenu(bool p) { fUsesUndoRedoMenu = p; }
    QMenu *FileMenu() const;
    QMenu *EditMenu() const;
    QMenu *HelpMenu() const;
    QAction *HistoryItem(int pIndex) const;
    // Shows the recent files of the save dialog in the File menu.
    void RefreshHistoryMenu();

    const TNotifyEvent &OnUndoClick() const { return fOnUndoClick; }
    void SetOnUndoClick(TNotifyEvent pHandler) { fOnUndoClick = std::move(pHandler); }
    const TNotifyEvent &OnRedoClick() const { return fOnRedoClick; }
    void SetOnRedoClick(TNotifyEvent pHandler) { fOnRedoClick = std::move(pHandler); }
    bool UndoEnabled() const { return fUndoEnabled; }
    void SetUndoEnabled(bool pEnabled);
    bool RedoEnabled() const { return fRedoEnabled; }
    void SetRedoEnabled(bool pEnabled);
    // Undo shows image 0 when enabled and 2 when not, Redo 1 and 3.
    void SetUndoRedoImageList(const QList<QIcon> &pImages);

    // Each print item is shown only while its handler is set.
    const TNotifyEvent &OnPrint() const { return fOnPrint; }
    void SetOnPrint(TNotifyEvent pHandler);
    const TNotifyEvent &OnPrintPreview() const { return fOnPrintPreview; }
    void SetOnPrintPreview(TNotifyEvent pHandler);
    const TNotifyEvent &OnPrinterSetup() const { return fOnPrinterSetup; }
    void SetOnPrinterSetup(TNotifyEvent pHandler);

    // Shown modally by Help/About; the item exists only while a form is set.
    QDialog *AboutForm() const;
    void SetAboutForm(QDialog *pForm);
    int HelpContextID() const { return fHelpContextID; }
    void SetHelpContextID(int pID) { fHelpContextID = pID; }
    // The program's help file, shared by every document of the process.
    static QString ApplicationHelpFile();
    static void SetApplicationHelpFile(const QString &pFileName);

    void SetIsDirty(bool pState) override;
    QString Translate(const QString &pVal) const override { return pVal; }
    tKovFileProperty *AsFile() override { return this; }
    QString ClassType() const override { return QStringLiteral("File"); }

protected:
    // The new, empty document: a changed one is offered for saving first (False when the
    // user cancelled), OnNew runs, the tree is cleared, the name emptied, the parked
    // children discarded and the dirty flag cleared.
    bool NewInternal();
    // The running program's file; settings and help files lie beside it.
    virtual QString ProgramFile() const;
    // Opens the help file with the desktop's handler; False when it could not.
    virtual bool OpenHelpFile(const QString &pFileName);
    // pFileName with its extension replaced by (or, without one, extended by) pExtension,
    // which starts with a dot.
    static QString ChangeFileExt(const QString &pFileName, const QString &pExtension);

private:
    friend class tKovEditorWatch;
    // Runs one read command with the reading flags raised and finishes it on every path.
    template <class W>
    bool RunRead(bool pFromTemplate, W &&pWork);
    // Through the dialog (which asks for a file when pFileName is empty) or, without one,
    // straight from pFileName.
    bool ReadWithDialogOrDirectly(const QString &pFileName, int pIndex);
    // Tells the undo history that it refers to objects a read may have freed.
    void AnnounceUndoHistoryCleared();
    // The dialog's names and dirty flag follow the document's after a dialog command.
    void SyncDialog();
    void ReportWriteFailure(const QString &pFileName, const QString &pReason);
    void ReportTextProblems(const tSaveTextCheck &pCheck);
    // Writes the tree to pTarget; the dirty flags are raised again when nothing reached the
    // disk, or in any case with pKeepDirty. False (reported) when the write failed.
    bool WriteTree(const QString &pTarget, bool pKeepDirty);
    void ReleaseSaveDialog();
    void ReleaseEditor();
    void RemoveMenus();
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildHelpMenu();
    QAction *AddItem(QMenu *pMenu, const char *pCaption, const char *pShortCut, std::function<void()> pWork);
    void UpdateMenuStates();

    QString fFileName;
    QString fFileInHand;
    TOnSave fOnSave;
    TOnLoad fOnLoad;
    TNotifyEvent fOnNew;
    TWeakRef<TKovSaveDialog> fKovSaveDialog;
    // The dialog's own handlers, given back when the document lets go of it.
    TOnSave fDialogOnSave;
    TOnLoad fDialogOnLoad;
    TNotifyEvent fDialogOnHistoryChange;
    std::unique_ptr<tErrorList> fErrorList;
    bool fShortFormat = false;
    QPointer<QWidget> fEdit;
    QString fBaseCaption;
    tKovCloseQuery fFormSaveCanClose;
    std::unique_ptr<tKovEditorWatch> fEditorWatch;
    bool fSaveFormStateOnExit = false;
    QPointer<QMenuBar> fMainMenu;
    QPointer<QMenu> fFileMenu;
    QPointer<QMenu> fEditMenu;
    QPointer<QMenu> fHelpMenu;
    QAction *fFileLoadFromTemplate = nullptr;
    QAction *fFileSaveAsTemplate = nullptr;
    QAction *fFilePrint = nullptr;
    QAction *fFilePrintPreview = nullptr;
    QAction *fFilePrinterSetup = nullptr;
    QAction *fFileLine2 = nullptr;
    QAction *fFileHistory[cHistoryCount] = {};
    QAction *fEditUndo = nullptr;
    QAction *fEditRedo = nullptr;
    QAction *fHelpContents = nullptr;
    QAction *fHelpContext = nullptr;
    QAction *fHelpAbout = nullptr;
    int fHelpContextID = 0;
    QPointer<QDialog> fAboutForm;
    TNotifyEvent fOnUndoClick;
    TNotifyEvent fOnRedoClick;
    QList<QIcon> fUndoRedoImageList;
    bool fUndoEnabled = false;
    bool fRedoEnabled = false;
    TNotifyEvent fOnPrinterSetup;
    TNotifyEvent fOnPrint;
    TNotifyEvent fOnPrintPreview;
    bool fUsesEditMenu = true;
    bool fUsesUndoRedoMenu = true;
    // The entries in the order registered (nullptr where one was taken off again) and where
    // each object stands in it, so that taking one off costs no search.
    std::vector<tKovBaseProperty *> fAfterLoadList;
    std::unordered_multimap<const tKovBaseProperty *, size_t> fAfterLoadPlaces;
    // The round of entries that runs now, with their places: an entry that one before it
    // frees (a loop or node that goes with what the read found) is passed over.
    std::vector<tKovBaseProperty *> *fAfterLoadRunning = nullptr;
    std::unordered_multimap<const tKovBaseProperty *, size_t> *fAfterLoadRunningPlaces = nullptr;
    // The places of every document together.
    static inline size_t sAfterLoadPlaces = 0;
    void ForgetAfterLoadPlaces();
    std::vector<TWeakRef<tKovBaseProperty>> fChangedByRead;
    // The read is over: what it brought into the form it now has is marked changed.
    void RaiseChangedByRead();
    int fTemplateIndex = 0;
    QString fDefaultExtension;
    QString fTemplateExtension;
    bool fIsTemplate = false;
    QString fTemplateFile;
    TNotifyEvent fOnClearErrorList;
    // Set by ReadFile: a read took place in the current command, and how it went.
    bool fReadDone = false;
    bool fReadSucceeded = false;
};

// A settings document named after the program: "Cfg", stored as the program's own file
// with the extension ".cfg" unless given another name.
class tKovCfgFile : public tKovFileProperty {
public:
    tKovCfgFile() : tKovFileProperty(QStringLiteral("Cfg")) {}

    // With an empty name the program's ".cfg" file; when that does not exist it only
    // becomes the file name (the content stays) and the result is True. The document ends
    // not dirty.
    bool Load(const QString &pFileName, int pIndex = 1) override;
    using tKovFileProperty::Load;
    QString DefaultFileName() const;
};
