/*
 * Keeps log reports, each holding the lines of one retrieved log together with the filter and
 * columns that shape it, and shows them as text or as a table or prints them. A received file is
 * offered to the reports, and one that requests its record type cuts its own set of lines out of
 * it and keeps them unfiltered; the filter is asked again whenever the table is filled or a page
 * is laid out. The reports of a list share one editor, one grid and one panel, which are lent to
 * the active report and taken back when another becomes active. Printing needs two steps in order:
 * the column widths are measured first, then the pages are laid out one call at a time.
 */
#include "Site/LogReports.h"

#include "Frames/FrameLogFiles.h"
#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Controls/KovPanel.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/Finally.h"
#include "Platform/KovError.h"
#include "Site/RecordLines.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>

#include <algorithm>
#include <functional>

namespace {

// A column title and the field of the split log line it shows. Fields count from 0, and the
// defaults start at 1 because field 0 holds the record type, which the filter of a basic report
// compares with its request ID.
struct tDefaultColumn {
    const char *Title;
    int SourceIndex;
};

const tDefaultColumn cDefaultColumns[] = {
    {"Seq", 1},         {"Date/Time", 2}, {"Loop", 3},        {"Device ID", 4},
    {"Zone Number", 5}, {"Zone Name", 6}, {"Device Name", 7}, {"Event Type", 8},
};

// A view of the log takes the whole of its parent.
void ShowFillingParent(QWidget *pView)
{
    // A parent with a layout places the view itself, so the geometry is set only where there is
    // none.
    if (QWidget *parent = pView->parentWidget(); parent && !parent->layout())
        pView->setGeometry(parent->contentsRect());
    pView->show();
}

// Widens the grid's column to the text followed by "xx"; a column is never narrowed.
void WidenColumn(TKovNETStringGrid *pGrid, int pCol, const QString &pText)
{
    // The two extra letters are measured in the grid's own font, so the margin grows with the
    // font.
    const int width = pGrid->fontMetrics().horizontalAdvance(pText + QStringLiteral("xx"));
    if (width > pGrid->ColWidths(pCol))
        pGrid->SetColWidths(pCol, width);
}

// The lines of the set that opens at pIndex, up to its closing line; a set without one
// ends before the next opening line or with the lines.
QStringList LogBlock(const QStringList &pFile, int pIndex)
{
    // The search moves a copy, so pIndex still marks the opening line when the block is cut out.
    int closing = pIndex;
    SkipRecordSet(pFile, closing);
    const int last = std::min(closing, int(pFile.size()) - 1);
    return pIndex < 0 || pIndex > last ? QStringList() : pFile.mid(pIndex, last - pIndex + 1);
}

// Tells a complete set from one that was cut short. An empty block counts as not closed.
bool EndsWithClosingLine(const QStringList &pBlock)
{
    tInfiniteStringList fields;
    if (pBlock.isEmpty())
        return false;
    SplitRecordLine(pBlock.last(), fields);
    return IsClosingLine(fields);
}

} // namespace

// ---------------------------------------------------------------------------------
// tLogDocument

QString tLogDocument::Translate(const QString &pVal) const
{
    // Without an owner there is nobody to ask, and the text comes back untranslated.
    return Owner() ? Owner()->Translate(pVal) : pVal;
}

void tLogDocument::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // Not a document's own check, which would start the counts again.
    Children()->CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
}

// ---------------------------------------------------------------------------------
// Request IDs, sorts, columns

tLogRequestIDs::tLogRequestIDs(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tLogRequestID>())
{
    SetClearRemovesChildren(true);
}

tLogRequestID *tLogRequestIDs::GetRequestID(int i) const
{
    return dynamic_cast<tLogRequestID *>(GetItem(i));
}

void tLogRequestIDs::AddRequestID(int pRequestID)
{
    dynamic_cast<tLogRequestID *>(AddNewChild())->SetValueAsInt(pRequestID);
}

// An entry that holds no number is read as -1, so it matches no record type from 0 upwards.
bool tLogRequestIDs::Requests(int pRecType) const
{
    for (int i = 0; i < RequestIDCount(); ++i)
        if (IntegerOf(GetRequestID(i), -1) == pRecType)
            return true;
    return false;
}

// Appends to pStrings and leaves what is already there, so the IDs of several reports can be
// gathered in one list.
void tLogRequestIDs::BuildRequestList(QStringList &pStrings, const QString &pSuffix) const
{
    for (int i = 0; i < RequestIDCount(); ++i)
        pStrings.append(GetRequestID(i)->Value() + pSuffix);
}

tLogSorts::tLogSorts(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tLogSort>())
{
    SetClearRemovesChildren(true);
}

tLogColDef::tLogColDef(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fTitles = NewChild<tMemoProperty>(QStringLiteral("Titles"), this);
    fSourceIndex = NewChild<tKovIntegerProperty>(QStringLiteral("Source Column"), this);
}

int tLogColDef::AddTitleLine(const QString &pTitle)
{
    return fTitles->Add(pTitle);
}

QString tLogColDef::GetTitleLine(int i) const
{
    return fTitles->GetStrings(i);
}

int tLogColDef::SourceIndex() const
{
    return IntegerOf(fSourceIndex, 0);
}

tLogColDefs::tLogColDefs(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tLogColDef>())
{
    SetClearRemovesChildren(true);
}

tLogColDef *tLogColDefs::GetLogColDef(int i) const
{
    return dynamic_cast<tLogColDef *>(GetItem(i));
}

// The column starts with a single title line; further header lines come from AddTitleLine. The
// result is the position of the new column in the list.
int tLogColDefs::AddCol(const QString &pTitle, int pSourceCol)
{
    auto *column = dynamic_cast<tLogColDef *>(AddNewChild());
    column->AddTitleLine(pTitle);
    column->SetSourceIndex(pSourceCol);
    return IndexOf(column);
}

// The tallest title decides: columns with 1, 2 and 1 title lines need 2 header rows. Without
// columns the result is 0.
int tLogColDefs::FixedRowCount() const
{
    int rows = 0;
    for (int c = 0; c < ColCount(); ++c)
        rows = std::max(rows, GetLogColDef(c)->FixedRowCount());
    return rows;
}

QString tLogColDefs::GetTitle(int ACol, int ARow) const
{
    const tLogColDef *column = GetLogColDef(ACol);
    return column ? column->GetTitleLine(ARow) : QString();
}

// ---------------------------------------------------------------------------------
// tLogReport

tLogReport::tLogReport(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tLogDocument(pPropertyName, pIndex, pOwner)
{
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fRequestIDs = NewChild<tLogRequestIDs>(QStringLiteral("Request IDs"), this);
    fDataFiles = NewChild<tLogSourceFiles>(QStringLiteral("Source Files"), this);
    // The filter object makes its three keys as children of this report at this point, so moving
    // the line would change the order of the report's keys. It holds only plain pointers to them,
    // which is why it can simply be assigned.
    fFilter = tLogReportFilter(this);
    fSorts = NewChild<tLogSorts>(QStringLiteral("Sorts"), this);
    fColDefs = NewChild<tLogColDefs>(QStringLiteral("Col Defs"), this);
}

tLogReport::~tLogReport() = default;

void tLogReport::Clear()
{
    tLogDocument::Clear();
    // While the report is made its children are not cleared by the compound.
    fColDefs->Clear();
    // Columns are appended, so the list has to be empty here; added to a list that still had the
    // eight defaults, they would make sixteen.
    AddDefaultColumns();
}

void tLogReport::AddDefaultColumns()
{
    // The title is translated when the column is made and stored in that form, so a later change
    // of language leaves existing columns as they are.
    for (const tDefaultColumn &column : cDefaultColumns)
        fColDefs->AddCol(Translate(QString::fromLatin1(column.Title)), column.SourceIndex);
}

// Only the report itself or its name changes the text it has in a string list; edits to its
// filter, sorts or columns do not.
bool tLogReport::ObjectAffectsStringListText(const tKovBaseProperty *pChangedObject) const
{
    return pChangedObject == this || pChangedObject == fName;
}

void tLogReport::BuildRequestList(QStringList &pStrings, const QString &pSuffix) const
{
    fRequestIDs->BuildRequestList(pStrings, pSuffix);
}

// Returns false and leaves the present log alone when the record type is not one of this report's.
// pIndex is read but not moved, so the same set can be offered to the next report.
bool tLogReport::ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *, TObject *)
{
    if (!fRequestIDs->Requests(pRecType))
        return false;
    // Whatever the views show belongs to the previous log; without this reset ShowLog would take
    // the editor's text for current and not load the new lines.
    fMemoShowing = fGridShowing = false;
    // A file may hold the logs of several nodes: the report takes its own set only.
    fLog = LogBlock(pFile, pIndex);
    ShowLog();
    return true;
}

// With pClear the lines replace the log, otherwise they follow the lines already held.
void tLogReport::CopyLog(const QStringList &pSource, bool pClear)
{
    if (pClear)
        fLog.clear();
    fLog.append(pSource);
    fMemoShowing = fGridShowing = false;
    ShowLog();
}

void tLogReport::ExportFile(QStringList &pLines) const
{
    pLines.append(fLog);
}

// ---------------------------------------------------------------------------------
// Views

void tLogReport::ShowLog()
{
    // Only one of the two views is visible at a time, chosen by the expert mode at each call, so
    // calling this again after the mode has changed switches the view.
    if (ExpertModeSet(em_View_Log_as_Table)) {
        if (fLogEditor)
            fLogEditor->hide();
        // The editor is marked as out of date while the table is in use, so switching back to text
        // loads the log again.
        fMemoShowing = false;
        if (!fLogGrid) {
            fGridShowing = false;
            return;
        }
        ShowFillingParent(fLogGrid);
        fGridShowing = true;
        // Unlike the editor, the table is filled afresh on every call, so changes to the filter
        // show up here.
        ShowLogGrid();
        return;
    }
    if (fLogGrid)
        fLogGrid->hide();
    fGridShowing = false;
    if (!fLogEditor)
        return;
    ShowFillingParent(fLogEditor);
    // Loading the text again would put the cursor and scroll position back to the start, so it is
    // done only when the log or the editor has changed.
    if (!fMemoShowing) {
        ShowLogEditor();
        fMemoShowing = true;
    }
}

void tLogReport::RefreshLog()
{
    // Clearing both marks forces a reload even though neither the log nor the view has changed.
    fMemoShowing = fGridShowing = false;
    ShowLog();
}

void tLogReport::ShowLogEditor()
{
    // The editor gets every line as received; the filter applies to the table and to printing
    // only.
    if (fLogEditor)
        fLogEditor->setPlainText(fLog.join(QLatin1Char('\n')));
}

void tLogReport::ShowLogGrid()
{
    TKovNETStringGrid *grid = fLogGrid;
    if (!grid)
        return;
    if (fBackPanel)
        fBackPanel->SetCaption(Translate(QStringLiteral("Retrieving - Please wait...")));
    grid->hide();
    // Filling starts below the title rows. row always names the next free row, so at the end it is
    // also the row count: 1 title row and 3 passing lines leave it at 4.
    int row = grid->FixedRows();
    // A filter that fails on a line stops the filling; the rows written so far are shown
    // all the same, never a grid left hidden behind the waiting text.
    KovWithFinish(
        [&] {
            tInfiniteStringList fields;
            for (const QString &line : std::as_const(fLog)) {
                SplitRecordLine(line, fields);
                // The filter is asked before any cell is written, so a line on which it raises
                // leaves no half-filled row behind.
                if (!Include(fields))
                    continue;
                for (int c = 0; c < fColDefs->ColCount(); ++c) {
                    // The source column is a field number of the log line, not a grid column. A
                    // line with fewer fields gives an empty cell.
                    const QString text = fields.Strings(fColDefs->GetLogColDef(c)->SourceIndex());
                    grid->SetCells(c, row, text);
                    WidenColumn(grid, c, text);
                }
                ++row;
            }
        },
        [&] {
            // Shown with no log too: the column titles say what a retrieved log will hold.
            grid->show();
            if (fBackPanel)
                fBackPanel->SetCaption(QString());
            // Cuts off rows left over from a longer log. This also runs when the filling was
            // stopped by an error, and then row counts just the finished rows.
            grid->SetRowCount(row);
        });
}

void tLogReport::SetLogEditor(QPlainTextEdit *pMemo)
{
    // A different editor does not hold the log yet. This method only takes note of it; the caller
    // has to follow with ShowLog to fill it.
    if (pMemo != fLogEditor)
        fMemoShowing = false;
    fLogEditor = pMemo;
}

void tLogReport::SetLogGrid(TKovNETStringGrid *pGrid)
{
    if (pGrid != fLogGrid)
        fGridShowing = false;
    fLogGrid = pGrid;
    if (pGrid) {
        // The title rows must be set before the loop below, which takes its row limit from the
        // grid. A null grid skips all this and merely ends the binding.
        pGrid->SetFixedRows(fColDefs->FixedRowCount());
        pGrid->SetColCount(fColDefs->ColCount());
        for (int c = 0; c < fColDefs->ColCount(); ++c)
            for (int r = 0; r < pGrid->FixedRows(); ++r) {
                const QString title = fColDefs->GetTitle(c, r);
                pGrid->SetCells(c, r, title);
                WidenColumn(pGrid, c, title);
            }
        ShowLog();
    }
}

// ---------------------------------------------------------------------------------
// Printing

int tLogReport::PrintFindLogFileLogicalWidth(QPainter *pCanvas, int pGridWidth)
{
    // Measures each column as its widest title in bold or its widest filtered field in the normal
    // font, and keeps the widths and the header row count for PrintPrepareLogFilePages, so this
    // must run first and again after the log, filter or columns change. The two letters added to
    // each text make room for the indent of one letter that is used when the cell is drawn.
    const QFont normal = pCanvas->font();
    QFont bold = normal;
    bold.setBold(true);
    const int columns = fColDefs->ColCount();
    fPrintColWidths.assign(size_t(columns), 0);
    fPrintHeaderRowCount = fColDefs->FixedRowCount();
    KovWithFinish(
        [&] {
            pCanvas->setFont(bold);
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < fColDefs->GetLogColDef(c)->FixedRowCount(); ++r)
                    fPrintColWidths[size_t(c)] =
                        std::max(fPrintColWidths[size_t(c)],
                                 pCanvas->fontMetrics().horizontalAdvance(fColDefs->GetTitle(c, r) +
                                                                          QStringLiteral("XX")));
            pCanvas->setFont(normal);
            tInfiniteStringList fields;
            for (const QString &line : std::as_const(fLog)) {
                SplitRecordLine(line, fields);
                if (!Include(fields))
                    continue;
                for (int c = 0; c < columns; ++c)
                    fPrintColWidths[size_t(c)] = std::max(
                        fPrintColWidths[size_t(c)],
                        pCanvas->fontMetrics().horizontalAdvance(
                            fields.Strings(fColDefs->GetLogColDef(c)->SourceIndex()) + QStringLiteral("XX")));
            }
        },
        [&] { pCanvas->setFont(normal); });
    // One rule stands before the first column and one after each column: widths 50 and 30 with a
    // rule of 2 give 2 + 52 + 32 = 86.
    fPrintTableWidth = pGridWidth;
    for (int width : fPrintColWidths)
        fPrintTableWidth += width + pGridWidth;
    return fPrintTableWidth;
}

// Lays out one page from pStartLine on and moves pStartLine to the first line not yet handled.
// Returns true once the log is used up and false when another page is needed, so the caller
// repeats the call with the same variable. When pages are counted with pCalculating first, the
// variable must be set back before the printing pass.
bool tLogReport::PrintPrepareLogFilePages(QPainter *pCanvas, const QRect &pRect, int pGridWidth, int &pStartLine,
                                          bool pCalculating)
{
    const int textHeight = pCanvas->fontMetrics().height();
    // An eighth of the text height is left free above and below the text: a height of 17 gives 2
    // on each side and rows of 21. Below a height of 8 the division yields 0.
    const int eighth = textHeight / 8;
    const int rowHeight = textHeight + 2 * eighth;
    const int indent = pCanvas->fontMetrics().horizontalAdvance(QStringLiteral("X"));
    // The columns may have changed since the widths were measured; the smaller count keeps the
    // index inside both lists.
    const int columns = std::min(fColDefs->ColCount(), int(fPrintColWidths.size()));
    const bool rules = pGridWidth > 0 && !pCalculating;
    const int left = pRect.left();
    const int bottom = pRect.top() + pRect.height();
    // The left edge of column c; that of the column after the last is the table's right edge.
    auto columnLeft = [&](int c) {
        // With left 10, a rule of 2 and widths 50 and 30, the columns start at 12 and 64 and the
        // right edge is 96, which agrees with the measured table width of 86.
        int x = left + pGridWidth;
        for (int k = 0; k < c; ++k)
            x += fPrintColWidths[size_t(k)] + pGridWidth;
        return x;
    };
    const int right = columnLeft(columns);
    int y = pRect.top();
    auto horizontalRule = [&] {
        if (rules)
            pCanvas->drawLine(left, y, right, y);
    };
    // A row's cells (pText gives each column's text), the rules between them and the one below.
    auto drawRow = [&](const std::function<QString(int)> &pText) {
        if (!pCalculating)
            for (int c = 0; c < columns; ++c)
                pCanvas->drawText(columnLeft(c) + indent, y + eighth + pCanvas->fontMetrics().ascent(), pText(c));
        // One more vertical rule than there are columns, each centred in the gap to the left of a
        // column edge; the last one closes the table.
        if (rules)
            for (int c = 0; c <= columns; ++c)
                pCanvas->drawLine(columnLeft(c) - pGridWidth / 2, y, columnLeft(c) - pGridWidth / 2, y + rowHeight);
        // The position advances even when nothing is drawn, so a calculating pass breaks the pages
        // at the same lines as the printing pass.
        y += rowHeight;
        horizontalRule();
    };

    bool done = false;
    pCanvas->save();
    KovWithFinish(
        [&] {
            if (rules)
                pCanvas->setPen(QPen(pCanvas->pen().color(), pGridWidth));
            horizontalRule();
            QFont bold = pCanvas->font();
            bold.setBold(true);
            const QFont normal = pCanvas->font();
            pCanvas->setFont(bold);
            // The titles are repeated on every page, and their height counts against the space for
            // log lines.
            for (int r = 0; r < fPrintHeaderRowCount; ++r)
                drawRow([&](int c) { return fColDefs->GetTitle(c, r); });
            pCanvas->setFont(normal);
            const int firstLine = pStartLine;
            tInfiniteStringList fields;
            for (; pStartLine < fLog.size(); ++pStartLine) {
                if (y + rowHeight > bottom) {
                    // The next page is no taller: asking again would never end.
                    if (pStartLine == firstLine)
                        throw EKovError(Translate(QStringLiteral("Page too short to print the log")));
                    // The line that did not fit is still the one pStartLine names, so the next
                    // page begins with it; done stays false.
                    return;
                }
                SplitRecordLine(fLog[pStartLine], fields);
                if (Include(fields))
                    drawRow([&](int c) { return fields.Strings(fColDefs->GetLogColDef(c)->SourceIndex()); });
            }
            done = true;
        },
        [&] { pCanvas->restore(); });
    return done;
}

// ---------------------------------------------------------------------------------
// tLogReports

tLogReports::tLogReports(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tLogReport>())
{
    SetClearRemovesChildren(true);
}

tLogReports::~tLogReports() = default;

tLogReport *tLogReports::GetLogReport(int i) const
{
    return dynamic_cast<tLogReport *>(GetItem(i));
}

tLogReport *tLogReports::CurrentLogReport() const
{
    // No active report is marked by a negative index.
    return ActiveChild() >= 0 ? GetLogReport(ActiveChild()) : nullptr;
}

tLogReport *tLogReports::CreateBasicLogReport(int pRequestID, const QString &pName)
{
    auto *report = dynamic_cast<tLogReport *>(AddNewChild());
    report->RequestIDs()->AddRequestID(pRequestID);
    report->SetName(pName);
    // The brackets around the comparison are needed because an operator takes everything to its
    // right: without them the text would read as Col[0] = (17 and IsNumeric(Col[1])). The second
    // test drops lines of the set whose field 1 is not a number.
    report->SetFilter(QStringLiteral("(Col[0]=") + QString::number(pRequestID) +
                      QStringLiteral(") and IsNumeric(Col[1])"));
    return report;
}

bool tLogReports::ImportLogFile(int pRecType, const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                TObject *pErrorObject)
{
    tLogReport *taker = nullptr;
    // Every report is asked, not just the first that accepts, since several may request the same
    // record type; each keeps its own copy, and the last taker becomes the active one.
    for (int i = 0; i < ReportCount(); ++i)
        if (GetLogReport(i)->ImportLogFile(pRecType, pFile, pIndex, pErrors, pErrorObject))
            taker = GetLogReport(i);
    if (!taker)
        return false;
    ChangeActiveChild(taker);
    // The error is placed on the line after the last one taken: a set opening at 10 with 5 lines
    // is reported at 15. The lines are kept and true is returned even so.
    if (pErrors && !EndsWithClosingLine(taker->Log()))
        pErrors->Add(es_Error, pIndex + int(taker->Log().size()), Translate(QStringLiteral("EOF before \"END\" found")),
                     pErrorObject);
    return true;
}

void tLogReports::SetTabSheetEditor(QTabBar *pTabs)
{
    fTabSheetEditor = pTabs;
    SetStringListControl(pTabs);
    // Binding shows the active report's tab; without an active report the first one
    // becomes active, when there is one.
    if (pTabs && ActiveChild() < 0 && ReportCount() > 0)
        SetActiveChild(0);
}

void tLogReports::SetLogEditor(QPlainTextEdit *pMemo)
{
    // The editor is remembered for reports that become active later, and passed on at once to the
    // report that has the controls now.
    fLogEditor = pMemo;
    if (tLogReport *borrower = fBorrower.Get()) {
        borrower->SetLogEditor(pMemo);
        if (pMemo)
            borrower->ShowLog();
    } else if (pMemo) {
        pMemo->clear();
    }
}

void tLogReports::SetLogGrid(TKovNETStringGrid *pGrid)
{
    fLogGrid = pGrid;
    if (tLogReport *borrower = fBorrower.Get())
        borrower->SetLogGrid(pGrid);
    else if (pGrid)
        pGrid->SetRowCount(pGrid->FixedRows());
}

void tLogReports::SetBackPanel(TKovPanel *pPanel)
{
    fBackPanel = pPanel;
    if (tLogReport *borrower = fBorrower.Get())
        borrower->SetBackPanel(pPanel);
}

void tLogReports::ApplyActiveChild(int pIndex)
{
    // The base call has to come first, because LendControls finds the report to serve through the
    // active index.
    tKovObjectArray::ApplyActiveChild(pIndex);
    LendControls();
}

void tLogReports::LendControls()
{
    tLogReport *active = CurrentLogReport();
    tLogReport *borrower = fBorrower.Get();
    // The active report already has the controls, so they are not bound and filled a second time.
    if (borrower == active)
        return;
    if (borrower) {
        // The former borrower gives up all controls before the next one gets them, so a later
        // import into it only stores the lines and cannot overwrite the view of the active report.
        borrower->SetLogEditor(nullptr);
        borrower->SetLogGrid(nullptr);
        borrower->SetBackPanel(nullptr);
    }
    // A weak reference, as a report can be removed while it has the controls; Get then gives null
    // instead of a dangling pointer.
    fBorrower = TWeakRef<tLogReport>(active);
    if (!active) {
        // No report: nothing of another one stays in view.
        if (fLogEditor)
            fLogEditor->clear();
        if (fLogGrid)
            fLogGrid->SetRowCount(fLogGrid->FixedRows());
        return;
    }
    // The order matters: binding the grid fills it at once, which uses the panel for the waiting
    // text and hides the editor, so both have to be in place before.
    active->SetBackPanel(fBackPanel);
    active->SetLogEditor(fLogEditor);
    // Binding a grid shows the log; a memo alone is shown here.
    if (fLogGrid)
        active->SetLogGrid(fLogGrid);
    else if (fLogEditor)
        active->ShowLog();
}

// ---------------------------------------------------------------------------------
// tLogReportsCfgFile

tLogReportsCfgFile::tLogReportsCfgFile(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tLogDocument(pPropertyName, pOwner)
{
    SetSaveWithFile(false);
    fLogReports = NewChild<tLogReports>(QStringLiteral("Log reports"), this);
}

tLogReportsCfgFile::~tLogReportsCfgFile() = default;

void tLogReportsCfgFile::Clear()
{
    tLogDocument::Clear();
    fLogReports->Children()->DiscardParked();
}

void tLogReportsCfgFile::CreateBasicLogReports()
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (!cfg)
        return;
    const tKovEnumMapList *requests = cfg->LogRequests();
    for (int i = 0; i < requests->ItemCount(); ++i) {
        const tKovEnumMap *request = requests->GetMap(i);
        // Only requests marked visible get a report, named after the request and set up for its
        // number.
        if (request && request->EnumVisible()->ValueAsBool())
            CreateBasicLogReport(IntegerOf(request->Enum(), 0), request->EnumName()->Value());
    }
    if (fLogReports->ReportCount() > 0)
        fLogReports->SetActiveChild(0);
}

void tLogReportsCfgFile::RefreshLog()
{
    if (tLogReport *report = CurrentLogReport())
        report->RefreshLog();
}

void tLogReportsCfgFile::SetEditorFrame(TFrameLogFiles *pFrame)
{
    // A null frame takes all controls away from the reports again. With a frame, the panel comes
    // first so that it can show the waiting text, and the grid last: in table mode the editor is
    // hidden when set and the table appears with the grid, while in text mode the editor is
    // already filled and binding the grid does not load it again.
    fEditorFrame = pFrame;
    fLogReports->SetBackPanel(pFrame ? pFrame->PanelLog() : nullptr);
    fLogReports->SetTabSheetEditor(pFrame ? pFrame->TabControlLogs() : nullptr);
    fLogReports->SetLogEditor(pFrame ? pFrame->MemoLog() : nullptr);
    fLogReports->SetLogGrid(pFrame ? pFrame->KovNETStringGridLog() : nullptr);
}
