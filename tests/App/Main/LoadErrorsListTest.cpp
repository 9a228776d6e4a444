// The "Load Errors" list as a person reads it after opening a damaged site: each entry names
// the line their editor shows (and a device its loop and address), all in one form, whole
// within the list, which takes no typing.
#include "Frames/FormLoadErrors.h"
#include "Lib/Property/TextFile.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

using namespace WindowUser;

class LoadErrorsList : public MainWindow {
protected:
    // The line (counted from 1, as an editor counts) of the first line that starts with pFrom
    // after the first that is pAfter, given pTo in its place.
    static int Change(QStringList &pLines, const char *pAfter, const char *pFrom, const QString &pTo)
    {
        // The first whole line from pFrom that is pText (pWhole) or starts with it.
        const auto at = [&](const char *pText, int pFrom, bool pWhole = false) {
            return int(pLines.indexOf(QRegularExpression(QStringLiteral(" *") +
                                                         QRegularExpression::escape(QLatin1String(pText)) +
                                                         (pWhole ? QString() : QStringLiteral(".*"))),
                                      pFrom));
        };
        const int line = at(pFrom, std::max(at(pAfter, 0, true), 0));
        EXPECT_GT(line, 0) << pFrom;
        if (line <= 0)
            return 0;
        pLines[line] = pLines[line].left(pLines[line].size() - pLines[line].trimmed().size()) + pTo;
        return line + 1;
    }
};

// Entries of each kind the reader makes (a line it does not know, a value its property cannot
// take, an object's ID outside its list's range, a device of a type the catalogue lacks) each
// name the damaged line as an editor numbers it.
TEST_F(LoadErrorsList, NamesTheLinesAnEditorShowsInOneFormWholeAndTakesNoTyping)
{
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(site, lines));
    const int sound = Change(lines, "Name = Evacuate Message", "Sound = ", QStringLiteral("Sound = x"));
    const int zone = Change(lines, "Name = Stair core", "ID = ", QStringLiteral("ID = 0"));
    const int device = Change(lines, "Loop Address = 1", "Device Map = ", QStringLiteral("Device Map = 99999"));
    lines.insert(3, QStringLiteral("    Unheard Of = 7"));
    const int unheard = 4;
    const QString broken = folder.filePath(QStringLiteral("Broken.brelm"));
    ASSERT_TRUE(TextFile::WriteLines(broken, lines));
    ASSERT_NO_FATAL_FAILURE(Start(QString()));
    closer.Stop();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Settle();

    UnexpectedDialogs unexpected;
    QString shown, afterTyping;
    bool whole = false, scrollsSideways = true;
    {
        DialogAnswer read(
            [&](QWidget *pDialog) {
                auto *list = pDialog->findChild<QPlainTextEdit *>(QStringLiteral("MemoLoadErrors"));
                ASSERT_TRUE(list && OnScreen(list));
                shown = list->toPlainText();
                // Every line of every entry ends within the list's visible width.
                whole = true;
                for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next())
                    for (int i = 0; i < block.layout()->lineCount(); ++i)
                        whole = whole && block.layout()->lineAt(i).naturalTextWidth() <= list->viewport()->width();
                scrollsSideways = list->horizontalScrollBar()->isVisible();
                QTest::mouseClick(list->viewport(), Qt::LeftButton);
                QTest::keyClicks(list, QStringLiteral("typed"));
                QTest::keyClick(list, Qt::Key_Delete);
                afterTyping = list->toPlainText();
                Click(ShownButton(pDialog, QStringLiteral("Continue")));
            },
            "TFormLoadErrors");
        answers.files = {broken};
        ClickTool(window.get(), window->ActionOpen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.Answered(); }));
        Settle();
    }
    const QStringList entries = shown.split(u'\n');
    ASSERT_EQ(entries.size(), 4) << shown.toStdString();
    const QRegularExpression form(QStringLiteral("^(Error|Warning) - Line (\\d+): \\S"));
    QList<int> named;
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = form.match(entry);
        EXPECT_TRUE(match.hasMatch()) << "one form: " << entry.toStdString();
        named.append(match.captured(2).toInt());
    }
    std::sort(named.begin(), named.end());
    QList<int> damaged{unheard, sound + 1, device + 1, zone + 1};
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(named, damaged) << shown.toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral("Illegal value \"x\" - Sound")).size() == 1) << shown.toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral("Illegal ID 0 - Stair core")).size() == 1) << shown.toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral(", Loop 1, Address 1)")).size() == 1) << shown.toStdString();
    EXPECT_TRUE(whole) << "no entry cut at the list's edge";
    EXPECT_FALSE(scrollsSideways);
    EXPECT_EQ(afterTyping, shown) << "the list takes no typing";
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
