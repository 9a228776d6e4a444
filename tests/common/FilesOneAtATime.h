#pragma once
// A node's files, as a send writes them, read into a site one at a time as a person reads the
// files of a send: in an order of their records, a file refused for want of another read again
// after the others until all are read.
#include "common/ErrorEntries.h"
#include "common/SentSets.h"
#include "common/TestSupport.h"

#include "Lib/Property/UndoRedo.h"

#include <gtest/gtest.h>

// A new site with its undo manager, as File > New leaves the window's.
struct tNewSite {
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site;
    tNewSite() : site(NewBrelmFile(&undo)) { undo.Attach(site.get()); }
};

// The order in which the files are read: those of First, then the others in the send order,
// Last at the end.
struct tReadOrder {
    const char *Name;
    QList<tBrelmRecord> First;
    QList<tBrelmRecord> Last = {};
};

// Of pFiles, those whose record pRecords holds (pWanted) or does not hold (not pWanted).
inline QList<tSentSet> FilesOf(const QList<tSentSet> &pFiles, bool pWanted, const QList<tBrelmRecord> &pRecords)
{
    QList<tSentSet> files;
    for (const tSentSet &file : pFiles)
        if (pRecords.contains(file.record) == pWanted)
            files.append(file);
    return files;
}

// pFiles read into pSite in pOrder; a file refused (it says which file to read first) is read
// again after the others, until all are read.
inline void ReadOneAtATime(tBrelmFile *pSite, const QList<tSentSet> &pFiles, const tReadOrder &pOrder)
{
    QList<tBrelmRecord> order = pOrder.First;
    for (const tBrelmRecord record : NodeSendOrder())
        if (!order.contains(record) && !pOrder.Last.contains(record))
            order.append(record);
    order += pOrder.Last;
    QList<const tSentSet *> waiting;
    for (const tBrelmRecord record : order)
        for (const tSentSet &file : pFiles)
            if (file.record == record)
                waiting.append(&file);
    QList<tBrelmRecord> stood;
    while (!waiting.isEmpty()) {
        QList<const tSentSet *> refused;
        for (const tSentSet *file : waiting) {
            tErrorList errors;
            pSite->ImportRecordSets(file->lines, &errors, nullptr);
            if (errors.ErrorCount() == 0) {
                stood.append(file->record);
                continue;
            }
            const QString problems = Problems(&errors).join(u'\n');
            EXPECT_TRUE(problems.contains(QStringLiteral(" first: ")))
                << file->record << " is refused without a file to read first:\n"
                << problems.toStdString();
            // A file read already is no file to read first.
            for (const tBrelmRecord read : stood)
                EXPECT_FALSE(problems.contains(QLatin1Char('"') + RecordSetName(read) + QStringLiteral("\" first")))
                    << file->record << " waits for \"" << RecordSetName(read).toStdString() << "\", which was read:\n"
                    << problems.toStdString();
            refused.append(file);
        }
        ASSERT_LT(refused.size(), waiting.size()) << "read again, no refused file is read";
        waiting = refused;
    }
}
