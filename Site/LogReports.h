#pragma once
// The event-log reports of a node. Each report names the log record types it asks a panel
// for, a filter that picks the received lines it shows, and the columns of its table; the
// log records it receives are shown raw in a memo or as a table in a grid, exported and
// printed. A node's reports are not saved with the site: the node makes one basic report
// for every visible entry of the definition document's "Log Requests" whenever it is
// cleared.
//
// A log line is one received record line, split into fields as record lines are: field 0
// is the record number, field 1 the event's sequence number (no number on the lines that
// open and close the set), then the event's data.
#include "Frames/FrameLogFiles.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Controls/KovPanel.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/TypedProperties.h"
#include "Site/LogFilter.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <vector>

class QPainter;

// A document kept inside another one (not saved with it): it speaks its owner's language,
// and its owner's checks pass through it as through any block.
class tLogDocument : public tKovFileProperty {
public:
    using tKovFileProperty::tKovFileProperty;
    QString Translate(const QString &pVal) const override;
    void CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors) override;
};

// One log record type that a report asks for and accepts.
class tLogRequestID : public tKovIntegerProperty {
public:
    using tKovIntegerProperty::tKovIntegerProperty;
};

class tLogRequestIDs : public tKovObjectArray {
public:
    tLogRequestIDs(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tLogRequestID *GetRequestID(int i) const;
    int RequestIDCount() const { return Children()->Count(); }
    void AddRequestID(int pRequestID);
    bool Requests(int pRecType) const;
    // One line per request ID, in order: the ID in decimal followed by pSuffix.
    void BuildRequestList(QStringList &pStrings, const QString &pSuffix) const;
};

// File names relative to the document; kept, not otherwise used.
class tLogSourceFiles : public tKovRelativeFilePropertyList {
public:
    using tKovRelativeFilePropertyList::tKovRelativeFilePropertyList;
};

// A sort entry without fields; kept, without effect.
class tLogSort : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;
};

class tLogSorts : public tKovObjectArray {
public:
    tLogSorts(const QString &pPropertyName, tKovCompoundProperty *pOwner);
};

// One table column: its header lines and the field of the log line that it shows.
class tLogColDef : public tKovCompoundProperty {
public:
    tLogColDef(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tMemoProperty *Titles() const { return fTitles; }
    int AddTitleLine(const QString &pTitle);
    // Empty past the last header line.
    QString GetTitleLine(int i) const;
    int FixedRowCount() const { return int(fTitles->Lines().size()); }
    int SourceIndex() const;
    void SetSourceIndex(int pIndex) { fSourceIndex->SetValueAsInt(pIndex); }

private:
    tMemoProperty *fTitles;
    tKovIntegerProperty *fSourceIndex;
};

class tLogColDefs : public tKovObjectArray {
public:
    tLogColDefs(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tLogColDef *GetLogColDef(int i) const;
    int ColCount() const { return Children()->Count(); }
    // Appends a column with one header line; returns its position.
    int AddCol(const QString &pTitle, int pSourceCol);
    // The most header lines of any column; 0 without columns.
    int FixedRowCount() const;
    // Header line ARow of column ACol; empty when the column has fewer lines.
    QString GetTitle(int ACol, int ARow) const;
};

class tLogReport : public tLogDocument {
public:
    tLogReport(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tLogReport() override;

    // --- children
    tKovTextProperty *NameProperty() const { return fName; }
    QString Name() const { return fName->Value(); }
    void SetName(const QString &pName) { fName->SetValue(pName); }
    tLogRequestIDs *RequestIDs() const { return fRequestIDs; }
    tLogSourceFiles *DataFiles() const { return fDataFiles; }
    const tLogReportFilter &ReportFilter() const { return fFilter; }
    QString Filter() const { return fFilter.Filter(); }
    // A text that is no filter raises its message and leaves the filter as it was.
    void SetFilter(const QString &pText) { fFilter.SetFilter(pText); }
    tLogSorts *Sorts() const { return fSorts; }
    tLogColDefs *ColDefs() const { return fColDefs; }

    // The received lines (not saved).
    const QStringList &Log() const { return fLog; }
    // Whether the bound memo and grid show the log now.
    bool MemoShowing() const { return fMemoShowing; }
    bool GridShowing() const { return fGridShowing; }

    void BuildRequestList(QStringList &pStrings, const QString &pSuffix) const;
    // A set of record type pRecType that starts at pIndex: when the report asks for that
    // type its log becomes the set's lines, from the opening line to the closing one (a set
    // without one ends before the next opening line), and it is shown; pIndex does not
    // move. False when the report does not ask for the type.
    bool ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                       TObject *pErrorObject);
    // Appends pSource to the log (emptied first with pClear) and shows it again.
    void CopyLog(const QStringList &pSource, bool pClear);
    // Appends the log's lines.
    void ExportFile(QStringList &pLines) const;
    // Whether the filter passes the line whose fields are pDataList (no filter passes all);
    // a filter that cannot be evaluated raises its message.
    bool Include(const tInfiniteStringList &pDataList) const { return fFilter.Include(pDataList); }

    // --- views
    // The memo shows the raw lines, or, with the expert option "logs as tables", the grid
    // shows the lines that the filter passes, one column per column definition.
    void ShowLog();
    // Shows the log again in whichever view shows it.
    void RefreshLog();
    void ShowLogEditor();
    void ShowLogGrid();
    QPlainTextEdit *LogEditor() const { return fLogEditor; }
    void SetLogEditor(QPlainTextEdit *pMemo);
    // Binding a grid gives it the header rows and columns, then shows the log.
    TKovNETStringGrid *LogGrid() const { return fLogGrid; }
    void SetLogGrid(TKovNETStringGrid *pGrid);
    // The panel behind the grid, which shows the waiting text while the grid is filled.
    TKovPanel *BackPanel() const { return fBackPanel; }
    void SetBackPanel(TKovPanel *pPanel) { fBackPanel = pPanel; }

    // --- printing, on the canvas of the page (its font is the table's body font)
    // The table's width when each column is as wide as its widest header line (bold) or
    // field of a line that the filter passes, followed by "XX", with a rule of pGridWidth
    // before, between and after the columns. The widths are kept for the page layout.
    int PrintFindLogFileLogicalWidth(QPainter *pCanvas, int pGridWidth);
    // Lays one page out in pRect from the line pStartLine on (drawing only when
    // pCalculating is false): a rule, the header rows in bold, then a row per line that the
    // filter passes, until a row would pass the bottom. pStartLine ends on the first line
    // not handled; True once every line has been handled. A page on which not one row fits
    // raises "Page too short to print the log" (translated): another page of the same
    // size would not take the row either.
    bool PrintPrepareLogFilePages(QPainter *pCanvas, const QRect &pRect, int pGridWidth, int &pStartLine,
                                  bool pCalculating);
    const std::vector<int> &PrintColWidths() const { return fPrintColWidths; }
    int PrintHeaderRowCount() const { return fPrintHeaderRowCount; }
    int PrintTableWidth() const { return fPrintTableWidth; }

    // The eight default columns follow the emptied children.
    void Clear() override;
    // The name is the report's text in the tab control.
    QString StringListText() const override { return Name(); }
    bool ObjectAffectsStringListText(const tKovBaseProperty *pChangedObject) const override;

private:
    void AddDefaultColumns();
    // The grid shows no rows of the log.
    void EmptyGrid();

    tKovTextProperty *fName;
    tLogRequestIDs *fRequestIDs;
    tLogSourceFiles *fDataFiles;
    tLogReportFilter fFilter;
    tLogSorts *fSorts;
    tLogColDefs *fColDefs;

    QStringList fLog;
    QPointer<QPlainTextEdit> fLogEditor;
    QPointer<TKovNETStringGrid> fLogGrid;
    QPointer<TKovPanel> fBackPanel;
    bool fMemoShowing = false;
    bool fGridShowing = false;
    std::vector<int> fPrintColWidths;
    int fPrintHeaderRowCount = 0;
    int fPrintTableWidth = 0;
};

// A node's reports; the active one is the report shown. The controls of the log page are
// bound here and lent to the active report.
class tLogReports : public tKovObjectArray {
public:
    tLogReports(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tLogReports() override;

    tLogReport *GetLogReport(int i) const;
    int ReportCount() const { return Children()->Count(); }
    // The active report; nullptr when none.
    tLogReport *CurrentLogReport() const;
    // Appends a report that asks for pRequestID, named pName, with the filter
    // "(Col[0]=<ID>) and IsNumeric(Col[1])".
    tLogReport *CreateBasicLogReport(int pRequestID, const QString &pName);
    // Offers the set to every report in order; each report that takes it becomes the
    // active one (the last wins). True when any took it.
    bool ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                       TObject *pErrorObject);

    // --- controls (not owned); nullptr lets go
    // One tab per report; choosing a tab makes its report active. Binding selects the
    // active report's tab, or makes the first report active when none is.
    QTabBar *TabSheetEditor() const { return fTabSheetEditor; }
    void SetTabSheetEditor(QTabBar *pTabs);
    QPlainTextEdit *LogEditor() const { return fLogEditor; }
    void SetLogEditor(QPlainTextEdit *pMemo);
    TKovNETStringGrid *LogGrid() const { return fLogGrid; }
    void SetLogGrid(TKovNETStringGrid *pGrid);
    TKovPanel *BackPanel() const { return fBackPanel; }
    void SetBackPanel(TKovPanel *pPanel);

    // The memo and the grid move from the report that had them to the new active one.
    void ApplyActiveChild(int pIndex) override;

private:
    // The report that has the controls lends them back; the active one gets them.
    void LendControls();

    QPointer<QTabBar> fTabSheetEditor;
    QPointer<QPlainTextEdit> fLogEditor;
    QPointer<TKovNETStringGrid> fLogGrid;
    QPointer<TKovPanel> fBackPanel;
    TWeakRef<tLogReport> fBorrower;
};

// The node's log-report document, "Log Files Cfg", with its reports.
class tLogReportsCfgFile : public tLogDocument {
public:
    tLogReportsCfgFile(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    ~tLogReportsCfgFile() override;

    tLogReports *LogReports() const { return fLogReports; }
    tLogReport *CreateBasicLogReport(int pRequestID, const QString &pName)
    {
        return fLogReports->CreateBasicLogReport(pRequestID, pName);
    }
    // One basic report per visible entry of the definition document's "Log Requests";
    // the first becomes the active one.
    void CreateBasicLogReports();
    tLogReport *CurrentLogReport() const { return fLogReports->CurrentLogReport(); }
    bool ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                       TObject *pErrorObject)
    {
        return fLogReports->ImportLogFile(pRecType, pFile, pIndex, pErrors, pErrorObject);
    }
    // The current report shows its log again; nothing without one.
    void RefreshLog();

    // The frame of the log page: its tab control, memo, grid and the panel behind them are
    // bound to the reports; nullptr lets go.
    TFrameLogFiles *EditorFrame() const { return fEditorFrame; }
    void SetEditorFrame(TFrameLogFiles *pFrame);

    // The reports are rebuilt, not restored: the site's undo history does not record them.
    void ExecutePrepareUndoableAction(tKovBaseProperty *, tKovFileUndoAction, const QString &) override {}
    void ExecuteUndoableAction(tKovBaseProperty *, tKovFileUndoAction, const QString &) override {}
    void ExecuteCompleteUndoableAction(tKovBaseProperty *, tKovFileUndoAction, const QString &) override {}
    void ExecuteRedoableAction(tKovBaseProperty *, tKovFileUndoAction, const QString &) override {}
    // The reports that a clear removes are freed at once (no undo brings them back).
    void Clear() override;

private:
    tLogReports *fLogReports;
    QPointer<TFrameLogFiles> fEditorFrame;
};
