// Input and output groups: the defaults, record 14 with its operation per panel mode (written
// by mode ID and validity on the panel, read back into the operation for each mode), the
// output group's record 15. The site's modes are replaced by four, IDs 0 to 3, valid on
// every node but mode 2, which only the node at address 1 has.
#include "CausesFixture.h"

#include "Causes/Groups.h"
#include "Causes/ModeList.h"

namespace {

// Holds the two group lists in the site's own slots, so a test can drive one group directly
// through its config line or the whole list through the site's record sets.
class Groups : public SiteTest {
protected:
    // The base SetUp comes first because the lists are made with the site as parent. Both lists
    // are in their slots before the fixture loads, and the undo list is cleared last so that no
    // test starts with the steps of this preparation.
    void SetUp() override
    {
        SiteTest::SetUp();
        inputs = NewChild<tInputGroups>(QStringLiteral("Test Input Groups"), site.get());
        site->SetMember(sm_InputGroups, inputs);
        outputs = NewChild<tOutputGroups>(QStringLiteral("Test Output Groups"), site.get());
        site->SetMember(sm_OutputGroups, outputs);
        LoadFixture(true);
        modes = site->ModeList();
        CausesFixture::MakeFourModes(site.get());
        undo.Clear();
    }
    // Takes the ID as a position in the list, which holds only because the four modes stand in the
    // order of their IDs, 0 to 3.
    tBrelmGlobalObject *Mode(int pID) const { return modes->GetGlobalObject(pID); }
    // The ID is set to 4 by hand, so every record line of this group begins "14,4". The group is
    // valid on all four nodes, as its share line in the last test shows.
    tInputGroup *NewInput()
    {
        tInputGroup *group = inputs->GetInputGroup(inputs->AddObject(QStringLiteral("Hall"), true));
        group->ID()->SetValueAsInt(4);
        return group;
    }
    // Splitting at plain commas is enough because records 14 and 15 carry numbers only. If the
    // group writes no line, value(0) gives an empty string and the comparison fails without an
    // index out of range.
    static QStringList ConfigFields(const tBrelmGlobalObject *pGroup, const tBrelmNode *pPanel)
    {
        QStringList lines;
        pGroup->ExportConfigFile(pPanel, lines);
        return lines.value(0).split(',');
    }
    // Entries are added to pErrors, so a test that reuses its list must clear it between lines.
    static void Import(tBrelmGlobalObject *pGroup, const QString &pLine, tErrorList *pErrors)
    {
        CausesFixture::ImportConfigLine(pGroup, pLine, pErrors);
    }

    tBrelmGlobalArray *modes = nullptr;
    tInputGroups *inputs = nullptr;
    tOutputGroups *outputs = nullptr;
};

TEST_F(Groups, NewGroupsTakeTheirDefaultsAndAnOperationPerModeOfTheirPanels)
{
    // Fields 2 to 13 are four triples, one per mode ID, each 1,0,0 here because no override exists
    // yet.
    tInputGroup *input = NewInput();
    EXPECT_EQ(ConfigFields(input, Nodes()->GetNode(1)).join(','),
              "14,4,1,0,0,1,0,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0");
    input->FixModalOverrides();
    ASSERT_EQ(input->ModalOperations()->Count(), 4);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(input->ModalOperations()->GetInputGroupModalOperation(m)->PanelMode()->GlobalObject(), Mode(m));

    tOutputGroup *output = outputs->GetOutputGroup(outputs->AddObject(QStringLiteral("Sounders"), true));
    EXPECT_EQ(ConfigFields(output, Nodes()->GetNode(0)).join(','), "15,1,1,1,0");

    // Choosing Dependency_A fills in 30 and 5 as its times. SetOpMode then changes the first
    // number of the triple alone, whereas SetOperation also brings the data that goes with the
    // mode.
    tInputGroupModalOperation *operation = input->DefaultModalOperation();
    operation->SetOperation(opm_Dependency_A);
    EXPECT_EQ(operation->DetectorConfirmationTime(), 30);
    EXPECT_EQ(operation->AlarmResetTime(), 5);
    operation->SetOpMode(opm_Investigation);
    EXPECT_EQ(operation->ExportTriple(), "5,30,5") << "the op mode alone keeps the data";
}

TEST_F(Groups, TheOverrideOfAModeIsWrittenOnlyWhereTheModeIsValid)
{
    tInputGroup *input = NewInput();
    input->FixModalOverrides();
    // A triple is written as op mode, Data2, Data1, so these values give 5,60,3.
    tInputGroupModalOperation *override2 = input->ModalOperations()->GetInputGroupModalOperationForPanelMode(Mode(2));
    override2->SetOperation(opm_Investigation);
    override2->Data2()->SetValueAsInt(60);
    override2->Data1()->SetValueAsInt(3);
    override2->Silence()->SetValueAsBool(true);

    // Mode 2's triple starts at field 2 + 3 * 2 = 8, and its silence flag is field 25 + 2 = 27.
    // Address 3 lacks the mode, so the same fields carry the default triple and 0 there.
    const QStringList onAddress1 = ConfigFields(input, Nodes()->GetNode(0));
    EXPECT_EQ(onAddress1.mid(2, 12).join(','), "1,0,0,1,0,0,5,60,3,1,0,0");
    EXPECT_EQ(onAddress1.mid(25, 4).join(','), "0,0,1,0");
    const QStringList onAddress3 = ConfigFields(input, Nodes()->GetNode(1));
    EXPECT_EQ(onAddress3.mid(2, 12).join(','), "1,0,0,1,0,0,1,0,0,1,0,0");
    EXPECT_EQ(onAddress3.mid(25, 4).join(','), "0,0,0,0");

    // As a switch the group writes the default triple and no silence for every mode, although the
    // override still exists. Field 29 carries the style and turns to 1.
    input->SetIGStyle(igs_Switch);
    const QStringList asSwitch = ConfigFields(input, Nodes()->GetNode(0));
    EXPECT_EQ(asSwitch.mid(2, 12).join(','), "1,0,0,1,0,0,1,0,0,1,0,0");
    EXPECT_EQ(asSwitch.mid(25, 5).join(','), "0,0,0,0,1");
}

TEST_F(Groups, EachTripleOfRecord14GoesToTheOperationForTheModeOfItsID)
{
    tInputGroup *input = NewInput();
    // The operations name the modes in another order than their IDs.
    input->ModalOperations()->SetOperationCount(4);
    // Position 0 gets mode 3 and position 3 gets mode 0, so an import that matched triples by
    // position would fill the wrong operations.
    for (int i = 0; i < 4; ++i)
        input->ModalOperations()->GetInputGroupModalOperation(i)->PanelMode()->SetGlobalObject(Mode(3 - i));
    tErrorList errors;
    Import(input, "14,4,1,0,0,2,7,0,5,60,3,3,30,5,0,0,0,0,1,1,0,0,0,0,0,0,1,0,1,0,0", &errors);
    EXPECT_EQ(errors.Count(), 0);
    tInputGroupModalOperations *operations = input->ModalOperations();
    EXPECT_EQ(operations->Count(), 4);
    // Mode 0's triple is the default's: it follows the default.
    const char *triples[] = {"0,0,0", "2,7,0", "5,60,3", "3,30,5"};
    // These are fields 25 to 28 of the line, 0,1,0,1, again by mode ID.
    const char *silence[] = {"FALSE", "TRUE", "FALSE", "TRUE"};
    for (int m = 0; m < 4; ++m) {
        const tInputGroupModalOperation *operation = operations->GetInputGroupModalOperationForPanelMode(Mode(m));
        EXPECT_EQ(operation->ExportTriple(), triples[m]) << m;
        EXPECT_EQ(operation->Silence()->ValueAsBool() ? "TRUE" : "FALSE", QString(silence[m])) << m;
    }
    EXPECT_EQ(input->DefaultModalOperation()->ExportTriple(), "1,0,0");
    EXPECT_FALSE(input->AutoClearOnPanelReset()->ValueAsBool());
    EXPECT_TRUE(input->OutputDelaysApplyToMCPs()->ValueAsBool());
    // Written again for the node that has every mode: the same line.
    EXPECT_EQ(ConfigFields(input, Nodes()->GetNode(0)).join(','),
              "14,4,1,0,0,2,7,0,5,60,3,3,30,5,0,0,0,0,1,1,0,0,0,0,0,0,1,0,1,0,0");
}

TEST_F(Groups, ARecord14LikeTheDefaultLeavesNoOverrideAndBadFieldsAreListed)
{
    tInputGroup *input = NewInput();
    tErrorList errors;
    // All four triples are 4,0,5, so that becomes the default and nothing differs from it. An
    // operation that follows the default exports 0,0,0, which is why any left in the list must
    // read so.
    Import(input, "14,4,4,0,5,4,0,5,4,0,5,4,0,5,0,0,0,1,1,1,1,0,0,0,0,0,0,0,0,0,0", &errors);
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(input->DefaultModalOperation()->ExportTriple(), "4,0,5");
    // No operation is made for a mode that follows the default.
    EXPECT_LE(input->ModalOperations()->Count(), 4);
    for (int i = 0; i < input->ModalOperations()->Count(); ++i)
        EXPECT_EQ(input->ModalOperations()->GetExportLine(i), "0,0,0") << i;

    // The line stops after 21 of 31 fields, yet those present are still read. The x stands in mode
    // 0's op mode and the y in field 18, the flag for output delays, which ends up false.
    Import(input, "14,4,x,0,5,4,0,5,4,0,5,4,0,5,0,0,0,1,y,1,1", &errors);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Incomplete Record", "Syntax Error", "Syntax Error"}));
    EXPECT_EQ(input->DefaultModalOperation()->OpMode(), opm_2_Devices);
    EXPECT_FALSE(input->OutputDelaysApplyToMCPs()->ValueAsBool());

    // Numbers that name no op mode or trigger mode are listed the same way, and the rest of
    // the line is still read.
    errors.Clear();
    // The three entries come from op mode 9 in mode 0's triple, -1 in mode 2's and trigger mode 7
    // in field 29. The style stays classic, and field 18 after the bad 9 still sets its flag.
    Import(input, "14,4,9,0,5,4,0,5,-1,0,5,4,0,5,0,0,0,1,1,1,1,0,0,0,0,0,0,0,0,7,0", &errors);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Syntax Error", "Syntax Error", "Syntax Error"}));
    EXPECT_EQ(input->DefaultModalOperation()->OpMode(), opm_2_Devices);
    EXPECT_EQ(input->IGStyle(), igs_Classic);
    EXPECT_TRUE(input->OutputDelaysApplyToMCPs()->ValueAsBool());
}

TEST_F(Groups, Record15ReadsTheThreeFlagsAndNamesAWrongRecordType)
{
    tOutputGroup *output = outputs->GetOutputGroup(outputs->AddObject(QStringLiteral("Sounders"), true));
    tErrorList errors;
    Import(output, "15,1,0,0,1", &errors);
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(ConfigFields(output, Nodes()->GetNode(0)).join(','), "15,1,0,0,1");
    // The wrong type is listed but does not stop the read: the flags 1,0,0 replace 0,0,1.
    Import(output, "16,1,1,0,0", &errors);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"incorrect record type \"16\""});
    EXPECT_EQ(ConfigFields(output, Nodes()->GetNode(0)).join(','), "15,1,1,0,0");
}

TEST_F(Groups, TheGroupsTravelBetweenSitesInTheirRecordSets)
{
    tInputGroup *input = NewInput();
    input->FixModalOverrides();
    input->ModalOperations()->GetInputGroupModalOperationForPanelMode(Mode(1))->SetOperation(opm_Dependency_B);
    tOutputGroup *output = outputs->GetOutputGroup(outputs->AddObject(QStringLiteral("Sounders <g>"), true));
    output->SendToKESH()->SetValueAsBool(true);
    const tBrelmNode *node = Nodes()->GetNode(0);
    QStringList lines;
    // The share sets go before the configuration sets because they create the groups, with names
    // and panels, that the configuration lines then find by number.
    for (int record : {br_InputGroupShares, br_OutputGroupShares, br_InputGroups, br_OutputGroups}) {
        QStringList set;
        ASSERT_TRUE(site->ExportRecordSet(record, Nodes()->GetNode(0), set, nullptr));
        lines += set;
    }
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"17,BEGIN,1", "17,4,\"Hall\",0,1,3,7,12", "17,END,1"}));
    // The placeholder in the name is written as the group's ID, so "Sounders <g>" becomes
    // "Sounders 1". Entry 4 is the line after the BEGIN of the second set.
    EXPECT_EQ(lines.value(4), "18,1,\"Sounders 1\",0,1,3,7,12");

    // Emptying both lists means the groups compared below can come only from the lines.
    inputs->SetMax(-1);
    outputs->SetMax(-1);
    tErrorList errors;
    ASSERT_TRUE(site->ImportRecordSets(lines, &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    QStringList again;
    for (int record : {br_InputGroupShares, br_OutputGroupShares, br_InputGroups, br_OutputGroups}) {
        QStringList set;
        ASSERT_TRUE(site->ExportRecordSet(record, Nodes()->GetNode(0), set, nullptr));
        again += set;
    }
    // Comparing the full export covers the mode 1 override, the changed output flag, names and
    // panels at once.
    EXPECT_EQ(again, lines);
    (void)node;
}

} // namespace
