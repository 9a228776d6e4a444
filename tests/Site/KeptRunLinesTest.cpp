// What a run of record sets keeps for the nodes' sets serves the runs after it (the sends of
// one node after another) only while the site stays as it was.
#include "common/SentSets.h"
#include "common/SiteFixture.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Sequences.h"
#include "Causes/Zones.h"
#include "Lib/Property/ChangeCount.h"
#include "Lib/Property/ErrorList.h"
#include "Site/RecordLines.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"

#include <functional>

#include <QRegularExpression>

namespace {

// The first object of pList valid on some node.
tBrelmGlobalObject *First(tBrelmGlobalArray *pList)
{
    // Objects are the outer loop, so the result is the first in list order that is valid anywhere,
    // even if a later object is valid on a lower node.
    const tBrelmNodeList *nodes = pList->BrelmFile()->NodeList();
    for (int i = 0; i < pList->Count(); ++i)
        for (int n = 0; n < nodes->NodeCount(); ++n)
            if (pList->GetGlobalObject(i)->ValidOnPanel(n))
                return pList->GetGlobalObject(i);
    // The edits below use the result without a check, so the fixture site needs at least one such
    // object in the lists they ask for.
    return nullptr;
}

// The first node on which pObject is valid.
tBrelmNode *FirstNodeOf(const tBrelmGlobalObject *pObject)
{
    const tBrelmNodeList *nodes = pObject->BrelmFile()->NodeList();
    for (int n = 0; n < nodes->NodeCount(); ++n)
        if (pObject->ValidOnPanel(n))
            return nodes->GetNode(n);
    // Cannot happen for an object that First() returned, since that one is valid on some node.
    return nullptr;
}

// The tests compare a send that may use kept lines with one that cannot use lines from before.
// Since SentAfresh() forgets what is kept, the kept result has to be taken first.
class KeptRunLines : public SiteTest {
protected:
    tBrelmGlobalObject *SharedOutputGroup() const { return First(site->CauseAndEffects()->OutputGroups()); }

    // Every node's sets, each node in a run of its own, as sends of one node after another.
    QStringList SentNodeByNode() const { return SentLinesNodeByNode(site.get()); }
    // The same with nothing kept from earlier runs.
    QStringList SentAfresh() const
    {
        // Forgets once, before the first node. The later nodes may still use what the first one's
        // run kept, but that was made from the site as it is now.
        site->ForgetRunEntries();
        return SentNodeByNode();
    }
};

TEST_F(KeptRunLines, WritingEveryNodesSetsChangesNoProperty)
{
    LoadFixture();
    // This round comes before the count is read, so only a repeated send has to leave the
    // properties alone.
    SentNodeByNode();
    const quint64 before = PropertyChanges::Count();
    const QStringList kept = SentNodeByNode();
    EXPECT_EQ(PropertyChanges::Count(), before) << "else nothing kept would ever serve the next send";
    EXPECT_EQ(kept, SentAfresh());
}

// Name becomes the last part of the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct tSiteEdit {
    const char *Name;
    std::function<void(tBrelmFile *)> Edit;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the site fixture already has.
class KeptRunLinesAfterAnEdit : public KeptRunLines, public ::testing::WithParamInterface<tSiteEdit> {};

TEST_P(KeptRunLinesAfterAnEdit, TheNextSendsWriteTheSiteAsItIsNow)
{
    LoadFixture();
    // Besides giving the text to compare with, this fills what is kept from the unedited site.
    // Without it nothing outdated could be served and the test would prove little.
    const QStringList before = SentNodeByNode();
    GetParam().Edit(site.get());
    // Has to come before SentAfresh(), which would throw away the outdated lines this send might
    // wrongly use.
    const QStringList kept = SentNodeByNode();
    const QStringList fresh = SentAfresh();
    ASSERT_NE(fresh, before) << "the edit changes what the nodes are sent";
    EXPECT_EQ(kept, fresh);
}

// The edits look up their objects when they run, as the site is loaded anew for each case. Fixed
// values such as the ID 250 and the address 40 must differ from the fixture's, or the ASSERT_NE
// above fails.
INSTANTIATE_TEST_SUITE_P(
    Edits, KeptRunLinesAfterAnEdit,
    ::testing::Values(
        tSiteEdit{"ZoneRenamed", [](tBrelmFile *s) { First(s->ZoneList())->SetName(QStringLiteral("Renamed zone")); }},
        tSiteEdit{"OutputGroupLeavesANode",
                  [](tBrelmFile *s) {
                      tBrelmGlobalObject *group = First(s->CauseAndEffects()->OutputGroups());
                      group->UnregisterNode(FirstNodeOf(group));
                  }},
        tSiteEdit{"OutputGroupJoinsEveryNode",
                  [](tBrelmFile *s) {
                      tBrelmGlobalObject *group = First(s->CauseAndEffects()->OutputGroups());
                      // Also goes over nodes that already have the group. The fixture's group must
                      // be absent from at least one node for the edit to change what is sent.
                      for (int n = 0; n < s->NodeList()->NodeCount(); ++n)
                          group->RegisterNode(s->NodeList()->GetNode(n));
                  }},
        tSiteEdit{"OutputGroupNewID",
                  [](tBrelmFile *s) { First(s->CauseAndEffects()->OutputGroups())->ID()->SetValueAsInt(250); }},
        tSiteEdit{"OutputGroupSetting",
                  [](tBrelmFile *s) {
                      auto *group = static_cast<tOutputGroup *>(First(s->CauseAndEffects()->OutputGroups()));
                      // Turned over rather than set to a fixed value, so it is a change whatever
                      // the fixture holds.
                      group->Silenceable()->SetValueAsBool(!group->Silenceable()->ValueAsBool());
                  }},
        tSiteEdit{"SequenceAdded",
                  [](tBrelmFile *s) { s->Sequences()->AddObject(QStringLiteral("Added sequence"), true); }},
        tSiteEdit{"TreeTextChanged",
                  [](tBrelmFile *s) {
                      s->CauseAndEffects()->CETree()->TreeChild(0)->SetTreeText(QStringLiteral("Renamed block"));
                  }},
        tSiteEdit{"NodeAddressChanged", [](tBrelmFile *s) { s->NodeList()->GetNode(1)->SetID(40); }}),
    [](const ::testing::TestParamInfo<tSiteEdit> &pInfo) { return pInfo.param.Name; });

TEST_F(KeptRunLines, AnUndoneEditShowsInTheNextSends)
{
    LoadFixture();
    const QStringList original = SentNodeByNode();
    SharedOutputGroup()->SetName(QStringLiteral("Renamed group"));
    // This send also keeps lines with the new name, which are outdated as soon as Undo runs.
    ASSERT_NE(SentNodeByNode(), original);
    undo.Undo();
    EXPECT_EQ(SentNodeByNode(), original);
    undo.Redo();
    EXPECT_EQ(SentNodeByNode(), SentAfresh());
    // Shows that Redo really brought the new name back. Had it done nothing, the two sends
    // compared above would agree on the old one.
    EXPECT_NE(SentNodeByNode(), original);
}

TEST_F(KeptRunLines, ASiteReadAgainIsWrittenAfresh)
{
    LoadFixture();
    const QStringList original = SentNodeByNode();
    SharedOutputGroup()->SetName(QStringLiteral("Renamed group"));
    ASSERT_NE(SentNodeByNode(), original);
    // (The changed document saves itself before it is read over.)
    const QString again = folder.filePath(QStringLiteral("Again.brelm"));
    // A copy of the fixture under a name of its own is read, so the renamed site saved just before
    // cannot be what Load() reads.
    ASSERT_TRUE(QFile::copy(SiteFixture::FixtureSiteFile(), again));
    ASSERT_TRUE(site->Load(again));
    // It is the same site object with new contents, so lines kept with the new group name must not
    // outlive the load.
    EXPECT_EQ(SentNodeByNode(), original);
}

// The first object that the tree under pNode names.
const tBrelmGlobalObject *FirstNamed(const tCETreeProperty *pNode)
{
    // Goes depth first, a child before what is under it. What pNode itself names is not
    // considered, and null means that nothing below it names an object.
    const tBrelmGlobalObject *named = nullptr;
    pNode->ForEachTreeChild([&](const tCETreeProperty *pChild) {
        // The walk goes on after a find, so this check keeps a later child from replacing the
        // first result.
        if (!named)
            named = pChild->NamedObject() ? pChild->NamedObject() : FirstNamed(pChild);
    });
    return named;
}

TEST_F(KeptRunLines, EveryNodesTreeSetReportsTheTreesObjectsOnNoPanel)
{
    LoadFixture();
    // The walk hands out const objects, but the test has to change this one.
    auto *named = const_cast<tBrelmGlobalObject *>(FirstNamed(site->CauseAndEffects()->CETree()));
    ASSERT_NE(named, nullptr);
    // Taken off every node while the tree still names it, which is what makes the export report
    // it.
    named->UnregisterAllNodes();
    // Only the beginning of the entry, as the text after "in " is left open. It is matched as a
    // prefix below.
    const QString entry = QStringLiteral("Object not used on any panel \"%1\" in ").arg(named->Name());
    // Each call has an error list of its own, so the result holds what this one export reported.
    // The record lines are dropped.
    const auto treeEntries = [&](int pNode) {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(site->ExportRecordSet(br_CETree, Nodes()->GetNode(pNode), lines, &errors));
        return ErrorTexts(&errors);
    };
    // Each node on its own (nothing kept), then every node in one run, then each node in a run
    // of its own after it.
    QList<QStringList> apart, inOneRun, nodeByNode;
    for (int n = 0; n < Nodes()->NodeCount(); ++n)
        apart.append(treeEntries(n));
    {
        // Lives until the end of the block, so the nodes share one run and it is over before the
        // single runs below begin.
        const tRecordExportRun run(site.get());
        for (int n = 0; n < Nodes()->NodeCount(); ++n)
            inOneRun.append(treeEntries(n));
    }
    for (int n = 0; n < Nodes()->NodeCount(); ++n) {
        // Ends with each pass, so a later node can meet only what earlier runs left behind.
        const tRecordExportRun run(site.get());
        nodeByNode.append(treeEntries(n));
    }
    ASSERT_EQ(apart.size(), Nodes()->NodeCount());
    // Every node has to report the object. Without this check, three results that all lacked the
    // entry would still be equal.
    for (const QStringList &node : apart)
        ASSERT_FALSE(node.filter(QRegularExpression("^" + QRegularExpression::escape(entry))).isEmpty()) << entry.toStdString();
    // Lines served from what was kept must bring their error entries along, or the nodes after the
    // first would report less than they do apart.
    EXPECT_EQ(inOneRun, apart);
    EXPECT_EQ(nodeByNode, apart);
}

} // namespace
