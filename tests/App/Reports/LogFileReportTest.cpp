/*
 * Feeds a log numbered lines through CopyLog, prints it and checks that its events come back from
 * the PDF complete, across page breaks and without the BEGIN line that opens them.
 */
#include "App/Reports/LogFileReport.h"
#include "ReportsFixture.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"

#include <QRegularExpression>

namespace {

TEST_F(Reports, LogReportPrintsTheLinesItsFilterPassesUnderItsName)
{
    tLogReport *log = Nodes()->GetNode(0)->LogReportsCfgFile()->CreateBasicLogReport(501, QStringLiteral("Alarm Log"));
    QStringList lines{QStringLiteral("501,BEGIN,1")};
    // Both %1 take the same number, so i = 1 gives 501,1,Event1.
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("501,%1,Event%1").arg(i));
    lines.append(QStringLiteral("501,END,1"));
    log->CopyLog(lines, true);
    TLogFileReport report(printer.get(), &columns, site.get(), log, nullptr);
    const QStringList pages = Print(report);
    ASSERT_GE(pages.size(), first + 2);
    ExpectFooters(pages);
    QStringList events;
    for (int i = first; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Alarm Log"))) << i;
        const QRegularExpression event(QStringLiteral("\\bEvent\\d+\\b"));
        for (auto match = event.globalMatch(pages[i]); match.hasNext();)
            events.append(match.next().captured());
    }
    // Matches are gathered page by page, so an event lost or repeated at a page break changes the
    // count.
    ASSERT_EQ(events.size(), 150);
    EXPECT_EQ(events.first(), QStringLiteral("Event1"));
    EXPECT_EQ(events.last(), QStringLiteral("Event150"));
    EXPECT_FALSE(pages.join(QLatin1Char('\n')).contains(QStringLiteral("BEGIN")));
}

} // namespace
