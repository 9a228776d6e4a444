#pragma once
// The record sets that a send carries, written off a site the way the send writes them; the
// tests and the benchmarks compare and time them.
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Site/RecordLines.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// One set as a node is sent it.
struct tSentSet {
    tBrelmRecord record;
    int address;
    QStringList lines;
};

// Every set that each node of pSite is sent, node by node and within a node in pRecords'
// order, as one run of sets (as a send of several nodes writes them). The site's clock is fixed first, so that the sets that carry the time write the same
// lines on every run.
inline QList<tSentSet> SentSets(tBrelmFile *pSite, const QList<tBrelmRecord> &pRecords = NodeSendOrder())
{
    pSite->SetClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
    const tRecordExportRun run(pSite);
    QList<tSentSet> sets;
    for (int i = 0; i < pSite->NodeList()->NodeCount(); ++i) {
        tBrelmNode *node = pSite->NodeList()->GetNode(i);
        for (const tBrelmRecord record : pRecords) {
            QStringList lines;
            tErrorList errors;
            if (pSite->ExportRecordSet(record, node, lines, &errors))
                sets.append({record, node->ID(), lines});
        }
    }
    return sets;
}

// The lines of every set that each node of pSite is sent, one after another.
inline QStringList SentLines(tBrelmFile *pSite)
{
    QStringList all;
    for (const tSentSet &set : SentSets(pSite))
        all += set.lines;
    return all;
}
