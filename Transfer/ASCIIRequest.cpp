/*
 * Keeps the requests and the lines to send, and steps one index through those lines. FirstString
 * resets the index and NextString advances it; both return through CurrentString, which also
 * refreshes the progress label.
 */
#include "Transfer/ASCIIRequest.h"

#include <QLabel>

int tASCIIRequestList::Add(const QString &pFileName, const QString &pRequest)
{
    fRequests.push_back(std::make_unique<tASCIIRequest>(pFileName, pRequest));
    return int(fRequests.size()) - 1;
}

void tASCIIRequestList::Clear()
{
    fRequests.clear();
    ClearStrings();
}

void tASCIIRequestList::ClearStrings()
{
    fTransferStrings.clear();
    fTransferredCount = 0;
}

QString tASCIIRequestList::FirstString()
{
    fTransferredCount = 0;
    return CurrentString();
}

QString tASCIIRequestList::NextString()
{
    ++fTransferredCount;
    return CurrentString();
}

QString tASCIIRequestList::CurrentString()
{
    // Past the last line value() gives an empty string instead of failing, so an empty result may
    // also be a blank line.
    const QString line = fTransferStrings.value(fTransferredCount);
    ShowProgress();
    return line;
}

int tASCIIRequestList::ToTransferCount() const
{
    return fTransferStrings.isEmpty() ? Count() : int(fTransferStrings.size());
}

void tASCIIRequestList::ShowProgress() const
{
    if (!fProgressLabel)
        return;
    // The line in hand is not counted as done: the last of four lines shows 75%.
    const int all = ToTransferCount();
    // An empty list has nothing to divide by: it has not started.
    const int percent = all > 0 ? fTransferredCount * 100 / all : 0;
    fProgressLabel->setText(QString::number(percent) + QLatin1Char('%'));
}
