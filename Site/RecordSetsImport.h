#pragma once
// One import of panel record lines into a site (tBrelmFile::ImportRecordSets), in the order
// of its steps:
//   1. MendLines: what a document cannot hold is mended where it enters, with a warning for
//      the line (control characters, characters outside the code page, "//" in a text);
//   2. SurveySets: the node sets the lines hold (a share line that names a panel whose own
//      set is among them wants nothing) and where each address's last device-field set opens;
//   3. WalkSets: each set in turn to its reader (ReadSetAt); a names set waits for the
//      device-field set of its node that follows it, and a set refused for want of another
//      set of its node waits for the sets after it;
//   4. ReadWaitingSetsAgain: the sets that wanted another set, again, while a pass reads one;
//   5. RefuseNamesNeverPlaced: the names whose device-field set was never read;
//   6. Finish: once a set stood, the references resolved, the device fields and tree nodes
//      that wait for objects bound (a tree node to an object a set brought), the tree's
//      warnings told.
// The import lives on the stack of the thread that reads, for one call.
#include "Site/RecordLines.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TObject;
class tBrelmFile;
class tBrelmNode;
class tErrorList;

class tRecordSetsImport {
public:
    // pLines are read into pSite; problems go into pErrors with pErrorObject; a set that a
    // node's event-log report takes is told to pOnLogTaken with that node.
    tRecordSetsImport(tBrelmFile &pSite, const QStringList &pLines, tErrorList *pErrors, TObject *pErrorObject,
                      std::function<void(tBrelmNode *pNode)> pOnLogTaken);
    tRecordSetsImport(const tRecordSetsImport &) = delete;
    tRecordSetsImport &operator=(const tRecordSetsImport &) = delete;

    // Runs the steps; whether a set was read (it stood: a refused set changes nothing).
    bool Run();

private:
    // How a node's set was read: it stood, it was refused, or it was refused for want of
    // another set of its node (a read-first entry said which).
    enum tNodeSetRead { nsr_Stood, nsr_Refused, nsr_Wanting };
    // A set refused for want of another set of its node, with the entries it made, which
    // are reported only when it is refused at the last.
    struct tWanting {
        int Opening;
        int Record;
        int Address;
        std::unique_ptr<tErrorList> Entries;
    };

    // --- the steps
    void MendLines();
    void SurveySets();
    void WalkSets();
    void ReadWaitingSetsAgain();
    void RefuseNamesNeverPlaced();
    void Finish();

    // --- one set of the walk
    // The set that opens at pIndex (any other line is passed over); pIndex ends on its last
    // line.
    void ReadSetAt(int &pIndex);
    // Whether the names set of pAddress that opens at pIndex is not read now: it waits for
    // the device-field set that follows it, or is refused since that set was not read.
    bool NamesHeldBack(int pAddress, int &pIndex);
    // A set that is no node's configuration: one of the node's event-log reports takes it,
    // or it is reported.
    void ReadLogSet(int pRecord, int pAddress, const QString &pRecordText, int &pIndex);
    // The names sets of pAddress that waited for its device-field set, once that was read
    // (pRead says how).
    void ReadNamesThatWaited(int pAddress, tNodeSetRead pRead);

    // --- reading a node's set
    // Reads the node set of pRecord that opens at pIndex into the node of pAddress, its
    // entries into pEntries; pIndex ends on the set's last line. A node made for a set that
    // is not read goes with it. pNode: the node that holds the set when it stood.
    tNodeSetRead ReadNodeSet(int pRecord, int pAddress, int &pIndex, tErrorList &pEntries, tBrelmNode *&pNode);
    // The same, with the entries passed on; a set refused for want of another waits.
    tNodeSetRead ReadOrWait(int pRecord, int pAddress, int &pIndex, tBrelmNode *&pNode);
    void PassOn(const tErrorList &pEntries);

    void AddError(int pLine, const QString &pText);
    // A names set whose device fields were not read would name the devices that are there.
    void RefuseNames(int pOpening);
    QString Translate(const QString &pText) const;
    // The lines as mended.
    const QStringList &Lines() const { return fMended.isEmpty() ? fLines : fMended; }

    tBrelmFile &fSite;
    const QStringList &fLines;
    // A copy of the lines once one is mended.
    QStringList fMended;
    tErrorList *fErrors;
    TObject *fErrorObject;
    std::function<void(tBrelmNode *pNode)> fOnLogTaken;
    const int fMaxPanels;

    tImportedSets fImported;
    // Where the last device-field set of each address opens: a names set before it waits,
    // since reading the device fields makes the devices that carry the names anew.
    QHash<int, int> fLastDeviceFields;
    // The names sets that wait, by address.
    QHash<int, QList<int>> fWaitingNames;
    // Whether the last device-field set of an address stood, once it has been met.
    QHash<int, bool> fDeviceFieldsRead;
    std::vector<tWanting> fWanting;
    // The objects that the sets that stood brought to their panels.
    tBroughtObjects fBrought;
    bool fAnyRead = false;
};
