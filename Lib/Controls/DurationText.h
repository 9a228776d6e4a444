#pragma once
// Durations in whole seconds written as hours, minutes and seconds, and read back.
#include <QString>

// How a duration below an hour is written; from an hour on every format writes h:mm:ss
// (tsbHH_MM_SS: hh:mm:ss up to 99 hours).
enum tTimeSpinButtonFormat { tsbS, tsbSS, tsbM_SS, tsbMM_SS, tsbH_MM_SS, tsbHH_MM_SS };

// The text of pSeconds (0 or more) in pFormat; a negative duration raises "Range Error ".
QString EncodeDurationText(tTimeSpinButtonFormat pFormat, int pSeconds);

// Reads "[[h:]m:]s": blanks and control characters are skipped, ":" starts the next part
// (with more than three parts only the last three count), the parts are not range-checked
// ("1:75" is 135 seconds); an empty text is 0. Any other character, or a duration beyond
// the integer range, is refused: false / "Illegal Value".
bool TryDecodeDurationText(const QString &pText, int &pSeconds);
int DecodeDurationText(const QString &pText);
