#include "Site/RecordSetsImport.h"

#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"
#include "Causes/CauseAndEffects.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovVariableEditor.h"

#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The opening line of a record set: its record number and panel address.
struct tOpeningLine {
    bool IsOpening = false;
    QString RecordText;
    QString AddressText;
    int Record = -1;
    int Address = -1;
    bool RecordRead = false;
    bool AddressRead = false;
};

tOpeningLine ReadOpeningLine(const QString &pLine)
{
    tOpeningLine opening;
    if (!MayHoldField(pLine, QLatin1String("BEGIN"), Qt::CaseInsensitive))
        return opening;
    tInfiniteStringList fields;
    SplitRecordLine(pLine, fields);
    if (!IsOpeningLine(fields))
        return opening;
    opening.IsOpening = true;
    opening.RecordText = fields.Strings(0);
    opening.AddressText = fields.Strings(2);
    opening.Record = opening.RecordText.toInt(&opening.RecordRead);
    opening.Address = opening.AddressText.toInt(&opening.AddressRead);
    return opening;
}

// Whether the texts of pLine's record become single-line values of the document: the
// notes and the site's text files are kept as lines of memos, which may hold "//", and
// log records are not kept in the document.
bool HoldsSingleLineTexts(const QString &pLine)
{
    tInfiniteStringList fields;
    SplitRecordLine(pLine, fields);
    bool ok = false;
    const int record = fields.Strings(0).toInt(&ok);
    const tRecordSetInfo *info = ok ? RecordSetInfo(record) : nullptr;
    return info && info->Reader != rk_None && record != br_PanelNotes && record != br_TextFile &&
           record != br_BinaryFile;
}

} // namespace

tRecordSetsImport::tRecordSetsImport(tBrelmFile &pSite, const QStringList &pLines, tErrorList *pErrors,
                                     TObject *pErrorObject, std::function<void(tBrelmNode *pNode)> pOnLogTaken)
    : fSite(pSite), fLines(pLines), fErrors(pErrors), fErrorObject(pErrorObject), fOnLogTaken(std::move(pOnLogTaken)),
      fMaxPanels(PgmCfg() ? PgmCfg()->MaxPanelsInSystem() : 0)
{
}

bool tRecordSetsImport::Run()
{
    MendLines();
    SurveySets();
    WalkSets();
    ReadWaitingSetsAgain();
    RefuseNamesNeverPlaced();
    Finish();
    return fAnyRead;
}

// ---------------------------------------------------------------------------------
// The steps

void tRecordSetsImport::MendLines()
{
    // What a document cannot hold is mended where it enters, and the line reported: a
    // control character would break the document's line when it is saved (a panel or a file
    // may carry one) and becomes a blank; a character outside the code page of documents
    // and of the wire (a file with a byte-order mark may carry one) becomes "?", as a save
    // would write it; a single-line text is cut at "//", where a document's value ends.
    auto mend = [&](int pLine, int pField, const QString &pMended, const QString &pWarning) {
        if (fMended.isEmpty())
            fMended = fLines;
        fMended[pLine] = pMended;
        if (fErrors)
            fErrors->Add(es_Warning, pLine, pField, pWarning, fErrorObject);
    };
    for (int i = 0; i < fLines.size(); ++i) {
        auto line = [&]() -> const QString & { return Lines()[i]; };
        if (const int field = ControlCharacterField(line()); field >= 0)
            mend(i, field, WithoutControlCharacters(line()),
                 Translate(QStringLiteral("Control character replaced by a blank")));
        if (const int field = OutsideCodePageField(line()); field >= 0)
            mend(i, field, WithinCodePage(line()),
                 Translate(QStringLiteral("Character that cannot be sent to a panel replaced by \"?\"")));
        if (line().contains(QLatin1String("//")) && HoldsSingleLineTexts(line())) {
            QList<tCommentMarkerCut> cuts;
            const QString mended = WithoutCommentMarkers(line(), cuts);
            for (const tCommentMarkerCut &cut : cuts)
                mend(i, cut.Field, mended,
                     Translate(QStringLiteral("Text cut at \"//\", which a site document cannot hold:")) +
                         QLatin1Char(' ') + QuotedString(cut.Lost) + QLatin1Char(' ') + Translate(QStringLiteral("lost")));
        }
    }
}

void tRecordSetsImport::SurveySets()
{
    // The sets are walked as the import walks them, so that an opening line inside another
    // set counts for nothing.
    const QStringList &lines = Lines();
    for (int i = 0; i < lines.size(); ++i) {
        const tOpeningLine opening = ReadOpeningLine(lines[i]);
        if (!opening.IsOpening || !opening.RecordRead || !RecordSetInfo(opening.Record))
            continue;
        if (opening.Record == br_DeviceFields && opening.AddressRead)
            fLastDeviceFields[opening.Address] = i;
        // A panel whose own set is among them says for itself what it holds.
        if (opening.AddressRead && opening.Address >= 1 && (fMaxPanels <= 0 || opening.Address <= fMaxPanels) &&
            RecordSetInfo(opening.Record)->Reader != rk_Site && RecordSetInfo(opening.Record)->Reader != rk_None)
            fImported.Add(opening.Record, opening.Address);
        i = std::max(i, RecordSetExtent(lines, i).Last);
    }
}

void tRecordSetsImport::WalkSets()
{
    for (int i = 0; i < Lines().size(); ++i) {
        fSite.DoLoadLine(i, int(Lines().size()));
        ReadSetAt(i);
    }
}

void tRecordSetsImport::ReadWaitingSetsAgain()
{
    // A set refused for want of another set of its node is read again once the walk is over,
    // when the sets after it are read too (a share set whose panels the network set brings,
    // a configuration whose objects a share set brings).
    for (bool progress = true; progress && !fWanting.empty();) {
        progress = false;
        std::vector<tWanting> still;
        for (tWanting &set : fWanting) {
            int index = set.Opening;
            auto entries = std::make_unique<tErrorList>();
            tBrelmNode *node = nullptr;
            const tNodeSetRead read = ReadNodeSet(set.Record, set.Address, index, *entries, node);
            if (read == nsr_Wanting) {
                set.Entries = std::move(entries);
                still.push_back(std::move(set));
                continue;
            }
            progress = progress || read == nsr_Stood;
            PassOn(*entries);
        }
        fWanting = std::move(still);
    }
    for (const tWanting &set : fWanting)
        PassOn(*set.Entries);
}

void tRecordSetsImport::RefuseNamesNeverPlaced()
{
    // Their device-field set was cut short, lay inside another set, or its node could not
    // be made.
    for (auto waiting = fWaitingNames.cbegin(); waiting != fWaitingNames.cend(); ++waiting)
        for (int names : waiting.value())
            RefuseNames(names);
}

void tRecordSetsImport::Finish()
{
    if (fAnyRead) {
        fSite.ExecuteAfterLoadActions();
        fSite.BindWaitingFields();
        fSite.CauseAndEffects()->TakeUpWaitingObjects(fBrought);
    }
    fSite.CauseAndEffects()->ReportTreeWarnings(fErrors);
}

// ---------------------------------------------------------------------------------
// One set of the walk

void tRecordSetsImport::ReadSetAt(int &pIndex)
{
    const QStringList &lines = Lines();
    const tOpeningLine opening = ReadOpeningLine(lines[pIndex]);
    if (!opening.IsOpening)
        return;
    if (!opening.RecordRead) {
        AddError(pIndex, Translate(QStringLiteral("Unrecognised Record Type")) + QLatin1Char(' ') +
                             QuotedString(opening.RecordText));
        return;
    }
    const tRecordSetInfo *info = RecordSetInfo(opening.Record);
    // A set cut short is not read at all (and makes no node).
    if (info && !CheckWholeSet(lines, pIndex, fErrors, fErrorObject, &fSite))
        return;
    std::optional<tWholeSetKnown> whole;
    if (info)
        whole.emplace(lines, pIndex);
    if (info && info->Reader == rk_Site) {
        int index = pIndex;
        // A site set with an error changes nothing.
        tErrorList entries;
        fSite.ImportSiteRecordSet(opening.Record, lines, index, &entries, fErrorObject);
        fAnyRead = fAnyRead || !HasErrorsFrom(&entries, 0);
        PassOn(entries);
        pIndex = index;
        return;
    }
    // The compiled causes are made again from the tree: a set of them is passed over.
    if (opening.Record == br_Causes) {
        SkipRecordSet(lines, pIndex);
        return;
    }
    if (!opening.AddressRead || opening.Address < 1 || (fMaxPanels > 0 && opening.Address > fMaxPanels)) {
        AddError(pIndex, Translate(QStringLiteral("Panel Address not valid")) + QLatin1Char(' ') +
                             QuotedString(opening.AddressText));
        SkipRecordSet(lines, pIndex);
        return;
    }
    if (opening.Record == br_Names && NamesHeldBack(opening.Address, pIndex))
        return;
    if (!info || info->Reader == rk_None) {
        ReadLogSet(opening.Record, opening.Address, opening.RecordText, pIndex);
        return;
    }
    int index = pIndex;
    tBrelmNode *node = nullptr;
    const tNodeSetRead read = ReadOrWait(opening.Record, opening.Address, index, node);
    if (opening.Record == br_DeviceFields && fLastDeviceFields.value(opening.Address) == pIndex)
        ReadNamesThatWaited(opening.Address, read);
    pIndex = index;
}

bool tRecordSetsImport::NamesHeldBack(int pAddress, int &pIndex)
{
    if (fLastDeviceFields.value(pAddress, -1) > pIndex) {
        fWaitingNames[pAddress].append(pIndex);
        SkipRecordSet(Lines(), pIndex);
        return true;
    }
    if (fLastDeviceFields.contains(pAddress) && !fDeviceFieldsRead.value(pAddress, false)) {
        RefuseNames(pIndex);
        SkipRecordSet(Lines(), pIndex);
        return true;
    }
    return false;
}

void tRecordSetsImport::ReadLogSet(int pRecord, int pAddress, const QString &pRecordText, int &pIndex)
{
    tBrelmNode *node = fSite.NodeList()->NodeWithID(pAddress);
    int index = pIndex;
    if (node && node->ImportLogFile(pRecord, Lines(), index, fErrors, fErrorObject)) {
        pIndex = index;
        if (fOnLogTaken)
            fOnLogTaken(node);
    } else {
        AddError(pIndex, Translate(QStringLiteral("Unrecognised Record Type")) + QLatin1Char(' ') +
                             QuotedString(pRecordText));
    }
}

void tRecordSetsImport::ReadNamesThatWaited(int pAddress, tNodeSetRead pRead)
{
    fDeviceFieldsRead[pAddress] = pRead == nsr_Stood;
    for (int names : fWaitingNames.take(pAddress)) {
        tBrelmNode *named = nullptr;
        if (pRead == nsr_Stood)
            ReadOrWait(br_Names, pAddress, names, named);
        else if (pRead == nsr_Wanting)
            // The names follow their device fields.
            fWanting.push_back({names, br_Names, pAddress, std::make_unique<tErrorList>()});
        else
            RefuseNames(names);
    }
}

// ---------------------------------------------------------------------------------
// Reading a node's set

tRecordSetsImport::tNodeSetRead tRecordSetsImport::ReadNodeSet(int pRecord, int pAddress, int &pIndex,
                                                               tErrorList &pEntries, tBrelmNode *&pNode)
{
    const QStringList &lines = Lines();
    tBrelmNodeList *nodes = fSite.NodeList();
    const int opening = pIndex;
    const int readFirst = ReadFirstEntries();
    bool stood = false;
    pNode = nodes->NodeWithID(pAddress);
    // What the set brings counts once it stood.
    tBroughtObjects brought;
    // A set that is not read leaves the node and the objects shown (selections, outside the
    // history) as they were shown before it.
    std::vector<std::pair<TWeakRef<tKovCompoundProperty>, int>> shown{{nodes, nodes->ActiveChild()}};
    for (int slot = 0; slot < sm_Count; ++slot)
        if (auto *list = dynamic_cast<tKovCompoundProperty *>(fSite.Member(tSiteMemberSlot(slot))))
            shown.emplace_back(list, list->ActiveChild());
    const auto showAsBefore = [&] {
        for (const auto &[list, active] : shown)
            if (tKovCompoundProperty *held = list.Get(); held && held->ActiveChild() != active)
                held->SetActiveChild(active);
    };
    if (pNode) {
        pNode->ImportRecordSet(pRecord, lines, pIndex, &pEntries, fErrorObject, &stood);
        if (!stood)
            showAsBefore();
    } else {
        // The site keeps no panel that no set it took named.
        try {
            if (!KeepIfSound(&fSite, [&] {
                    pNode = nodes->CreatePanelNode(pAddress);
                    pNode->ImportRecordSet(pRecord, lines, pIndex, &pEntries, fErrorObject, &stood);
                    return stood;
                }))
                showAsBefore();
        } catch (const EKovError &e) {
            stood = false;
            pEntries.Add(es_Error, opening, 0, e.Message(), fErrorObject);
            pIndex = opening;
            SkipRecordSet(lines, pIndex);
        }
    }
    if (stood) {
        fAnyRead = true;
        fBrought.Take(brought);
        return nsr_Stood;
    }
    pNode = nullptr;
    return ReadFirstEntries() > readFirst ? nsr_Wanting : nsr_Refused;
}

tRecordSetsImport::tNodeSetRead tRecordSetsImport::ReadOrWait(int pRecord, int pAddress, int &pIndex,
                                                              tBrelmNode *&pNode)
{
    const int opening = pIndex;
    auto entries = std::make_unique<tErrorList>();
    const tNodeSetRead read = ReadNodeSet(pRecord, pAddress, pIndex, *entries, pNode);
    if (read == nsr_Wanting)
        fWanting.push_back({opening, pRecord, pAddress, std::move(entries)});
    else
        PassOn(*entries);
    return read;
}

void tRecordSetsImport::PassOn(const tErrorList &pEntries)
{
    for (int e = 0; fErrors && e < pEntries.Count(); ++e)
        fErrors->AddCopy(*pEntries.GetError(e));
}

void tRecordSetsImport::AddError(int pLine, const QString &pText)
{
    if (fErrors)
        fErrors->Add(es_Error, pLine, 0, pText, fErrorObject);
}

void tRecordSetsImport::RefuseNames(int pOpening)
{
    AddError(pOpening, Translate(QStringLiteral("Device fields not read")) + QStringLiteral(" - ") +
                           Translate(QStringLiteral("set not read")));
}

QString tRecordSetsImport::Translate(const QString &pText) const
{
    return fSite.Translate(pText);
}
