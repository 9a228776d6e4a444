// The record import, in two modes told by the input's first line.
//
// Lines (any other input): the lines imported as record sets, into the fixture site and into
// an empty one. Whatever the lines did to a site, it must hold:
// - the site's sets, written as a send writes them (each record's sets of every node, then
//   the next record's) and read into an empty site, give that site the same sets: the lines
//   written again are the same lines, and reading them reports no error. A site whose sets
//   report an error at the export is not sent, so it is not compared;
// - the site saved, reopened and saved again gives the same document;
// - lines of which no set is read leave the site's document as it was.
//
// Node files (an input whose first line is "#node files", or "#node files 2" for the wider
// choices, "#node files 3" for those with objects the person numbers as the node's): a node of the fixture site is sent as a panel of a node type of the catalogue, and
// its files are read back one at a time, into a new site (with the wider choices, between a
// person's additions to its lists) and then, between a person's edits (eight steps at most),
// into the fixture site. The bytes after the first line are choices (tNodeFilesRun tells
// them). It must hold:
// - the node's files read into a new site one at a time in the drawn order (those refused read
//   again after the others, while a pass reads one) are all read, and the node read sends its
//   own sets (all but the tree and the compiled causes) as the node was sent them, and is the
//   node that the files read in the send order give (its sets and its saved block; with the
//   wider choices also its tree and compiled causes, and the site's saved tree);
// - a read refused (an error entry) leaves the saved site and every set the site sends as
//   they were; the object of a list that the site shows (which it saves) too, a lesser fault;
// - with "#node files 3" the person also adds, before a read, an object on no panel given the
//   number of one the node's panel holds in a list with a configuration set: every object the
//   person added keeps its place in its list and, while on no panel, what the person gave it;
//   a read whose share line takes one up under another name warns "Object on no panel taken
//   up: "<old>" is now "<new>""; and the node's files, each read back into the site they came
//   from, stand and change neither its saved document nor any set it sends;
// - after every read, each device that the site held before and no longer holds with the same
//   device type (by node, loop and address; on the System loop only of a node whose type and
//   devices were not just assumed) is named in a warning of the read that begins
//   "Devices removed or replaced" and ends ": " and the devices ("Loop 4: 5; Loop 6: 1-3"), a
//   lesser fault.
// The lesser faults are reported when the input is over, after the other checks, so that an
// input fails with the worst fault it finds: a wrong site before a missing entry.
// With BRELM_RECORD_IMPORT_TRACE set the node files' steps are listed as they run; with
// BRELM_RECORD_IMPORT_LESSER_FAULTS=0 the lesser faults are not reported, with
// BRELM_RECORD_IMPORT_TREE=0 the trees are not compared (so that a run on code with a known
// fault there looks for the others).
//
// A fault aborts with the check and the first line that differs.
#include "fuzz/FuzzTarget.h"

#include "Causes/GlobalObject.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Definitions/Protocols.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/KovError.h"
#include "Site/LoopDevice.h"
#include "common/SavedLines.h"
#include "common/SentSets.h"

#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

namespace {

// A site document with its own undo manager.
struct tSite {
    tUndoRedo Undo;
    tKovPtr<tBrelmFile> Site;
    tSite() : Site(NewBrelmFile(&Undo)) { Undo.Attach(Site.get()); }
};

// Every set the site's nodes are sent, record by record; none when an export reports an
// error (the send would be refused).
std::optional<QStringList> SoundSentLines(tBrelmFile *pSite)
{
    tErrorList errors;
    QStringList all = SentLinesByRecord(pSite, errors);
    if (HasErrorsFrom(&errors, 0))
        return std::nullopt;
    return all;
}

// The blocks of a saved document that line pAt lies in, outermost first ("Node List > Item( 1 )
// > ..."); empty for lines without indentation (record lines).
QString BlocksAround(const QStringList &pLines, qsizetype pAt)
{
    const auto indent = [](const QString &pLine) {
        qsizetype blanks = 0;
        while (blanks < pLine.size() && pLine[blanks] == QLatin1Char(' '))
            ++blanks;
        return blanks;
    };
    QStringList blocks;
    qsizetype inside = pAt < pLines.size() ? indent(pLines[pAt]) : 0;
    for (qsizetype i = std::min(pAt, pLines.size()) - 1; i >= 0 && inside > 0; --i)
        if (indent(pLines[i]) < inside) {
            inside = indent(pLines[i]);
            blocks.prepend(pLines[i].trimmed());
        }
    return blocks.join(QStringLiteral(" > "));
}

// Where pGot first differs from pExpected: the line's number, the blocks it lies in and the
// two lines.
QString Difference(const QStringList &pExpected, const QStringList &pGot)
{
    qsizetype at = 0;
    while (at < pExpected.size() && at < pGot.size() && pExpected[at] == pGot[at])
        ++at;
    QString text = QStringLiteral("line %1\n").arg(at + 1);
    if (const QString blocks = BlocksAround(pExpected, at); !blocks.isEmpty())
        text += QStringLiteral("  in:       %1\n").arg(blocks);
    return text + QStringLiteral("  expected: %1\n  got:      %2")
                      .arg(pExpected.value(at, QStringLiteral("(none)")), pGot.value(at, QStringLiteral("(none)")));
}

[[noreturn]] void Fail(const QString &pText)
{
    std::fprintf(stderr, "%s\n", qPrintable(pText));
    std::abort();
}

[[noreturn]] void Fail(const QString &pWhat, const QStringList &pExpected, const QStringList &pGot)
{
    Fail(pWhat + QStringLiteral(": ") + Difference(pExpected, pGot));
}

void FailUnless(bool pHolds, const QString &pWhat, const QStringList &pExpected, const QStringList &pGot)
{
    if (!pHolds)
        Fail(pWhat, pExpected, pGot);
}

QStringList EntryTexts(const tErrorList &pEntries)
{
    QStringList entries;
    for (int i = 0; i < pEntries.Count(); ++i)
        entries.append(
            QStringLiteral("%1: %2").arg(pEntries.GetError(i)->ErrorLine()).arg(pEntries.GetError(i)->ErrorText()));
    return entries;
}

void CheckSite(tBrelmFile *pSite)
{
    const QStringList saved = pSite->WriteToLines();
    {
        tSite reopened;
        reopened.Site->ReadLines(saved);
        const QStringList again = reopened.Site->WriteToLines();
        FailUnless(again == saved, QStringLiteral("save, reopen, save"), saved, again);
    }
    const std::optional<QStringList> sent = SoundSentLines(pSite);
    if (!sent)
        return;
    tSite empty;
    tErrorList errors;
    empty.Site->ImportRecordSets(*sent, &errors, nullptr);
    if (HasErrorsFrom(&errors, 0))
        Fail(QStringLiteral("sent sets read into an empty site report errors"), QStringList(), EntryTexts(errors));
    const std::optional<QStringList> again = SoundSentLines(empty.Site.get());
    if (!again)
        Fail(QStringLiteral("sent sets read into an empty site cannot be sent"), *sent, QStringList());
    FailUnless(*again == *sent, QStringLiteral("sent, read into an empty site, sent again"), *sent, *again);
}

// ---------------------------------------------------------------------------------
// Lines

void ImportLines(const QStringList &pInput)
{
    // The document as it was, worked out once.
    static const QStringList untouched[2] = {
        [] {
            tSite fixture;
            fixture.Site->ReadLines(Fuzz::FixtureSiteLines());
            return fixture.Site->WriteToLines();
        }(),
        tSite().Site->WriteToLines()};
    for (const bool fromFixture : {true, false}) {
        tSite target;
        if (fromFixture)
            target.Site->ReadLines(Fuzz::FixtureSiteLines());
        tErrorList errors;
        if (target.Site->ImportRecordSets(pInput, &errors, target.Site.get())) {
            CheckSite(target.Site.get());
        } else {
            // No set was read: the site is as it was.
            const QStringList document = target.Site->WriteToLines();
            const QStringList &before = untouched[fromFixture ? 0 : 1];
            FailUnless(document == before, QStringLiteral("no set read, yet the document changed"), before, document);
        }
    }
}

// ---------------------------------------------------------------------------------
// Node files: what the checks compare

const QByteArray cNodeFilesMarker = QByteArrayLiteral("#node files\n");
const QByteArray cWiderNodeFilesMarker = QByteArrayLiteral("#node files 2\n");
const QByteArray cNumberedNodeFilesMarker = QByteArrayLiteral("#node files 3\n");

bool Tracing()
{
    static const bool trace = qEnvironmentVariableIsSet("BRELM_RECORD_IMPORT_TRACE");
    return trace;
}

void Trace(const QString &pText)
{
    if (Tracing() && !pText.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(pText));
}

// One of a node's files as a send writes it: one record set.
struct tNodeFile {
    tBrelmRecord Record;
    QStringList Lines;
    QString Name() const { return RecordSetName(Record); }
};

// Every set that each node of pSite is sent, record by record, with the problems the writers
// report.
QStringList SiteSets(tBrelmFile *pSite)
{
    tErrorList problems;
    QStringList sets = SentLinesByRecord(pSite, problems);
    for (int i = 0; i < problems.Count(); ++i)
        sets.append(QStringLiteral("problem: ") + problems.GetError(i)->ErrorText());
    return sets;
}

// pLines with the lines between each "BEGIN" and its "END" sorted.
QStringList WithEachBlockSorted(QStringList pLines)
{
    const auto field = [](const QString &pLine) { return pLine.section(QLatin1Char(','), 1, 1); };
    for (qsizetype begin = 0; begin < pLines.size(); ++begin) {
        if (field(pLines[begin]) != QLatin1String("BEGIN"))
            continue;
        qsizetype end = begin + 1;
        while (end < pLines.size() && field(pLines[end]) != QLatin1String("END"))
            ++end;
        std::sort(pLines.begin() + begin + 1, pLines.begin() + end);
        begin = end;
    }
    return pLines;
}

// The node's block of the saved document, without its selections.
QStringList SavedBlock(tBrelmNode *pNode)
{
    QStringList block;
    pNode->Save(block, false, 0);
    return WithoutSelection(block);
}

// The node's tree and compiled-causes sets, with the problems their writers report.
QStringList TreeAndCauses(tBrelmFile *pSite, tBrelmNode *pNode)
{
    FixClock(pSite);
    const tRecordExportRun run(pSite);
    QStringList all;
    tErrorList problems;
    for (const tBrelmRecord record : {br_CETree, br_Causes})
        if (QStringList lines; pSite->ExportRecordSet(record, pNode, lines, &problems))
            all += lines;
    for (int i = 0; i < problems.Count(); ++i)
        all.append(QStringLiteral("problem: ") + problems.GetError(i)->ErrorText());
    return all;
}

// The site's saved cause-and-effect block (its tree), without its selections.
QStringList SavedCauseAndEffects(tBrelmFile *pSite)
{
    const QStringList lines = pSite->WriteToLines();
    const qsizetype from = lines.indexOf(QStringLiteral("  Object Cause and Effects"));
    const qsizetype to = lines.indexOf(QStringLiteral("  End Object"), from);
    return from < 0 || to < 0 ? QStringList() : WithoutSelection(lines.mid(from, to - from));
}

// A fitted device of a site: the panel address of its node, its loop's address, its own.
using tDevicePlace = std::tuple<int, int, int>;

// The site's fitted devices with their device types (the number the type maps to, which a
// change of protocol keeps); the System loop's only of nodes whose type and devices are known:
// the fixed devices of a type only assumed are no one's word.
QMap<tDevicePlace, int> DeviceTypes(const tBrelmFile *pSite)
{
    QMap<tDevicePlace, int> devices;
    for (int n = 0; n < pSite->NodeList()->NodeCount(); ++n) {
        const tBrelmNode *node = pSite->NodeList()->GetNode(n);
        for (int l = 0; l < node->LoopList()->LoopCount(); ++l) {
            const tLoop *loop = node->LoopList()->GetLoop(l);
            if (loop && loop->LoopType() == ltSystem && (node->TypeAssumed() || node->DevicesAssumed()))
                continue;
            for (int d = 0; loop && d < loop->LoopDevices()->DeviceCount(); ++d)
                if (const tLoopDevice *device = loop->LoopDevices()->LoopDevice(d); device && device->Fitted())
                    devices.insert({node->ID(), loop->LoopAddress(), device->LoopAddress()},
                                   device->DeviceMap()->ValueAsInt());
        }
    }
    return devices;
}

// "Node 3 Loop 4: 5; Loop 6: 1-3": the places, node by node.
QString PlacesText(const QList<tDevicePlace> &pPlaces)
{
    QMap<int, QMap<int, tRVXList>> byNode;
    for (const auto &[node, loop, address] : pPlaces)
        byNode[node][loop].Include(address);
    QStringList nodes;
    for (auto node = byNode.cbegin(); node != byNode.cend(); ++node) {
        QStringList loops;
        for (auto loop = node->cbegin(); loop != node->cend(); ++loop)
            loops.append(QStringLiteral("Loop %1: %2").arg(loop.key()).arg(loop->Text()));
        nodes.append(QStringLiteral("Node %1 ").arg(node.key()) + loops.join(QStringLiteral("; ")));
    }
    return nodes.join(QStringLiteral(", "));
}

bool IsOpening(const QString &pLine, int *pAddress = nullptr)
{
    tInfiniteStringList fields;
    SplitRecordLine(pLine, fields);
    if (pAddress)
        *pAddress = fields.Strings(2).toInt();
    return IsOpeningLine(fields);
}

qsizetype SetCount(const QStringList &pLines)
{
    return std::count_if(pLines.cbegin(), pLines.cend(), [](const QString &pLine) { return IsOpening(pLine); });
}

// The panel address of the set that line pLine of pLines lies in; -1 outside any set.
int SetAddressAt(const QStringList &pLines, int pLine)
{
    int address = -1;
    for (int i = std::min(pLine, int(pLines.size()) - 1); i >= 0; --i)
        if (IsOpening(pLines[i], &address))
            return address;
    return -1;
}

// The devices that the read's warnings "Devices removed or replaced ...: Loop 4: 5; Loop 6:
// 1-3" name, each on the node of the set whose line the warning names.
std::set<tDevicePlace> NamedAsRemoved(const QStringList &pLines, const tErrorList &pEntries)
{
    static const QString loopDevices = QStringLiteral(R"(Loop (\d+): (\d+(?:-\d+)?(?:,\d+(?:-\d+)?)*))");
    static const QRegularExpression entry(
        QStringLiteral("^Devices removed or replaced.*?: (%1(?:; %1)*)$").arg(loopDevices));
    static const QRegularExpression loop(loopDevices);
    std::set<tDevicePlace> named;
    for (int i = 0; i < pEntries.Count(); ++i) {
        const tError *error = pEntries.GetError(i);
        const QRegularExpressionMatch match = entry.match(error->ErrorText());
        if (error->Severity() != es_Warning || !match.hasMatch())
            continue;
        const int node = SetAddressAt(pLines, error->ErrorLine());
        for (auto it = loop.globalMatch(match.captured(1)); it.hasNext();) {
            const QRegularExpressionMatch devices = it.next();
            for (const int address : tRVXList::FromText(devices.captured(2)))
                named.insert({node, devices.captured(1).toInt(), address});
        }
    }
    return named;
}

// What a read may change: the saved document, every set the site sends and its devices.
struct tSiteState {
    QStringList Saved;
    QStringList Sent;
    QMap<tDevicePlace, int> Devices;
};

tSiteState StateNow(tBrelmFile *pSite)
{
    return {pSite->WriteToLines(), SiteSets(pSite), DeviceTypes(pSite)};
}

// ---------------------------------------------------------------------------------
// Node files: the run

// The bytes after the first line, each a choice taken modulo what there is to choose from (0
// past the end):
//   node, type      a fixture node (by position) and its type: 0 the one the fixture gives it,
//                   else a node type of the catalogue, but the empty space (the network grid's
//                   palette): a node given a type there holds the type's fixed devices only
//   edits, edit...  that many edits (up to 7) of its devices, as the device page makes them,
//                   each a kind and its choices: 0 a System device renamed (device, name);
//                   1 a System device given another device type (device, type of the loop's
//                   palette); 2 a device type placed on addresses of a normal loop within the
//                   node type's loops, fitted as needed (loop, first address, count, type);
//                   with the wider choices also 3 places added to the System loop past its
//                   devices (gap, count, type of the loop's protocol, "Not Fitted" among
//                   them); 4 an object of a list taken off a node's panel, as the
//                   panel's grid does, so that a new site's own objects (on its first node)
//                   are not all shared (list, object, node); with "#node files 3" also 5 an
//                   object's ID typed on its sheet (list, object, ID, as a person's step 3)
//   order...        the order in which its files are read into a new site: each byte picks
//                   the next of those left (past the end: the rest in the send order); with
//                   the wider choices each is followed by what the person does before that
//                   read: 0 nothing, 1 an object added to a list, as its sheet adds it, and
//                   taken off every panel (its list and name are the bytes after the
//                   order's, in turn); with "#node files 3" also 2 the same, given the number
//                   of an object the node's panel holds (list, name, object)
//   step...         what a person then does on the fixture site, until the input ends, each a
//                   kind and its choices: 0 one of the node's files read (file); 1 all of them
//                   read as one file; 2 an object added to a list, as its sheet adds it (list,
//                   name); 3 an object's ID typed on its sheet (list, object, ID); 4 a settings
//                   set read that names a node type for a node (node, type, loops fitted)
class tNodeFilesRun {
public:
    // pLevel: 1 the choices, 2 the wider ones, 3 the wider ones with objects the person numbers
    // as the node's and the files read back into the site they came from.
    tNodeFilesRun(const uint8_t *pData, size_t pSize, int pLevel)
        : fInput(pData, pSize), fWider(pLevel >= 2), fNumbered(pLevel >= 3)
    {
    }
    void Run()
    {
        if (!SendNode())
            return;
        ReadInDrawnOrder();
        if (fNumbered)
            ReadBackIntoSender();
        PersonSteps();
        ReportLesserFaults();
    }

private:
    // --- the node sent
    // False when its sets report an error, which no send sends.
    bool SendNode();
    void EditDevices(tBrelmNode *pNode);
    void RenameSystemDevice(tBrelmNode *pNode);
    void RetypeSystemDevice(tBrelmNode *pNode);
    void PlaceOnNormalLoop(tBrelmNode *pNode);
    void AddSystemPlaces(tBrelmNode *pNode);
    // A device type of pLoop's palette; nullptr when it offers none.
    tDevice *PickPaletteType(const tLoop *pLoop);
    void TakeObjectOffPanel();

    // --- its files read into a new site
    void ReadInDrawnOrder();
    // The files read into pSite one at a time in pOrder, those refused again after the others
    // while a pass reads one, each read checked (pChecked) or not; the files never read.
    QList<int> ReadOneAtATime(tBrelmFile *pSite, const QList<int> &pOrder, bool pChecked);
    // The node they give, which must read all of them.
    tBrelmNode *ReadNode(tBrelmFile *pSite, const QList<int> &pOrder, bool pChecked, const QString &pOrderName);
    // What the person does before a read of the drawn order's first pass (fNewSiteSteps).
    void PersonsStepBefore(tBrelmFile *pSite, int pStep);
    // An object added as its sheet adds it and given the number of one that the sent node's
    // panel holds in a list with a configuration set (as typed into the ID column); nullptr
    // when the sheet refuses it.
    tBrelmGlobalObject *AddObjectOfNodesNumber(tBrelmFile *pSite);
    // A share line that took up an object the person added on no panel says so by both names.
    void CheckTakenUpNamed(const QList<std::pair<tBrelmGlobalObject *, QString>> &pOnNoPanel,
                           const tErrorList &pEntries, const QString &pWhat) const;
    // The person's objects keep their places, and those on no panel what the person gave them.
    void CheckPersonsObjects() const;

    // --- its files read back into the site they came from
    void ReadBackIntoSender();

    // --- a person's work on the fixture site
    void PersonSteps();
    // The object added; nullptr when the sheet refuses it.
    tBrelmGlobalObject *AddObject(tBrelmFile *pSite);
    void TypeObjectID(tBrelmFile *pSite);
    void ReadSettingsNamingType(tBrelmFile *pSite);
    tBrelmGlobalArray *PickList(tBrelmFile *pSite);

    // --- every read
    // pLines read into pSite as Tools > Import reads a file; whether the read stood (no error
    // entry).
    static bool Read(tBrelmFile *pSite, const QStringList &pLines, tErrorList &pEntries);
    // The same, checked.
    bool CheckedRead(tBrelmFile *pSite, const QStringList &pLines, const QString &pWhat,
                     tErrorList *pEntries = nullptr);
    // What pSite holds, as the last read left it.
    const tSiteState &StateOf(tBrelmFile *pSite);
    void NoteUnnamedDevices(const QMap<tDevicePlace, int> &pBefore, const QMap<tDevicePlace, int> &pAfter,
                            const QStringList &pLines, const tErrorList &pEntries, const QString &pWhat);
    void ReportLesserFaults() const;

    Fuzz::tInput fInput;
    const bool fWider;
    const bool fNumbered;
    // What the person does to the new site before each read of the drawn order (wider choices),
    // and the objects added so: the names the person gave them, their places in their lists
    // and their saved lines once taken off every panel.
    QList<int> fNewSiteSteps;
    struct tPersonsObject {
        TWeakRef<tBrelmGlobalObject> Object;
        QString Name;
        const tBrelmGlobalArray *List;
        int Place;
        QStringList Lines;
    };
    QList<tPersonsObject> fPersonsObjects;
    QList<int> fDrawn;
    // Whether a share line of pNode took up an object the person added on no panel, as a share
    // line takes up an object of its number that no panel holds.
    bool PersonsObjectTakenUp(const tBrelmNode *pNode) const;
    tSite fSender;
    tBrelmNode *fSent = nullptr;
    QList<tNodeFile> fFiles;
    // What the site being read held after the last read into it, while nothing else has changed
    // it: the state before the next read (nullptr: not known).
    const tBrelmFile *fStateOf = nullptr;
    tSiteState fState;
    // The lesser faults, reported when the input is over (the first of each): a read that left
    // devices unnamed, then a refused read that left the site showing another object.
    QString fUnnamed;
    QString fSelectionMoved;
};

bool tNodeFilesRun::SendNode()
{
    fSender.Site->ReadLines(Fuzz::FixtureSiteLines());
    tBrelmNodeList *nodes = fSender.Site->NodeList();
    fSent = nodes->GetNode(fInput.Pick(nodes->NodeCount()));
    // 0: the type the fixture gives it, and the devices it holds.
    const std::vector<tNodalType *> types = Fuzz::NodeTypes();
    if (const int type = fInput.Pick(int(types.size()) + 1); type > 0)
        fSent->SetNodalType(types[size_t(type - 1)]);
    Trace(QStringLiteral("node %1 as %2").arg(fSent->ID()).arg(fSent->NodalType()->TypeDescription()));
    EditDevices(fSent);
    FixClock(fSender.Site.get());
    const tRecordExportRun run(fSender.Site.get());
    tErrorList problems;
    for (const tBrelmRecord record : NodeSendOrder())
        if (QStringList lines; fSender.Site->ExportRecordSet(record, fSent, lines, &problems))
            fFiles.append({record, lines});
    if (HasErrorsFrom(&problems, 0)) {
        Trace(QStringLiteral("not sent: ") + EntryTexts(problems).join(QStringLiteral(" | ")));
        return false;
    }
    return true;
}

void tNodeFilesRun::EditDevices(tBrelmNode *pNode)
{
    for (int edits = fInput.Pick(8); edits > 0; --edits) {
        // What the device page refuses changes nothing.
        try {
            switch (fInput.Pick(fNumbered ? 6 : fWider ? 5 : 3)) {
            case 0: RenameSystemDevice(pNode); break;
            case 1: RetypeSystemDevice(pNode); break;
            case 2: PlaceOnNormalLoop(pNode); break;
            case 3: AddSystemPlaces(pNode); break;
            case 4: TakeObjectOffPanel(); break;
            // Two objects of one number, on panels that may share nothing.
            default: TypeObjectID(fSender.Site.get()); break;
            }
        } catch (const EKovError &e) {
            Trace(QStringLiteral("  refused: %1").arg(e.Message()));
        }
    }
}

void tNodeFilesRun::RenameSystemDevice(tBrelmNode *pNode)
{
    // The names of other types' fixed devices among them.
    static const QString cNames[] = {QStringLiteral("Lobby Sounders"), QStringLiteral("Sounders A"),
                                     QStringLiteral("Fault Relay"),    QStringLiteral("Power Supply"),
                                     QStringLiteral("Aux Input 1"),    QString()};
    const tLoopDevices *system = pNode->LoopList()->SystemLoop()->LoopDevices();
    tLoopDevice *device = system->LoopDevice(fInput.Pick(system->DeviceCount()));
    const QString &name = cNames[fInput.Pick(int(std::size(cNames)))];
    if (!device || !device->Fitted())
        return;
    Trace(QStringLiteral("  System device %1 named \"%2\"").arg(device->LoopAddress()).arg(name));
    device->SetName(name);
}

tDevice *tNodeFilesRun::PickPaletteType(const tLoop *pLoop)
{
    std::vector<tDeviceButton> buttons;
    if (pLoop)
        pLoop->FillDeviceButtons(nullptr, buttons);
    return buttons.empty() ? nullptr : buttons[size_t(fInput.Pick(int(buttons.size())))].Device;
}

// pType placed on the addresses pFirst to pLast of pLoop, as the device page places it; the
// System loop's devices are locked but while "Unlock System Devices" is ticked.
void PlaceType(tLoop *pLoop, int pFirst, int pLast, tDevice *pType)
{
    const quint16 modes = ExpertModes();
    if (pLoop->LoopType() == ltSystem)
        SetExpertModes(quint16(modes | em_Unlock_System_Devices));
    const auto untick = qScopeGuard([modes] { SetExpertModes(modes); });
    pLoop->LoopDevices()->PlaceDeviceType(pFirst, pLast, pType, [](tLoopDevice *) { return true; });
}

void tNodeFilesRun::RetypeSystemDevice(tBrelmNode *pNode)
{
    tLoop *system = pNode->LoopList()->SystemLoop();
    const int address = 1 + fInput.Pick(system->LoopDevices()->DeviceCount());
    tDevice *type = PickPaletteType(system);
    if (!type)
        return;
    Trace(QStringLiteral("  System device %1 given type %2").arg(address).arg(type->TypeName()));
    PlaceType(system, address, address, type);
}

void tNodeFilesRun::PlaceOnNormalLoop(tBrelmNode *pNode)
{
    const int loops = pNode->NodalType()->MaxLoops();
    const int address = 1 + fInput.Pick(loops);
    const int first = 1 + fInput.Pick(16);
    const int count = 1 + fInput.Pick(4);
    if (loops < 1)
        return;
    // The node page's "Loops Fitted" first, where the loop is not fitted yet.
    if (pNode->NormalLoopCount() < address)
        pNode->GeneralProperties()->LoopsFitted()->LoopsFitted()->SetValueAsInt(address);
    tLoop *loop = pNode->LoopList()->LoopAtAddress(address);
    tDevice *type = PickPaletteType(loop);
    if (!type)
        return;
    Trace(QStringLiteral("  loop %1 addresses %2-%3 given type %4")
              .arg(address)
              .arg(first)
              .arg(first + count - 1)
              .arg(type->TypeName()));
    PlaceType(loop, first, first + count - 1, type);
}

void tNodeFilesRun::AddSystemPlaces(tBrelmNode *pNode)
{
    tLoop *system = pNode->LoopList()->SystemLoop();
    const int first = system->LoopDevices()->DeviceCount() + 1 + fInput.Pick(3);
    const int count = 1 + fInput.Pick(3);
    // Any type of the loop's protocol: "Not Fitted" (which holds a place and is sent to no
    // panel) as well as the palette's.
    const tDeviceList *types = system->Protocol() ? system->Protocol()->DeviceList() : nullptr;
    tDevice *type = types && types->DeviceCount() > 0 ? types->GetDevice(fInput.Pick(types->DeviceCount())) : nullptr;
    if (!type)
        return;
    Trace(QStringLiteral("  System places %1-%2 added, of type %3").arg(first).arg(first + count - 1).arg(type->TypeName()));
    PlaceType(system, first, first + count - 1, type);
}

void tNodeFilesRun::TakeObjectOffPanel()
{
    static const tSiteMemberSlot cLists[] = {sm_PulsePatterns, sm_Sequences,   sm_ZoneList,
                                             sm_InputGroups,   sm_OutputGroups, sm_ModeList,
                                             sm_GroupActionList, sm_SuperGroupList, sm_InputSuperGroupList};
    auto *list = dynamic_cast<tBrelmGlobalArray *>(fSender.Site->Member(cLists[fInput.Pick(int(std::size(cLists)))]));
    tBrelmGlobalObject *object = list && list->Count() > 0 ? list->GetGlobalObject(fInput.Pick(list->Count())) : nullptr;
    tBrelmNodeList *nodes = fSender.Site->NodeList();
    tBrelmNode *node = nodes->GetNode(fInput.Pick(nodes->NodeCount()));
    if (!object || !node || !object->ValidOnPanel(node))
        return;
    Trace(QStringLiteral("  %1: \"%2\" taken off node %3")
              .arg(list->SelectFromListCaption())
              .arg(object->Name())
              .arg(node->ID()));
    object->UnregisterNode(node);
}

void tNodeFilesRun::ReadInDrawnOrder()
{
    QList<int> sendOrder(fFiles.size());
    std::iota(sendOrder.begin(), sendOrder.end(), 0);
    QList<int> left = sendOrder;
    QList<int> drawn;
    while (!left.isEmpty()) {
        drawn.append(left.takeAt(fInput.Pick(int(left.size()))));
        if (fWider)
            fNewSiteSteps.append(fInput.Pick(fNumbered ? 3 : 2));
    }
    QStringList names;
    for (const int f : drawn)
        names.append(fFiles[f].Name());
    Trace(QStringLiteral("read into a new site: ") + names.join(QStringLiteral(", ")));

    fDrawn = drawn;
    tSite read;
    fStateOf = nullptr;
    tBrelmNode *node = ReadNode(read.Site.get(), drawn, true, QStringLiteral("the drawn order"));
    CheckPersonsObjects();
    // An object the person added takes the place in its list that the person gave it: the
    // node's share lines and configuration lines then come in another order.
    const bool takenUp = PersonsObjectTakenUp(node);
    const auto inOrderKept = [takenUp](const QStringList &pSets) {
        return takenUp ? WithEachBlockSorted(pSets) : pSets;
    };
    const QStringList sentSets = inOrderKept(NodeOwnSets(fSender.Site.get(), fSent));
    const QStringList readSets = inOrderKept(NodeOwnSets(read.Site.get(), node));
    FailUnless(readSets == sentSets,
               QStringLiteral("node %1 read one file at a time in the drawn order sends other sets than it was sent")
                   .arg(fSent->ID()),
               sentSets, readSets);
    const bool personAdded = fNewSiteSteps.contains(1) || fNewSiteSteps.contains(2);
    if (drawn == sendOrder && !personAdded)
        return;
    tSite inSendOrder;
    // The reads of the send order were checked where it is the order drawn.
    tBrelmNode *expected = ReadNode(inSendOrder.Site.get(), sendOrder, false, QStringLiteral("the send order"));
    const QString differs = QStringLiteral("node %1 read one file at a time in the drawn order is not the node "
                                           "that the send order gives: its %2")
                                .arg(fSent->ID());
    const QStringList expectedSets = inOrderKept(NodeOwnSets(inSendOrder.Site.get(), expected));
    FailUnless(readSets == expectedSets, differs.arg(QStringLiteral("sets")), expectedSets, readSets);
    static const bool tree = qEnvironmentVariable("BRELM_RECORD_IMPORT_TREE") != QLatin1String("0");
    if (!fWider || !tree)
        return;
    // The tree and the compiled causes name the objects of the node's sets by number: the
    // same files give the same ones, whatever the order and whatever the person added on no
    // panel meanwhile; and the same tree, which the site saves.
    const QStringList expectedTree = TreeAndCauses(inSendOrder.Site.get(), expected);
    const QStringList readTree = TreeAndCauses(read.Site.get(), node);
    FailUnless(readTree == expectedTree, differs.arg(QStringLiteral("tree and compiled causes")), expectedTree,
               readTree);
    // The site saves a reference by its target's place in the list, and its tree the lists
    // whole: objects the person added, taken up or not, change both.
    if (takenUp || !fPersonsObjects.isEmpty())
        return;
    const QStringList expectedCauses = SavedCauseAndEffects(inSendOrder.Site.get());
    const QStringList readCauses = SavedCauseAndEffects(read.Site.get());
    FailUnless(readCauses == expectedCauses, differs.arg(QStringLiteral("site's saved tree")), expectedCauses,
               readCauses);
    const QStringList expectedBlock = SavedBlock(expected);
    const QStringList readBlock = SavedBlock(node);
    FailUnless(readBlock == expectedBlock, differs.arg(QStringLiteral("saved block")), expectedBlock, readBlock);
}

bool tNodeFilesRun::PersonsObjectTakenUp(const tBrelmNode *pNode) const
{
    bool takenUp = false;
    for (const tPersonsObject &added : fPersonsObjects)
        if (const tBrelmGlobalObject *object = added.Object.Get(); object && object->ValidOnPanel(pNode)) {
            Trace(QStringLiteral("  a share line took up the person's \"%1\" as the panel's \"%2\"")
                      .arg(added.Name, object->Name()));
            takenUp = true;
        }
    return takenUp;
}

tBrelmNode *tNodeFilesRun::ReadNode(tBrelmFile *pSite, const QList<int> &pOrder, bool pChecked,
                                    const QString &pOrderName)
{
    const QList<int> never = ReadOneAtATime(pSite, pOrder, pChecked);
    if (!never.isEmpty()) {
        QStringList names;
        for (const int f : never)
            names.append(fFiles[f].Name());
        Fail(QStringLiteral("node %1's files read one at a time in %2: some are never read: %3")
                 .arg(QString::number(fSent->ID()), pOrderName, names.join(QStringLiteral(", "))));
    }
    tBrelmNode *node = pSite->NodeList()->NodeWithID(fSent->ID());
    if (!node)
        Fail(QStringLiteral("node %1's files read in %2 make no node %1").arg(QString::number(fSent->ID()), pOrderName));
    return node;
}

QList<int> tNodeFilesRun::ReadOneAtATime(tBrelmFile *pSite, const QList<int> &pOrder, bool pChecked)
{
    // The person's steps go with the drawn order's first pass only.
    const bool withSteps = pChecked && !fNewSiteSteps.isEmpty();
    int step = 0;
    const auto read = [&](int pFile, const QString &pAgain) {
        if (withSteps && pAgain.isEmpty())
            PersonsStepBefore(pSite, fNewSiteSteps.value(step++));
        tErrorList entries;
        if (!pChecked)
            return Read(pSite, fFiles[pFile].Lines, entries);
        QList<std::pair<tBrelmGlobalObject *, QString>> onNoPanel;
        for (const tPersonsObject &added : fPersonsObjects)
            if (tBrelmGlobalObject *object = added.Object.Get(); object && object->NodesWhereUsed()->Empty())
                onNoPanel.append({object, object->ExpandedName()});
        const QString what = fFiles[pFile].Name() + pAgain;
        const bool stood = CheckedRead(pSite, fFiles[pFile].Lines, what, &entries);
        CheckTakenUpNamed(onNoPanel, entries, what);
        return stood;
    };
    QList<int> refused;
    for (const int f : pOrder)
        if (!read(f, QString()))
            refused.append(f);
    for (qsizetype before = -1; !refused.isEmpty() && refused.size() != before;) {
        before = refused.size();
        QList<int> still;
        for (const int f : refused)
            if (!read(f, QStringLiteral(" again")))
                still.append(f);
        refused = still;
    }
    return refused;
}

void tNodeFilesRun::PersonsStepBefore(tBrelmFile *pSite, int pStep)
{
    if (pStep == 0)
        return;
    // Taken off the panels the sheet puts it on: no panel's object.
    if (tBrelmGlobalObject *object = pStep == 1 ? AddObject(pSite) : AddObjectOfNodesNumber(pSite)) {
        object->UnregisterAllNodes();
        const tBrelmGlobalArray *list = object->OwnerAsBrelmGlobalArray();
        QStringList lines;
        object->Save(lines, false, 0);
        fPersonsObjects.append({object, object->Name(), list, list->IndexOf(object), lines});
        Trace(QStringLiteral("  and taken off every panel"));
    }
    fStateOf = nullptr;
}

tBrelmGlobalObject *tNodeFilesRun::AddObjectOfNodesNumber(tBrelmFile *pSite)
{
    static const tSiteMemberSlot cLists[] = {sm_InputGroups, sm_OutputGroups,      sm_SuperGroupList,
                                             sm_Sequences,   sm_PulsePatterns,     sm_InputSuperGroupList,
                                             sm_GroupActionList};
    static const QString cNames[] = {QStringLiteral("Alpha"), QStringLiteral("Plant")};
    const tSiteMemberSlot slot = cLists[fInput.Pick(int(std::size(cLists)))];
    const QString &name = cNames[fInput.Pick(int(std::size(cNames)))];
    const auto *sent = dynamic_cast<const tBrelmGlobalArray *>(fSender.Site->Member(slot));
    QList<const tBrelmGlobalObject *> held;
    for (int i = 0; sent && i < sent->Count(); ++i)
        if (sent->GetGlobalObject(i)->ValidOnPanel(fSent))
            held.append(sent->GetGlobalObject(i));
    const tBrelmGlobalObject *meant = held.isEmpty() ? nullptr : held[fInput.Pick(int(held.size()))];
    auto *list = dynamic_cast<tBrelmGlobalArray *>(pSite->Member(slot));
    if (!meant || !list)
        return nullptr;
    // What the sheet refuses changes nothing.
    try {
        list->CheckTyped(true, name, true);
        tBrelmGlobalObject *object = list->GetGlobalObject(list->AddObject(name, true));
        object->SetTyped(false, QString::number(meant->VisibleID()));
        Trace(QStringLiteral("%1: \"%2\" added, given ID %3 of the node's \"%4\"")
                  .arg(list->SelectFromListCaption(), name)
                  .arg(object->IDValue())
                  .arg(meant->Name()));
        return object;
    } catch (const EKovError &e) {
        Trace(QStringLiteral("  refused: %1").arg(e.Message()));
        return nullptr;
    }
}

void tNodeFilesRun::CheckTakenUpNamed(const QList<std::pair<tBrelmGlobalObject *, QString>> &pOnNoPanel,
                                      const tErrorList &pEntries, const QString &pWhat) const
{
    for (const auto &[object, name] : pOnNoPanel) {
        if (object->NodesWhereUsed()->Empty() || object->ExpandedName() == name)
            continue;
        const QString warning =
            QStringLiteral("Object on no panel taken up: \"%1\" is now \"%2\"").arg(name, object->ExpandedName());
        bool told = false;
        for (int i = 0; i < pEntries.Count() && !told; ++i)
            told = pEntries.GetError(i)->Severity() == es_Warning && pEntries.GetError(i)->ErrorText() == warning;
        if (!told)
            Fail(QStringLiteral("read %1 took up the person's object on no panel, without the warning").arg(pWhat), {warning},
                 EntryTexts(pEntries));
    }
}

void tNodeFilesRun::CheckPersonsObjects() const
{
    for (const tPersonsObject &added : fPersonsObjects) {
        tBrelmGlobalObject *object = added.Object.Get();
        if (!object)
            Fail(QStringLiteral("the person's \"%1\" is gone").arg(added.Name));
        if (added.List->IndexOf(object) != added.Place)
            Fail(QStringLiteral("the person's \"%1\" moved from place %2 of its list to %3")
                     .arg(added.Name)
                     .arg(added.Place)
                     .arg(added.List->IndexOf(object)));
        // One no share line took up holds what the person gave it: no panel's data.
        if (!object->NodesWhereUsed()->Empty())
            continue;
        QStringList lines;
        object->Save(lines, false, 0);
        FailUnless(lines == added.Lines,
                   QStringLiteral("the person's \"%1\", on no panel, took data of another").arg(added.Name),
                   added.Lines, lines);
    }
}

void tNodeFilesRun::ReadBackIntoSender()
{
    // The node's own files, read back one at a time into the site that sent them, change
    // nothing: the node's sets written again give the same lines, the trees and compiled
    // causes of every node included, and the site saves the same document. Compared once, when
    // all are read: a comparison costs as much as several reads.
    tBrelmFile *site = fSender.Site.get();
    const tSiteState before = StateNow(site);
    QStringList names;
    for (const int f : fDrawn) {
        tErrorList entries;
        names.append(fFiles[f].Name());
        if (!Read(site, fFiles[f].Lines, entries))
            Fail(QStringLiteral("node %1's %2 read back into its own site is refused: %3")
                     .arg(QString::number(fSent->ID()), fFiles[f].Name(), EntryTexts(entries).join(QStringLiteral(" | "))));
    }
    Trace(QStringLiteral("read back into the site they came from: ") + names.join(QStringLiteral(", ")));
    const tSiteState after = StateNow(site);
    const QString what = QStringLiteral("node %1's files read back into its own site").arg(fSent->ID());
    FailUnless(after.Sent == before.Sent, what + QStringLiteral(": the sets the site sends changed"), before.Sent,
               after.Sent);
    FailUnless(WithoutSelection(after.Saved) == WithoutSelection(before.Saved),
               what + QStringLiteral(": the saved site changed"), WithoutSelection(before.Saved),
               WithoutSelection(after.Saved));
}

constexpr int cMaxPersonSteps = 8;

void tNodeFilesRun::PersonSteps()
{
    if (fInput.AtEnd())
        return;
    tSite fixture;
    tBrelmFile *site = fixture.Site.get();
    site->ReadLines(Fuzz::FixtureSiteLines());
    fStateOf = nullptr;
    // Each step reads the site back whole: a few of them keep an input well within the time
    // one may take, and reach every fault a longer run of them can.
    for (int step = 0; step < cMaxPersonSteps && !fInput.AtEnd(); ++step) {
        switch (fInput.Pick(5)) {
        case 0: {
            const tNodeFile &file = fFiles[fInput.Pick(int(fFiles.size()))];
            CheckedRead(site, file.Lines, file.Name());
            break;
        }
        case 1: {
            QStringList all;
            for (const tNodeFile &file : fFiles)
                all += file.Lines;
            CheckedRead(site, all, QStringLiteral("all the node's files as one"));
            break;
        }
        // A person's edit: what the site holds is worked out again at the next read.
        case 2:
            AddObject(site);
            fStateOf = nullptr;
            break;
        case 3:
            TypeObjectID(site);
            fStateOf = nullptr;
            break;
        default: ReadSettingsNamingType(site); break;
        }
    }
}

tBrelmGlobalArray *tNodeFilesRun::PickList(tBrelmFile *pSite)
{
    static const tSiteMemberSlot cLists[] = {sm_Sequences, sm_InputGroups, sm_OutputGroups, sm_ZoneList};
    return dynamic_cast<tBrelmGlobalArray *>(pSite->Member(cLists[fInput.Pick(int(std::size(cLists)))]));
}

tBrelmGlobalObject *tNodeFilesRun::AddObject(tBrelmFile *pSite)
{
    static const QString cNames[] = {QStringLiteral("Alpha"), QStringLiteral("Night mode"), QStringLiteral("Plant")};
    tBrelmGlobalArray *list = PickList(pSite);
    const QString &name = cNames[fInput.Pick(int(std::size(cNames)))];
    // What the sheet refuses changes nothing.
    try {
        list->CheckTyped(true, name, true);
    } catch (const EKovError &) {
        return nullptr;
    }
    tBrelmGlobalObject *object = list->GetGlobalObject(list->AddObject(name, true));
    Trace(
        QStringLiteral("%1: \"%2\" added, ID %3").arg(list->SelectFromListCaption()).arg(name).arg(object->IDValue()));
    return object;
}

void tNodeFilesRun::TypeObjectID(tBrelmFile *pSite)
{
    // As typed into the ID column, which shows a zero-based list's IDs from 1.
    static const int cIDs[] = {0, 1, 2, 3, 6, 7, 12, 128, 256};
    tBrelmGlobalArray *list = PickList(pSite);
    tBrelmGlobalObject *object = list->Count() > 0 ? list->GetGlobalObject(fInput.Pick(list->Count())) : nullptr;
    const int id = cIDs[fInput.Pick(int(std::size(cIDs)))];
    if (!object)
        return;
    object->SetTyped(false, QString::number(id));
    Trace(QStringLiteral("%1: \"%2\" given ID %3")
              .arg(list->SelectFromListCaption())
              .arg(object->Name())
              .arg(object->IDValue()));
}

void tNodeFilesRun::ReadSettingsNamingType(tBrelmFile *pSite)
{
    tBrelmNodeList *nodes = pSite->NodeList();
    const tBrelmNode *node = nodes->NodeCount() > 0 ? nodes->GetNode(fInput.Pick(nodes->NodeCount())) : nullptr;
    const std::vector<tNodalType *> types = Fuzz::NodeTypes();
    const tNodalType *type = types[size_t(fInput.Pick(int(types.size())))];
    const int loops = fInput.Pick(type->MaxLoops() + 1);
    int nodeClass = -1;
    int nodeType = -1;
    if (!node || !PgmCfg()->NodalInfo()->NodalClassList()->FindNodalType(type, nodeClass, nodeType))
        return;
    const QString address = node->AddressText();
    CheckedRead(pSite,
                {BeginLine(br_PanelSettings, address),
                 QStringLiteral("80,8,%1,%2,%3").arg(loops).arg(nodeClass).arg(nodeType),
                 EndLine(br_PanelSettings, address)},
                QStringLiteral("settings of node %1 naming %2 with %3 loops")
                    .arg(address)
                    .arg(type->TypeDescription())
                    .arg(loops));
}

bool tNodeFilesRun::Read(tBrelmFile *pSite, const QStringList &pLines, tErrorList &pEntries)
{
    pSite->ImportRecordSets(pLines, &pEntries, nullptr);
    return !HasErrorsFrom(&pEntries, 0);
}

const tSiteState &tNodeFilesRun::StateOf(tBrelmFile *pSite)
{
    if (fStateOf != pSite) {
        fState = StateNow(pSite);
        fStateOf = pSite;
    }
    return fState;
}

bool tNodeFilesRun::CheckedRead(tBrelmFile *pSite, const QStringList &pLines, const QString &pWhat,
                                tErrorList *pEntries)
{
    const tSiteState before = StateOf(pSite);
    tErrorList own;
    tErrorList &entries = pEntries ? *pEntries : own;
    const bool stood = Read(pSite, pLines, entries);
    fState = StateNow(pSite);
    const tSiteState &after = fState;
    if (Tracing()) {
        const QStringList texts = EntryTexts(entries);
        Trace(QStringLiteral("read %1: %2").arg(pWhat, stood ? QStringLiteral("stood") : QStringLiteral("refused")));
        for (qsizetype i = 0; i < texts.size(); ++i)
            Trace(i < 4 || i == texts.size() - 1 ? QStringLiteral("  ") + texts[i]
                  : i == 4                       ? QStringLiteral("  ...")
                                                 : QString());
    }
    // Only a read of one set reads nothing when it is refused.
    if (!stood && SetCount(pLines) == 1) {
        const auto refused = [&](const QString &pChange) {
            return QStringLiteral("read %1, refused (%2), yet %3")
                .arg(pWhat, EntryTexts(entries).join(QStringLiteral(" | ")), pChange);
        };
        FailUnless(WithoutSelection(after.Saved) == WithoutSelection(before.Saved),
                   refused(QStringLiteral("the saved site changed")), WithoutSelection(before.Saved),
                   WithoutSelection(after.Saved));
        FailUnless(after.Sent == before.Sent, refused(QStringLiteral("the sets the site sends changed")), before.Sent,
                   after.Sent);
        if (after.Saved != before.Saved && fSelectionMoved.isEmpty())
            fSelectionMoved = refused(QStringLiteral("the site shows another child of a list: ")) +
                              Difference(before.Saved, after.Saved);
    }
    NoteUnnamedDevices(before.Devices, after.Devices, pLines, entries, pWhat);
    return stood;
}

void tNodeFilesRun::NoteUnnamedDevices(const QMap<tDevicePlace, int> &pBefore, const QMap<tDevicePlace, int> &pAfter,
                                       const QStringList &pLines, const tErrorList &pEntries, const QString &pWhat)
{
    if (!fUnnamed.isEmpty())
        return;
    const std::set<tDevicePlace> named = NamedAsRemoved(pLines, pEntries);
    QList<tDevicePlace> unnamed;
    QStringList types;
    for (auto device = pBefore.cbegin(); device != pBefore.cend(); ++device) {
        const int now = pAfter.value(device.key(), -1);
        if (now == device.value() || named.count(device.key()) > 0)
            continue;
        unnamed.append(device.key());
        const auto &[node, loop, address] = device.key();
        types.append(QStringLiteral("%1.%2.%3 type %4 -> %5")
                         .arg(node)
                         .arg(loop)
                         .arg(address)
                         .arg(device.value())
                         .arg(now < 0 ? QStringLiteral("none") : QString::number(now)));
    }
    if (!unnamed.isEmpty())
        fUnnamed =
            QStringLiteral("read %1: devices it removed or replaced, named in no \"Devices removed or replaced\" "
                           "warning of the read: %2\n  (node.loop.address: %3)\n  its entries: %4")
                .arg(pWhat, PlacesText(unnamed), types.join(QStringLiteral(", ")),
                     EntryTexts(pEntries).join(QStringLiteral(" | ")));
}

void tNodeFilesRun::ReportLesserFaults() const
{
    // A run on code that has them still looks for the others.
    static const bool report = qEnvironmentVariable("BRELM_RECORD_IMPORT_LESSER_FAULTS") != QLatin1String("0");
    if (!report)
        return;
    for (const QString &fault : {fUnnamed, fSelectionMoved})
        if (!fault.isEmpty())
            Fail(fault);
}

} // namespace

BRELM_FUZZ_TARGET(RecordImport)
{
    Fuzz::EnsureApplication();
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(pData), qsizetype(pSize));
    const QByteArray markers[] = {cNodeFilesMarker, cWiderNodeFilesMarker, cNumberedNodeFilesMarker};
    if (const auto marker = std::find_if(std::begin(markers), std::end(markers),
                                         [&input](const QByteArray &pMarker) { return input.startsWith(pMarker); });
        marker != std::end(markers)) {
        const size_t skipped = size_t(marker->size());
        tNodeFilesRun(pData + skipped, pSize - skipped, int(marker - std::begin(markers)) + 1).Run();
    } else {
        ImportLines(Fuzz::InputLines(pData, pSize));
    }
    return 0;
}
