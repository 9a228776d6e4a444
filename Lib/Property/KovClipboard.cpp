/*
 * Turns a property object into text with CR LF line ends and reads such text back; the clipboard
 * calls are thin wrappers around the two text functions. Pasting skips leading blank lines and
 * checks the first real line against the target before it changes anything.
 */
#include "Lib/Property/KovClipboard.h"

#include "Lib/Property/KovParse.h"
#include "Lib/Property/TextFile.h"

#include <QClipboard>
#include <QGuiApplication>

namespace KovClipboard {

QString CopyText(tKovBaseProperty *pObject)
{
    QStringList lines;
    pObject->CopyToClipboard(lines, false, 0);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Copy(tKovBaseProperty *pObject)
{
    QGuiApplication::clipboard()->setText(CopyText(pObject));
}

bool PasteText(tKovBaseProperty *pTarget, const QString &pText, tErrorList *pErrors)
{
    const QStringList lines = TextFile::SplitLines(pText);
    int line = 0;
    while (line < lines.size() && TrimBlanks(lines[line]).isEmpty())
        ++line;
    QString name, index, value, comment;
    // An indexed target is matched under its own index, so a block copied from element 3 can go
    // onto element 5.
    if (line >= lines.size() || !ParsePropertyLine(lines[line], name, index, value, comment) ||
        !pTarget->IsMe(name, pTarget->Indexed() ? pTarget->Index() : index)) {
        if (pErrors)
            pErrors->Add(line, pTarget->Translate(QStringLiteral("Cannot Paste this item here")));
        return false;
    }
    ++line;
    pTarget->SetValue(value);
    return pTarget->PasteFromClipboard(lines, line, pErrors);
}

bool Paste(tKovBaseProperty *pTarget, tErrorList *pErrors)
{
    return PasteText(pTarget, QGuiApplication::clipboard()->text(), pErrors);
}

} // namespace KovClipboard
