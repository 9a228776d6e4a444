// The panel records of the site-wide lists: for each node the configuration set of a kind
// (the objects' own lines) and its share set (which objects the panel has, under which
// number and name, with their disablement and the other panels that share them).
#include "Causes/GlobalObject.h"

#include "Definitions/PgmCfg.h"
#include "Lib/Property/RangeList.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// A panel that a share line of pList names and the site lacks: one the node's network set
// can bring (a number the site's panels may have) is what the set needs read first, and the
// set is refused; unless the import holds that panel's own set of the record, which says
// what the panel holds.
void NotePanelMissing(const tBrelmGlobalArray &pList, int pNumber)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (pNumber < 1 || (cfg && pNumber > cfg->MaxPanelsInSystem()))
        return;
    int address = pNumber;
    if (pList.Kind().SharePanels == sp_Position) {
        QList<int> addresses;
        if (const tBrelmFile *site = pList.BrelmFile())
            for (int i = 0; i < site->NodeList()->NodeCount(); ++i)
                addresses.append(site->NodeList()->GetNode(i)->ID());
        address = tImportedSets::AddressAt(addresses, pNumber);
    }
    if (address >= 1 && tImportedSets::Holds(pList.Kind().ExportSharePrefix, address))
        return;
    tSetNeeds::Note(br_Network, "Panels not found", pNumber);
}

// The common share line names each panel in a field of its own: the numbers are read as
// they stand. False, with pNodes untouched, when a field is anything but a plain number.
bool SharedPanelNumbers(const tBrelmGlobalArray &pList, const tInfiniteStringList &pData, QList<tBrelmNode *> &pNodes)
{
    std::array<int, 64> few;
    std::vector<int> many;
    int *numbers = few.data();
    const int count = std::max(pData.Count() - 4, 0);
    if (count > int(few.size())) {
        many.resize(size_t(count));
        numbers = many.data();
    }
    for (int i = 0; i < count; ++i) {
        const QString &field = pData.Strings(i + 4);
        // As a range text reads it: up to the highest number a range list takes.
        if (field.isEmpty() || field.size() > 4)
            return false;
        int number = 0;
        for (const QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            number = number * 10 + (c.unicode() - '0');
        }
        if (number > tRVXList::MaxMember)
            return false;
        numbers[i] = number;
    }
    // Distinct numbers name distinct panels: a panel named again is passed over.
    std::bitset<tRVXList::MaxMember + 1> taken;
    pNodes.reserve(count);
    for (int i = 0; i < count; ++i)
        if (!taken[size_t(numbers[i])]) {
            taken[size_t(numbers[i])] = true;
            if (tBrelmNode *node = pList.SharePanelNode(numbers[i]))
                pNodes.append(node);
            else
                NotePanelMissing(pList, numbers[i]);
        }
    return true;
}

// The nodes that the panel fields of a share line (fields 4 on) name, in the order named;
// false when the fields cannot be read as a range text (the nodes read before stay).
bool SharedPanels(const tBrelmGlobalArray &pList, const tInfiniteStringList &pData, QList<tBrelmNode *> &pNodes)
{
    if (pNodes.isEmpty() && SharedPanelNumbers(pList, pData, pNodes))
        return true;
    QStringList fields;
    for (int i = 4; i < pData.Count(); ++i)
        fields.append(pData.Strings(i));
    const QString ranges = fields.join(QLatin1Char(','));
    try {
        qsizetype position = 0;
        int from = 0;
        int to = 0;
        QSet<const tBrelmNode *> taken(pNodes.cbegin(), pNodes.cend());
        while (NextRangeInList(ranges, position, from, to))
            for (int number = from; number <= to; ++number) {
                tBrelmNode *node = pList.SharePanelNode(number);
                if (!node)
                    NotePanelMissing(pList, number);
                else if (!taken.contains(node)) {
                    taken.insert(node);
                    pNodes.append(node);
                }
            }
    } catch (const ERVXListError &) {
        return false;
    }
    return true;
}

// "Illegal ID" and the field as read.
QString IllegalIDText(const QString &pField)
{
    return TranslateText(QStringLiteral("Illegal ID")) + QStringLiteral(" \"") + pField + QLatin1Char('"');
}

void AddRecordError(tErrorList *pErrors, int pLine, int pPosition, const QString &pText, TObject *pErrorObject)
{
    if (pErrors)
        pErrors->Add(es_Error, pLine, pPosition, pText, pErrorObject);
}

// The site's nodes as a list's share lines name them, found once for a set: each node's
// position in the node list (by the property a node reference points at) and the panel text
// of each position.
class tSharePanelTable {
public:
    explicit tSharePanelTable(const tBrelmGlobalArray &pList)
    {
        const tBrelmFile *site = pList.BrelmFile();
        if (!site)
            return;
        const tBrelmNodeList *nodes = site->NodeList();
        fTexts.resize(size_t(std::max(nodes->NodeCount(), 0)));
        fNodes.resize(fTexts.size());
        for (int i = 0; i < nodes->NodeCount(); ++i)
            if (const tBrelmNode *node = nodes->GetNode(i)) {
                fNodes[size_t(i)] = node;
                fPositions.emplace(static_cast<const tKovBaseProperty *>(node), i);
                fTexts[size_t(i)] = pList.SharePanelText(node);
            }
        fKnown = true;
    }

    // Without a site there is no share line to write.
    bool Known() const { return fKnown; }
    int Count() const { return int(fTexts.size()); }
    // -1 for what is no node of the list; pLikely: where it is most likely.
    int PositionOf(const tKovBaseProperty *pTarget, int pLikely) const
    {
        if (pLikely >= 0 && pLikely < Count() && fNodes[size_t(pLikely)] == pTarget)
            return pLikely;
        const auto found = fPositions.find(pTarget);
        return found == fPositions.end() ? -1 : found->second;
    }
    const QString &Text(int pPosition) const { return fTexts[size_t(pPosition)]; }

private:
    std::vector<const tKovBaseProperty *> fNodes;
    std::unordered_map<const tKovBaseProperty *, int> fPositions;
    std::vector<QString> fTexts;
    bool fKnown = false;
};

// The target of each of pReferences in order (nullptr where there is none), read in one pass
// without calls between the reads, so that they overlap.
void ReadTargets(const tNodePointerArray &pReferences, std::vector<const tKovBaseProperty *> &pTargets)
{
    const int count = std::max(pReferences.Count(), 0);
    pTargets.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const tNodePointer *reference = pReferences.GetNodePointer(i);
        pTargets[size_t(i)] = reference ? reference->DestinationObject() : nullptr;
    }
}

// Marks in pUsed (one entry per node-list position) the positions of the nodes on which
// pObject is valid; pTargets: room for the references' targets.
void MarkPanels(const tBrelmGlobalObject &pObject, const tSharePanelTable &pPanels, char *pUsed,
                std::vector<const tKovBaseProperty *> &pTargets)
{
    std::fill_n(pUsed, pPanels.Count(), 0);
    ReadTargets(*pObject.NodesWhereUsed()->WhereUsed(), pTargets);
    for (size_t i = 0; i < pTargets.size(); ++i)
        // References are mostly made in node-list order.
        if (const int position = pTargets[i] ? pPanels.PositionOf(pTargets[i], int(i)) : -1; position >= 0)
            pUsed[position] = 1;
}

// The share line of pObject (of pList) whose panels pUsed marks: record number, number,
// quoted expanded name, disablement, then each panel in node-list order.
QString ShareLine(const tBrelmGlobalObject &pObject, const tBrelmGlobalArray &pList, const tSharePanelTable &pPanels,
                  const char *pUsed)
{
    const QString prefix = pList.ExportSharePrefix();
    const QString number = QString::number(qint64(pObject.IDValue()) + pList.ClassIDOffset());
    const QString name = QuotedString(pObject.ExpandedName());
    const QString disablement = pObject.DisablementCellText();
    qsizetype length = prefix.size() + 1 + number.size() + 1 + name.size() + disablement.size();
    for (int i = 0; i < pPanels.Count(); ++i)
        if (pUsed[i])
            length += 1 + pPanels.Text(i).size();
    QString line;
    line.reserve(length);
    line += prefix;
    line += QLatin1Char(',');
    line += number;
    line += QLatin1Char(',');
    line += name;
    line += disablement;
    for (int i = 0; i < pPanels.Count(); ++i)
        if (pUsed[i]) {
            line += QLatin1Char(',');
            line += pPanels.Text(i);
        }
    return line;
}

// A list's share lines as the nodes' sets take them: the node table, the panels of each
// object (read in one pass over its references, which also tells whether the object is
// valid on a panel) and each object's line, written the first time a set takes it. A line
// names every panel of its object whichever node's set it is in, so within a run of sets
// (tRecordExportRun) each line is written once for all nodes.
class tShareLines : public tBrelmFile::tRunEntry {
public:
    // Reads the panels of every object of pList, the first time only.
    void Prepare(const tBrelmGlobalArray &pList)
    {
        if (fPanels)
            return;
        fPanels.emplace(pList);
        const int objects = std::max(pList.Count(), 0);
        fUsed.assign(size_t(objects) * size_t(fPanels->Count()), 0);
        fLines.assign(size_t(objects), std::nullopt);
        std::vector<const tKovBaseProperty *> targets;
        for (int i = 0; i < objects; ++i)
            MarkPanels(*pList.GetGlobalObject(i), *fPanels, Used(i), targets);
    }
    const tSharePanelTable &Panels() const { return *fPanels; }
    bool ValidOn(int pObject, int pPanel) const { return Used(pObject)[pPanel] != 0; }
    const QString &Line(const tBrelmGlobalArray &pList, int pObject)
    {
        std::optional<QString> &line = fLines[size_t(pObject)];
        if (!line)
            line = ShareLine(*pList.GetGlobalObject(pObject), pList, *fPanels, Used(pObject));
        return *line;
    }

private:
    char *Used(int pObject) { return fUsed.data() + size_t(pObject) * size_t(fPanels->Count()); }
    const char *Used(int pObject) const { return fUsed.data() + size_t(pObject) * size_t(fPanels->Count()); }

    std::optional<tSharePanelTable> fPanels;
    // One entry per object and panel, object by object.
    std::vector<char> fUsed;
    std::vector<std::optional<QString>> fLines;
};

// The configuration lines of each object of a list that writes the same lines on every
// panel, kept for the other nodes' sets of a run.
struct tConfigLines : tBrelmFile::tRunEntry {
    std::vector<std::optional<QStringList>> Lines;
};

} // namespace

// ---------------------------------------------------------------------------------
// tBrelmGlobalObject

QString tBrelmGlobalObject::ExportPrefix() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    return list ? list->ExportPrefix() : QString();
}

QString tBrelmGlobalObject::ExportSharePrefix() const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    return list ? list->ExportSharePrefix() : QString();
}

QString tBrelmGlobalObject::DisablementCellText() const
{
    return QLatin1Char(',') + fDisablementTrigger->ExportLine();
}

void tBrelmGlobalObject::ExportShareFile(QStringList &pFile) const
{
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    if (!list)
        return;
    const tSharePanelTable panels(*list);
    if (!panels.Known())
        return;
    std::vector<char> used(size_t(panels.Count()));
    std::vector<const tKovBaseProperty *> targets;
    MarkPanels(*this, panels, used.data(), targets);
    pFile.append(ShareLine(*this, *list, panels, used.data()));
}

void tBrelmGlobalObject::RecordReferences(tListRecordKind pKind, std::vector<const tBrelmGlobalObject *> &pTargets) const
{
    if (pKind == lr_Share)
        if (const tBrelmGlobalObject *trigger = fDisablementTrigger->GlobalObject())
            pTargets.push_back(trigger);
}

void tBrelmGlobalObject::ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine,
                                         tErrorList *pErrors, TObject *pErrorObject)
{
    bool ok = false;
    const int disablement = pData.Strings(3).toInt(&ok);
    if (ok)
        SetPendingDisablement(disablement, pNode);
    else
        AddRecordError(pErrors, pLine, 3, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    UnregisterAllNodes();
    RegisterNode(pNode);
    QList<tBrelmNode *> panels;
    const tBrelmGlobalArray *list = OwnerAsBrelmGlobalArray();
    if (list && !SharedPanels(*list, pData, panels))
        AddRecordError(pErrors, pLine, 4, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    NodesWhereUsed()->RegisterNodes(panels);
}

// ---------------------------------------------------------------------------------
// tBrelmGlobalArray

QString tBrelmGlobalArray::SharePanelText(const tBrelmNode *pNode) const
{
    if (fKind.SharePanels == sp_Position) {
        const tBrelmFile *site = BrelmFile();
        return QString::number(site ? site->NodeList()->IndexOf(pNode) + 1 : 0);
    }
    return pNode->AddressText();
}

tBrelmNode *tBrelmGlobalArray::SharePanelNode(int pNumber) const
{
    // Known only while a share set of the site is read: asked for every panel of its lines.
    if (fSharePanelsKnown) {
        const auto known = fSharePanels.find(pNumber);
        return known == fSharePanels.end() ? nullptr : known->second.Get();
    }
    const tBrelmFile *site = BrelmFile();
    if (!site)
        return nullptr;
    if (fKind.SharePanels == sp_Position)
        return pNumber >= 1 ? site->NodeList()->GetNode(pNumber - 1) : nullptr;
    return site->NodeList()->NodeWithID(pNumber);
}

tBrelmGlobalObject *tBrelmGlobalArray::ObjectMeantFor(int pID, const tBrelmNode *pNode, const QString *pName) const
{
    // Through the list's ID index: a pass over the list for each line would make a large
    // site's import quadratic.
    const std::vector<tBrelmGlobalObject *> objects = ObjectsWithID(pID);
    if (pName) {
        tBrelmGlobalObject *elsewhere = nullptr;
        tBrelmGlobalObject *onNoPanel = nullptr;
        for (tBrelmGlobalObject *object : objects) {
            if (object->Name() != *pName)
                continue;
            if (pNode && object->ValidOnPanel(pNode))
                return object;
            if (object->NodesWhereUsed()->Empty()) {
                if (!onNoPanel)
                    onNoPanel = object;
            } else if (!elsewhere) {
                elsewhere = object;
            }
        }
        if (elsewhere || onNoPanel)
            return elsewhere ? elsewhere : onNoPanel;
    }
    if (pNode)
        for (tBrelmGlobalObject *object : objects)
            if (object->ValidOnPanel(pNode))
                return object;
    return nullptr;
}

bool tBrelmGlobalArray::HoldingsAssumed(const tBrelmNode *pNode) const
{
    return pNode && fKind.ExportSharePrefix > 0 && pNode->HoldingsAssumed(fKind.ExportSharePrefix);
}

tBrelmGlobalObject *tBrelmGlobalArray::ObjectWithIDOn(int pID, const tBrelmNode *pNode) const
{
    if (tBrelmGlobalObject *meant = ObjectMeantFor(pID, pNode))
        return meant;
    if (HoldingsAssumed(pNode))
        return nullptr;
    // One on no panel is no panel's: a share set takes it up, and the line then finds it.
    for (tBrelmGlobalObject *object : ObjectsWithID(pID))
        if (!object->NodesWhereUsed()->Empty())
            return object;
    return nullptr;
}

bool tBrelmGlobalArray::NoteMissing(int pID, const tBrelmNode *pNode) const
{
    // A share set of the node that stood says what the panel holds: it brings no more.
    if (!fKind.MissingText || fKind.ExportSharePrefix <= 0 || !LegalID(pID) ||
        (pNode && pNode->ShareSetRead(fKind.ExportSharePrefix)))
        return false;
    tSetNeeds::Note(fKind.ExportSharePrefix, fKind.MissingText, pID + ClassIDOffset());
    return true;
}

void tBrelmGlobalArray::ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const
{
    pStrings.append(BeginLine(fKind.ExportPrefix, pPanel->AddressText()));
    const tBrelmFile *site = BrelmFile();
    tConfigLines *kept = site ? site->RunEntry<tConfigLines>(this) : nullptr;
    if (!kept) {
        for (int i = 0; i < Count(); ++i)
            if (const tBrelmGlobalObject *object = GetGlobalObject(i); object->ValidOnPanel(pPanel))
                object->ExportConfigFile(pPanel, pStrings);
    } else {
        // Within a run the panels of each object are those its share lines name, and the
        // lines that are the same on every panel are written once.
        tShareLines &shares = *site->RunEntry<tShareLines>(this);
        shares.Prepare(*this);
        const int panel = shares.Panels().PositionOf(pPanel, -1);
        const int count = std::max(Count(), 0);
        kept->Lines.resize(size_t(count));
        // Kept lines are taken without visiting their object again.
        for (int i = 0; i < count; ++i) {
            if (!(panel >= 0 ? shares.ValidOn(i, panel) : GetGlobalObject(i)->ValidOnPanel(pPanel)))
                continue;
            std::optional<QStringList> &lines = kept->Lines[size_t(i)];
            if (!lines) {
                const tBrelmGlobalObject *object = GetGlobalObject(i);
                if (!object->SameConfigOnEveryPanel()) {
                    object->ExportConfigFile(pPanel, pStrings);
                    continue;
                }
                lines.emplace();
                object->ExportConfigFile(pPanel, *lines);
            }
            pStrings += *lines;
        }
    }
    pStrings.append(EndLine(fKind.ExportPrefix, pPanel->AddressText()));
}

void tBrelmGlobalArray::ExportShareFile(const tBrelmNode *pPanel, QStringList &pStrings) const
{
    pStrings.append(BeginLine(fKind.ExportSharePrefix, pPanel->AddressText()));
    ExportShareLines(pPanel, pStrings);
    pStrings.append(EndLine(fKind.ExportSharePrefix, pPanel->AddressText()));
}

void tBrelmGlobalArray::ExportShareLines(const tBrelmNode *pPanel, QStringList &pStrings) const
{
    // Within a run of sets the lines are kept for the other nodes' sets.
    tShareLines own;
    const tBrelmFile *site = BrelmFile();
    tShareLines *kept = site ? site->RunEntry<tShareLines>(this) : nullptr;
    tShareLines &lines = kept ? *kept : own;
    lines.Prepare(*this);
    if (!lines.Panels().Known())
        return;
    const int panel = lines.Panels().PositionOf(pPanel, -1);
    for (int i = 0; i < Count(); ++i)
        if (panel >= 0 ? lines.ValidOn(i, panel) : GetGlobalObject(i)->ValidOnPanel(pPanel))
            pStrings.append(lines.Line(*this, i));
}

void tBrelmGlobalArray::CheckPanelReferences(const tBrelmNode *pPanel, tListRecordKind pKind, tErrorList *pErrors) const
{
    if (!pErrors || !pPanel)
        return;
    std::vector<const tBrelmGlobalObject *> targets;
    for (int i = 0; i < Count(); ++i) {
        tBrelmGlobalObject *object = GetGlobalObject(i);
        targets.clear();
        object->RecordReferences(pKind, targets);
        if (targets.empty() || !object->ValidOnPanel(pPanel))
            continue;
        for (const tBrelmGlobalObject *target : targets)
            if (!target->ValidOnPanel(pPanel))
                pErrors->Add(es_Error, 0, 0,
                             QuotedString(object->ExpandedName()) + QLatin1Char(' ') + Translate(QStringLiteral("names")) +
                                 QLatin1Char(' ') + QuotedString(target->ExpandedName()) + QStringLiteral(", ") +
                                 Translate(QStringLiteral("which panel")) + QLatin1Char(' ') + pPanel->AddressText() +
                                 QLatin1Char(' ') + Translate(QStringLiteral("does not hold")),
                             object);
    }
}

void tBrelmGlobalArray::CheckErrors(int &pErrorCount, int &, int &, tErrorList *pErrors)
{
    // Only what panels are sent is checked: a list without records (the nodes' data filters,
    // the access levels) names nothing to a panel.
    const tBrelmFile *site = BrelmFile();
    if (!site || !pErrors || fKind.ExportSharePrefix <= 0)
        return;
    const int before = pErrors->Count();
    for (int i = 0; i < site->NodeList()->NodeCount(); ++i)
        if (const tBrelmNode *node = site->NodeList()->GetNode(i))
            for (const tListRecordKind kind : {lr_Share, lr_Config})
                CheckPanelReferences(node, kind, pErrors);
    pErrorCount += pErrors->Count() - before;
}

QString tBrelmGlobalArray::ImportShareRequest(const tBrelmNode *pPanel) const
{
    return RequestLine(fKind.ExportSharePrefix, pPanel->AddressText());
}

void tBrelmGlobalArray::BeginShareImport(tBrelmNode *pNode)
{
    fSharedBefore.clear();
    fSharedBeforeByID.clear();
    fShareLeaving.clear();
    fShareLeavingSet.clear();
    // One pass over the list: the objects the node held, which are also the ones that may
    // leave it (a share set names every object the panel holds).
    for (int i = 0; i < Count(); ++i) {
        tBrelmGlobalObject *object = GetGlobalObject(i);
        if (!object->ValidOnPanel(pNode))
            continue;
        fSharedBeforeByID[object->IDValue()].push_back(fSharedBefore.size());
        fSharedBefore.emplace_back(object);
        if (!pNode)
            continue;
        tBrelmWhereUsedList *used = object->NodesWhereUsed();
        if (used->GetNode(used->Max()) == pNode)
            used->SetIsDirty(true);
        fShareLeaving.emplace_back(object);
        fShareLeavingSet.insert(object);
    }
    fSharePanels.clear();
    fSharePanelsKnown = false;
    if (const tBrelmFile *site = BrelmFile()) {
        const tBrelmNodeList *nodes = site->NodeList();
        for (int i = 0; i < nodes->NodeCount(); ++i)
            if (tBrelmNode *node = nodes->GetNode(i))
                // The first node of a number is the one a search finds.
                fSharePanels.emplace(fKind.SharePanels == sp_Position ? i + 1 : node->ID(), node);
        fSharePanelsKnown = true;
    }
    fShareNode = TWeakRef<tBrelmNode>(pNode);
}

void tBrelmGlobalArray::SharesImported()
{
    if (tBrelmNode *node = fShareNode.Get())
        for (const TWeakRef<tBrelmGlobalObject> &leaving : fShareLeaving)
            if (tBrelmGlobalObject *object = leaving.Get(); object && fShareLeavingSet.count(object))
                object->UnregisterNode(node);
    fShareNode = TWeakRef<tBrelmNode>();
    fShareLeaving.clear();
    fShareLeavingSet.clear();
    fSharedBefore.clear();
    fSharedBeforeByID.clear();
    fSharePanels.clear();
    fSharePanelsKnown = false;
}

void tBrelmGlobalArray::ImportShareData(tBrelmNode *pNode, const tInfiniteStringList &pData, int pLine,
                                        tErrorList *pErrors, TObject *pErrorObject)
{
    if (pData.Count() < 3) {
        AddRecordError(pErrors, pLine, 0, Translate(QStringLiteral("Incomplete Record")), pErrorObject);
        return;
    }
    bool ok = false;
    if (pData.Strings(0).toInt(&ok) != fKind.ExportSharePrefix || !ok) {
        AddRecordError(pErrors, pLine, 0, Translate(QStringLiteral("Incorrect Record Type")), pErrorObject);
        return;
    }
    const int number = pData.Strings(1).toInt(&ok);
    if (!ok) {
        AddRecordError(pErrors, pLine, 1, Translate(QStringLiteral("Syntax Error")), this);
        return;
    }
    // Counted in 64 bits: a number near the integer limits must not overflow.
    const qint64 stored = qint64(number) - ClassIDOffset();
    if (stored < MinLegalAddress() || stored > UpperLegalAddress()) {
        AddRecordError(pErrors, pLine, 1, IllegalIDText(pData.Strings(1)), pErrorObject);
        return;
    }
    const int id = int(stored);
    QList<tBrelmNode *> panels;
    const bool panelsRead = SharedPanels(*this, pData, panels);

    // Objects of one ID may repeat on disjoint panels: the one the node held is meant.
    tBrelmGlobalObject *object = nullptr;
    if (const auto held = fSharedBeforeByID.find(id); held != fSharedBeforeByID.end())
        for (const size_t at : held->second)
            if (tBrelmGlobalObject *before = fSharedBefore[at].Get();
                before && before->IDValue() == id && before->OwnerAsBrelmGlobalArray() == this) {
                object = before;
                break;
            }
    tBrelmGlobalObject *unused = nullptr;
    for (tBrelmGlobalObject *candidate : ObjectsWithID(id)) {
        if (object)
            break;
        if (candidate->ValidOnPanel(pNode) ||
            std::any_of(panels.cbegin(), panels.cend(),
                        [candidate](const tBrelmNode *pPanel) { return candidate->ValidOnPanel(pPanel); }))
            object = candidate;
        else if (candidate->NodesWhereUsed()->Empty())
            unused = candidate;
    }
    if (!object)
        object = unused;

    const QString name = pData.Strings(2);
    const QString blankName =
        Translate(QStringLiteral("Blank name not allowed")) + QStringLiteral(" - ") + Translate(QStringLiteral("Record Ignored"));
    // No line could carry such a name back: a panel would read the line sent wrongly.
    if (!FitsQuotedField(name)) {
        AddRecordError(pErrors, pLine, 2,
                       Translate(QStringLiteral("Double quote not allowed in name")) + QStringLiteral(": ") + name,
                       pErrorObject);
        return;
    }
    if (!object && !RoomForImported()) {
        AddRecordError(pErrors, pLine, 1, Translate(QStringLiteral("Too many objects")), pErrorObject);
        return;
    }
    if (!object) {
        object = AddImportedObject(name.isEmpty() ? TranslatePlaceholder(QStringLiteral("Unnamed")) : name, id);
    } else if (!name.isEmpty()) {
        // An object on no panel is the person's, or one every panel left: the panel's line
        // takes it up, and the person is told when that changes its name.
        if (pErrors && object == unused && name != object->ExpandedName())
            pErrors->Add(es_Warning, pLine, 2,
                         Translate(QStringLiteral("Object on no panel taken up")) + QStringLiteral(": ") +
                             QuotedString(object->ExpandedName()) + QLatin1Char(' ') +
                             Translate(QStringLiteral("is now")) + QLatin1Char(' ') + QuotedString(name),
                         pErrorObject);
        object->TakeSentName(name);
    }
    if (name.isEmpty())
        AddRecordError(pErrors, pLine, 2, blankName, pErrorObject);
    // Held since the set began: the node keeps its place on the object's list.
    fShareLeavingSet.erase(object);
    object->RegisterNode(pNode);
    tBroughtObjects::Note(object);

    const int disablement = pData.Strings(3).toInt(&ok);
    const tBrelmFile *site = BrelmFile();
    const auto *triggers = site ? dynamic_cast<const tBrelmGlobalArray *>(site->Member(sm_InputGroups)) : nullptr;
    if (!ok)
        AddRecordError(pErrors, pLine, 3, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    else if (disablement > 0 && triggers && !triggers->LegalID(disablement))
        AddRecordError(pErrors, pLine, 3, IllegalIDText(pData.Strings(3)), pErrorObject);
    else
        object->SetPendingDisablement(disablement, pNode);

    // A share set only adds panels: other nodes' sets say which objects they hold. But a
    // node that holds the object only as a new site's own (its first node, which no panel
    // named) holds it no longer when a panel's line leaves it out.
    if (panelsRead && pData.Count() > 4)
        object->NodesWhereUsed()->SettleAssumedNodes(pNode, panels);
    object->NodesWhereUsed()->RegisterNodes(panels);
    if (!panelsRead)
        AddRecordError(pErrors, pLine, 4, Translate(QStringLiteral("Syntax Error")), pErrorObject);
}

void tBrelmGlobalArray::ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, tErrorList *pErrors,
                                   TObject *pErrorObject)
{
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    // Every check of the opening line reports; a set for another panel is still read.
    if (pIndex >= pFile.size()) {
        reader.CheckHeader(fKind.ExportPrefix, QString(),
                           Translate(QStringLiteral("EOF before")) + QStringLiteral(" \"BEGIN\""));
        return;
    }
    // A set cut short is not read at all: the objects would take part of it.
    if (!reader.CheckWhole())
        return;
    const int opening = pIndex;
    // Objects that the lines name and the site lacks yet come with the node's share sets:
    // the set says which to read first.
    const tSetNeeds needs;
    reader.CheckHeader(fKind.ExportPrefix, pNode ? pNode->AddressText() : QString());
    while (reader.NextDataLine()) {
        if (reader.Fields().Count() >= 2) {
            reader.CheckRecordField(fKind.ExportPrefix);
            if (reader.Field(1) == QLatin1String("BEGIN"))
                continue;
        }
        bool ok = false;
        int number = reader.Field(1).toInt(&ok);
        if (!ok)
            number = -1;
        // Counted in 64 bits: a number near the integer limits must not overflow.
        const qint64 id = qint64(number) - ClassIDOffset();
        tBrelmGlobalObject *object = id >= 0 && LegalID(int(std::min<qint64>(id, INT_MAX)))
                                         ? ObjectWithIDOn(int(id), pNode)
                                         : nullptr;
        if (!object) {
            reader.AddError(2, Translate(QStringLiteral("Item not found")));
            if (id >= 0 && id <= INT_MAX)
                NoteMissing(int(id), pNode);
            continue;
        }
        object->ImportFile(pFile, pIndex, pNode, reader.Fields(), pErrors, pErrorObject);
    }
    needs.Report(pErrors, opening, pErrorObject, this);
}
