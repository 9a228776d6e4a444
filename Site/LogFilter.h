#pragma once
// Log filter expressions: the text by which a log report picks the received lines it shows
// (for example "(Col[0]=17) and IsNumeric(Col[1])"), its tokenizer, its parser into an
// expression tree, and the filter rows that a tree becomes and that are evaluated against
// the fields of each log line.
//
// The language has no operator precedence: an operator takes everything to its right up to
// the next unmatched closer ("a = 1 and b" is "a = (1 and b)"); brackets group. "and" and
// "or" are names to the tokenizer and act as operators because they follow an operand.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/EnumProperty.h"
#include "Lib/Property/PointerProperty.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/TypedProperties.h"

#include <memory>

// ---------------------------------------------------------------------------------
// Tokens

enum tLogTokenType {
    ltt_End,
    ltt_Name,
    ltt_Operator,
    ltt_OpenParenthesis,
    ltt_CloseParenthesis,
    ltt_OpenBracket,
    ltt_CloseBracket,
    ltt_Quote,
};

// Moves the next token from the front of pText into pToken and returns its kind; pText is
// left trimmed. A name runs up to a blank, a bracket, a quote or one of * + , - / < = >;
// an operator is a run of those characters; brackets and quotes are tokens of their own.
tLogTokenType GetNextToken(QString &pText, QString &pToken);

// ---------------------------------------------------------------------------------
// Expression tree

enum tParseExpressionType {
    pet_Empty,               // nothing was there
    pet_BracketedExpression, // "(" or "[": the left child is the group's contents
    pet_Name,                // a name or a number
    pet_NonaryExpression,    // an application such as IsNumeric(...) or Col[...]
    pet_UnaryExpression,     // not produced
    pet_BinaryExpression,    // an operator between its left and right operand
};

// One node of a parsed filter text; a node owns its children. A tree serves only to turn a
// filter text into rows and is not kept.
class tParseExpression {
public:
    // Parses an operand from the front of pExpression under pParent, consuming what it
    // parses. The root (no parent) must take the whole text: a closer without its opener
    // raises "Unbalanced Parenthesed". Raises "Syntax Error", "Missing Parentheses" and
    // "Unbalanced Parenthesed" (untranslated) for texts that do not parse.
    tParseExpression(QString &pExpression, tParseExpression *pParent);
    ~tParseExpression();
    tParseExpression(const tParseExpression &) = delete;
    tParseExpression &operator=(const tParseExpression &) = delete;

    tParseExpressionType ExpressionType() const { return fExpressionType; }
    const QString &Expression() const { return fExpression; }
    tParseExpression *LeftChild() const { return fLeftChild.get(); }
    tParseExpression *RightChild() const { return fRightChild.get(); }
    tParseExpression *Parent() const { return fParent; }

    // A new node under this one takes over this node's type, text and children and becomes
    // its left child; this node's text and right child are emptied.
    void DemoteSelfToLeftChild();

private:
    struct tBare {};
    tParseExpression(tBare, tParseExpression *pParent) : fParent(pParent) {}
    void ParseExpression(QString &pExpression);
    // What may follow a complete operand: an operator and its right operand, or an
    // argument in brackets.
    void ParseContinuation(QString &pExpression);

    tParseExpressionType fExpressionType = pet_Empty;
    QString fExpression;
    std::unique_ptr<tParseExpression> fLeftChild;
    std::unique_ptr<tParseExpression> fRightChild;
    tParseExpression *fParent;
};

// ---------------------------------------------------------------------------------
// Filter rows

enum tLogFilterIncludeType { lf_Include, lf_Exclude };
KOV_ENUM_IDENTIFIERS(tLogFilterIncludeType, lf_Include, lf_Exclude)

// The last four comparisons carry the prefix lt_; their identifiers are stored as they stand.
enum tLogFilterOpType { lf_IsNumeric, lf_EQ, lf_NE, lf_GT, lt_LT, lt_GE, lt_LE, lf_AND, lf_OR };
KOV_ENUM_IDENTIFIERS(tLogFilterOpType, lf_IsNumeric, lf_EQ, lf_NE, lf_GT, lt_LT, lt_GE, lt_LE, lf_AND, lf_OR)

enum tLogExpressionType { et_Constant, et_Column };
KOV_ENUM_IDENTIFIERS(tLogExpressionType, et_Constant, et_Column)

class tLogFilter;
class tLogFilterList;

// An operand of a row: a constant text or a field of the log line.
class tLogExpression : public tKovCompoundProperty {
public:
    tLogExpression(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tKovEnum<tLogExpressionType> *ExpressionTypeProperty() const { return fExpressionType; }
    void SetExpressionType(tLogExpressionType pType) { fExpressionType->SetValueAsEnum(pType); }
    QString ParmText() const { return fParm->Value(); }
    void SetParmText(const QString &pText) { fParm->SetValue(pText); }
    // "Parm" read as a decimal integer ("'x' is not a valid integer value" when it is none).
    int Parm() const;
    void SetParm(int pParm) { SetParmText(QString::number(pParm)); }

    // Fills the operand from a tree node: a name is a constant, Col[n] the field n.
    // Raises "Internal Error 021", "022", "023" or "031" for nodes that are no operand.
    void GetParmExpression(const tParseExpression *pParseExpression);
    // The text of a name, also inside brackets; "Internal Error 031" for anything else.
    static QString GetParmValue(const tParseExpression *pParseExpression);

    // The constant, or the field of the line (an empty text beyond its last field).
    QString Evaluate(const tInfiniteStringList &pDataList) const;
    // Whether the value is a whole number from 0 to 99999.
    bool IsInteger(const tInfiniteStringList &pDataList) const;

private:
    tKovEnum<tLogExpressionType> *fExpressionType;
    tKovTextProperty *fParm;
};

// A reference to a row of the same "Filters" list.
class tLogFilterPointer : public tKovPointer {
public:
    tLogFilterPointer(const QString &pPropertyName, tKovCompoundProperty *pOwner, tLogFilterList *pFilters);

    tLogFilter *Filter() const;
    void SetFilter(tLogFilter *pFilter);
};

// One filter row: a comparison of two operands, a numeric test of one, or the "and" or "or"
// of two other rows; "Include/Exclude" inverts the result.
class tLogFilter : public tKovCompoundProperty {
public:
    tLogFilter(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovEnum<tLogFilterIncludeType> *IncludeTypeProperty() const { return fIncludeType; }
    void SetIncludeType(tLogFilterIncludeType pType) { fIncludeType->SetValueAsEnum(pType); }
    tKovEnum<tLogFilterOpType> *OpProperty() const { return fOp; }
    void SetOp(tLogFilterOpType pOp) { fOp->SetValueAsEnum(pOp); }
    tLogExpression *CompareObject1() const { return fCompareObject1; }
    tLogExpression *CompareObject2() const { return fCompareObject2; }
    tLogFilterPointer *Filter1() const { return fFilter1; }
    tLogFilterPointer *Filter2() const { return fFilter2; }

    // Whether the log line whose fields are pDataList passes the row. Raises the translated
    // "Incomplete AND filter", "Incomplete OR filter" or "Unexpected operand in filter".
    bool Include(const tInfiniteStringList &pDataList) const;

private:
    bool Compare(int pOp, const tInfiniteStringList &pDataList) const;
    // Both rows of an "and" or "or"; raises pIncomplete (translated) when one is missing.
    void Operands(const tLogFilter *&pFirst, const tLogFilter *&pSecond, const char *pIncomplete) const;

    tKovEnum<tLogFilterIncludeType> *fIncludeType;
    tKovEnum<tLogFilterOpType> *fOp;
    tLogExpression *fCompareObject1;
    tLogExpression *fCompareObject2;
    tLogFilterPointer *fFilter1;
    tLogFilterPointer *fFilter2;
};

// A report's filter rows ("Filters"), children "Item" of class tLogFilter.
class tLogFilterList : public tKovObjectArray {
public:
    tLogFilterList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tLogFilter *GetFilter(int i) const;
    int FilterCount() const { return Children()->Count(); }

    // Appends the rows of a tree (each lf_Include) and returns its top row. Trees that are
    // no filter raise "Internal Error 007" to "011" or those of the operands (untranslated);
    // the rows appended before stay.
    tLogFilter *BuildFilters(const tParseExpression *pParseExpression);

private:
    tLogFilter *AddFilter(tLogFilterOpType pOp);
};

// ---------------------------------------------------------------------------------
// The filter of a log report

// What a log report holds of its filter: the "Filter" text, the "Filters" rows and the
// "Filter Pointer" to the root row. The report makes it at the place of these three keys in
// its own key order and keeps it as long as itself.
class tLogReportFilter {
public:
    tLogReportFilter() = default;
    // Makes the keys "Filter", "Filters" and "Filter Pointer", in this order, under pReport.
    explicit tLogReportFilter(tKovCompoundProperty *pReport);

    tKovTextProperty *FilterText() const { return fFilterText; }
    tLogFilterList *Filters() const { return fFilters; }
    tLogFilterPointer *FilterPointer() const { return fFilterPointer; }

    QString Filter() const { return fFilterText->Value(); }
    // Parses pText and replaces the rows by its rows, the root row becoming the target of
    // "Filter Pointer"; an empty text means no filter (no rows, no target). A text that is
    // no filter raises its message and changes nothing. One undo step.
    void SetFilter(const QString &pText);
    // True when there is no root row, else the root row's verdict on the line.
    bool Include(const tInfiniteStringList &pDataList) const;

private:
    tKovTextProperty *fFilterText = nullptr;
    tLogFilterList *fFilters = nullptr;
    tLogFilterPointer *fFilterPointer = nullptr;
};
