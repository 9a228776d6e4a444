// The action list's look-ups by value and by name, the editor style of an action, and which
// actions the steps of a sequence offer.
#include "DefinitionsFixture.h"
#include "common/TestSupport.h"

namespace {

// --- actions

class Actions : public ::testing::Test {
protected:
    // The cast gives null if the list ever creates rows of another type.
    tAction *AddAction(int pValue, const QString &pName)
    {
        return dynamic_cast<tAction *>(AddRow(cfg->ActionList(), pValue, pName));
    }
    tKovPtr<tSkelt4PgmCfg> cfg = NewRoot<tSkelt4PgmCfg>();
};

TEST_F(Actions, ActionByValueOrByName)
{
    tAction *delay = AddAction(4, QStringLiteral("Delay"));
    tAction *twelve = AddAction(12, QStringLiteral("Group Action"));
    // The name of this action is the value of the next one, which shows which of the two look-ups
    // comes first.
    tAction *named = AddAction(30, QStringLiteral("7"));
    AddAction(7, QStringLiteral("Play Pattern"));
    const tActionList *list = cfg->ActionList();
    EXPECT_EQ(list->ActionWithValue(12), twelve);
    EXPECT_EQ(list->ActionWithValue(5), nullptr);
    EXPECT_EQ(twelve->OwnerAsActionList(), list);

    // Names are tried first and without regard to case, so "7" finds the action with value 30.
    // "12" is nobody's name and is taken as a value. "4x" finds nothing, so a number must fill the
    // whole text.
    const struct {
        const char *Text;
        tAction *Expected;
    } cases[] = {
        {"delay", delay},   {"Delay", delay}, {"12", twelve},  {"7", named}, {"70000", nullptr},
        {"-4", nullptr},     {"4x", nullptr},  {"", nullptr},   {"65001", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list->ActionWithValue(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

TEST_F(Actions, EditorStyleIsTakenModulo128)
{
    tAction *action = AddAction(1, QStringLiteral("Set Tone"));
    action->EditorStyle()->SetValueAsOGSeqStyle(131);
    // 131 modulo 128 is 3, the value of og_Map.
    EXPECT_EQ(action->EditorStyle()->ValueAsOGSeqStyle(), og_Map);
    action->EditorStyle()->SetValueAsOGSeqStyle(og_Group_Action);
    EXPECT_EQ(action->EditorStyle()->Value(), QStringLiteral("og_Group_Action"));
}

TEST(SequenceSteps, OfferTheActionsOfTheSequencesOwnStyle)
{
    // Collects the offered styles in enumeration order, so the expected lists below must be in
    // that order too.
    const auto offered = [](tOGSeqEditorStyle pSequenceStyle) {
        std::vector<tOGSeqEditorStyle> styles;
        for (int style = og_None; style <= og_Group_Action; ++style)
            if (ActionStyleOffered(tOGSeqEditorStyle(style), pSequenceStyle))
                styles.push_back(tOGSeqEditorStyle(style));
        return styles;
    };
    using tStyles = std::vector<tOGSeqEditorStyle>;
    EXPECT_EQ(offered(og_Output_Group), (tStyles{og_None, og_Output_Group, og_Sounder_Pattern}));
    EXPECT_EQ(offered(og_Supergroup), (tStyles{og_None, og_Supergroup}));
    EXPECT_EQ(offered(og_Group_Action), (tStyles{og_None, og_Group_Action}));
    // A trigger sequence is never made by hand, so its actions are only ever imported.
    EXPECT_FALSE(SequenceStyleOffered(og_Trigger));
    // Each true adds one. The total makes a change to the set of offered sequence styles show up
    // here.
    int sequenceStyles = 0;
    for (int style = og_None; style <= og_Group_Action; ++style)
        sequenceStyles += SequenceStyleOffered(tOGSeqEditorStyle(style));
    EXPECT_EQ(sequenceStyles, 7);
}

} // namespace
