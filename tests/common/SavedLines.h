#pragma once
// What comparing two saved documents leaves out.
#include <QString>
#include <QStringList>

// The saved lines without those that say which child of a list is active: they follow the
// window's selection (the node, loop, device or object shown), which no undo step records and
// a refused set leaves as it was shown.
inline QStringList WithoutSelection(QStringList pSaved)
{
    pSaved.removeIf([](const QString &pLine) { return pLine.trimmed().startsWith(QLatin1String("Active Child = ")); });
    return pSaved;
}
