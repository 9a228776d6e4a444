// The tree record (150): the lines of a tree, its reading back into the tree of another
// site, and a set that cannot be read leaving the tree as it was.
#include "CETreeFixture.h"

#include "Lib/Property/UndoRedo.h"
#include <QRegularExpression>

namespace {

class CETreeRecord : public CETreeTest {
protected:
    // Reads one record-150 set (the lines between BEGIN and END) into pSite.
    // pBody as panel pAddress's set.
    static QStringList Import(tBrelmFile *pSite, const QStringList &pBody, bool pWithEnd = true, int pAddress = 1)
    {
        QStringList lines = QStringList{QStringLiteral("150,BEGIN,%1").arg(pAddress)} + pBody;
        if (pWithEnd)
            lines.append(QStringLiteral("150,END,%1").arg(pAddress));
        tErrorList errors;
        pSite->ImportRecordSets(lines, &errors, nullptr);
        return ErrorTexts(&errors);
    }
    // The same into an emptied tree: a set that carries the tree as it stands is passed over.
    static QStringList ImportAfresh(tBrelmFile *pSite, const QStringList &pBody, int pAddress = 1)
    {
        EXPECT_EQ(Import(pSite, {}, true, pAddress), QStringList());
        return Import(pSite, pBody, true, pAddress);
    }
};

TEST_F(CETreeRecord, EachNodeIsALineWithItsDepthTextClassAndFields)
{
    tCETreeOutputObject *output = Branch(Input(2), 3, 2, Output(2));
    output->Parent()->Parent()->Parent()->Parent()->SetTreeText(QStringLiteral("Plant"));
    EXPECT_EQ(Record150(), (QStringList{"150,0,0,\"Plant\",\"C & E Block\"", "150,1,1,\"Plant interlock\",\"Input Group\",2,3",
                                        "150,2,2,\"" + output->Parent()->Parent()->TreeText() +
                                            "\",\"Input Group State\",3",
                                        "150,3,3,\"Sequence 2\",\"Action\",2",
                                        "150,4,4,\"Plant shutdown\",\"Output Object\",4,5"}));
    QStringList lines;
    site->ExportRecordSet(br_CETree, Nodes()->GetNode(2), lines, nullptr);
    EXPECT_EQ(lines.first(), "150,BEGIN,7");
    EXPECT_EQ(lines.last(), "150,END,7");
    EXPECT_EQ(lines.size(), 7);
}

TEST_F(CETreeRecord, ReadIntoAnotherSiteGivesTheSameTreeAndTheSiteSavesAndReadsItBack)
{
    BuildSampleTree();
    tErrorList check;
    ASSERT_TRUE(tree->CheckValid(&check, 0)) << ErrorTexts(&check).join('\n').toStdString();
    QStringList exported;
    for (int i = 0; i < Nodes()->NodeCount(); ++i) {
        QStringList set;
        ASSERT_TRUE(site->ExportRecordSet(br_CETree, Nodes()->GetNode(i), set, nullptr));
        exported += set;
    }

    // Another site with the same site-wide objects but no tree reads the sets.
    tUndoRedo undo2;
    auto other = NewBrelmFile(&undo2);
    auto *otherSequences =
        NewChild<CausesFixture::tTestList>(QStringLiteral("Test Sequences"), other.get(), cSequenceKind);
    other->SetMember(sm_Sequences, otherSequences);
    ASSERT_TRUE(other->Load(SiteFixture::FixtureSiteFile()));
    for (int id = 0; id < 4; ++id) {
        tBrelmGlobalObject *sequence = otherSequences->GetGlobalObject(otherSequences->AddObject(QString("Sequence %1").arg(id), true));
        sequence->ID()->SetValueAsInt(id);
    }
    tErrorList errors;
    ASSERT_TRUE(other->ImportRecordSets(exported, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    QStringList again;
    for (int i = 0; i < other->NodeList()->NodeCount(); ++i) {
        QStringList set;
        other->ExportRecordSet(br_CETree, other->NodeList()->GetNode(i), set, nullptr);
        again += set;
    }
    EXPECT_EQ(again, exported);

    // The document keeps the tree byte for byte.
    const QString saved = folder.filePath(QStringLiteral("Tree.brelm"));
    ASSERT_TRUE(other->SaveAs(saved, false));
    tUndoRedo undo4;
    auto reread = NewBrelmFile(&undo4);
    auto *rereadSequences =
        NewChild<CausesFixture::tTestList>(QStringLiteral("Test Sequences"), reread.get(), cSequenceKind);
    reread->SetMember(sm_Sequences, rereadSequences);
    ASSERT_TRUE(reread->Load(saved));
    EXPECT_EQ(ErrorTexts(reread->ErrorList()), QStringList());
    const QString savedAgain = folder.filePath(QStringLiteral("TreeAgain.brelm"));
    ASSERT_TRUE(reread->SaveAs(savedAgain, false));
    EXPECT_EQ(SiteFixture::FileBytes(savedAgain), SiteFixture::FileBytes(saved));
    QStringList fromDocument;
    reread->CauseAndEffects()->CETree()->ExportTreeLines(fromDocument);
    QStringList original;
    tree->ExportTreeLines(original);
    EXPECT_EQ(fromDocument, original);
}

TEST_F(CETreeRecord, AQuoteInATextTravelsDoubledAndANodeWithoutObjectWritesNoEmptyField)
{
    tCETreeOutputObject *output = Branch(Input(0), 2, 1, Output(0));
    tCETreeProperty *state = output->Parent()->Parent();
    state->Parent()->Parent()->SetTreeText(QStringLiteral("Say \"Go\", now"));
    OutputNode(ActionNode(ModeNode(state, nullptr), nullptr), lf_Output, Output(1));
    const QStringList lines = Record150();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "150,0,0,\"Say \"\"Go\"\", now\",\"C & E Block\"");
    EXPECT_EQ(lines[5], "150,5,3,\"<Unknown>\",\"Mode Set\"");
    EXPECT_EQ(lines[6], "150,6,4,\"<Unknown>\",\"Action\"");
    EXPECT_EQ(Import(site.get(), lines), QStringList());
    EXPECT_EQ(Record150(), lines);
}

// Objects on panels that share nothing may have one ID: a line names its object by number and
// name, and the object that has both is the one meant, whichever panel holds it; where no
// object has the line's name, the set's own panel tells which, its object of that ID being
// the one; on a panel that holds neither, the node waits for its object rather than guess.
TEST_F(CETreeRecord, AnIDOfTwoObjectsIsToldByTheSetsPanelOrTheNodesText)
{
    tBrelmGlobalObject *east = Add(Inputs(), QStringLiteral("East wing"), 7, {0});
    tBrelmGlobalObject *west = Add(Inputs(), QStringLiteral("West wing"), 7, {3});
    Branch(west, 2, 1, Output(0));
    const QStringList lines = Record150();
    const auto input = [this] { return static_cast<tCETreeInputGroup *>(tree->TreeChild(0)->TreeChild(0)); };
    EXPECT_EQ(ImportAfresh(site.get(), lines), QStringList()) << "read back by panel 1, where only the east wing is";
    EXPECT_EQ(input()->CurrentObject(), west);
    EXPECT_EQ(Record150(), lines);
    QStringList unnamed = lines;
    unnamed[1].replace(QStringLiteral("West wing"), QStringLiteral("North wing"));
    EXPECT_EQ(Import(site.get(), unnamed), QStringList()) << "no object has the name: panel 1's own";
    EXPECT_EQ(input()->CurrentObject(), east);
    // Read by a panel that holds neither.
    const int neither = Nodes()->GetNode(1)->ID();
    ASSERT_FALSE(east->ValidOnPanel(1) || west->ValidOnPanel(1));
    EXPECT_EQ(Import(site.get(), lines, true, neither), QStringList());
    EXPECT_EQ(input()->CurrentObject(), west);
    EXPECT_EQ(Import(site.get(), unnamed, true, neither), QStringList{"Item not found \"7\""});
    EXPECT_EQ(input()->CurrentObject(), nullptr);
    EXPECT_EQ(input()->AwaitedID(), 7);
}

// Objects that no panel holds (taken off every panel on their sheets): a line that gives the
// number and the name of one names it, and a set read back takes it up as it was; an object
// on no panel of another name is the person's, and the line waits for its own.
TEST_F(CETreeRecord, AnObjectOnNoPanelIsTheOneItsNumberAndNameMean)
{
    tBrelmGlobalObject *standby = Add(Inputs(), QStringLiteral("Stand-by"), Inputs()->NextFreeID(), {});
    tBrelmGlobalObject *carPark = Add(Outputs(), QStringLiteral("Car park"), Outputs()->NextFreeID(), {});
    tBrelmGlobalObject *zone = site->ZoneList()->GetGlobalObject(1);
    tBrelmGlobalObject *mode = Mode(3);
    for (tBrelmGlobalObject *object : {zone, mode})
        object->UnregisterAllNodes();
    tCEInputGroupState *state = StateNode(ModeNode(InputNode(Block(), standby), mode), 2);
    tCETreeAction *action = ActionNode(state, Sequence(1));
    OutputNode(action, lf_Output, carPark);
    OutputNode(action, lf_Zone, zone);
    OutputNode(action, lf_Mode, mode);
    const QStringList lines = Record150();
    for (const int address : {1, Nodes()->GetNode(2)->ID()}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ImportAfresh(site.get(), lines, address), QStringList());
        EXPECT_EQ(Record150(), lines);
        const tCETreeProperty *input = tree->TreeChild(0)->TreeChild(0);
        EXPECT_EQ(input->NamedObject(), standby);
        EXPECT_EQ(input->TreeChild(0)->NamedObject(), mode);
        const tCETreeProperty *sequence = input->TreeChild(0)->TreeChild(0)->TreeChild(0);
        ASSERT_EQ(sequence->TreeChildCount(), 3);
        EXPECT_EQ(sequence->TreeChild(0)->NamedObject(), carPark);
        EXPECT_EQ(sequence->TreeChild(1)->NamedObject(), zone);
    }
    QStringList renamed = lines;
    renamed[1].replace(QStringLiteral("Stand-by"), QStringLiteral("Plant"));
    EXPECT_EQ(Import(site.get(), renamed), (QStringList{QStringLiteral("Item not found \"%1\"").arg(standby->IDValue())}));
    EXPECT_EQ(tree->TreeChild(0)->TreeChild(0)->NamedObject(), nullptr);
    EXPECT_EQ(tree->TreeChild(0)->TreeChild(0)->AwaitedID(), standby->IDValue());
}

// Every node's tree set read back into the site it came from changes nothing: the tree writes
// the same lines and every node is sent the same compiled causes, with two objects of one
// number on panels that share nothing and objects on no panel among what the tree names.
TEST_F(CETreeRecord, EveryNodesSetReadBackIntoItsOwnSiteChangesNothing)
{
    BuildSampleTree();
    tBrelmGlobalObject *east = Add(Inputs(), QStringLiteral("East wing"), 7, {0});
    tBrelmGlobalObject *west = Add(Inputs(), QStringLiteral("West wing"), 7, {2});
    tCETreeRoot *wings = Block();
    wings->SetTreeText(QStringLiteral("Wings"));
    OutputNode(ActionNode(StateNode(InputNode(wings, west), 2), Sequence(1)), lf_Output, Output(0));
    OutputNode(ActionNode(StateNode(InputNode(wings, east), 2), Sequence(2)), lf_Output, Output(1));
    tBrelmGlobalObject *carPark = Add(Outputs(), QStringLiteral("Car park"), Outputs()->NextFreeID(), {});
    tBrelmGlobalObject *zone = site->ZoneList()->GetGlobalObject(0);
    zone->UnregisterAllNodes();
    tCETreeAction *action = ActionNode(StateNode(InputNode(Block(), Input(0)), 2), Sequence(3));
    OutputNode(action, lf_Output, carPark);
    OutputNode(action, lf_Zone, zone);

    const auto everything = [this] {
        QStringList lines = Record150();
        for (int n = 0; n < Nodes()->NodeCount(); ++n) {
            QStringList problems;
            lines += Record30(Nodes()->GetNode(n)->ID(), &problems);
            lines += problems;
        }
        return lines;
    };
    const QStringList before = everything();
    for (int n = 0; n < Nodes()->NodeCount(); ++n) {
        tBrelmNode *node = Nodes()->GetNode(n);
        SCOPED_TRACE(node->ID());
        QStringList set;
        ASSERT_TRUE(site->ExportRecordSet(br_CETree, node, set, nullptr));
        // Read into the tree emptied, as the blocks deleted since: a set that carries the tree
        // as it stands is passed over.
        tErrorList errors;
        site->ImportRecordSets({set.first(), set.last()}, &errors, nullptr);
        site->ImportRecordSets(set, &errors, nullptr);
        EXPECT_EQ(ErrorTexts(&errors), QStringList());
        EXPECT_EQ(TestSupport::FirstDifference(before, everything()), "");
    }
}

// A set that cannot be read whole: what it reports; the tree stays as it was.
struct BadSet {
    const char *name;
    QStringList body;
    bool withEnd;
    QStringList errors;
};

void PrintTo(const BadSet &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class CETreeBadSet : public CETreeRecord, public ::testing::WithParamInterface<BadSet> {};

TEST_P(CETreeBadSet, IsReportedAndLeavesTheTreeAsItWas)
{
    Branch(Input(0), 2, 1, Output(0));
    const QStringList before = Record150();
    EXPECT_EQ(Import(site.get(), GetParam().body, GetParam().withEnd), GetParam().errors);
    EXPECT_EQ(Record150(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CETreeBadSet,
    ::testing::Values(
        BadSet{"NoEndLine", {"150,0,0,\"A\",\"C & E Block\""}, false, {"EOF before \"END\" found - set not read"}},
        BadSet{"InputAtTheTop",
               {"150,0,1,\"Smoke\",\"Input Group\",2,1", "150,1,2,\"Fire\",\"Input Group State\",2"},
               true,
               {"Unable to create \"Input Group\" here", "Unable to create \"Input Group State\" here"}},
        BadSet{"ABeginInside", {"150,0,0,\"A\",\"C & E Block\"", "150,BEGIN,1", "150,1,1,\"x\",\"Input Group\",2,1"},
               true, {"EOF before \"END\" found - set not read", "Unable to create \"Input Group\" here"}},
        // A line that looks like a boundary but is none by the rule that found the set whole
        // is refused, not taken for the end of the set.
        BadSet{"ALowerCaseEndInside",
               {"150,0,0,\"A\",\"C & E Block\"", "150,end,1", "150,1,1,\"x\",\"Input Group\",2,1"},
               true,
               {"Unexpected line in record set \"end\""}},
        BadSet{"ABeginWithoutPanelInside",
               {"150,0,0,\"A\",\"C & E Block\"", "150,BEGIN", "150,1,1,\"x\",\"Input Group\",2,1"},
               true,
               {"Unexpected line in record set \"BEGIN\""}},
        BadSet{"ADepthThatIsNoNumber", {"150,0,x,\"A\",\"C & E Block\""}, true, {"Missing or illegal value \"x\""}},
        BadSet{"AnotherRecord", {"151,0,0,\"A\",\"C & E Block\""}, true, {"Incorrect record type \"151\""}},
        BadSet{"AnInputKindWithoutList",
               {"150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"x\",\"Input Group\",5,1"},
               true,
               {"Missing or illegal value \"5\" in line 3"}},
        BadSet{"AnInputKindOfAnOutputOnly",
               {"150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"x\",\"Input Group\",1,1"},
               true,
               {"Missing or illegal value \"1\" in line 3"}},
        // A kind that names no list is refused with no number to name as well.
        BadSet{"AnInputKindWithoutListOrNumber",
               {"150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"x\",\"Input Group\",-1"},
               true,
               {"Missing or illegal value \"-1\" in line 3"}},
        BadSet{"AnOutputKindWithoutListOrNumber",
               {"150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"x\",\"Input Group\",2,1",
                "150,2,2,\"Fire\",\"Input Group State\",2", "150,3,3,\"o\",\"Output Object\",8"},
               true,
               {"Missing or illegal value \"8\" in line 5"}}),
    [](const ::testing::TestParamInfo<BadSet> &pInfo) { return std::string(pInfo.param.name); });

TEST_F(CETreeRecord, AnEmptySetEmptiesTheTreeAndAStateFollowsItsGroupsTriggerMode)
{
    Branch(Input(0), 2, 1, Output(0));
    EXPECT_EQ(Import(site.get(), {}), QStringList());
    EXPECT_EQ(tree->TreeChildCount(), 0);

    // Group 3 is panel 7's only: the line read by panel 1 names it.
    static_cast<tInputGroup *>(Input(2))->SetIGStyle(igs_AND);
    ASSERT_EQ(Input(2)->Name(), QStringLiteral("Plant interlock"));
    EXPECT_EQ(Import(site.get(), {"150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"Plant interlock\",\"Input Group\",2,3",
                                  "150,2,2,\"y\",\"Input Group State\",1", "150,3,1,\"z\",\"Input Group\",2,99"}),
              QStringList{"Item not found \"99\""});
    auto *state = static_cast<tCEInputGroupState *>(tree->TreeChild(0)->TreeChild(0)->TreeChild(0));
    EXPECT_EQ(state->StateOfStyle(igs_AND)->ValueAsInt(), 1);
    EXPECT_EQ(state->StateOfStyle(igs_Classic)->ValueAsInt(), 2) << "the Classic state stays as made";
    auto *unknown = static_cast<tCETreeInputGroup *>(tree->TreeChild(0)->TreeChild(1));
    EXPECT_EQ(unknown->CurrentObject(), nullptr) << "an ID that no group has leaves the reference empty";
    EXPECT_EQ(unknown->Index(), "2") << "sibling indexes renumbered from 1";
}

// A line that names an ID no object of its list has keeps its node without the object, and
// says so; the tree's export refuses that node (its line would read back as naming no kind)
// and a node that names an object no panel holds (no node's share set carries it), since the
// tree read back would lose them.
TEST_F(CETreeRecord, AnIDThatNamesNoObjectIsAnEntryAtTheImportAndAnObjectOnNoPanelAtTheExport)
{
    tErrorList errors;
    site->ImportRecordSets({"150,BEGIN,1", "150,0,0,\"A\",\"C & E Block\"", "150,1,1,\"x\",\"Input Group\",2,99",
                            "150,END,1"},
                           &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"Item not found \"99\""});
    EXPECT_EQ(errors.GetError(0)->Severity(), es_Warning);
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 2);
    ASSERT_EQ(tree->TreeChildCount(), 1) << "the set stands";
    EXPECT_EQ(static_cast<tCETreeInputGroup *>(tree->TreeChild(0)->TreeChild(0))->CurrentObject(), nullptr);

    tBrelmGlobalObject *nowhere = Add(Inputs(), QStringLiteral("Nowhere"), 40, {});
    Branch(nowhere, 2, 1, Output(0));
    tErrorList exported;
    QStringList lines;
    ASSERT_TRUE(site->ExportRecordSet(br_CETree, Nodes()->GetNode(0), lines, &exported));
    EXPECT_EQ(ErrorTexts(&exported), (QStringList{"Object not found in A > <Unknown>",
                                                  "Object not used on any panel \"Nowhere\" in " +
                                                      tree->TreeChild(1)->TreeText() + " > Nowhere"}));
    EXPECT_EQ(exported.ErrorCount(), 2);
    nowhere->RegisterNode(Nodes()->GetNode(2));
    tree->TreeChild(0)->DeleteNode();
    tErrorList again;
    ASSERT_TRUE(site->ExportRecordSet(br_CETree, Nodes()->GetNode(0), lines, &again));
    EXPECT_EQ(ErrorTexts(&again), QStringList());
}

// A node's children of one kind are numbered 1 to 9999 in the document: a set with more is
// refused at the first one beyond, once, and the tree stays as it was.
TEST_F(CETreeRecord, MoreSiblingsOfAKindThanTheDocumentCanNumberRefuseTheSet)
{
    Branch(Input(0), 2, 1, Output(0));
    const QStringList before = Record150();
    QStringList body;
    for (int i = 0; i < 10001; ++i)
        body.append(QStringLiteral("150,%1,0,\"B\",\"C & E Block\"").arg(i));
    EXPECT_EQ(Import(site.get(), body), QStringList{"Unable to create \"C & E Block\" here - more than 9999"});
    EXPECT_EQ(Record150(), before);
    body.removeLast();
    body.removeLast();
    EXPECT_EQ(Import(site.get(), body), QStringList()) << "9999 of them are read";
    EXPECT_EQ(tree->TreeChildCount(), 9999);
}

TEST_F(CETreeRecord, ARunOfSetsGivesEveryNodeTheLinesOfItsOwnSetsAndWhatItKeptGoesWithAChange)
{
    BuildSampleTree();
    // Objects valid on some nodes only, so that the nodes' share sets differ.
    tBrelmGlobalObject *north = Add(sequences, QStringLiteral("North"), 9, {1, 3});
    Add(sequences, QStringLiteral("South"), 10, {2});
    // A branch that the tree's check reports.
    tCETreeInputGroup *unfinished = InputNode(Block(), Input(3));
    // A branch of a group on some nodes only, whose walk reports an action without sequence:
    // the nodes' causes sets differ in a line and an entry.
    tBrelmGlobalObject *east = Add(Inputs(), QStringLiteral("East"), 20, {1, 3});
    ActionNode(StateNode(InputNode(Block(), east), 1), nullptr);
    const QString eastLine = QStringLiteral("30,%1,").arg(east->IDValue() + east->ClassIDOffset());
    // The tree, causes, share and configuration sets of several lists (the zones' shares as
    // part of the zone record), node by node as a send of every node writes them, each with
    // its entries.
    const auto sets = [&] {
        QStringList all;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            for (const int record : {br_CETree, br_Causes, br_SequenceShares, br_InputGroupShares,
                                     br_OutputGroupShares, br_PanelZones, br_InputGroups, br_OutputGroups,
                                     br_SuperGroups, br_InputSuperGroups}) {
                QStringList set;
                tErrorList errors;
                EXPECT_TRUE(site->ExportRecordSet(record, Nodes()->GetNode(i), set, &errors));
                all += set + ErrorTexts(&errors);
            }
        return all;
    };
    const auto inRun = [&] {
        const tRecordExportRun run(site.get());
        const QStringList first = sets();
        EXPECT_EQ(sets(), first) << "the run's kept lines serve a second pass alike";
        return first;
    };
    const QStringList apart = sets();
    ASSERT_TRUE(apart.contains("152,9,\"North\",0,3,12"));
    ASSERT_EQ(apart.filter(QRegularExpression("^No Input State found in ")).size(), Nodes()->NodeCount());
    ASSERT_EQ(apart.count("Sequence not defined"), 2);
    ASSERT_EQ(std::count_if(apart.cbegin(), apart.cend(), [&](const QString &pLine) { return pLine.startsWith(eastLine); }),
              2);
    EXPECT_EQ(inRun(), apart);

    // What the last run kept goes with the change: the next one writes the site as it is now.
    north->SetName(QStringLiteral("Far north"));
    north->UnregisterNode(Nodes()->GetNode(3));
    tree->TreeChild(0)->SetTreeText(QStringLiteral("Fire"));
    StateNode(unfinished, 1);
    auto *output = static_cast<tOutputGroup *>(Output(0));
    output->Silenceable()->SetValueAsBool(!output->Silenceable()->ValueAsBool());
    const QStringList changed = sets();
    ASSERT_EQ(changed.filter(QRegularExpression("^No Input State found in ")).size(), 0);
    ASSERT_TRUE(changed.contains("152,9,\"Far north\",0,3"));
    ASSERT_TRUE(changed.contains("150,0,0,\"Fire\",\"C & E Block\""));
    EXPECT_EQ(inRun(), changed);
}

// A set read after the tree that names anew an object a node names (as a node's share set names
// the output group that its configurations made as "<Unknown>" before): the node's saved text
// is the name it shows, as the object's list shows it (a zone's with its number). A set that
// is not read leaves the node's text as it was, whatever that was.
TEST_F(CETreeRecord, ANodeSavesTheNameThatALaterSetGivesItsObject)
{
    const struct {
        tBrelmRecord Record;
        tLoopFieldPointerTypeEnum Kind;
        tBrelmGlobalObject *Object;
        const char *Saved;
    } cases[] = {
        {br_OutputGroupShares, lf_Output, Output(0), "Renamed"},
        {br_PanelZones, lf_Zone, site->ZoneList()->GetGlobalObject(1), "2 - Renamed"},
    };
    const auto import = [this](const QStringList &pLines) {
        tErrorList errors;
        site->ImportRecordSets(pLines, &errors, nullptr);
        return ErrorTexts(&errors);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Saved);
        tCETreeOutputObject *output = OutputNode(ActionNode(StateNode(InputNode(Block(), Input(0)), 2), Sequence(1)),
                                                 c.Kind, c.Object);
        // A text an older document may hold.
        output->StoredTreeText()->SetValue(QStringLiteral("As stored"));
        QStringList set;
        ASSERT_TRUE(site->ExportRecordSet(c.Record, Nodes()->GetNode(0), set, nullptr));
        const QString name = c.Object->Name();
        const QString named = QLatin1Char('"') + name + QLatin1Char('"');
        ASSERT_EQ(set.filter(named).size(), 1) << set.join('\n').toStdString();
        set.replaceInStrings(named, QStringLiteral("\"Renamed\""));

        QStringList refused = set;
        refused.insert(refused.size() - 1, QString::number(c.Record) + QStringLiteral(",x"));
        EXPECT_TRUE(import(refused).contains(QStringLiteral("Errors found - set not read")));
        EXPECT_EQ(c.Object->Name(), name);
        EXPECT_EQ(output->StoredTreeText()->Value(), QStringLiteral("As stored"));

        EXPECT_EQ(import(set), QStringList());
        EXPECT_EQ(output->TreeText(), QStringLiteral("Renamed"));
        EXPECT_EQ(output->StoredTreeText()->Value(), QString::fromLatin1(c.Saved));
    }
}

} // namespace
