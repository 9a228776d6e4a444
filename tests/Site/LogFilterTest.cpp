// Log filter texts: tokens, the expression tree, the rows built from it, their verdict on log
// lines, every message of the language, and the rows saved and read back with their report.
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/LogFilter.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the log filter language layer by layer, each layer relying on the one before. The token
// and tree tests hand text straight to GetNextToken and tParseExpression and flatten the outcome
// to a short string, so that a table row can hold input and expectation side by side. The
// LogFilterRows tests start from a new report each, mostly let SetFilter parse the text and build
// rows, then look at those rows or ask Include for a verdict on a split line. Rows refer to each
// other as operands, so many checks compare row pointers and not only texts. The later tests
// follow the same rows through failed texts, undo, and writing and reading.
const QString cDefaultFilter = QStringLiteral("(Col[0]=17) and IsNumeric(Col[1])");

// The part of a log report that filters: a name before the filter keys, as in the report.
// Translated texts are marked, so that a test sees which messages went through Translate.
class tFilterReport : public tKovFileProperty {
public:
    tFilterReport() : tKovFileProperty(QStringLiteral("Log Report"))
    {
        NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
        // Filter is default-constructed first and gets its link to this report only here, after
        // the Name child exists; the saved lines keep the filter keys behind the name.
        Filter = tLogReportFilter(this);
    }
    // The "~" shows up in the evaluation messages such as "~Incomplete AND filter", while the
    // parse and build messages of SetFilter are expected without it.
    QString Translate(const QString &pVal) const override { return QStringLiteral("~") + pVal; }

    tLogReportFilter Filter;
};

tInfiniteStringList Fields(const QString &pLine)
{
    tInfiniteStringList fields;
    SplitListLine(pLine, fields, false);
    return fields;
}

// Runs the action and returns the text of the EKovError it raised. If nothing is raised the result
// is a text that equals no expected message, so one comparison checks both that an error came and
// which one. Other exception types pass through and fail the test.
QString Message(const std::function<void()> &pAction)
{
    try {
        pAction();
    } catch (const EKovError &e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

// ---------------------------------------------------------------------------------
// Tokens

QString TokenText(tLogTokenType pKind, const QString &pToken)
{
    // Names, operators and quotes get a prefix because their kind cannot be seen from the text
    // alone. Brackets stand bare, but only when kind and character agree; a "(" reported as a
    // closing parenthesis would show as "?".
    switch (pKind) {
    case ltt_Name: return QStringLiteral("n:") + pToken;
    case ltt_Operator: return QStringLiteral("o:") + pToken;
    case ltt_OpenParenthesis: return pToken == QLatin1String("(") ? pToken : QStringLiteral("?");
    case ltt_CloseParenthesis: return pToken == QLatin1String(")") ? pToken : QStringLiteral("?");
    case ltt_OpenBracket: return pToken == QLatin1String("[") ? pToken : QStringLiteral("?");
    case ltt_CloseBracket: return pToken == QLatin1String("]") ? pToken : QStringLiteral("?");
    case ltt_Quote: return QStringLiteral("q:") + pToken;
    default: return QStringLiteral("end:") + pToken;
    }
}

TEST(LogFilterTokens, SplitTextsIntoNamesOperatorsBracketsAndQuotes)
{
    // Touching operator characters form one token, so "a<=-b" gives the operator "<=-" and not
    // three. A comma is an operator too, and a quote is a token by itself even without a partner.
    const struct {
        const char *Text;
        const char *Tokens;
    } cases[] = {
        {"Col[2] = abc", "n:Col [ n:2 ] o:= n:abc"},
        {"(Col[0]=17) and IsNumeric(Col[1])", "( n:Col [ n:0 ] o:= n:17 ) n:and n:IsNumeric ( n:Col [ n:1 ] )"},
        {"a<=-b", "n:a o:<=- n:b"},
        {"a,b+c*d/e>f", "n:a o:, n:b o:+ n:c o:* n:d o:/ n:e o:> n:f"},
        {"  x.y_1  ", "n:x.y_1"},
        {"'a\"", "q:' n:a q:\""},
        {"a)b]", "n:a ) n:b ]"},
        {"a\tb", "n:a\tb"}, // control characters inside a name belong to it
        {"   ", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        // GetNextToken removes what it reads from the front of the text, so each case needs its
        // own modifiable copy.
        QString text = QString::fromLatin1(c.Text), token;
        QStringList tokens;
        // The kind is fetched and tested in the condition, so the end token is never appended and
        // a blank text yields an empty list, which joins to "".
        for (tLogTokenType kind; (kind = GetNextToken(text, token)) != ltt_End;)
            tokens.append(TokenText(kind, token));
        EXPECT_EQ(tokens.join(QLatin1Char(' ')), QString::fromLatin1(c.Tokens)) << c.Text;
        // The end must also reset the token; otherwise the last name would still be in it.
        EXPECT_TRUE(token.isEmpty()) << c.Text;
    }

    // The token leaves the text, which is left trimmed.
    QString text = QStringLiteral("  ab  cd ");
    QString token;
    EXPECT_EQ(GetNextToken(text, token), ltt_Name);
    EXPECT_EQ(token, QStringLiteral("ab"));
    EXPECT_EQ(text, QStringLiteral("cd"));
}

// ---------------------------------------------------------------------------------
// Expression tree

// The tree as text: {left op right} for operators, brackets as written, "_" for nothing.
QString TreeText(const tParseExpression *pNode)
{
    // Every call also checks that the children point back to their parent, so comparing the text
    // of a tree verifies its upward links as well. A missing operand has to be a pet_Empty node,
    // not a null child, because the cases below follow the children they need without a null
    // check.
    for (const tParseExpression *child : {pNode->LeftChild(), pNode->RightChild()}) {
        if (child) {
            EXPECT_EQ(child->Parent(), pNode);
        }
    }
    switch (pNode->ExpressionType()) {
    case pet_Empty: return QStringLiteral("_");
    case pet_Name: return pNode->Expression();
    // A bracket node holds its opening character as the expression and the content as its left
    // child; the closing character is derived from the opening one.
    case pet_BracketedExpression:
        return pNode->Expression() + TreeText(pNode->LeftChild()) +
               (pNode->Expression() == QLatin1String("(") ? QStringLiteral(")") : QStringLiteral("]"));
    // Two parts side by side without an operator: "f(x)" is the name f next to the bracket (x), so
    // both children are printed with nothing between them.
    case pet_NonaryExpression:
        EXPECT_TRUE(pNode->Expression().isEmpty());
        return TreeText(pNode->LeftChild()) + TreeText(pNode->RightChild());
    case pet_BinaryExpression:
        return QStringLiteral("{") + TreeText(pNode->LeftChild()) + QLatin1Char(' ') + pNode->Expression() +
               QLatin1Char(' ') + TreeText(pNode->RightChild()) + QStringLiteral("}");
    default: return QStringLiteral("?");
    }
}

TEST(LogFilterTree, OperatorsGroupToTheRightAndBracketsGroup)
{
    // There is no operator precedence: the first operator takes all that follows as its right
    // operand. "a = 1 and b" therefore becomes {a = {1 and b}}, and a filter has to bracket its
    // comparison, as in "(Col[0]=17) and ...", to get "and" at the top.
    const struct {
        const char *Text;
        const char *Tree;
    } cases[] = {
        {"", "_"},
        {"a", "a"},
        {"a = 1 and b", "{a = {1 and b}}"},
        {"(Col[0]=17) and IsNumeric(Col[1])", "{({Col[0] = 17}) and IsNumeric(Col[1])}"},
        {"IsNumeric(x) or (y)", "{IsNumeric(x) or (y)}"},
        {"Col[2] = abc", "{Col[2] = abc}"},
        {"a =", "{a = _}"},
        {"f(x)(y)", "f(x)(y)"},
        {"((a)) < b", "{((a)) < b}"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.Text);
        // The constructor takes the text by reference and uses it up; what remains afterwards
        // would be input that was silently ignored. A null parent marks the root.
        const tParseExpression tree(text, nullptr);
        EXPECT_EQ(TreeText(&tree), QString::fromLatin1(c.Tree)) << c.Text;
        EXPECT_EQ(tree.Parent(), nullptr);
        EXPECT_TRUE(text.isEmpty()) << c.Text;
    }
}

TEST(LogFilterTree, DemotingMovesTheNodeWithItsChildrenBelowItself)
{
    QString text = QStringLiteral("a = b");
    tParseExpression tree(text, nullptr);
    // Remembered before the move, to show afterwards that the same node object hangs below the
    // demoted one and was not copied.
    tParseExpression *left = tree.LeftChild();
    tree.DemoteSelfToLeftChild();
    EXPECT_EQ(tree.ExpressionType(), pet_BinaryExpression); // the type stays; the caller sets it
    EXPECT_TRUE(tree.Expression().isEmpty());
    // After the move the old content sits one level down on the left and the right side is free,
    // so the node can take a new operator and a second operand.
    EXPECT_EQ(tree.RightChild(), nullptr);
    ASSERT_NE(tree.LeftChild(), nullptr);
    const tParseExpression *demoted = tree.LeftChild();
    EXPECT_EQ(demoted->Parent(), &tree);
    EXPECT_EQ(demoted->Expression(), QStringLiteral("="));
    EXPECT_EQ(demoted->LeftChild(), left);
    EXPECT_EQ(left->Parent(), demoted);
    EXPECT_EQ(demoted->RightChild()->Expression(), QStringLiteral("b"));
}

// ---------------------------------------------------------------------------------
// Building rows

class LogFilterRows : public ::testing::Test {
protected:
    void SetUp() override { report = NewRoot<tFilterReport>(); }
    tLogFilterList *Rows() const { return report->Filter.Filters(); }
    tLogFilter *Row(int i) const { return Rows()->GetFilter(i); }
    // Splits the line anew on each call and asks the report's filter, so the verdict goes through
    // the filter pointer and not through a row chosen by the test.
    bool Passes(const QString &pLine) const { return report->Filter.Include(Fields(pLine)); }

    tKovPtr<tFilterReport> report;
};

TEST_F(LogFilterRows, TheDefaultFilterBecomesAnAndOfAComparisonAndANumericTest)
{
    report->Filter.SetFilter(cDefaultFilter);
    EXPECT_EQ(report->Filter.Filter(), cDefaultFilter);
    // Rows are numbered from the top of the tree down: the AND comes first, then its left and
    // right operands. The operands are rows of the same list that the AND refers to, not rows
    // inside it.
    ASSERT_EQ(Rows()->FilterCount(), 3);
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), Row(0));

    EXPECT_EQ(Row(0)->OpProperty()->ValueAsEnum(), lf_AND);
    EXPECT_EQ(Row(0)->Filter1()->Filter(), Row(1));
    EXPECT_EQ(Row(0)->Filter2()->Filter(), Row(2));

    EXPECT_EQ(Row(1)->OpProperty()->ValueAsEnum(), lf_EQ);
    EXPECT_EQ(Row(1)->CompareObject1()->ExpressionTypeProperty()->ValueAsEnum(), et_Column);
    EXPECT_EQ(Row(1)->CompareObject1()->ParmText(), QStringLiteral("0"));
    EXPECT_EQ(Row(1)->CompareObject2()->ExpressionTypeProperty()->ValueAsEnum(), et_Constant);
    EXPECT_EQ(Row(1)->CompareObject2()->ParmText(), QStringLiteral("17"));

    EXPECT_EQ(Row(2)->OpProperty()->ValueAsEnum(), lf_IsNumeric);
    EXPECT_EQ(Row(2)->CompareObject1()->ExpressionTypeProperty()->ValueAsEnum(), et_Column);
    EXPECT_EQ(Row(2)->CompareObject1()->Parm(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(i)->IncludeTypeProperty()->ValueAsEnum(), lf_Include);

    // The three lines take the filter apart: the first meets both halves, the second has the right
    // type but BEGIN is not numeric, and the third is numeric but fails on 18.
    EXPECT_TRUE(Passes(QStringLiteral("17,5,01/02/2024 10:00,1")));
    EXPECT_FALSE(Passes(QStringLiteral("17,BEGIN")));
    EXPECT_FALSE(Passes(QStringLiteral("18,5")));
}

TEST_F(LogFilterRows, FiltersDecideOnLogLines)
{
    // Names and operators ignore letter case, and brackets around a column number change nothing.
    // For the nested OR, "2,y" fails the first comparison, meets Col[0]=2 and then fails on x, so
    // the whole is false.
    const struct {
        const char *Filter;
        const char *Line;
        bool Passes;
    } cases[] = {
        {"(Col[0]=17) and IsNumeric(Col[1])", "17", false}, // a missing field is empty
        {"Col[2] = abc", "1,2,ABC", true},
        {"Col[2] = abc", "1,2,abd", false},
        {"Col[2] = abc", "1,2", false},
        {"Col[0]=7", "007,1", true}, // numbers compare as numbers
        {"(Col[0]=17)", "17", true},
        {"Col[0] = Col[1]", "a,A", true},
        {"Col[0] = Col[1]", "a,b", false},
        {"Col[(1)] = x", "0,x", true},
        {"IsNumeric(Col[9])", "1,2", false},
        {"IsNumeric(Col[1]) or (Col[1] = END)", "9,END", true},
        {"IsNumeric(Col[1]) or (Col[1] = END)", "9,12", true},
        {"IsNumeric(Col[1]) or (Col[1] = END)", "9,x", false},
        {"(Col[0]=1) OR ((Col[0]=2) AND (Col[1]=x))", "1,y", true},
        {"(Col[0]=1) OR ((Col[0]=2) AND (Col[1]=x))", "2,x", true},
        {"(Col[0]=1) OR ((Col[0]=2) AND (Col[1]=x))", "2,y", false},
        {"isnumeric(col[1])", "1,99999", true},
        {"IsNumeric(Col[1])", "1,100000", false},
        {"IsNumeric(Col[1])", "1,-1", false},
    };
    for (const auto &c : cases) {
        // One report serves all cases, since setting a filter replaces the rows of the case
        // before.
        report->Filter.SetFilter(QString::fromLatin1(c.Filter));
        EXPECT_EQ(Passes(QString::fromLatin1(c.Line)), c.Passes) << c.Filter << " on " << c.Line;
    }
}

// A row made by hand: any operation between two constants.
tLogFilter *ComparisonRow(tLogFilterList *pRows, tLogFilterOpType pOp, const QString &pFirst, const QString &pSecond)
{
    // The new row is appended to the list and its operands start as constants, so only their texts
    // are set. For AND and OR rows the texts stay empty and the caller links the operands through
    // Filter1 and Filter2.
    auto *row = dynamic_cast<tLogFilter *>(pRows->AddNewChild());
    row->SetOp(pOp);
    row->CompareObject1()->SetParmText(pFirst);
    row->CompareObject2()->SetParmText(pSecond);
    return row;
}

TEST_F(LogFilterRows, ComparisonsTakeNumbersAsNumbersAndTextsWithoutLetterCase)
{
    // The pairs are picked so that the two kinds of comparison differ: as text "10" would come
    // before "9", as numbers it does not. With "100000" the text order applies and '1' sorts
    // before '9', hence true.
    const struct {
        tLogFilterOpType Op;
        const char *First;
        const char *Second;
        bool Result;
    } cases[] = {
        {lf_EQ, "ABC", "abc", true},   {lt_LT, "ABC", "abc", false}, {lt_LT, "10", "9", false},
        {lt_LT, "100000", "9", true}, // beyond 99999: compared as texts
        {lf_EQ, "", "", true},         {lf_EQ, "", "x", false},      {lf_NE, "", "x", true},
        {lf_NE, "1", "01", false},     {lf_GT, "b", "A", true},      {lf_GT, "10", "9", true},
        {lt_GE, "5", "5", true},       {lt_GE, "4", "5", false},     {lt_LE, "5", "6", true},
        {lt_LE, "6", "5", false},
    };
    const tInfiniteStringList line = Fields(QStringLiteral("1,2"));
    for (const auto &c : cases) {
        tLogFilter *row =
            ComparisonRow(Rows(), c.Op, QString::fromLatin1(c.First), QString::fromLatin1(c.Second));
        EXPECT_EQ(row->Include(line), c.Result) << c.First << ' ' << row->OpProperty()->Value().toStdString()
                                                << ' ' << c.Second;
        // Excluding turns the verdict of the same row around, whatever the operation.
        row->SetIncludeType(lf_Exclude);
        EXPECT_EQ(row->Include(line), !c.Result) << "excluded";
    }
}

TEST_F(LogFilterRows, AnExcludedNumericTestPassesWhatIsNoNumberUpTo99999)
{
    report->Filter.SetFilter(QStringLiteral("IsNumeric(Col[1])"));
    // Rows built from a text are of type lf_Include, so the exclusion has to be set on the row
    // after SetFilter; a later SetFilter would build new rows.
    Row(0)->SetIncludeType(lf_Exclude);
    const struct {
        const char *Field;
        bool Passes;
    } cases[] = {{"0", false}, {"99999", false}, {"100000", true}, {"-1", true}, {"abc", true}, {"", true}};
    for (const auto &c : cases)
        EXPECT_EQ(Passes(QStringLiteral("1,") + QString::fromLatin1(c.Field)), c.Passes) << c.Field;
}

TEST_F(LogFilterRows, AndAndOrStopAtTheFirstOperandThatDecides)
{
    // The second operand raises when evaluated: a column that is no number.
    tLogFilter *fails = ComparisonRow(Rows(), lf_EQ, QString(), QString());
    fails->CompareObject1()->SetExpressionType(et_Column);
    fails->CompareObject1()->SetParmText(QStringLiteral("abc"));
    tLogFilter *no = ComparisonRow(Rows(), lf_EQ, QStringLiteral("1"), QStringLiteral("2"));
    tLogFilter *yes = ComparisonRow(Rows(), lf_EQ, QStringLiteral("1"), QStringLiteral("1"));
    const tInfiniteStringList line = Fields(QStringLiteral("1"));
    // Shows first that this row does raise when asked; without that, the two checks below would
    // prove nothing about stopping early.
    EXPECT_EQ(Message([&] { fails->Include(line); }), QStringLiteral("'abc' is not a valid integer value"));

    tLogFilter *andRow = ComparisonRow(Rows(), lf_AND, QString(), QString());
    andRow->Filter1()->SetFilter(no);
    andRow->Filter2()->SetFilter(fails);
    EXPECT_FALSE(andRow->Include(line));
    tLogFilter *orRow = ComparisonRow(Rows(), lf_OR, QString(), QString());
    orRow->Filter1()->SetFilter(yes);
    orRow->Filter2()->SetFilter(fails);
    EXPECT_TRUE(orRow->Include(line));
    // With a false first operand the OR must go on to the second, and its error reaches the caller
    // unchanged.
    orRow->Filter1()->SetFilter(no);
    EXPECT_EQ(Message([&] { orRow->Include(line); }), QStringLiteral("'abc' is not a valid integer value"));
}

TEST_F(LogFilterRows, EvaluationErrorsAreTranslated)
{
    const tInfiniteStringList line = Fields(QStringLiteral("1,2"));
    tLogFilter *yes = ComparisonRow(Rows(), lf_EQ, QStringLiteral("1"), QStringLiteral("1"));
    tLogFilter *andRow = ComparisonRow(Rows(), lf_AND, QString(), QString());
    // The first operand has to be true here, so that the AND needs its second one, which was never
    // set.
    andRow->Filter1()->SetFilter(yes);
    EXPECT_EQ(Message([&] { andRow->Include(line); }), QStringLiteral("~Incomplete AND filter"));
    tLogFilter *orRow = ComparisonRow(Rows(), lf_OR, QString(), QString());
    // Only the second operand is set. It would make the OR true, yet the missing first one still
    // raises.
    orRow->Filter2()->SetFilter(yes);
    EXPECT_EQ(Message([&] { orRow->Include(line); }), QStringLiteral("~Incomplete OR filter"));
    // Done last, because the rows above use this row as their operand and would meet its broken
    // operation.
    yes->OpProperty()->SetValue(QStringLiteral("lf_XOR")); // a stored operation the program does not know
    EXPECT_EQ(Message([&] { yes->Include(line); }), QStringLiteral("~Unexpected operand in filter"));
}

TEST_F(LogFilterRows, TextsThatAreNoFilterRaiseTheirMessageAndChangeNothing)
{
    // The groups follow the two stages of SetFilter. "a < 1" forms a valid tree and fails only
    // when rows are built, whereas ")a" never gets a tree.
    const struct {
        const char *Text;
        const char *Message;
    } cases[] = {
        // parse errors
        {"(a = 1", "Missing Parentheses"},
        {"Col[1", "Missing Parentheses"},
        {"(a = 1]", "Unbalanced Parenthesed"},
        {"a = 1) or b = 2", "Unbalanced Parenthesed"}, // text after a lone closer is not dropped
        {"a]", "Unbalanced Parenthesed"},
        {")a", "Syntax Error"},
        {"= a", "Syntax Error"},
        {"'a'", "Syntax Error"},
        {"a = \"b\"", "Syntax Error"},
        {"a 'b'", "Syntax Error"},
        {"()", "Syntax Error"},
        // build errors
        {"a < 1", "Internal Error 008"},
        {"a", "Internal Error 009"},
        {"(a)(b)", "Internal Error 010"},
        {"Foo(Col[1])", "Internal Error 011"},
        {"a =", "Internal Error 021"},
        {"IsNumeric(Col[1] = 2)", "Internal Error 021"},
        {"a = (x)(y)", "Internal Error 022"},
        {"a = Foo[1]", "Internal Error 023"},
        {"a = Col[(x)(y)]", "Internal Error 031"},
        // a complete first row, then a fault: nothing of it is kept
        {"(Col[0]=1) and (b < 2)", "Internal Error 008"},
    };
    tUndoRedo undo;
    undo.Attach(report.get());
    report->Filter.SetFilter(cDefaultFilter);
    // Keeping the pointer lets the loop see that the old top row itself survives, not an equal one
    // built again.
    const tLogFilter *root = Row(0);
    // Taken after the default filter was set, so the count includes that step; a text that raises
    // must not add another.
    const int steps = undo.UndoCountStack().Count();
    for (const auto &c : cases) {
        EXPECT_EQ(Message([&] { report->Filter.SetFilter(QString::fromLatin1(c.Text)); }),
                  QString::fromLatin1(c.Message))
            << c.Text;
        EXPECT_EQ(report->Filter.Filter(), cDefaultFilter) << c.Text;
        EXPECT_EQ(Rows()->FilterCount(), 3) << c.Text;
        EXPECT_EQ(report->Filter.FilterPointer()->Filter(), root) << c.Text;
        EXPECT_EQ(undo.UndoCountStack().Count(), steps) << c.Text;
    }
    EXPECT_TRUE(Passes(QStringLiteral("17,5")));
    EXPECT_FALSE(Passes(QStringLiteral("18,5")));

    EXPECT_EQ(Message([&] { Rows()->BuildFilters(nullptr); }), QStringLiteral("Internal Error 007"));
}

TEST_F(LogFilterRows, ANewFilterReplacesTheRowsAndAnEmptyOneOrAClearShowsEverything)
{
    report->Filter.SetFilter(cDefaultFilter);
    report->Filter.SetFilter(QStringLiteral("Col[1] = END"));
    ASSERT_EQ(Rows()->FilterCount(), 1);
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), Row(0));
    // Numbering starts again at 0 with the new rows instead of continuing after the three replaced
    // ones.
    EXPECT_EQ(Row(0)->Index(), QStringLiteral("0"));
    EXPECT_TRUE(Passes(QStringLiteral("17,END")));
    EXPECT_FALSE(Passes(QStringLiteral("17,5")));

    // Blanks alone count as no filter: there is no row, the pointer is null, and Include then lets
    // every line through instead of raising.
    report->Filter.SetFilter(QStringLiteral("  "));
    EXPECT_EQ(Rows()->FilterCount(), 0);
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), nullptr);
    EXPECT_TRUE(Passes(QStringLiteral("17,5")));
    EXPECT_TRUE(Passes(QStringLiteral("anything")));

    // A cleared report has neither text nor rows.
    report->Filter.SetFilter(cDefaultFilter);
    report->Clear();
    EXPECT_TRUE(report->Filter.Filter().isEmpty());
    EXPECT_EQ(Rows()->FilterCount(), 0);
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), nullptr);
    EXPECT_TRUE(Passes(QStringLiteral("18,5")));
}

TEST_F(LogFilterRows, SettingAFilterIsOneUndoStep)
{
    tUndoRedo undo;
    undo.Attach(report.get());
    report->Filter.SetFilter(cDefaultFilter);
    report->Filter.SetFilter(QStringLiteral("Col[1] = END"));
    // This line passes the default filter and fails "Col[1] = END", so the verdict after each undo
    // or redo tells which rows are in force.
    const tInfiniteStringList line = Fields(QStringLiteral("17,5"));

    undo.Undo();
    EXPECT_EQ(report->Filter.Filter(), cDefaultFilter);
    EXPECT_EQ(Rows()->FilterCount(), 3);
    // Text, rows and pointer must come back together; a pointer left on a row of the undone filter
    // would fail here.
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), Row(0));
    EXPECT_TRUE(report->Filter.Include(line));

    undo.Redo();
    EXPECT_EQ(report->Filter.Filter(), QStringLiteral("Col[1] = END"));
    EXPECT_EQ(Rows()->FilterCount(), 1);
    EXPECT_FALSE(report->Filter.Include(line));

    // The first undo returns to the default filter, the second to the state before any filter was
    // set.
    undo.Undo();
    undo.Undo();
    EXPECT_TRUE(report->Filter.Filter().isEmpty());
    EXPECT_EQ(Rows()->FilterCount(), 0);
    EXPECT_EQ(report->Filter.FilterPointer()->Filter(), nullptr);
}

TEST_F(LogFilterRows, RowsAreSavedAndReadBackWithTheirReferences)
{
    report->Filter.SetFilter(cDefaultFilter);
    const QStringList written = report->WriteToLines();
    // Whole lines are compared, so the leading blanks are part of the check. References are
    // written as positions in the array, and row 0 names Item( 1 ) and Item( 2 ), which stand
    // further down; reading has to resolve them although those rows come later.
    for (const char *line : {"  Filter = (Col[0]=17) and IsNumeric(Col[1])", "  ObjectArray Filters",
                             "      Include/Exclude = lf_Include", "      Operation = lf_AND",
                             "      Filter 1 = Item( 1 )", "      Filter 2 = Item( 2 )",
                             "        Expression Type = et_Column", "  Filter Pointer = Item( 0 )"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(line))) << line << TestSupport::Joined(written).toStdString();

    auto read = NewRoot<tFilterReport>();
    ASSERT_TRUE(read->ReadLines(written));
    TStringList errors;
    read->ErrorList()->Assign(errors);
    EXPECT_EQ(errors.Count(), 0) << TestSupport::Joined(errors.Lines()).toStdString();
    // Filling a report from saved lines must not count as a change by the user.
    EXPECT_FALSE(read->IsDirty());
    EXPECT_EQ(read->Filter.Filter(), cDefaultFilter);
    tLogFilterList *rows = read->Filter.Filters();
    ASSERT_EQ(rows->FilterCount(), 3);
    EXPECT_EQ(read->Filter.FilterPointer()->Filter(), rows->GetFilter(0));
    EXPECT_EQ(rows->GetFilter(0)->Filter1()->Filter(), rows->GetFilter(1));
    EXPECT_EQ(rows->GetFilter(0)->Filter2()->Filter(), rows->GetFilter(2));
    EXPECT_EQ(rows->GetFilter(1)->CompareObject2()->ParmText(), QStringLiteral("17"));
    // Writing the report that was read must give the same lines again, which also covers keys not
    // checked one by one above.
    EXPECT_EQ(read->WriteToLines(), written);
    for (const char *line : {"17,5", "17,BEGIN", "18,5"})
        EXPECT_EQ(read->Filter.Include(Fields(QString::fromLatin1(line))), Passes(QString::fromLatin1(line)))
            << line;
}

TEST(LogFilterEnums, IdentifiersAreStoredAsDeclared)
{
    // Each count holds only while the named value is the last one declared and numbering starts at
    // 0 without gaps. A value added behind lf_OR, for example, needs this check changed too.
    EXPECT_EQ(KovEnumTable<tLogFilterIncludeType>().Count(), int(lf_Exclude) + 1);
    EXPECT_EQ(KovEnumTable<tLogFilterOpType>().Count(), int(lf_OR) + 1);
    EXPECT_EQ(KovEnumTable<tLogExpressionType>().Count(), int(et_Column) + 1);
    EXPECT_EQ(KovEnumTable<tLogFilterOpType>().Identifier(lt_LT), QStringLiteral("lt_LT"));
    // The saved text keeps the whole identifier, while the display text drops the prefix up to the
    // underscore.
    EXPECT_EQ(KovEnumDisplayText(QStringLiteral("lt_GE")), QStringLiteral("GE"));
}

} // namespace
