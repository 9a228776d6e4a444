// The typed values of the site document outside the tree: each kind (numbers and their
// ranges, counts, mapped and plain enumerations, references, range lists) given a text its
// property cannot take is reported at its line with the text, keeps what a new object holds,
// and the site then draws, sends and saves as the fixture with that value does, nothing else
// lost.
#include "CausesFixture.h"

#include "Lib/Property/KovParse.h"
#include "Lib/Property/TextFile.h"
#include "common/SentSets.h"
#include "common/TreeDrawn.h"

#include <QRegularExpression>

namespace {

// One value line of the fixture changed: the first line (trimmed) that starts with pFrom after
// the first line that is pAfter becomes pTo.
struct DocumentValue {
    const char *name;
    const char *after;
    const char *from;
    QString to;
    QString entry; // the read's entry at that line
    QString kept;  // the line a site that held the value from the start holds there: what the
                   // damaged site must draw, send and save as (pTo itself: the value is kept as
                   // read, and reported at every read of the site saved)
};

void PrintTo(const DocumentValue &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

// Where two runs of lines part (for a failure's message).
std::string FirstDifference(const QStringList &pGot, const QStringList &pWanted)
{
    qsizetype i = 0;
    while (i < pGot.size() && i < pWanted.size() && pGot[i] == pWanted[i])
        ++i;
    return QStringLiteral("line %1: \"%2\" where \"%3\"")
        .arg(i)
        .arg(pGot.value(i), pWanted.value(i))
        .toStdString();
}

class DocumentValues : public SiteTest, public ::testing::WithParamInterface<DocumentValue> {
protected:
    static QStringList FixtureLines()
    {
        QStringList lines;
        EXPECT_TRUE(TextFile::ReadDocumentLines(SiteFixture::FixtureSiteFile(), lines));
        return lines;
    }
    // The index of the line changed.
    static int LineOf(const QStringList &pLines, const DocumentValue &pCase)
    {
        // The first whole line from pFrom that is pText (pWhole) or starts with it.
        const auto at = [&](const char *pText, int pFrom, bool pWhole = false) {
            return int(pLines.indexOf(QRegularExpression(QStringLiteral(" *") +
                                                         QRegularExpression::escape(QLatin1String(pText)) +
                                                         (pWhole ? QString() : QStringLiteral(".*"))),
                                      pFrom));
        };
        const int after = at(pCase.after, 0, true);
        return after < 0 ? -1 : at(pCase.from, after);
    }
    static QStringList With(QStringList pLines, int pLine, const QString &pValueLine)
    {
        pLines[pLine] = pLines[pLine].left(pLines[pLine].size() - pLines[pLine].trimmed().size()) + pValueLine;
        return pLines;
    }
    struct tOpened {
        QStringList entries;
        QList<int> lines;
        QStringList drawn, sent, saved;
    };
    // pLines read into a new site: its entries, its tree drawn, its sets sent and its save.
    static tOpened Open(const QStringList &pLines)
    {
        tUndoRedo undo;
        auto opened = NewBrelmFile(&undo);
        undo.Attach(opened.get());
        opened->ReadLines(pLines);
        tOpened result;
        result.entries = ErrorTexts(opened->ErrorList());
        for (int i = 0; i < opened->ErrorList()->Count(); ++i)
            result.lines.append(opened->ErrorList()->GetError(i)->ErrorLine());
        EXPECT_NO_THROW(result.drawn = DrawnTree(opened.get()));
        EXPECT_NO_THROW(result.sent = SentLines(opened.get()));
        result.saved = opened->WriteToLines();
        return result;
    }
};

TEST_P(DocumentValues, ThatItsPropertyCannotTakeIsReportedAtItsLineAndTheSiteIsTheOneThatHeldWhatANewObjectHolds)
{
    const DocumentValue &c = GetParam();
    const QStringList fixture = FixtureLines();
    const int line = LineOf(fixture, c);
    ASSERT_GT(line, 0) << c.from;

    const tOpened damaged = Open(With(fixture, line, c.to));
    ASSERT_EQ(damaged.entries, QStringList{c.entry});
    EXPECT_EQ(damaged.lines, QList<int>{EditorLine(line)}) << "the line a person's editor shows";

    const bool keptAsRead = c.kept == c.to;
    if (!keptAsRead) {
        const tOpened sound = Open(With(fixture, line, c.kept));
        ASSERT_EQ(sound.entries, QStringList());
        EXPECT_TRUE(damaged.drawn == sound.drawn) << FirstDifference(damaged.drawn, sound.drawn);
        EXPECT_TRUE(damaged.sent == sound.sent) << "what the site holds is sent; "
                                                << FirstDifference(damaged.sent, sound.sent);
        EXPECT_TRUE(damaged.saved == sound.saved) << "the value keeps what a new object holds, nothing else lost; "
                                                  << FirstDifference(damaged.saved, sound.saved);
    }

    const tOpened reopened = Open(damaged.saved);
    EXPECT_EQ(reopened.entries, keptAsRead ? QStringList{c.entry} : QStringList());
    EXPECT_TRUE(reopened.saved == damaged.saved) << FirstDifference(reopened.saved, damaged.saved);
}

// A few values around the fixture's own lines.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentValues,
    ::testing::Values(
        // Mapped enumerations: a value of the map or a name of one.
        DocumentValue{"AToneOfALetter", "Name = Evacuate Message", "Sound = ", "Sound = x",
                      "Illegal value \"x\" - Sound", "Sound = 1"},
        DocumentValue{"AToneBeyondTheIntegers", "Name = Evacuate Message", "Sound = ", "Sound = 2147483648",
                      "Illegal value \"2147483648\" - Sound", "Sound = 1"},
        DocumentValue{"AToneOfNoEntry", "Name = Evacuate Message", "Sound = ", "Sound = 99",
                      "Illegal value \"99\" - Sound", "Sound = 1"},
        DocumentValue{"APanelLanguageOfNoEntry", "Object Panel Language", "Language = ", "Language = 99",
                      "Illegal value \"99\" - Language", "Language = 0"},
        // Plain enumerations: one of the type's identifiers.
        DocumentValue{"ATriggerModeOfNoIdentifier", "Name = Smoke detectors", "Trigger Mode = ",
                      "Trigger Mode = igs_Bogus", "Illegal value \"igs_Bogus\" - Trigger Mode",
                      "Trigger Mode = igs_Classic"},
        DocumentValue{"AnOverridesOpModeOfNoIdentifier", "Name = Smoke detectors", "Op Mode = ", "Op Mode = opm_Bogus",
                      "Illegal value \"opm_Bogus\" - Op Mode", "Op Mode = opm_NA"},
        DocumentValue{"ARecalibrationTimeOfAnotherType", "Object Recalibration Time", "Recalibration Time = ",
                      "Recalibration Time = igs_Switch", "Illegal value \"igs_Switch\" - Recalibration Time",
                      "Recalibration Time = rt_4_00"},
        DocumentValue{"APrintOptionsSetOfALetter", "Object Print Options", "Print Options = ", "Print Options = x",
                      "Illegal value \"x\" - Print Options", "Print Options = 0"},
        // Numbers in their ranges, and counts.
        DocumentValue{"ASegmentOfALetter", "Object Panel Address", "Segment = ", "Segment = x",
                      "Illegal value \"x\" - Segment", "Segment = 1"},
        DocumentValue{"ASegmentPastItsRange", "Object Panel Address", "Segment = ", "Segment = 256",
                      "Illegal value \"256\" - Segment", "Segment = 1"},
        DocumentValue{"ALoopCountOfALetter", "Object Loops Fitted", "Loops Fitted = ", "Loops Fitted = x",
                      "Illegal value \"x\" - Loops Fitted", "Loops Fitted = 3"},
        DocumentValue{"ALoopCountPastAnyPanel", "Object Loops Fitted", "Loops Fitted = ", "Loops Fitted = 77",
                      "Illegal value \"77\" - Loops Fitted", "Loops Fitted = 3"},
        DocumentValue{"AZoneIDOfAWord", "Name = Stair core", "ID = ", "ID = two", "Illegal value \"two\" - ID",
                      "ID = 2"},
        DocumentValue{"AZoneIDOutsideTheLegalRange", "Name = Stair core", "ID = ", "ID = 0",
                      "Illegal ID 0 - Stair core", "ID = 0"},
        // Range lists: positions of the site's nodes.
        DocumentValue{"PanelsPastTheNodeList", "Name = Stair core", "Nodes Where Used = ", "Nodes Where Used = 64",
                      "Illegal value \"64\" - Nodes Where Used", "Nodes Where Used = "},
        DocumentValue{"PanelsFromANegativeNumber", "Name = Stair core", "Nodes Where Used = ",
                      "Nodes Where Used = -1", "Illegal value \"-1\" - Nodes Where Used", "Nodes Where Used = "},
        // References: one to an object the list does not hold.
        DocumentValue{"AStateEntryOfAnInputOfNoObject", "Tree Text = Smoke detectors", "Input Group Pointer = ",
                      "Input Group Pointer = Item( 99 )", "Item not found \"Item( 99 )\" - Input Group Pointer",
                      "Input Group Pointer = "}),
    [](const ::testing::TestParamInfo<DocumentValue> &pInfo) { return std::string(pInfo.param.name); });

} // namespace
