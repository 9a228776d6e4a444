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
    while (!waiting.isEmpty()) {
        QList<const tSentSet *> refused;
        for (const tSentSet *file : waiting) {
            tErrorList errors;
            pSite->ImportRecordSets(file->lines, &errors, nullptr);
            if (errors.ErrorCount() > 0) {
                EXPECT_TRUE(Problems(&errors).join(u'\n').contains(QStringLiteral(" first: ")))
                    << file->record << " is refused without a file to read first:\n"
                    << Problems(&errors).join(u'\n').toStdString();
                refused.append(file);
            }
        }
        ASSERT_LT(refused.size(), waiting.size()) << "read again, no refused file is read";
        waiting = refused;
    }
}
