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

// The sets that pNode is sent, in pRecords' order, appended to pSets.
inline void AppendNodeSets(tBrelmFile *pSite, tBrelmNode *pNode, const QList<tBrelmRecord> &pRecords,
                           QList<tSentSet> &pSets)
{
    for (const tBrelmRecord record : pRecords) {
        QStringList lines;
        tErrorList errors;
        if (pSite->ExportRecordSet(record, pNode, lines, &errors))
            pSets.append({record, pNode->ID(), lines});
    }
}

// The clock of pSite fixed, so that the sets that carry the time write the same lines on
// every run.
inline void FixClock(tBrelmFile *pSite)
{
    pSite->SetClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
}

// Every set that each node of pSite is sent, node by node and within a node in pRecords'
// order, as one run of sets (as a send of several nodes writes them).
inline QList<tSentSet> SentSets(tBrelmFile *pSite, const QList<tBrelmRecord> &pRecords = NodeSendOrder())
{
    FixClock(pSite);
    const tRecordExportRun run(pSite);
    QList<tSentSet> sets;
    for (int i = 0; i < pSite->NodeList()->NodeCount(); ++i)
        AppendNodeSets(pSite, pSite->NodeList()->GetNode(i), pRecords, sets);
    return sets;
}

// The sets that pSite's node at pAddress is sent, in the send order.
inline QList<tSentSet> NodeSetsSent(tBrelmFile *pSite, int pAddress)
{
    QList<tSentSet> sets = SentSets(pSite);
    sets.removeIf([pAddress](const tSentSet &pSet) { return pSet.address != pAddress; });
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

// The sets of pNode that its own files carry whole, in the send order: all but the tree and the
// compiled causes, which name objects of other panels as well.
inline QStringList NodeOwnSets(tBrelmFile *pSite, tBrelmNode *pNode)
{
    FixClock(pSite);
    const tRecordExportRun run(pSite);
    QStringList all;
    for (const tBrelmRecord record : NodeSendOrder()) {
        QStringList lines;
        tErrorList problems;
        if (record != br_CETree && record != br_Causes && pSite->ExportRecordSet(record, pNode, lines, &problems))
            all += lines;
    }
    return all;
}

// The same lines, each record's sets of every node and then the next record's (the order in
// which set files are read back); what the writers report goes into pErrors.
inline QStringList SentLinesByRecord(tBrelmFile *pSite, tErrorList &pErrors)
{
    FixClock(pSite);
    const tRecordExportRun run(pSite);
    QStringList all;
    for (const tBrelmRecord record : NodeSendOrder())
        for (int n = 0; n < pSite->NodeList()->NodeCount(); ++n) {
            QStringList lines;
            if (pSite->ExportRecordSet(record, pSite->NodeList()->GetNode(n), lines, &pErrors))
                all += lines;
        }
    return all;
}

// The same lines, each node's sets written in a run of their own (as a send of that node
// alone writes them).
inline QStringList SentLinesNodeByNode(tBrelmFile *pSite)
{
    FixClock(pSite);
    QStringList all;
    for (int i = 0; i < pSite->NodeList()->NodeCount(); ++i) {
        const tRecordExportRun run(pSite);
        QList<tSentSet> sets;
        AppendNodeSets(pSite, pSite->NodeList()->GetNode(i), NodeSendOrder(), sets);
        for (const tSentSet &set : sets)
            all += set.lines;
    }
    return all;
}
