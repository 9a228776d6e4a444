// The site document: its blocks in their order, one node after New, the fixture site read
// and written back byte for byte, and templates.
#include "Causes/GlobalObject.h"
#include "Causes/WhereUsedList.h"
#include "Causes/Zones.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

namespace {

class SiteDocument : public SiteTest {};

TEST_F(SiteDocument, NewSiteHoldsOneNodeAtAddressOne)
{
    ASSERT_EQ(Nodes()->NodeCount(), 1);
    EXPECT_EQ(Nodes()->GetNode(0)->ID(), 1);
    EXPECT_EQ(Nodes()->GetNode(0)->Name()->Value(), QStringLiteral("Node 1"));
    EXPECT_EQ(site->DeviceEditMode(), demNotDefined);
    EXPECT_FALSE(site->GlobalDefaults()->AllowPagerTexts()->ValueAsBool());
    EXPECT_EQ(site->GlobalDefaults()->DefaultAutoAdjustDST()->ValueAsBool(), Cfg()->DefaultDaylightSaving());
}

// The objects a new site starts with (its two zones among them) are valid on its node, as
// they are on every node placed later; so after New too.
TEST_F(SiteDocument, ANewSitesObjectsAreValidOnItsNode)
{
    // The first pass looks at the site as the fixture made it, the second at the same site after
    // New; both must meet the same conditions.
    for (const bool afterNew : {false, true}) {
        SCOPED_TRACE(afterNew ? "after New" : "made");
        if (afterNew) {
            ASSERT_TRUE(site->New());
        }
        const tBrelmNode *node = Nodes()->GetNode(0);
        ASSERT_EQ(site->ZoneList()->Count(), 2);
        EXPECT_EQ(site->ZoneList()->GetGlobalObject(0)->IDValue(), 1);
        EXPECT_EQ(site->ZoneList()->GetGlobalObject(1)->IDValue(), 2);
        int objects = 0;
        for (int slot = 0; slot < sm_Count; ++slot) {
            // Gives null for a slot that is empty or holds something other than an array of global
            // objects; the loop condition then skips that slot.
            const auto *list = dynamic_cast<const tBrelmGlobalArray *>(site->Member(tSiteMemberSlot(slot)));
            for (int i = 0; list && i < list->Count(); ++i, ++objects)
                EXPECT_TRUE(list->GetGlobalObject(i)->ValidOnPanel(node))
                    << list->PropertyName().toStdString() << " " << list->GetGlobalObject(i)->Name().toStdString();
        }
        // Without this the loop could pass by finding nothing to check. The two zones asserted
        // above are the least it must have visited.
        EXPECT_GE(objects, 2);
        if (afterNew) {
            EXPECT_FALSE(site->IsDirty());
        }
    }
}

TEST_F(SiteDocument, SavesItsBlocksInTheirOrderAndKeepsTheWorkingOnesOut)
{
    QStringList keys;
    // Keeps the lines indented by exactly two spaces, which open a block or hold a value at the
    // top level of the document. "  ObjectArray Node List" stays, "    Max = 2" is too deep, and "
    // End ObjectArray" is dropped as a mere end.
    for (const QString &line : site->WriteToLines())
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")) &&
            !line.trimmed().startsWith(QStringLiteral("End ")))
            keys.append(line.trimmed());
    EXPECT_EQ(keys, (QStringList{"Object Client", "Object Installer", "Memo Site Notes", "Object Global Defaults",
                                 "ObjectArray Node List", "Object Cause and Effects", "ObjectArray Zone List", "ObjectArray Mode List",
                                 "ObjectArray Supergroup List", "ObjectArray Input Supergroup List", "ObjectArray Pulse Patterns",
                                 "ObjectArray Group Action List", "ObjectArray Sequences", "Memo Logo Data", "Logo Oversized = FALSE"}));
}

TEST_F(SiteDocument, NewAfterEditsStartsAgainWithOneNode)
{
    LoadFixture();
    ASSERT_EQ(Nodes()->NodeCount(), 4);
    site->SetFileName(QString()); // nothing to save the changes into
    site->Clear();
    ASSERT_EQ(Nodes()->NodeCount(), 1);
    EXPECT_EQ(Nodes()->GetNode(0)->ID(), 1);
    EXPECT_EQ(site->Client()->Name()->Value(), QString());
}

// New frees what it clears at once and empties the history: no step before it can be
// undone or redone, each site-wide object left knows only the node there is, and a site read
// after it is whole.
TEST_F(SiteDocument, NewCannotBeUndoneAndLeavesNoTraceOfTheSiteBefore)
{
    LoadFixture();
    tLoopDevice *detector = Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(0);
    ASSERT_NE(detector, nullptr);
    {
        // The group lasts as long as its block, so the rename and the deletion below become two
        // separate steps. That is what lets one of them be undone while the other stays.
        const tUndoGroup step(&undo);
        detector->SetName(QStringLiteral("Renamed"));
    }
    {
        // A node taken out for an undo is parked; New frees it with the rest.
        const tUndoGroup step(&undo);
        Nodes()->Delete(Nodes()->NodeCount() - 1, undoDelete2);
    }
    undo.Undo(); // the node back, its deletion waiting for a redo
    // The rename can still be undone and the deletion can be redone, so both directions of the
    // history hold something. Otherwise the checks after New would prove nothing.
    ASSERT_TRUE(undo.CanUndo());
    ASSERT_TRUE(undo.CanRedo());
    site->SetFileName(QString()); // nothing to save the changes into

    ASSERT_TRUE(site->New());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    // With an empty history both calls are harmless and answer -1.
    EXPECT_EQ(undo.Undo(), -1);
    EXPECT_EQ(undo.Redo(), -1);
    ASSERT_EQ(Nodes()->NodeCount(), 1);
    const tBrelmNode *node = Nodes()->GetNode(0);
    for (int slot = 0; slot < sm_Count; ++slot) {
        const auto *list = dynamic_cast<const tBrelmGlobalArray *>(site->Member(tSiteMemberSlot(slot)));
        for (int i = 0; list && i < list->Count(); ++i) {
            const tBrelmWhereUsedList *used = list->GetGlobalObject(i)->NodesWhereUsed();
            // Max() is the last index, not the count, hence the <=. The comparison is by pointer,
            // so an entry left over from a node of the earlier site would fail even if that node
            // had the same address.
            for (int n = 0; n <= used->Max(); ++n)
                EXPECT_EQ(used->GetNode(n), node) << list->PropertyName().toStdString() << " " << i;
        }
    }

    // Reading into the same site that New has just cleared, then comparing bytes, shows any
    // remainder of the earlier content that would reach the file.
    LoadFixture();
    const QString saved = folder.filePath(QStringLiteral("Saved.brelm"));
    bool ok = true;
    site->WriteFile(nullptr, ok, saved);
    ASSERT_TRUE(ok);
    EXPECT_EQ(SiteFixture::FileBytes(saved), SiteFixture::FileBytes(SiteFixture::FixtureSiteFile()));
}

// A read is one bulk change: every node read renames itself, and the site's editors would
// follow each rename (all the lists' grids with them); they are shown once when it is over.
TEST_F(SiteDocument, ADocumentIsReadAsOneBulkChange)
{
    QList<bool> bulk;
    site->SetOnLoadLine([&](int pLine, int pCount) { // the read's lines, not the report of its end
        if (pLine < pCount)
            bulk.append(site->BulkChange());
    });
    LoadFixture();
    // The callback refers to the local list bulk, so it is taken off before the list goes out of
    // scope.
    site->SetOnLoadLine({});
    // An empty list contains no false either, so the next check counts only if the callback was
    // really called.
    ASSERT_FALSE(bulk.isEmpty());
    EXPECT_FALSE(bulk.contains(false));
    EXPECT_FALSE(site->BulkChange());
}

TEST_F(SiteDocument, FixtureSiteReadsAndWritesBackByteForByte)
{
    LoadFixture();
    EXPECT_EQ(Nodes()->NodeCount(), 4);
    EXPECT_EQ(site->Client()->Address()->Lines(), (QStringList{"12 Quay Street", "Portwell"}));
    const QString saved = folder.filePath(QStringLiteral("Saved.brelm"));
    bool ok = true;
    site->WriteFile(nullptr, ok, saved);
    ASSERT_TRUE(ok);
    // In this mode the comparison below holds by construction, as the fixture has just become a
    // copy of the saved file. The old file is removed first because QFile::copy does not overwrite
    // an existing one.
    if (qEnvironmentVariableIsSet("BRELM_UPDATE_FIXTURES")) {
        // The model grew: the fixture takes its new form (review the difference).
        QFile::remove(SiteFixture::FixtureSiteFile());
        ASSERT_TRUE(QFile::copy(saved, SiteFixture::FixtureSiteFile()));
    }
    EXPECT_EQ(SiteFixture::FileBytes(saved), SiteFixture::FileBytes(SiteFixture::FixtureSiteFile()));

    // And once more from what was written.
    tUndoRedo undo2;
    // A second site with its own history reads what the first one wrote, so nothing can come from
    // the state of the first. The history is declared before the site and therefore outlives it.
    // This part still tests something when the fixture has just been updated.
    auto again = NewBrelmFile(&undo2);
    ASSERT_TRUE(again->Load(saved));
    EXPECT_EQ(again->ErrorList()->Count(), 0);
    const QString savedAgain = folder.filePath(QStringLiteral("SavedAgain.brelm"));
    again->WriteFile(nullptr, ok, savedAgain);
    ASSERT_TRUE(ok);
    EXPECT_EQ(SiteFixture::FileBytes(savedAgain), SiteFixture::FileBytes(saved));
}

TEST_F(SiteDocument, TemplateRoundTrip)
{
    LoadFixture();
    // Taken before the template is saved, as the measure for the site that is read back from it
    // further down.
    const QStringList lines = site->WriteToLines();
    const QString templateFile = folder.filePath(QStringLiteral("Hotel"));
    // The name is given without an extension and the file appears as "Hotel.brt".
    ASSERT_TRUE(site->SaveAsTemplate(templateFile, false));
    ASSERT_TRUE(QFileInfo::exists(templateFile + QStringLiteral(".brt")));

    tUndoRedo undo2;
    auto fromTemplate = NewBrelmFile(&undo2);
    ASSERT_TRUE(fromTemplate->LoadFromTemplate(templateFile + QStringLiteral(".brt")));
    EXPECT_EQ(fromTemplate->ErrorList()->Count(), 0);
    EXPECT_EQ(fromTemplate->WriteToLines(), lines);
    EXPECT_TRUE(fromTemplate->FileName().isEmpty()) << "a site started from a template has no name yet";
}

TEST_F(SiteDocument, NewStartsFromTheDefaultTemplateWhenItExists)
{
    LoadFixture();
    const QString templateFile = folder.filePath(QStringLiteral("Default.brt"));
    // This name already ends in ".brt" and is used as it is: New below finds the file under the
    // same path.
    ASSERT_TRUE(site->SaveAsTemplate(templateFile, false));

    tUndoRedo undo2;
    auto fresh = NewBrelmFile(&undo2);
    // Has to be set before New, which then takes the four nodes of the template instead of
    // starting with a single one.
    fresh->SetTemplateFile(templateFile);
    ASSERT_TRUE(fresh->New());
    EXPECT_EQ(fresh->NodeList()->NodeCount(), 4);
    EXPECT_EQ(fresh->Installer()->Name()->Value(), QStringLiteral("Northgate Fire Systems"));
}

TEST_F(SiteDocument, NodesStoredOutOfOrderAreSortedByAddress)
{
    QStringList lines = site->WriteToLines();
    // Builds the lines of one node as they stand in a document, with the indentation of their
    // nesting. pIndex is the place in the stored array and pAddress the panel address; the two are
    // independent, which is what lets the test store nodes out of order.
    auto nodeBlock = [](int pIndex, int pAddress) {
        return QStringList{QStringLiteral("    Object Item( %1 )").arg(pIndex),
                           QStringLiteral("      Name = Node at %1").arg(pAddress),
                           QStringLiteral("      Object Network Properties"),
                           QStringLiteral("        Object Panel Address"),
                           QStringLiteral("          Segment = 1"),
                           QStringLiteral("          Address = %1").arg(pAddress),
                           QStringLiteral("        End Object"),
                           QStringLiteral("      End Object"),
                           QStringLiteral("    End Object")};
    };
    const int begin = int(lines.indexOf(QStringLiteral("  ObjectArray Node List")));
    // Finds the first array end at this depth. It belongs to the node list because that is the
    // first array the document writes at the top level.
    const int end = int(lines.indexOf(QStringLiteral("  End ObjectArray")));
    ASSERT_GT(end, begin);
    // Max is the last index, so 2 stands for three nodes.
    QStringList nodes{QStringLiteral("  ObjectArray Node List"), QStringLiteral("    Max = 2")};
    nodes << nodeBlock(0, 5) << nodeBlock(1, 2) << nodeBlock(2, 9);
    // The old block is cut out from its opening line up to its end line. The end line itself comes
    // along with mid(end), which is why the new block does not bring its own.
    lines = lines.mid(0, begin) + nodes + lines.mid(end);
    ASSERT_TRUE(site->ReadLines(lines)) << TestSupport::Joined(ErrorTexts(site->ErrorList())).toStdString();

    ASSERT_EQ(Nodes()->NodeCount(), 3);
    QList<int> ids;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        ids.append(Nodes()->GetNode(i)->ID());
        names.append(Nodes()->GetNode(i)->Name()->Value());
    }
    EXPECT_EQ(ids, (QList<int>{2, 5, 9}));
    // The names must have moved with their addresses; sorting the addresses alone would leave
    // "Node at 5" first.
    EXPECT_EQ(names, (QStringList{"Node at 2", "Node at 5", "Node at 9"}));
    // The node at address 5 was stored as item 0 and is now second, so its index has to be
    // renumbered to its new place.
    EXPECT_EQ(Nodes()->GetNode(1)->Index(), QStringLiteral("1"));
}

TEST_F(SiteDocument, UnknownNodeKindInAFileKeepsTheKindTheNodeHadWithAWarning)
{
    QStringList lines = site->WriteToLines();
    // The search wants the whole line with its exact indentation and gives -1 when it is absent,
    // so the assertion also guards the assignment to lines[type].
    const int type = int(lines.indexOf(QStringLiteral("        Node Type = 0")));
    ASSERT_GT(type, 0);
    lines[type] = QStringLiteral("        Node Type = 17");
    // The read still succeeds: an unknown kind is reported as a warning and does not reject the
    // document.
    ASSERT_TRUE(site->ReadLines(lines));
    const tBrelmNode *node = Nodes()->GetNode(0);
    // The new site's node had type 0 before the read, and 17 must not replace it.
    EXPECT_EQ(node->NodalMap()->NodeType(), 0);
    EXPECT_EQ(node->NodalType(), Type(0, 0));
    ASSERT_EQ(site->ErrorList()->Count(), 1);
    EXPECT_EQ(site->ErrorList()->GetError(0)->Severity(), es_Warning);
    EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorText(),
              QStringLiteral("Unknown node type \"0,17\" - node type not changed"));
}

TEST_F(SiteDocument, PlaceholdersAndTranslation)
{
    EXPECT_EQ(TranslatePlaceholder(QStringLiteral("New")), QStringLiteral("<New>"));
    // The site has no wording of its own here: its answer has to equal that of the configuration,
    // whatever the language.
    EXPECT_EQ(site->Translate(QStringLiteral("Node")), Cfg()->Translate(QStringLiteral("Node")));
}

} // namespace
