#pragma once
// Strict decimal integers as panels and version texts write them: an optional sign and at
// least one ASCII digit, nothing else (no blanks, no hexadecimal), within 32 bits.
#include <QStringView>
#include <QtGlobal>

namespace DecimalText {

bool ToInt(QStringView pText, qint32 &pValue);

// The value of pText, or pDefault when it is not a decimal integer.
qint32 ToIntDef(QStringView pText, qint32 pDefault);

} // namespace DecimalText
