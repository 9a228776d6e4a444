#pragma once
// Helpers shared by the readers of panel record lines and by the model classes: the
// field splitter, a list that reads as empty past its end, bit access in 8-, 16- and
// 32-bit words, hexadecimal text, an integer range test and a counted replacement.
#include "Platform/StringList.h"

#include <QString>
#include <QtGlobal>

// A string list whose items read as the empty string at or past Count(), so that a reader
// can ask for any field of a short record line. A negative index raises EKovError.
class tInfiniteStringList : public TStringList {
public:
    QString Strings(int pIndex) const;
};

// pText without the blanks and control characters (every code up to the blank) at either
// end; other white space, such as the non-breaking space, stays.
QString TrimBlanks(const QString &pText);

// Fills pList with the comma-separated fields of pLine. The line is trimmed, loses one
// trailing "," when pDropTrailingComma is set, and loses enclosing "[" and "]". A field
// that begins with a double quote runs to the next single double quote ("" stands for
// one), or to the end of the line when none follows; characters after its closing quote
// up to the next "," form a field of their own. A "," that ends the line gives one more,
// empty field; an empty line gives none. Every field is trimmed and loses one pair of
// enclosing double quotes.
void SplitListLine(const QString &pLine, TStringList &pList, bool pDropTrailingComma);

// Bit pBit of a word; only the low five bits of pBit count (as the processor's shift
// does), and in 8- and 16-bit words a bit at or above the width addresses nothing.
bool IsBitSet8(quint8 pSet, int pBit);
void IncludeBit8(quint8 &pSet, int pBit);
void ExcludeBit8(quint8 &pSet, int pBit);
void SetBit8(quint8 &pSet, int pBit, bool pValue);

bool IsBitSet16(quint16 pSet, int pBit);
void IncludeBit16(quint16 &pSet, int pBit);
void ExcludeBit16(quint16 &pSet, int pBit);
void SetBit16(quint16 &pSet, int pBit, bool pValue);

bool IsBitSet32(quint32 pSet, int pBit);
void IncludeBit32(quint32 &pSet, int pBit);
void ExcludeBit32(quint32 &pSet, int pBit);
void SetBit32(quint32 &pSet, int pBit, bool pValue);

// The value of the hexadecimal digits in pText, read left to right; any other character
// is passed over. More than eight digits keep the low 32 bits.
int HexTextToInt(const QString &pText);

// Whether pText is a decimal integer n with pMin <= n <= pMax.
bool IsIntegerInRange(const QString &pText, int pMin, int pMax);

// pResult := pSource with the first occurrence of pOld replaced by pNew, at most pCount
// times (255 times when pCount is 0), searching from the start each time. Returns the
// 1-based position of the first occurrence of pOld left in pResult, 0 when none is left.
// An empty pOld occurs nowhere.
int ReplaceCount(const QString &pSource, const QString &pOld, const QString &pNew, int pCount,
                 QString &pResult);
