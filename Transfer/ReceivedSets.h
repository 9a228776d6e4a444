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

// How a line of the open set stands to what came of the set before.
enum tSetLineFit {
    slf_New,    // the set grows by it
    slf_Again,  // a set started again repeats what its earlier start brought
    slf_Misfit, // it belongs to no set in hand: not what the earlier start had there, or the
                // opening or closing line of another record
};

class tReceivedSets {
public:
    void Clear();
    // An opening line starts a set; a set before it that never ended stays incomplete.
    void Begin(const QString &pLine, const QString &pRequest);
    // The open set starts again from its opening line: what came of it stays behind as an
    // incomplete set, and the lines that follow must repeat the longest start so far.
    void Restart(const QString &pLine);
    // A data line of the set in hand, or its closing line.
    void Add(const QString &pLine);
    void End(const QString &pLine);
    // The line is the one accepted last: the panel sent it again.
    bool IsRepeat(const QString &pLine) const { return !fLines.isEmpty() && fLines.last() == pLine; }
    // How a line that comes inside the open set fits it: an opening line fits only as the
    // open set's own (a start again), a closing line only with the open set's record number.
    tSetLineFit Fit(const QString &pLine, bool pOpening, bool pClosing) const;

    const QStringList &Lines() const { return fLines; }
    const std::vector<tReceivedSet> &Sets() const { return fSets; }
    // The lines of the sets that reached their closing line, in the order they came.
    QStringList CompleteLines() const;

private:
    QStringList fLines;
    std::vector<tReceivedSet> fSets;
    // The longest earlier start of the open set, as indexes into fLines (none: 0 lines).
    int fEarlierFirst = 0;
    int fEarlierCount = 0;
};
