#pragma once
// What a retrieve accepted: the lines of the record sets that the panel sent, each from its
// opening line to its closing one, checksums good, and a line that the panel sent again at
// once kept once. The sets they form are listed, so that after a retrieve that failed only
// the sets that reached their closing line are read and the one that did not can be named.
#include <QString>
#include <QStringList>
#include <vector>

struct tReceivedSet {
    QString Request; // the request record that the set answers
    QString Begin;   // its opening line
    int First = 0;   // the index of the opening line among the accepted lines
    int Count = 0;   // its lines so far, the closing one included once it came
    bool Complete = false;
};

class tReceivedSets {
public:
    void Clear();
    // An opening line starts a set; a set before it that never ended stays incomplete.
    void Begin(const QString &pLine, const QString &pRequest);
    // A data line of the set in hand, or its closing line.
    void Add(const QString &pLine);
    void End(const QString &pLine);
    // The line is the one accepted last: the panel sent it again.
    bool IsRepeat(const QString &pLine) const { return !fLines.isEmpty() && fLines.last() == pLine; }

    const QStringList &Lines() const { return fLines; }
    const std::vector<tReceivedSet> &Sets() const { return fSets; }
    // The lines of the sets that reached their closing line, in the order they came.
    QStringList CompleteLines() const;

private:
    QStringList fLines;
    std::vector<tReceivedSet> fSets;
};
