// Action sequences: the three locked defaults, record 40 with its parameter columns and the
// style a read sequence takes, the steps grid of the sequence editor frame.
// The fixture site's sequences (stored ID, after the defaults 0 .. 2):
//   3 "Evacuate all" output groups, eight lines, pattern 1 in line 2, on every node
//   4 "Pulse east" pattern 3 then stop, nodes 7 and 12
//   5 "Supergroup alert", 6 "Night mode", 7 "Isolate inputs", 8 "Isolate zone",
//   9 "Engineer access", 10 "Voice message" (group action 4), 11 "Alert tone" (group action 9)
#include "CausesFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/GroupActions.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Zones.h"
#include "Causes/Sequences.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/EnumMap.h"

#include <QListWidget>

namespace {

// One unused place of record 40: delay, action and parameter, all zero.
const QString cNoLine = QStringLiteral(",0,0,0");

// Loads the fixture site for each test and offers the sequences by index, by name or as the record
// they write. Comparing whole records checks ID, priority and all eight places at once.
class Sequences : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        sequences = site->Sequences();
        undo.Clear();
    }
    tSequence *Sequence(int i) const { return sequences->GetSequence(i); }
    // Sorting changes the indexes, so tests that mean a certain sequence look it up by name.
    tSequence *WithName(const char *pName) const
    {
        return static_cast<tSequence *>(sequences->ObjectWithName(QString::fromLatin1(pName)));
    }
    // Takes the first exported line; value(0) gives an empty string instead of failing when
    // nothing was written.
    static QString Line(const tSequence *pSequence)
    {
        QStringList lines;
        pSequence->ExportConfigFile(nullptr, lines);
        return lines.value(0);
    }
    // Fills a record up to its eight places. Lines("40,0,255,0,20,0", 7) has one used place and
    // seven empty ones, which makes 3 + 8 * 3 = 27 fields.
    static QString Lines(const QString &pStart, int pEmptyPlaces) { return pStart + cNoLine.repeated(pEmptyPlaces); }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < sequences->Count(); ++i)
            names.append(Sequence(i)->Name());
        return names;
    }

    tSequenceList *sequences = nullptr;
};

TEST_F(Sequences, ANewSiteHasTheThreeLockedDefaultsOnEveryNodeAndALaterNodeGetsThem)
{
    site->New();
    // Fetched again after New(), so that nothing below relies on the list taken in SetUp.
    sequences = site->Sequences();
    ASSERT_EQ(sequences->Count(), 3);
    EXPECT_EQ(Names(), (QStringList{"SEQ_0", "SEQ_1", "SEQ_2"}));
    EXPECT_EQ(sequences->ActiveSequence(), Sequence(0));
    // The action values of the defaults are the panels' own: the action list names only 10.
    EXPECT_EQ(Line(Sequence(0)), Lines("40,0,255,0,20,0", 7));
    EXPECT_EQ(Line(Sequence(1)), Lines("40,1,240,0,10,0", 7));
    EXPECT_EQ(Line(Sequence(2)), Lines("40,2,240,0,40,0", 7));
    EXPECT_EQ(Sequence(0)->GetSequenceLine(0)->ActionName(), QString());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Sequence(i)->Editable()) << i;
        EXPECT_FALSE(Sequence(i)->CanBeDisabled()) << i;
    }
    // The node is made after the defaults, so this shows that they are extended to it and not just
    // set up for the first nodes.
    site->NodeList()->CreateNode(5, Nodes()->GetNode(0)->NodalType());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Sequence(i)->NodesWhereUsed()->UsedByNode(5)) << i;
}

TEST_F(Sequences, TheDefaultsStayLockedByIdentityWhenSortedSavedAndRead)
{
    // The frame is a local of this test, so it must be detached before the end; that happens
    // below, ahead of saving and loading.
    TFrameSequenceEditor frame;
    sequences->SetEditorFrame(&frame);
    TKovGeneralGrid *grid = frame.KovGeneralGridGlobal();
    // Kept to show after the sort that the same object is on top, not merely one with the same
    // name.
    tSequence *seq0 = Sequence(0);
    // By name "Alert tone" would come first, by ID the defaults do anyway; both keep them on top.
    grid->OnFixedCellClick()(grid, 1, 0);
    EXPECT_EQ(Names().mid(0, 4), (QStringList{"SEQ_0", "SEQ_1", "SEQ_2", "Alert tone"}));
    EXPECT_FALSE(Sequence(0)->Editable());
    EXPECT_TRUE(Sequence(3)->Editable());
    EXPECT_EQ(Sequence(0), seq0);
    // Row 1 is the first default. Row 4 is Sequence(3), the first one below the three defaults,
    // and its name can be edited.
    for (int col : {0, 1, 2, 3})
        EXPECT_FALSE(grid->CellEnabled(col, 1)) << col;
    EXPECT_TRUE(grid->CellEnabled(1, 4));

    // A panel cell of a default cannot be toggled; a title click leaves the defaults alone.
    bool select = true;
    // Column 3 is the column of the first node and row 2 is Sequence(1), so this is a click on a
    // panel cell of a default.
    grid->OnSelectCell()(grid, 3, 2, select);
    EXPECT_TRUE(Sequence(1)->ValidOnPanel(Nodes()->GetNode(0)));
    grid->OnFixedCellClick()(grid, 3, 0);
    EXPECT_TRUE(Sequence(3)->ValidOnPanel(Nodes()->GetNode(0))) << "the first sequence that can change tells";
    // The second click goes the other way: the first switched Sequence(3) on for this node, this
    // one switches it off, and Sequence(1) stays on both times.
    grid->OnFixedCellClick()(grid, 3, 0);
    EXPECT_FALSE(Sequence(3)->ValidOnPanel(Nodes()->GetNode(0)));
    EXPECT_TRUE(Sequence(1)->ValidOnPanel(Nodes()->GetNode(0)));

    sequences->SetEditorFrame(nullptr);
    const QString file = folder.filePath(QStringLiteral("Sorted.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    ASSERT_TRUE(site->Load(file));
    // Load may replace the list, so it is fetched again before the names are compared.
    sequences = site->Sequences();
    EXPECT_EQ(Names().mid(0, 4), (QStringList{"SEQ_0", "SEQ_1", "SEQ_2", "Alert tone"}));
    // The defaults must be recognised again from the file, which was written in the order sorted
    // by name.
    for (int i = 0; i < sequences->Count(); ++i)
        EXPECT_EQ(Sequence(i)->Editable(), i >= 3) << i;
}

TEST_F(Sequences, TheFixtureWritesEveryPlaceAndParameter)
{
    // After ID 3 and priority 250 come eight places of three fields, so nothing is filled up. The
    // second place, 0,7,1, is no delay, action 7 and the pattern with ID 1.
    EXPECT_EQ(Line(WithName("Evacuate all")), "40,3,250,0,1,0,0,7,1,5,4,0,0,5,0,30,2,0,0,9,0,0,13,0,10,14,0");
    EXPECT_EQ(Line(WithName("Pulse east")), Lines("40,4,240,0,7,3,120,16,0", 6));
    EXPECT_EQ(Line(WithName("Voice message")), Lines("40,10,230,0,12,4,600,4,0", 6));
    // AddObject gives the index of the new sequence. It starts with priority 240 and no lines, so
    // all eight places are empty.
    tSequence *empty = sequences->GetSequence(sequences->AddObject(QStringLiteral("Empty"), true));
    EXPECT_EQ(Line(empty), Lines("40," + QString::number(empty->IDValue()) + ",240", 8));
    // A parameter the action does not take is not written, nor one not chosen.
    tSequenceLine *line = WithName("Night mode")->GetSequenceLine(0);
    // The line has action 6, which takes no pattern. The pattern is set on the line all the same,
    // and the parameter column must still be 0.
    line->PulsePattern()->SetGlobalObject(site->PulsePatterns()->GetGlobalObject(1));
    EXPECT_EQ(line->EffectsColumns(), ",0,6,0");
    // Here the action does take a parameter but none is chosen: 12,4 becomes 12,0, and the second
    // place is untouched.
    WithName("Voice message")->GetSequenceLine(0)->GroupAction()->SetGlobalObject(nullptr);
    EXPECT_EQ(Line(WithName("Voice message")), Lines("40,10,230,0,12,0,600,4,0", 6));
}

// One record to read, the number of lines kept from it, the style it leads to and the record
// expected back.
struct ReadCase {
    const char *line;
    int lines;
    tOGSeqEditorStyle style;
    const char *written; // the line written back, without its empty places
};

// GoogleTest calls this to name the parameter in its output; the record says more than the bytes
// of the struct.
void PrintTo(const ReadCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.line;
}

class SequenceLines : public Sequences, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SequenceLines, ReadTheirPlacesAndTakeTheStyleOfTheFirstActionOnAnObject)
{
    const ReadCase &c = GetParam();
    tSequence *sequence = WithName("Isolate zone");
    // No case expects the zone style, so a style that reading left alone would show up as a
    // failure.
    sequence->SetStyle(og_Zone);
    tErrorList errors;
    CausesFixture::ImportConfigLine(sequence, QString::fromLatin1(c.line), &errors);
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(sequence->LineCount(), c.lines);
    EXPECT_EQ(sequence->Style(), c.style);
    // Line count and style are checked straight after the import, but the record is written back
    // after the after-load actions have run.
    site->ExecuteAfterLoadActions();
    // A case with two lines gets 8 - 2 = 6 empty places. The std::min keeps the count from going
    // below zero should a sequence hold more than eight lines.
    EXPECT_EQ(Line(sequence), Lines(QString::fromLatin1(c.written), 8 - std::min(c.lines, 8)));
}

// The style comes from the first action that needs an object. In the third case action 14 needs
// none, so 6 decides for the mode; in the fifth, action 12 comes first and the other kinds after
// it change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceLines,
    ::testing::Values(
        // No action on an object: output groups. A value the action list lacks has no parameter.
        ReadCase{"40,8,100", 0, og_Output_Group, "40,8,100"},
        ReadCase{"40,8,100,0,4,0,5,99,7", 2, og_Output_Group, "40,8,100,0,4,0,5,99,0"},
        // The mode counts like every other object kind.
        ReadCase{"40,8,100,0,14,0,0,6,0,0,10,0", 3, og_Mode, "40,8,100,0,14,0,0,6,0,0,10,0"},
        ReadCase{"40,8,100,0,7,2,0,11,0", 2, og_Access_Level, "40,8,100,0,7,2,0,11,0"},
        ReadCase{"40,8,1,1,12,4,2,3,0,3,1,0,4,2,0,5,8,0,6,10,0,7,11,0,8,6,0", 8, og_Group_Action,
                 "40,8,1,1,12,4,2,3,0,3,1,0,4,2,0,5,8,0,6,10,0,7,11,0,8,6,0"},
        // Record 40 has eight places: what lies beyond them is not kept.
        ReadCase{"40,8,1,1,4,0,2,4,0,3,4,0,4,4,0,5,4,0,6,4,0,7,4,0,8,4,0,9,4,0", 8, og_Output_Group,
                 "40,8,1,1,4,0,2,4,0,3,4,0,4,4,0,5,4,0,6,4,0,7,4,0,8,4,0"}));

TEST_F(Sequences, AShortLineIsASyntaxErrorAndAnUnknownParameterIsMadeOnTheNode)
{
    tSequence *sequence = WithName("Pulse east");
    tErrorList errors;
    // The record ends after the ID, so there is no priority to read. The error must leave the
    // sequence as it was, which the written line proves.
    CausesFixture::ImportConfigLine(sequence, QStringLiteral("40,4"), &errors);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"Syntax Error"});
    EXPECT_EQ(Line(sequence), Lines("40,4,240,0,7,3,120,16,0", 6)) << "unchanged";

    tBrelmNode *node = Nodes()->GetNode(3);
    tInfiniteStringList fields;
    // Two places: action 7 with pattern 14 and action 12 with group action 16. The site has
    // neither ID yet.
    SplitRecordLine(QStringLiteral("40,4,240,0,7,14,0,12,16"), fields);
    int index = 0;
    sequence->ImportFile({}, index, node, fields, &errors, nullptr);
    site->ExecuteAfterLoadActions();
    const auto *pattern = static_cast<tBrelmGlobalObject *>(sequence->GetSequenceLine(0)->Parameter());
    // The pattern is dereferenced below, so the test stops here if none was made.
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->IDValue(), 14);
    EXPECT_EQ(pattern->Name(), "<UnKnown>");
    EXPECT_TRUE(pattern->ValidOnPanel(node));
    EXPECT_EQ(site->GroupActionList()->ObjectWithID(16)->Name(), "<UnKnown>");
    // The objects made for unknown IDs keep the numbers from the record, so writing it back loses
    // nothing.
    EXPECT_EQ(Line(sequence), Lines("40,4,240,0,7,14,0,12,16", 6));
}

TEST_F(Sequences, ASequenceActsOnObjectsOfItsStyle)
{
    const tSequence *zone = WithName("Isolate zone");
    const tSequence *evacuate = WithName("Evacuate all");
    // No object at all is accepted too; a given object must be of the kind the style names.
    EXPECT_TRUE(zone->ValidWithObject(nullptr));
    EXPECT_TRUE(zone->ValidWithObject(site->ZoneList()->GetGlobalObject(0)));
    EXPECT_FALSE(zone->ValidWithObject(site->ModeList()->GetGlobalObject(0)));
    EXPECT_TRUE(WithName("Night mode")->ValidWithObject(site->ModeList()->GetGlobalObject(0)));
    EXPECT_FALSE(evacuate->ValidWithObject(site->ZoneList()->GetGlobalObject(0)));
    EXPECT_TRUE(WithName("Voice message")->ValidWithObject(site->GroupActionList()->GetGlobalObject(0)));
    EXPECT_TRUE(WithName("Engineer access")->ValidWithObject(site->AccessLevelList()->GetGlobalObject(0)));
}

// Adds the editor frame to the fixture. The frame is attached after the site is loaded, and the
// tests then act through its grids and property rows and check both the cells and the sequence
// behind them.
class SequenceSteps : public Sequences {
protected:
    void SetUp() override
    {
        Sequences::SetUp();
        sequences->SetEditorFrame(&frame);
    }
    void TearDown() override
    {
        // Detached before the base class tears the site down, and before the frame, a member of
        // this class, is destroyed.
        sequences->SetEditorFrame(nullptr);
        Sequences::TearDown();
    }
    TKovGeneralGrid *Steps() const { return frame.KovGeneralGridSequenceSteps(); }
    // The four cells are line number, delay, action and parameter; row 0 holds the titles.
    QStringList Row(int pRow) const
    {
        QStringList cells;
        for (int col = 0; col < 4; ++col)
            cells.append(Steps()->Cell(col, pRow));
        return cells;
    }
    // Column 0, the line number, is left out. "110" means that delay and action can be edited but
    // the parameter cannot.
    QString Enabled(int pRow) const
    {
        QString flags;
        for (int col = 1; col < 4; ++col)
            flags += Steps()->CellEnabled(col, pRow) ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }
    // Read from the action editor's own list, which depends on the style of the active sequence.
    QStringList ActionChoices() const
    {
        QStringList names;
        const TStringList &items = frame.KovGridEditorAction()->ItemsList();
        for (int i = 0; i < items.Count(); ++i)
            names.append(items.Strings(i));
        return names;
    }
    // The property row labelled pLabel.
    TKovVariableEditor *PropertyRow(const QString &pLabel) const
    {
        TKovVariableEditorList *rows = frame.KovVariableEditorListProperties();
        for (int i = 0; i < rows->Count(); ++i)
            if (rows->GetEditor(i)->LabelText() == pLabel)
                return rows->GetEditor(i);
        return nullptr;
    }
    // Goes the way of a finished cell edit, so the grid's checks and the frame's handlers take
    // part.
    void Edit(int pCol, int pRow, const QString &pValue) { Steps()->DoCellEditChange(pCol, pRow, pValue); }
    // Selects the parameter cell of a step, so that the parameter editor then works on that row.
    // The handler takes the flag as a variable, hence the local.
    void SelectStep(int pRow)
    {
        bool select = true;
        Steps()->OnSelectCell()(Steps(), tSequence::sc_Parameter, pRow, select);
    }

    TFrameSequenceEditor frame;
};

TEST_F(SequenceSteps, ShowTheLinesOfTheActiveSequenceAndLockTheDefaults)
{
    EXPECT_EQ(Steps()->RowCount(), 2) << "a default has no row for a new line";
    EXPECT_EQ(Row(0).value(0), "Seq");
    // The action cell is empty because the action list has no name for the default's value 20.
    EXPECT_EQ(Row(1), (QStringList{"1", "0", "", ""}));
    EXPECT_EQ(Enabled(1), "000");
    EXPECT_FALSE(PropertyRow("Priority (255 = Highest)")->Enabled());

    sequences->SetActiveChildObject(WithName("Evacuate all"));
    // One title row and eight lines.
    EXPECT_EQ(Steps()->RowCount(), 9) << "eight lines fill the record: no row for another";
    EXPECT_EQ(Row(2), (QStringList{"2", "0", "Play Sounder Pattern", "Default"}));
    EXPECT_EQ(Enabled(1), "110");
    EXPECT_EQ(Enabled(2), "111");
    EXPECT_TRUE(PropertyRow("Priority (255 = Highest)")->Enabled());
    // Output-group sequences offer the actions without object, their own and the patterns.
    EXPECT_EQ(ActionChoices(),
              (QStringList{"No Action", "Activate Output Group", "Deactivate Output Group", "Delay", "Wait for Trigger",
                           "Play Sounder Pattern", "Start Timer", "Set Sounder Tone", "Silence Alarms", "Reset Panel",
                           "Stop Sequence"}));
}

TEST_F(SequenceSteps, EditingAStepAddsLinesAndTheParameterComesFromItsList)
{
    tSequence *sequence = WithName("Pulse east");
    sequences->SetActiveChildObject(sequence);
    // The titles, two lines and the row for a new line. Row 3 is that last one, blank but for its
    // number.
    ASSERT_EQ(Steps()->RowCount(), 4);
    EXPECT_EQ(Row(3), (QStringList{"3", "", "", ""}));
    EXPECT_EQ(Enabled(3), "110");
    Edit(tSequence::sc_Action, 3, QStringLiteral("Play Sounder Pattern"));
    EXPECT_EQ(sequence->LineCount(), 3);
    EXPECT_EQ(Row(3), (QStringList{"3", "0", "Play Sounder Pattern", "<Select>"}));
    EXPECT_EQ(Steps()->RowCount(), 5);
    Edit(tSequence::sc_Predelay, 3, QStringLiteral("45"));
    Edit(tSequence::sc_Predelay, 3, QStringLiteral("601")); // beyond the grid's range: kept
    EXPECT_EQ(Row(3).value(1), "45");

    SelectStep(3);
    {
        // The pattern is picked in the list first and then OK is pressed. The hook must be in
        // place before the editor's click opens the dialog.
        const ModalExec::TScopedHook hook(DialogAnswers::Press(
            "BitBtnOK", [](QDialog *) {
                QListWidget *choices = FormSelectGlobalObject().ListBoxIG();
                choices->setCurrentItem(choices->findItems(QStringLiteral("Slow pulse"), Qt::MatchExactly).value(0));
            }));
        frame.KovGridEditorParameter()->OnClick()(frame.KovGridEditorParameter());
    }
    EXPECT_EQ(Row(3).value(3), "Slow pulse");
    EXPECT_EQ(Line(sequence), Lines("40,4,240,0,7,3,120,16,0,45,7,2", 5));
    // Takes back the choice of the pattern alone; the delay 45 and the action 7 remain.
    undo.Undo();
    EXPECT_EQ(Line(sequence), Lines("40,4,240,0,7,3,120,16,0,45,7,0", 5));

    // Another action lets go of the pattern.
    Edit(tSequence::sc_Action, 1, QStringLiteral("Stop Sequence"));
    EXPECT_EQ(sequence->GetSequenceLine(0)->PulsePattern()->GlobalObject(), nullptr);
    // "Stop Sequence" takes no parameter, so the cell that held the pattern is locked again.
    EXPECT_EQ(Enabled(1), "110");
    // A text that is not in the action list is refused, and the cell shows the former action
    // again.
    Edit(tSequence::sc_Action, 1, QStringLiteral("no such action"));
    EXPECT_EQ(Row(1).value(2), "Stop Sequence");
}

TEST_F(SequenceSteps, PriorityAndStyleReachTheSelectedSequencesThatCanChange)
{
    TKovGeneralGrid *grid = frame.KovGeneralGridGlobal();
    tSequence *zone = WithName("Isolate zone");
    tSequence *inputs = WithName("Isolate inputs");
    // The row is the index plus one because row 0 holds the titles.
    const int zoneRow = sequences->IndexOf(zone) + 1;
    sequences->SetActiveChildObject(zone);
    // Besides the active "Isolate zone" two rows are selected: one that can take the copy and a
    // default that must refuse it.
    sequences->SelectRow(sequences->IndexOf(inputs) + 1);
    sequences->SelectRow(1); // a default
    sequences->MarkSelectionDifferences();
    // The two sequences act on different kinds, so the selected row gets "2" and the label of the
    // style turns red.
    EXPECT_EQ(grid->Cell(0, sequences->IndexOf(inputs) + 1), "2");
    TKovVariableEditor *style = PropertyRow("Acts On");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->LabelColor(), QColor(Qt::red));

    style->SetText(QStringLiteral("Mode"));
    style->OnChange()(style);
    EXPECT_EQ(zone->Style(), og_Mode);
    EXPECT_EQ(inputs->Style(), og_Mode);
    // The default was selected too but keeps its style, and further down its priority of 255.
    EXPECT_EQ(Sequence(0)->Style(), og_Output_Group);
    // The choices are made anew for the mode style: "Set Mode" comes in, the output group and
    // pattern actions go, and those without an object stay.
    EXPECT_EQ(ActionChoices(), (QStringList{"No Action", "Delay", "Wait for Trigger", "Set Mode", "Start Timer",
                                            "Set Sounder Tone", "Silence Alarms", "Reset Panel", "Stop Sequence"}));
    TKovVariableEditor *priority = PropertyRow("Priority (255 = Highest)");
    priority->SetText(QStringLiteral("17"));
    priority->OnChange()(priority);
    EXPECT_EQ(inputs->PriorityValue(), 17);
    EXPECT_EQ(Sequence(0)->PriorityValue(), 255);
    // The row of the active sequence shows "1", the mark without a difference.
    EXPECT_EQ(grid->Cell(0, zoneRow), "1");
}

} // namespace
