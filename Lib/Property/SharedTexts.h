#pragma once
// Texts that millions of property objects hold alike (array indices, small numbers,
// Boolean words), shared through Qt's implicit sharing instead of one copy per object.
#include <QString>
#include <QStringView>

namespace SharedTexts {

// The highest number whose text is shared.
constexpr int cHighestNumber = 9999;

// True when pText is the plain decimal form of a number from 0 to cHighestNumber (no sign,
// blank or leading zero); pNumber receives it.
bool ReadNumber(QStringView pText, int &pNumber);

// The shared text of a number from 0 to cHighestNumber (it lives until the program ends).
const QString &NumberText(int pNumber);

// An empty text to refer to.
const QString &Empty();

// pText as a string: a shared one when pText is a number in range or "TRUE" / "FALSE",
// else a copy made at its size.
QString Share(QStringView pText);

} // namespace SharedTexts
