#pragma once
// Configuration objects travel through the system clipboard as plain text in the
// indented text format (always the long format).
#include "Lib/Property/BaseProperty.h"

namespace KovClipboard {

// The object's block (or value line) as text.
QString CopyText(tKovBaseProperty *pObject);

// Puts the object's text on the clipboard.
void Copy(tKovBaseProperty *pObject);

// Reads pText into pTarget: the first line must name pTarget (its caption, or its keyword
// and caption); the rest is read as its body. False, with entries in pErrors, when the
// text does not fit.
bool PasteText(tKovBaseProperty *pTarget, const QString &pText, tErrorList *pErrors);

// The same with the clipboard's text.
bool Paste(tKovBaseProperty *pTarget, tErrorList *pErrors);

} // namespace KovClipboard
