// Pulse patterns: the pattern a site starts with, record 60 with its repeat point, the
// step rows of the editor frame that the user clicks through off, on and repeat point.
// The fixture site's patterns:
//   0 "Default" ID 1 on every node, all steps off
//   1 "Slow pulse" ID 2, steps 1 and 2 on, plays all eight
//   2 "Short beat" ID 3, steps 1 and 3 on, repeats at step 4
#include "CausesFixture.h"

#include "Causes/PulsePatterns.h"

namespace {

class PulsePatterns : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        patterns = site->PulsePatterns();
        undo.Clear();
    }
    tPulsePattern *Pattern(int i) const { return patterns->GetPulsePattern(i); }
    // The images the eight steps show, as one text.
    static QString Images(const tPulsePattern *pPattern)
    {
        QString images;
        for (int s = 1; s <= tPulsePattern::cSteps; ++s)
            images += QString::number(pPattern->StepImage(s));
        return images;
    }
    // The config line of a pattern.
    static QString Line(const tPulsePattern *pPattern)
    {
        QStringList lines;
        pPattern->ExportConfigFile(nullptr, lines);
        return lines.value(0);
    }

    tPulsePatternList *patterns = nullptr;
};

TEST_F(PulsePatterns, ANewSiteStartsWithTheDefaultPatternOnItsNodeAndALaterNodeGetsIt)
{
    site->New();
    patterns = site->PulsePatterns();
    ASSERT_EQ(patterns->Count(), 1);
    EXPECT_EQ(Pattern(0)->Name(), "Default");
    EXPECT_EQ(Pattern(0)->IDValue(), 1);
    EXPECT_EQ(Line(Pattern(0)), "60,1,0,0,0,0,0,0,0,0");
    site->NodeList()->CreateNode(5, Nodes()->GetNode(0)->NodalType());
    for (int i = 0; i < Nodes()->NodeCount(); ++i)
        EXPECT_TRUE(Pattern(0)->ValidOnPanel(Nodes()->GetNode(i))) << i;
}

struct ConfigCase {
    const char *pattern;
    int cycle;
    const char *line;
};

void PrintTo(const ConfigCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.line;
}

class PatternLines : public PulsePatterns, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(PatternLines, WriteTheStepsUpToTheRepeatPointAndReadBack)
{
    const ConfigCase &c = GetParam();
    tPulsePattern *pattern = Pattern(0);
    pattern->Pattern()->SetValue(QString::fromLatin1(c.pattern));
    pattern->CycleIndex()->SetValueAsInt(c.cycle);
    EXPECT_EQ(Line(pattern), c.line);

    // Read back over every step on and another repeat point: steps after the repeat point
    // keep theirs.
    tPulsePattern *other = pattern;
    other->Pattern()->SetValue(QStringLiteral("1-8"));
    other->CycleIndex()->SetValueAsInt(6);
    tErrorList errors;
    CausesFixture::ImportConfigLine(other, QString::fromLatin1(c.line), &errors);
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(Line(other), c.line);
    EXPECT_EQ(other->CycleIndexValue(), c.cycle == 9 ? 0 : c.cycle);
    for (int s = std::max(c.cycle, 1); c.cycle > 0 && s <= 8; ++s)
        EXPECT_TRUE(other->GetPulseState(s)) << s;
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternLines,
                         ::testing::Values(ConfigCase{"", 0, "60,1,0,0,0,0,0,0,0,0"},
                                           ConfigCase{"1,3", 4, "60,1,1,0,1,255"},
                                           ConfigCase{"2-8", 1, "60,1,255"},
                                           ConfigCase{"1,8", 0, "60,1,1,0,0,0,0,0,0,1"},
                                           ConfigCase{"1-2", 8, "60,1,1,1,0,0,0,0,0,255"}));

TEST_F(PulsePatterns, BadStepValuesAreListedAndReadAsOff)
{
    tPulsePattern *pattern = Pattern(1);
    tInfiniteStringList fields;
    SplitRecordLine(QStringLiteral("60,2,1,7,x,1,0,0,0,0"), fields);
    tErrorList errors;
    int index = 4;
    pattern->ImportFile({}, index, nullptr, fields, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Syntax Error", "Syntax Error"}));
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 4);
    EXPECT_EQ(errors.GetError(0)->ErrorPos(), 3);
    EXPECT_EQ(errors.GetError(1)->ErrorPos(), 4);
    EXPECT_EQ(Line(pattern), "60,2,1,0,0,1,0,0,0,0");
}

TEST_F(PulsePatterns, StepRowsOfTheEditorFrameFollowClicksAndUndo)
{
    TFrameGlobalObjectEditor frame;
    patterns->SetEditorFrame(&frame);
    patterns->SetActiveChildObject(Pattern(2));
    TKovVariableEditorList *rows = frame.KovVariableEditorListProperties();
    // The step rows follow the rows the list holds already.
    const int first = rows->Count() - 8;
    ASSERT_GE(first, 0);
    EXPECT_EQ(rows->GetEditor(first + 3)->LabelText(), "Interval 4   (0.25 secs)");
    auto shown = [rows, first] {
        QString images;
        for (int i = first; i < rows->Count(); ++i)
            images += rows->GetEditor(i)->Text();
        return images;
    };
    auto click = [rows, first](int pStep) {
        TKovVariableEditor *row = rows->GetEditor(first + pStep - 1);
        row->OnChange()(row);
    };
    EXPECT_EQ(shown(), "10153333");

    click(2); // off: on
    EXPECT_EQ(shown(), "11153333");
    click(2); // on: the repeat point, the old one remembered
    EXPECT_EQ(shown(), "15333333");
    EXPECT_EQ(Line(Pattern(2)), "60,3,1,255");
    click(2); // the repeat point clicked last: off, and the old repeat point is back
    EXPECT_EQ(shown(), "10153333");
    click(3); // on: the repeat point
    click(1); // on: the repeat point, so step 3 is not played
    EXPECT_EQ(shown(), "53333333");
    click(1); // clicked last: off, and the repeat point it replaced is back
    EXPECT_EQ(shown(), "00533333");
    click(5); // not played: nothing, but it is the step clicked last now
    EXPECT_EQ(shown(), "00533333");
    click(3); // a repeat point not clicked last gives way to all eight steps
    EXPECT_EQ(shown(), "00000000");

    // Each click is one undo step.
    click(4);
    EXPECT_EQ(shown(), "00010000");
    undo.Undo();
    EXPECT_EQ(shown(), "00000000");

    // Another pattern takes the rows; they are given back when the frame goes.
    patterns->SetActiveChildObject(Pattern(1));
    ASSERT_EQ(rows->Count(), first + 8);
    EXPECT_EQ(shown(), "11000000");
    patterns->SetEditorFrame(nullptr);
    EXPECT_LE(rows->Count(), first);
}

} // namespace
