/*
 * Turns the text of a log filter into rows that decide which log entries a report includes.
 * GetNextToken cuts the text into tokens, tParseExpression builds a tree from them, and
 * BuildFilters turns the tree into rows of a tLogFilterList, where AND and OR rows point to the
 * rows they combine. The parser accepts more than a filter can be; BuildFilters and
 * GetParmExpression reject the rest by raising errors. Include then starts at the root row and
 * works down through the pointers, with the columns of one entry as its data.
 */
#include "Site/LogFilter.h"

#include "Platform/KovError.h"

namespace {

// What the scan has met so far. The first character fixes the kind of the token, and a character
// of another kind ends it.
enum tScanState { ssNothingYet, ssName, ssOperator };

bool IsOperatorCharacter(QChar pChar)
{
    return QStringView(u"*+,-/<=>").contains(pChar);
}

// The kind of a character that is a token by itself; ltt_End for every other character.
tLogTokenType SingleCharacterToken(QChar pChar)
{
    switch (pChar.unicode()) {
    case '(': return ltt_OpenParenthesis;
    case ')': return ltt_CloseParenthesis;
    case '[': return ltt_OpenBracket;
    case ']': return ltt_CloseBracket;
    case '"':
    case '\'': return ltt_Quote;
    default: return ltt_End;
    }
}

// The kind of the next token, leaving the text as it is.
tLogTokenType PeekToken(const QString &pText)
{
    // GetNextToken cuts the token off the text it is given, so it gets a copy here.
    QString rest = pText, token;
    return GetNextToken(rest, token);
}

[[noreturn]] void Raise(const char *pMessage)
{
    // The message is not translated, unlike those tLogFilter raises. Since this never returns,
    // functions with a result can end a switch with it.
    throw EKovError(QString::fromLatin1(pMessage));
}

bool IsLogNumber(const QString &pText)
{
    // Outside this range a text is no number for the filters: 100000 or -1 fails the IsNumeric
    // test and is compared as text.
    return IsIntegerInRange(pText, 0, 99999);
}

bool SameWord(const QString &pText, const char *pWord)
{
    return pText.compare(QLatin1String(pWord), Qt::CaseInsensitive) == 0;
}

// An application node must apply the name pName (any letter case): pNoName is raised when
// what it applies is no name, pOtherName when it is another name.
void CheckApplied(const tParseExpression *pApplication, const char *pName, const char *pNoName,
                  const char *pOtherName)
{
    // The left child is what gets applied. In Col(3)(4) the outer application has Col(3) there,
    // which is no name, so pNoName is raised.
    const tParseExpression *applied = pApplication->LeftChild();
    if (!applied || applied->ExpressionType() != pet_Name)
        Raise(pNoName);
    if (!SameWord(applied->Expression(), pName))
        Raise(pOtherName);
}

} // namespace

// ---------------------------------------------------------------------------------
// Tokens

tLogTokenType GetNextToken(QString &pText, QString &pToken)
{
    // The text is cut from the front with each call: Col(3)<=5 yields Col, an opening parenthesis,
    // 3, a closing parenthesis, <= and 5. Operator characters in a row form one token, and spaces
    // are needed only between two names or two operators.
    pToken.clear();
    pText = TrimSpaceAndControls(pText);
    tScanState state = ssNothingYet;
    for (qsizetype i = 0; i < pText.size(); ++i) {
        const QChar c = pText[i];
        const tLogTokenType single = SingleCharacterToken(c);
        if (state == ssNothingYet) {
            if (single != ltt_End) {
                pToken = c;
                pText = TrimSpaceAndControls(pText.mid(1));
                return single;
            }
            // A character that is neither a bracket, a quote nor an operator character starts a
            // name, so digits do too: 5 is a name to the parser.
            state = IsOperatorCharacter(c) ? ssOperator : ssName;
            continue;
        }
        const tLogTokenType kind = state == ssName ? ltt_Name : ltt_Operator;
        if (c == QLatin1Char(' ')) {
            pToken = pText.left(i);
            // The space is dropped with the token, while in the case below the character that
            // ended the token stays, because it begins the next one.
            pText = TrimSpaceAndControls(pText.mid(i + 1));
            return kind;
        }
        if (single != ltt_End || IsOperatorCharacter(c) != (state == ssOperator)) {
            pToken = pText.left(i);
            pText = pText.mid(i);
            return kind;
        }
    }
    // Reached with nothing scanned only when the text was empty after trimming.
    if (state == ssNothingYet)
        return ltt_End;
    // The token ran to the end of the text, so all of it is the token.
    pToken = pText;
    pText.clear();
    return state == ssName ? ltt_Name : ltt_Operator;
}

// ---------------------------------------------------------------------------------
// tParseExpression

tParseExpression::tParseExpression(QString &pExpression, tParseExpression *pParent) : fParent(pParent)
{
    // Parsing consumes pExpression, which nested expressions share by reference. Each one goes on
    // where the one before stopped.
    ParseExpression(pExpression);
    // Only an unmatched closer stops the parse before the end; what follows it would be
    // dropped without a word.
    if (!pParent && !TrimSpaceAndControls(pExpression).isEmpty())
        Raise("Unbalanced Parenthesed");
}

tParseExpression::~tParseExpression() = default;

void tParseExpression::DemoteSelfToLeftChild()
{
    // This object is already owned by its parent or by the caller and cannot be replaced, so its
    // content moves into a new node below it. For a = b, the node that held the name a becomes the
    // = node with a as its left child. The tBare constructor creates the node without parsing
    // anything.
    std::unique_ptr<tParseExpression> demoted(new tParseExpression(tBare{}, this));
    demoted->fExpressionType = fExpressionType;
    demoted->fExpression = fExpression;
    demoted->fLeftChild = std::move(fLeftChild);
    demoted->fRightChild = std::move(fRightChild);
    // The moved children still point to this object and have to be given their new parent.
    for (tParseExpression *child : {demoted->LeftChild(), demoted->RightChild()})
        if (child)
            child->fParent = demoted.get();
    fLeftChild = std::move(demoted);
    // The expression type keeps its old value here; the caller has to set the new one. An
    // application sets no text of its own and so is left with an empty one.
    fExpression.clear();
    fRightChild.reset();
}

void tParseExpression::ParseExpression(QString &pExpression)
{
    QString token;
    const tLogTokenType kind = GetNextToken(pExpression, token);
    switch (kind) {
    // A missing operand, as after the = in "a =", is not an error at this point. It becomes an
    // empty node, which BuildFilters or GetParmExpression refuses later.
    case ltt_End: fExpressionType = pet_Empty; return;
    case ltt_Name:
        fExpressionType = pet_Name;
        fExpression = token;
        ParseContinuation(pExpression);
        return;
    case ltt_OpenParenthesis:
    case ltt_OpenBracket: {
        fExpressionType = pet_BracketedExpression;
        fExpression = token;
        fLeftChild = std::make_unique<tParseExpression>(pExpression, this);
        // Tested apart from the closer so that text that simply ends gets its own message. A wrong
        // closer, as in (a], raises the one below.
        if (TrimSpaceAndControls(pExpression).isEmpty())
            Raise("Missing Parentheses");
        const tLogTokenType closer = kind == ltt_OpenParenthesis ? ltt_CloseParenthesis : ltt_CloseBracket;
        if (GetNextToken(pExpression, token) != closer)
            Raise("Unbalanced Parenthesed");
        // The argument of an application: the application goes on after it.
        if (fParent && fParent->fExpressionType == pet_NonaryExpression)
            return;
        ParseContinuation(pExpression);
        return;
    }
    default: Raise("Syntax Error");
    }
}

void tParseExpression::ParseContinuation(QString &pExpression)
{
    // Operators have no precedence and group to the right, since the right child reads on to the
    // end or to a closer. The text a = 1 AND b = 2 is read as a = (1 AND (b = 2)), which
    // GetParmExpression refuses; comparisons joined by AND or OR need parentheses of their own. A
    // name counts as an operator here, and BuildFilters decides which names it takes.
    for (;;) {
        switch (PeekToken(pExpression)) {
        case ltt_Name:
        case ltt_Operator:
            DemoteSelfToLeftChild();
            fExpressionType = pet_BinaryExpression;
            GetNextToken(pExpression, fExpression);
            fRightChild = std::make_unique<tParseExpression>(pExpression, this);
            break;
        case ltt_OpenParenthesis:
        case ltt_OpenBracket:
            DemoteSelfToLeftChild();
            // The type has to be set before the argument is parsed, because the argument looks at
            // its parent's type to know where to stop.
            fExpressionType = pet_NonaryExpression;
            fRightChild = std::make_unique<tParseExpression>(pExpression, this);
            break;
        case ltt_Quote: Raise("Syntax Error");
        default: return; // the end or a closer
        }
    }
}

// ---------------------------------------------------------------------------------
// tLogExpression

tLogExpression::tLogExpression(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    fExpressionType = NewChild<tKovEnum<tLogExpressionType>>(QStringLiteral("Expression Type"), this);
    fParm = NewChild<tKovTextProperty>(QStringLiteral("Parm"), this);
}

int tLogExpression::Parm() const
{
    return tKovBaseIntegerProperty::DecimalValue(ParmText());
}

void tLogExpression::GetParmExpression(const tParseExpression *pParseExpression)
{
    // Brackets are peeled off by recursion. A bare name becomes a constant, so 5 stands for the
    // text 5, while Col(5) stands for column 5 of the entry.
    switch (pParseExpression ? pParseExpression->ExpressionType() : pet_Empty) {
    case pet_BracketedExpression: GetParmExpression(pParseExpression->LeftChild()); return;
    case pet_Name:
        SetExpressionType(et_Constant);
        SetParmText(pParseExpression->Expression());
        return;
    case pet_NonaryExpression: {
        CheckApplied(pParseExpression, "Col", "Internal Error 022", "Internal Error 023");
        // Read before the setters run: a bad argument raises an error here and leaves this
        // expression unchanged.
        const QString column = GetParmValue(pParseExpression->RightChild());
        SetExpressionType(et_Column);
        SetParmText(column);
        return;
    }
    default: Raise("Internal Error 021");
    }
}

QString tLogExpression::GetParmValue(const tParseExpression *pParseExpression)
{
    switch (pParseExpression ? pParseExpression->ExpressionType() : pet_Empty) {
    case pet_BracketedExpression: return GetParmValue(pParseExpression->LeftChild());
    case pet_Name: return pParseExpression->Expression();
    default: Raise("Internal Error 031");
    }
}

QString tLogExpression::Evaluate(const tInfiniteStringList &pDataList) const
{
    switch (fExpressionType->ValueAsInt()) {
    // A constant ignores the entry's data. An expression type that is neither of the two yields an
    // empty text.
    case et_Constant: return ParmText();
    case et_Column: return pDataList.Strings(Parm());
    default: return QString();
    }
}

bool tLogExpression::IsInteger(const tInfiniteStringList &pDataList) const
{
    return IsLogNumber(Evaluate(pDataList));
}

// ---------------------------------------------------------------------------------
// tLogFilterPointer

tLogFilterPointer::tLogFilterPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                     tLogFilterList *pFilters)
    : tKovPointer(pPropertyName, pOwner, pFilters ? pFilters->Children() : nullptr)
{
}

tLogFilter *tLogFilterPointer::Filter() const
{
    return dynamic_cast<tLogFilter *>(DestinationObject());
}

void tLogFilterPointer::SetFilter(tLogFilter *pFilter)
{
    SetDestinationObject(pFilter);
}

// ---------------------------------------------------------------------------------
// tLogFilter

tLogFilter::tLogFilter(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    // Rows refer to rows of their own list.
    auto *list = dynamic_cast<tLogFilterList *>(pOwner);
    fIncludeType = NewChild<tKovEnum<tLogFilterIncludeType>>(QStringLiteral("Include/Exclude"), this);
    fOp = NewChild<tKovEnum<tLogFilterOpType>>(QStringLiteral("Operation"), this);
    fCompareObject1 = NewChild<tLogExpression>(QStringLiteral("Object 1"), this);
    fCompareObject2 = NewChild<tLogExpression>(QStringLiteral("Object 2"), this);
    fFilter1 = NewChild<tLogFilterPointer>(QStringLiteral("Filter 1"), this, list);
    fFilter2 = NewChild<tLogFilterPointer>(QStringLiteral("Filter 2"), this, list);
}

bool tLogFilter::Compare(int pOp, const tInfiniteStringList &pDataList) const
{
    const QString first = fCompareObject1->Evaluate(pDataList);
    const QString second = fCompareObject2->Evaluate(pDataList);
    int order;
    // Both sides must be numbers for a numeric comparison: 9 is then less than 10, where text
    // order would put 10 first. With the range of IsLogNumber the difference cannot overflow. Any
    // other pair is compared as text, ignoring letter case.
    if (IsLogNumber(first) && IsLogNumber(second))
        order = first.toInt() - second.toInt();
    else
        order = first.compare(second, Qt::CaseInsensitive);
    switch (pOp) {
    case lf_EQ: return order == 0;
    case lf_NE: return order != 0;
    case lf_GT: return order > 0;
    case lt_LT: return order < 0;
    case lt_GE: return order >= 0;
    // Include passes only the six comparison operations, so lt_LE is the one left.
    default: return order <= 0; // lt_LE
    }
}

void tLogFilter::Operands(const tLogFilter *&pFirst, const tLogFilter *&pSecond, const char *pIncomplete) const
{
    pFirst = fFilter1->Filter();
    pSecond = fFilter2->Filter();
    // Both rows are required even when the first alone would settle the result, so an incomplete
    // row is reported whatever the entry holds.
    if (!pFirst || !pSecond)
        throw EKovError(Translate(QString::fromLatin1(pIncomplete)));
}

bool tLogFilter::Include(const tInfiniteStringList &pDataList) const
{
    const tLogFilter *first = nullptr;
    const tLogFilter *second = nullptr;
    bool result;
    const int op = fOp->ValueAsInt();
    switch (op) {
    case lf_IsNumeric: result = fCompareObject1->IsInteger(pDataList); break;
    case lf_EQ:
    case lf_NE:
    case lf_GT:
    case lt_LT:
    case lt_GE:
    case lt_LE: result = Compare(op, pDataList); break;
    case lf_AND:
        Operands(first, second, "Incomplete AND filter");
        // The second row is not evaluated once the first has decided, so an error within it shows
        // only for entries that get that far.
        result = first->Include(pDataList) && second->Include(pDataList);
        break;
    case lf_OR:
        Operands(first, second, "Incomplete OR filter");
        result = first->Include(pDataList) || second->Include(pDataList);
        break;
    default: throw EKovError(Translate(QStringLiteral("Unexpected operand in filter")));
    }
    // Exclude inverts the result of this row alone, and a row that points here sees the inverted
    // result.
    return fIncludeType->ValueAsInt() == lf_Exclude ? !result : result;
}

// ---------------------------------------------------------------------------------
// tLogFilterList

tLogFilterList::tLogFilterList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tLogFilter>())
{
    // A cleared report has no rows.
    SetClearRemovesChildren(true);
}

tLogFilter *tLogFilterList::GetFilter(int i) const
{
    return dynamic_cast<tLogFilter *>(GetItem(i));
}

tLogFilter *tLogFilterList::AddFilter(tLogFilterOpType pOp)
{
    auto *row = dynamic_cast<tLogFilter *>(AddNewChild());
    row->SetIncludeType(lf_Include);
    row->SetOp(pOp);
    return row;
}

tLogFilter *tLogFilterList::BuildFilters(const tParseExpression *pParseExpression)
{
    if (!pParseExpression)
        Raise("Internal Error 007");
    switch (pParseExpression->ExpressionType()) {
    // Brackets leave no row of their own; they have done their work in the shape of the tree.
    case pet_BracketedExpression: return BuildFilters(pParseExpression->LeftChild());
    case pet_NonaryExpression: {
        CheckApplied(pParseExpression, "IsNumeric", "Internal Error 010", "Internal Error 011");
        tLogFilter *row = AddFilter(lf_IsNumeric);
        row->CompareObject1()->GetParmExpression(pParseExpression->RightChild());
        return row;
    }
    case pet_BinaryExpression: {
        const QString &op = pParseExpression->Expression();
        if (SameWord(op, "AND") || SameWord(op, "OR")) {
            // The row is added before those it combines, so the root comes first. The text (Col(3)
            // = 5) AND IsNumeric(Col(4)) gives an AND row, then an EQ row and an IsNumeric row,
            // and the AND row is returned. An error further down leaves the rows added so far in
            // the list.
            tLogFilter *row = AddFilter(SameWord(op, "AND") ? lf_AND : lf_OR);
            row->Filter1()->SetFilter(BuildFilters(pParseExpression->LeftChild()));
            row->Filter2()->SetFilter(BuildFilters(pParseExpression->RightChild()));
            return row;
        }
        // Equality is the only comparison the filter text can express, although rows can hold the
        // others.
        if (op != QLatin1String("="))
            Raise("Internal Error 008");
        tLogFilter *row = AddFilter(lf_EQ);
        row->CompareObject1()->GetParmExpression(pParseExpression->LeftChild());
        row->CompareObject2()->GetParmExpression(pParseExpression->RightChild());
        return row;
    }
    default: Raise("Internal Error 009");
    }
}

// ---------------------------------------------------------------------------------
// tLogReportFilter

tLogReportFilter::tLogReportFilter(tKovCompoundProperty *pReport)
{
    fFilterText = NewChild<tKovTextProperty>(QStringLiteral("Filter"), pReport);
    fFilters = NewChild<tLogFilterList>(QStringLiteral("Filters"), pReport);
    // Needs fFilters, so the list has to be created first. All three properties become children of
    // the report, not of this object.
    fFilterPointer = NewChild<tLogFilterPointer>(QStringLiteral("Filter Pointer"), pReport, fFilters);
}

void tLogReportFilter::SetFilter(const QString &pText)
{
    // Stays null for a blank text, which leads to no rows and a null root, and so to a report that
    // includes every entry.
    std::unique_ptr<tParseExpression> tree;
    if (!TrimSpaceAndControls(pText).isEmpty()) {
        // Parsing uses up its text, and pText is still needed whole for the property and the undo
        // step.
        QString text = pText;
        tree = std::make_unique<tParseExpression>(text, nullptr);
        // Built aside first, so that a tree that is no filter leaves the report as it was.
        auto trial = NewRoot<tLogFilterList>(fFilters->PropertyName(), nullptr);
        trial->BuildFilters(tree.get());
    }
    tKovUndoBracket step(fFilterText, undoValue, Filter(), true);
    // Taken before the new rows are added, so that the loop below removes exactly the old ones.
    // With 2 old and 3 new rows, two deletions at index 0 leave the 3 new ones.
    const int formerCount = fFilters->FilterCount();
    // The pointer moves to the new root before the old rows go, so it does not point to a row
    // being deleted.
    fFilterPointer->SetFilter(tree ? fFilters->BuildFilters(tree.get()) : nullptr);
    // The new rows go in behind the old ones, which leave after them: undoing the step then
    // takes the new rows out before it brings the old ones back.
    for (int i = 0; i < formerCount; ++i)
        fFilters->Delete(0);
    fFilterText->SetValue(pText);
    step.Complete(pText);
}

bool tLogReportFilter::Include(const tInfiniteStringList &pDataList) const
{
    const tLogFilter *root = fFilterPointer->Filter();
    // Without a root row there is nothing to test, and every entry is included.
    return !root || root->Include(pDataList);
}
