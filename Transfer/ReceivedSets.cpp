#include "Transfer/ReceivedSets.h"

void tReceivedSets::Clear()
{
    fLines.clear();
    fSets.clear();
}

void tReceivedSets::Begin(const QString &pLine, const QString &pRequest)
{
    fSets.push_back({pRequest, pLine, int(fLines.size()), 0, false});
    Add(pLine);
}

void tReceivedSets::Add(const QString &pLine)
{
    fLines.append(pLine);
    if (!fSets.empty())
        ++fSets.back().Count;
}

void tReceivedSets::End(const QString &pLine)
{
    Add(pLine);
    if (!fSets.empty())
        fSets.back().Complete = true;
}

QStringList tReceivedSets::CompleteLines() const
{
    QStringList lines;
    for (const tReceivedSet &set : fSets)
        if (set.Complete)
            lines += fLines.mid(set.First, set.Count);
    return lines;
}
