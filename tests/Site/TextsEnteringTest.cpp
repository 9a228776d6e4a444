// Texts that enter the site from record files and panels: one code page (Windows-1252) for
// documents, record files and the wire, so that what a site holds a panel can be sent; and
// what a document cannot hold (a character outside the code page, "//" in a single-line
// text) mended where it enters, with an entry, so that the site saved and read again is the
// site that was imported.
#include "Comms/ASCIIExtraInfo.h"
#include "Site/RecordLines.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

namespace {

class TextsEntering : public SiteTest {
protected:
    // The device at loop address pAddress (devices are held from address 1 on).
    static const tLoopDevice *Device(const tBrelmFile *pSite, int pNode, int pLoop, int pAddress)
    {
        return pSite->NodeList()->NodeWithID(pNode)->LoopList()->LoopAtAddress(pLoop)->LoopDevices()->LoopDevice(
            pAddress - 1);
    }
    const tLoopDevice *Device(int pNode, int pLoop, int pAddress) const { return Device(site.get(), pNode, pLoop, pAddress); }

    // Every entry as "line/field: text".
    static QStringList Entries(const tErrorList &pErrors)
    {
        QStringList entries;
        for (int i = 0; i < pErrors.Count(); ++i)
            if (const tError *error = pErrors.GetError(i); error->Severity() != es_Hint)
                entries.append(
                    QStringLiteral("%1/%2: %3").arg(error->ErrorLine()).arg(error->ErrorPos()).arg(error->ErrorText()));
        return entries;
    }

    // Why a line of the sets the site's nodes are sent cannot go to a panel; empty when all can.
    static QStringList NotCarried(tBrelmFile *pSite)
    {
        QStringList reasons;
        for (const QString &line : SentLines(pSite))
            if (const QString reason = tASCIIExtraInfo::NotCarriedReason(line); !reason.isEmpty())
                reasons.append(reason);
        return reasons;
    }

    // The site saved and read into a new document, whose read must find nothing to report.
    tKovPtr<tBrelmFile> SavedAndReadAgain(tUndoRedo &pUndo)
    {
        const QString saved = folder.filePath(QStringLiteral("Saved.brelm"));
        bool ok = true;
        site->WriteFile(nullptr, ok, saved);
        EXPECT_TRUE(ok);
        auto again = NewBrelmFile(&pUndo);
        EXPECT_TRUE(again->Load(saved));
        EXPECT_EQ(ErrorTexts(again->ErrorList()), QStringList());
        return again;
    }
};

// The fixture's texts with characters of 0x80 to 0x9F (’ and €) go to the panels as they are.
TEST_F(TextsEntering, TheFixturesTextsInTheCodePageCanAllBeSent)
{
    LoadFixture();
    EXPECT_EQ(Device(3, 4, 5)->Name(), QStringLiteral("Store \u2019s \u20ac"));
    EXPECT_EQ(NotCarried(site.get()), QStringList());
}

// A record file is read in the code page of documents; what it brings reaches a panel, and
// the document saved and read again holds it as it came.
TEST_F(TextsEntering, ARecordFileInTheCodePageIsSentAndSavedAsItCame)
{
    LoadFixture();
    const QString file = folder.filePath(QStringLiteral("Names.csv"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("2,BEGIN,3\r\n2,4,5,0,Caf\xe9 \x92\x80 Lobby\r\n2,END,3\r\n");
    }
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(file, lines));
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Entries(errors), QStringList());
    const QString name = QStringLiteral("Caf\u00e9 \u2019\u20ac Lobby");
    EXPECT_EQ(Device(3, 4, 5)->Name(), name);
    EXPECT_EQ(NotCarried(site.get()), QStringList());

    tUndoRedo undo2;
    auto again = SavedAndReadAgain(undo2);
    EXPECT_EQ(Device(again.get(), 3, 4, 5)->Name(), name);
}

// A character that no panel can be sent (a file with a byte-order mark may hold any) is
// reported at the import, not at the send, and becomes "?" as a save would write it.
TEST_F(TextsEntering, ACharacterOutsideTheCodePageIsReportedAtTheImport)
{
    LoadFixture();
    const QStringList lines{"2,BEGIN,3", QStringLiteral("2,4,5,0,Exit \u2192 stair \U0001D11E"), "2,END,3"};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Entries(errors), QStringList{"1/4: Character that cannot be sent to a panel replaced by \"?\""});
    EXPECT_EQ(Device(3, 4, 5)->Name(), QStringLiteral("Exit ? stair ?"));
    EXPECT_EQ(NotCarried(site.get()), QStringList());
}

// A single-line text is cut at "//", where a document's value line ends: the import says
// what is lost, and the site saved and read again is the site imported. A note's line is a
// memo's, which keeps "//".
TEST_F(TextsEntering, ASingleLineTextIsCutAtCommentMarkersWhereItEnters)
{
    LoadFixture();
    const QStringList lines{"2,BEGIN,3", "2,4,5,0,Hall//East", "2,END,3",
                            "90,BEGIN,7", "90,0,\"See http://example//x\"", "90,END,7"};
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(Entries(errors),
              QStringList{"1/4: Text cut at \"//\", which a site document cannot hold: \"//East\" lost"});
    EXPECT_EQ(Device(3, 4, 5)->Name(), QStringLiteral("Hall"));
    const QStringList notes{"See http://example//x"};
    EXPECT_EQ(site->NodeList()->NodeWithID(7)->PanelNotes()->PanelNotes()->Lines(), notes);

    tUndoRedo undo2;
    auto again = SavedAndReadAgain(undo2);
    EXPECT_EQ(Device(again.get(), 3, 4, 5)->Name(),
              QStringLiteral("Hall"));
    EXPECT_EQ(again->NodeList()->NodeWithID(7)->PanelNotes()->PanelNotes()->Lines(), notes);
}

TEST(CommentMarkers, EachFieldIsCutAtItsFirstMarkerAsTheSplitterFindsIt)
{
    struct {
        QString line;
        QString mended;
        QList<std::pair<int, QString>> cuts;
    } cases[] = {
        {"2,1,4,0,Hall//East", "2,1,4,0,Hall", {{4, "//East"}}},
        {"100,2,\"Hall//East\",0,1", "100,2,\"Hall\",0,1", {{2, "//East"}}},
        {"150,1,\"a\"\"//b\"\"\",x", "150,1,\"a\"\"\",x", {{2, "//b\""}}},
        {"  [18,3,\" Hall // East \",0,1]", "  [18,3,\" Hall \",0,1]", {{2, "// East "}}},
        {"2,1,4,0, \"Hall//East\" ", "2,1,4,0, \"Hall\" ", {{4, "//East"}}},
        {"2,1,4,0,Hall//East,More//x,", "2,1,4,0,Hall,More,", {{4, "//East"}, {5, "//x"}}},
        {"\"x\"y//z,1", "\"x\"y,1", {{1, "//z"}}},
        {"2,1,4,0,a/b/c/", "2,1,4,0,a/b/c/", {}},
        {"2,1,4,0,\"a,b//c\",d", "2,1,4,0,\"a,b\",d", {{4, "//c"}}},
    };
    for (const auto &c : cases) {
        QList<tCommentMarkerCut> cuts;
        EXPECT_EQ(WithoutCommentMarkers(c.line, cuts), c.mended) << c.line.toStdString();
        QList<std::pair<int, QString>> found;
        for (const tCommentMarkerCut &cut : cuts)
            found.append({cut.Field, cut.Lost});
        EXPECT_EQ(found, c.cuts) << c.line.toStdString();
    }
}

} // namespace
