// A node's event-log reports: one per visible log request, rebuilt on clear and never
// saved; received log sets fill them; the memo and the grid of the log page show them;
// export and page layout.
#include "Lib/Property/ExpertModes.h"
#include "Site/LogReports.h"
#include "common/SiteFixture.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

namespace {

class LogReports : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        SetExpertModes(0);
        LoadFixture();
    }
    void TearDown() override
    {
        // The frame goes before the site: the nodes let go of it.
        Nodes()->SetLogFileFrame(nullptr);
        SetExpertModes(0);
    }

    tBrelmNode *Node(int pAddress) const { return Nodes()->NodeWithID(pAddress); }
    static tLogReports *Reports(const tBrelmNode *pNode) { return pNode->LogReportsCfgFile()->LogReports(); }

    // The visible log requests of the shipped definitions: (value, name).
    static QList<QPair<int, QString>> VisibleRequests()
    {
        QList<QPair<int, QString>> requests;
        const tKovEnumMapList *list = Cfg()->LogRequests();
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->GetMap(i)->EnumVisible()->ValueAsBool())
                requests.append({list->GetMap(i)->Enum()->ValueAsInt(), list->GetMap(i)->EnumName()->Value()});
        return requests;
    }

    // Binds the log page to the node list and shows it.
    void ShowFrame()
    {
        frame.resize(600, 400);
        Nodes()->SetLogFileFrame(&frame);
        frame.show();
    }
    QStringList GridRow(int pRow) const
    {
        QStringList cells;
        for (int c = 0; c < frame.KovNETStringGridLog()->ColCount(); ++c)
            cells.append(frame.KovNETStringGridLog()->Cells(c, pRow));
        return cells;
    }
    // The data rows the grid shows (none while it is hidden).
    int GridDataRows() const
    {
        const TKovNETStringGrid *grid = frame.KovNETStringGridLog();
        return grid->isHidden() ? 0 : grid->RowCount() - grid->FixedRows();
    }

    TFrameLogFiles frame;
};

// Two nodes' alarm logs and an access log of node 3 in one file.
const QStringList cTwoNodesLogs = {
    QStringLiteral("501,BEGIN,1"),
    QStringLiteral("501,1,01/03/2024 08:00,1,4,2,\"Kitchen\",\"Smoke 4\",Fire"),
    QStringLiteral("501,END,1"),
    QStringLiteral("501,BEGIN,3"),
    QStringLiteral("501,7,02/03/2024 09:15,2,11,5,\"Lobby\",\"Heat 11\",Fire"),
    QStringLiteral("501,8,02/03/2024 09:20,2,12"),
    QStringLiteral("501,END,3"),
    QStringLiteral("503,BEGIN,3"),
    QStringLiteral("503,1,02/03/2024 10:00,,,,,,Level 2"),
    QStringLiteral("503,END,3"),
};

TEST_F(LogReports, EveryNodeOfTheFixtureHasOneBasicReportPerVisibleLogRequest)
{
    const auto requests = VisibleRequests();
    ASSERT_FALSE(requests.isEmpty());
    ASSERT_LT(requests.size(), Cfg()->LogRequests()->ItemCount()) << "the shipped definitions hide a request";
    for (int n = 0; n < Nodes()->NodeCount(); ++n) {
        const tLogReports *reports = Reports(Nodes()->GetNode(n));
        ASSERT_EQ(reports->ReportCount(), requests.size());
        EXPECT_EQ(reports->CurrentLogReport(), reports->GetLogReport(0));
        for (int i = 0; i < reports->ReportCount(); ++i) {
            const tLogReport *report = reports->GetLogReport(i);
            EXPECT_EQ(report->Name(), requests[i].second);
            ASSERT_EQ(report->RequestIDs()->RequestIDCount(), 1);
            EXPECT_EQ(report->RequestIDs()->GetRequestID(0)->ValueAsInt(), requests[i].first);
            EXPECT_EQ(report->Filter(), QStringLiteral("(Col[0]=%1) and IsNumeric(Col[1])").arg(requests[i].first));
            ASSERT_NE(report->ReportFilter().FilterPointer()->Filter(), nullptr);
            const tLogColDefs *columns = report->ColDefs();
            ASSERT_EQ(columns->ColCount(), 8);
            EXPECT_EQ(columns->FixedRowCount(), 1);
            EXPECT_EQ(columns->GetTitle(0, 0), QStringLiteral("Seq"));
            EXPECT_EQ(columns->GetTitle(7, 0), QStringLiteral("Event Type"));
            EXPECT_EQ(columns->GetTitle(7, 1), QString()) << "a header row past the column's lines";
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(columns->GetLogColDef(c)->SourceIndex(), c + 1);
        }
    }
    // Not part of the document: nothing of them is written or makes the site changed.
    EXPECT_FALSE(site->WriteToLines().join(QLatin1Char('\n')).contains(QStringLiteral("Log Files Cfg")));
    EXPECT_FALSE(site->IsDirty());
}

TEST_F(LogReports, ANodeMadeOrClearedGetsTheBasicReportsAgainAndTheSiteHistoryKeepsNothingOfThem)
{
    tBrelmNode *made = Nodes()->CreateNode(20, Type(0, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Reports(made)->ReportCount(), VisibleRequests().size());

    tBrelmNode *node = Node(3);
    undo.Clear();
    site->SetIsDirty(false);
    Reports(node)->CreateBasicLogReport(999, QStringLiteral("Extra"));
    Reports(node)->GetLogReport(0)->SetFilter(QStringLiteral("IsNumeric(Col[1])"));
    EXPECT_FALSE(undo.CanUndo()) << "the reports are rebuilt, not restored";
    EXPECT_FALSE(site->IsDirty());

    node->Clear();
    const tLogReports *reports = Reports(node);
    ASSERT_EQ(reports->ReportCount(), VisibleRequests().size());
    EXPECT_EQ(reports->Children()->DeletedCount(), 0) << "the reports a clear removes are freed";
    EXPECT_EQ(reports->CurrentLogReport(), reports->GetLogReport(0));
    EXPECT_EQ(reports->GetLogReport(0)->Filter(), QStringLiteral("(Col[0]=500) and IsNumeric(Col[1])"));
}

TEST_F(LogReports, AnImportedLogSetFillsTheReportsOfItsNodeWithThatSetOnly)
{
    tErrorList errors;
    site->ImportRecordSets(cTwoNodesLogs, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList());

    // Each report took its own set, from the opening line to the closing one: not the
    // whole file with the other node's log.
    EXPECT_EQ(Reports(Node(1))->GetLogReport(1)->Log(), cTwoNodesLogs.mid(0, 3));
    EXPECT_EQ(Reports(Node(3))->GetLogReport(1)->Log(), cTwoNodesLogs.mid(3, 4));
    EXPECT_EQ(Reports(Node(3))->GetLogReport(3)->Log(), cTwoNodesLogs.mid(7, 3));
    EXPECT_TRUE(Reports(Node(3))->GetLogReport(0)->Log().isEmpty());
    EXPECT_TRUE(Reports(Node(7))->GetLogReport(1)->Log().isEmpty());
    // The last report that took a set is the one shown.
    EXPECT_EQ(Node(3)->CurrentLogReport(), Reports(Node(3))->GetLogReport(3));
    EXPECT_EQ(site->CurrentLogReport(), Node(3)->CurrentLogReport()) << "node 3 is the active node";

    // A type that no report asks for is no log.
    tErrorList unknown;
    site->ImportRecordSets({QStringLiteral("999,BEGIN,3"), QStringLiteral("999,END,3")}, &unknown, nullptr);
    EXPECT_EQ(ErrorTexts(&unknown), QStringList{QStringLiteral("Unrecognised Record Type \"999\"")});
}

TEST_F(LogReports, EveryReportOfTheTypeTakesTheSetAndTheLastBecomesActive)
{
    tLogReports *reports = Reports(Node(7));
    reports->SetMax(-1);
    tLogReport *first = reports->CreateBasicLogReport(11, QStringLiteral("Eleven"));
    tLogReport *second = reports->CreateBasicLogReport(12, QStringLiteral("Twelve"));
    second->RequestIDs()->AddRequestID(11);
    reports->SetActiveChild(0);
    first->CopyLog({QStringLiteral("kept")}, true);

    const QStringList set = {QStringLiteral("12,BEGIN,7"), QStringLiteral("12,1"), QStringLiteral("12,END,7")};
    int index = 0;
    EXPECT_TRUE(reports->ImportLogFile(12, set, index, nullptr, nullptr));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(reports->CurrentLogReport(), second);
    EXPECT_EQ(first->Log(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(second->Log(), set);
    EXPECT_FALSE(reports->ImportLogFile(13, set, index, nullptr, nullptr));
}

TEST_F(LogReports, ASetWithoutClosingLineEndsBeforeTheNextSetAndIsReported)
{
    const QStringList lines = {QStringLiteral("502,BEGIN,3"), QStringLiteral("502,1,x"),
                               QStringLiteral("501,BEGIN,3"), QStringLiteral("501,2,y"), QStringLiteral("501,END,3")};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Reports(Node(3))->GetLogReport(2)->Log(), lines.mid(0, 2));
    EXPECT_EQ(Reports(Node(3))->GetLogReport(1)->Log(), lines.mid(2, 3));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.GetError(0)->ErrorText(), QStringLiteral("EOF before \"END\" found"));
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 2);
}

// A log set ends where the import finds the next set, by the rule of every set: at "END" in
// capitals, or before an opening line, which has a panel and may be in any case. A line that
// only looks like either stays in the log.
TEST_F(LogReports, ALogEndsWhereTheImportFindsTheNextSet)
{
    struct tCase {
        QString inside;
        int logLines;      // of the log of record 502
        QStringList taken; // the log of record 501
        QStringList errors;
    };
    const QStringList next = {QStringLiteral("501,2,y"), QStringLiteral("501,END,3")};
    for (const tCase &c : {
             tCase{QStringLiteral("501,begin,3"), 2, QStringList{QStringLiteral("501,begin,3")} + next,
                   {QStringLiteral("EOF before \"END\" found")}},
             tCase{QStringLiteral("501,BEGIN"), 5, {}, {}},
             tCase{QStringLiteral("502,end,3"), 5, {}, {}},
         }) {
        SCOPED_TRACE(c.inside.toStdString());
        for (int n = 0; n < 3; ++n)
            Reports(Node(3))->GetLogReport(n)->CopyLog({}, true);
        const QStringList lines = QStringList{QStringLiteral("502,BEGIN,3"), QStringLiteral("502,1,x"), c.inside} +
                                  (c.taken.isEmpty() ? next.mid(0, 1) + QStringList{QStringLiteral("502,END,3")} : next);
        tErrorList errors;
        site->ImportRecordSets(lines, &errors, nullptr);
        EXPECT_EQ(Reports(Node(3))->GetLogReport(2)->Log(), lines.mid(0, c.logLines));
        EXPECT_EQ(Reports(Node(3))->GetLogReport(1)->Log(), c.taken);
        EXPECT_EQ(ErrorTexts(&errors), c.errors);
    }
}

TEST_F(LogReports, TheMemoShowsTheRawLinesAndTheGridTheFilteredRows)
{
    ShowFrame();
    site->ImportRecordSets(cTwoNodesLogs, nullptr, nullptr);
    tLogReport *alarms = Reports(Node(3))->GetLogReport(1);
    QTabBar *tabs = frame.TabControlLogs();
    ASSERT_EQ(tabs->count(), VisibleRequests().size());
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Alarm Log"));
    EXPECT_EQ(tabs->currentIndex(), 3) << "the report that took the last set";

    // The user picks the alarm log's tab.
    tabs->setCurrentIndex(1);
    ASSERT_EQ(Node(3)->CurrentLogReport(), alarms);
    QPlainTextEdit *memo = frame.MemoLog();
    EXPECT_FALSE(memo->isHidden());
    EXPECT_TRUE(frame.KovNETStringGridLog()->isHidden());
    EXPECT_EQ(memo->toPlainText(), cTwoNodesLogs.mid(3, 4).join(QLatin1Char('\n')))
        << "raw, with the opening and closing lines";
    EXPECT_TRUE(alarms->MemoShowing());

    // Logs as tables: the rows of the report's type with a sequence number.
    SetExpertModes(em_View_Log_as_Table);
    site->RefreshLog();
    EXPECT_TRUE(memo->isHidden());
    ASSERT_EQ(GridDataRows(), 2);
    EXPECT_EQ(GridRow(0).first(), QStringLiteral("Seq"));
    EXPECT_EQ(GridRow(1), (QStringList{"7", "02/03/2024 09:15", "2", "11", "5", "Lobby", "Heat 11", "Fire"}));
    EXPECT_EQ(GridRow(2), (QStringList{"8", "02/03/2024 09:20", "2", "12", "", "", "", ""}))
        << "a short line leaves the missing cells empty";
    const TKovNETStringGrid *grid = frame.KovNETStringGridLog();
    EXPECT_GE(grid->ColWidths(6), grid->fontMetrics().horizontalAdvance(QStringLiteral("Heat 11xx")));
    EXPECT_TRUE(frame.PanelLog()->Caption().isEmpty());

    // Another node brings its own reports to the page.
    Nodes()->SetActiveNode(Node(1));
    EXPECT_EQ(tabs->currentIndex(), 1) << "node 1's alarm log took its set";
    ASSERT_EQ(GridDataRows(), 1);
    EXPECT_EQ(GridRow(1).at(6), QStringLiteral("Smoke 4"));
    EXPECT_EQ(alarms->LogGrid(), nullptr) << "node 3's report let go of the grid";
}

TEST_F(LogReports, AFilterThatFailsStillShowsTheGridWithTheRowsBeforeIt)
{
    ShowFrame();
    SetExpertModes(em_View_Log_as_Table);
    site->ImportRecordSets(cTwoNodesLogs, nullptr, nullptr);
    frame.TabControlLogs()->setCurrentIndex(1);
    tLogReport *alarms = Node(3)->CurrentLogReport();
    // The opening line passes the first half; the next line needs the second, whose
    // column is no number.
    alarms->SetFilter(QStringLiteral("(Col[1] = BEGIN) or (Col[x] = 1)"));
    EXPECT_THROW(alarms->RefreshLog(), EKovError);
    EXPECT_FALSE(frame.KovNETStringGridLog()->isHidden());
    EXPECT_EQ(GridDataRows(), 1);
    EXPECT_EQ(GridRow(1).first(), QStringLiteral("BEGIN"));
    EXPECT_TRUE(frame.PanelLog()->Caption().isEmpty()) << "no waiting text left behind";
}

TEST_F(LogReports, ANodeWithoutReportsHasNoCurrentReport)
{
    tBrelmNode *node = Node(3);
    Reports(node)->SetMax(-1);
    ASSERT_EQ(node->CurrentLogReport(), nullptr);
    frame.MemoLog()->setPlainText(QStringLiteral("another node's log"));
    ShowFrame();
    EXPECT_EQ(Reports(node)->ActiveChild(), -1);
    EXPECT_EQ(node->CurrentLogReport(), nullptr);
    EXPECT_EQ(site->CurrentLogReport(), nullptr);
    EXPECT_EQ(frame.TabControlLogs()->count(), 0);
    EXPECT_TRUE(frame.MemoLog()->toPlainText().isEmpty());
    site->RefreshLog();
    int index = 3;
    EXPECT_FALSE(node->ImportLogFile(501, cTwoNodesLogs, index, nullptr, nullptr));
}

TEST_F(LogReports, ExportAndRequestsGiveTheLogAndTheRequestLines)
{
    site->ImportRecordSets(cTwoNodesLogs, nullptr, nullptr);
    tLogReport *alarms = Reports(Node(3))->GetLogReport(1);
    QStringList lines = {QStringLiteral("before")};
    alarms->ExportFile(lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("before")} + cTwoNodesLogs.mid(3, 4)) << "every line, unfiltered";

    alarms->CopyLog({QStringLiteral("501,9,later")}, false);
    EXPECT_EQ(alarms->Log().size(), 5);
    alarms->CopyLog({QStringLiteral("501,10,fetched")}, true);
    EXPECT_EQ(alarms->Log(), QStringList{QStringLiteral("501,10,fetched")});

    alarms->RequestIDs()->AddRequestID(502);
    QStringList requests;
    alarms->BuildRequestList(requests, QStringLiteral(",REQUEST,3"));
    EXPECT_EQ(requests, (QStringList{"501,REQUEST,3", "502,REQUEST,3"}));
}

TEST_F(LogReports, PagesTakeTheRowsThatFitAndAPageTooShortForOneRowStopsThePrint)
{
    site->ImportRecordSets(cTwoNodesLogs, nullptr, nullptr);
    tLogReport *report = Reports(Node(3))->GetLogReport(1);
    report->CopyLog({QStringLiteral("501,9,a"), QStringLiteral("501,10,b"), QStringLiteral("501,11,c"),
                     QStringLiteral("501,END,3")},
                    false);
    // BEGIN, five rows that pass the filter (7, 8, 9, 10, 11) among them two END lines.
    QImage page(800, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter canvas(&page);
    const int grid = 2;
    const int width = report->PrintFindLogFileLogicalWidth(&canvas, grid);
    ASSERT_EQ(report->PrintColWidths().size(), 8U);
    int sum = grid;
    for (int column : report->PrintColWidths())
        sum += column + grid;
    EXPECT_EQ(width, sum);
    EXPECT_EQ(report->PrintHeaderRowCount(), 1);

    const int text = canvas.fontMetrics().height();
    const int row = text + 2 * (text / 8);
    // Room for the header and two rows per page.
    const QRect rect(10, 20, 700, 3 * row);
    int line = 0;
    int pages = 0;
    for (bool done = false; !done && pages < 10; ++pages) {
        const int before = line;
        done = report->PrintPrepareLogFilePages(&canvas, rect, grid, line, pages % 2 == 0);
        EXPECT_GT(line, before) << "every page takes at least one line";
    }
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(line, report->Log().size());

    // Not even one row fits under the header: another page would not take it either.
    line = 1;
    EXPECT_THROW(report->PrintPrepareLogFilePages(&canvas, QRect(10, 20, 700, row + row / 2), grid, line, true),
                 EKovError);
    EXPECT_EQ(line, 1) << "the unprinted line stays next";
}

} // namespace
