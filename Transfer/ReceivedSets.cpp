/*
 * Collects received lines in one flat list, fLines, and records each set as a run in it, by first
 * index and count. Begin opens a set, Add extends the last one, and End marks it complete, which
 * CompleteLines requires. After Restart, the abandoned attempt's lines are what Fit compares the
 * repeated ones with.
 */
#include "Transfer/ReceivedSets.h"

namespace {

QStringView RecordOf(const QString &pLine)
{
    const qsizetype comma = pLine.indexOf(u',');
    return comma < 0 ? QStringView(pLine) : QStringView(pLine).left(comma);
}

} // namespace

void tReceivedSets::Clear()
{
    fLines.clear();
    fSets.clear();
    fEarlierFirst = fEarlierCount = 0;
}

void tReceivedSets::Begin(const QString &pLine, const QString &pRequest)
{
    fEarlierFirst = fEarlierCount = 0;
    fSets.push_back({pRequest, pLine, int(fLines.size()), 0, false});
    Add(pLine);
}

void tReceivedSets::Restart(const QString &pLine)
{
    if (fSets.empty()) {
        Begin(pLine, QString());
        return;
    }
    const tReceivedSet abandoned = fSets.back();
    // The longest attempt stays the reference: after attempts of 5 and 3 lines, the 5 are kept.
    if (abandoned.Count > fEarlierCount) {
        fEarlierFirst = abandoned.First;
        fEarlierCount = abandoned.Count;
    }
    fSets.push_back({abandoned.Request, pLine, int(fLines.size()), 0, false});
    Add(pLine);
}

tSetLineFit tReceivedSets::Fit(const QString &pLine, bool pOpening, bool pClosing) const
{
    if (fSets.empty())
        return slf_New;
    const tReceivedSet &open = fSets.back();
    if (pOpening)
        return pLine == open.Begin ? slf_Again : slf_Misfit;
    if (pClosing && RecordOf(pLine) != RecordOf(open.Begin))
        return slf_Misfit;
    // open.Count is the place of the coming line, so Fit must be asked before Add. With 5 earlier
    // lines and 3 received, the line is compared with earlier index 3.
    if (open.Count < fEarlierCount)
        return fLines.at(fEarlierFirst + open.Count) == pLine ? slf_Again : slf_Misfit;
    return slf_New;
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
