/*
 * Gives the readers and writers of record sets their common ground: the record tables, the control
 * lines, field splitting, and the checks that let a set be taken whole or not at all. A set runs
 * from a BEGIN line to an END line. A tRecordSetReader checks the opening line with CheckHeader
 * and then steps through the data with NextDataLine, both moving its line index. CheckWholeSet
 * looks ahead for the closing line, and ReadSetWhole takes a read back when it adds errors. Notes
 * made during an import go to whichever object Innermost() finds, so no parameter carries them.
 */
#include "Site/RecordLines.h"

#include "Lib/Property/BaseProperty.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/RangeList.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"

#include <algorithm>

const QList<tRecordSetInfo> &RecordSetTable()
{
    // Built at the first call and kept until the program ends, so the pointers RecordSetInfo
    // returns into it stay valid.
    static const QList<tRecordSetInfo> table{
        {br_Names, "names of the node's devices and sub-devices", rk_Node},
        {br_InputGroups, "input group configuration", rk_Node},
        {br_OutputGroups, "output group configuration", rk_Node},
        {br_SuperGroups, "output supergroup configuration", rk_Node},
        {br_InputGroupShares, "input group shares", rk_Node},
        {br_OutputGroupShares, "output group shares", rk_Node},
        {br_SuperGroupShares, "output supergroup shares", rk_Node},
        {br_DeviceFields, "device parameter fields of the node's loops", rk_Node},
        {br_Causes, "compiled causes", rk_None},
        {br_Sequences, "action sequences", rk_Node},
        {br_PulsePatterns, "pulse patterns", rk_Node},
        {br_PanelSettings, "panel settings", rk_NodeSettings},
        {br_ModeShares, "mode shares", rk_Node},
        {br_PanelNotes, "panel notes", rk_NodeNotes},
        {br_PanelZones, "panel zones", rk_Node},
        {br_Network, "network configuration", rk_Node},
        {br_CETree, "cause-and-effect tree", rk_Site},
        {br_InputSuperGroupShares, "input supergroup shares", rk_Node},
        {br_SequenceShares, "sequence shares", rk_Node},
        {br_PulsePatternShares, "pulse pattern shares", rk_Node},
        {br_InputSuperGroups, "input supergroup configuration", rk_Node},
        {br_GroupActionShares, "group action shares", rk_Node},
        {br_GroupActions, "group action configuration", rk_Node},
        {br_Handshake, "handshake", rk_None},
        {br_BinaryFile, "binary file", rk_Site},
        {br_TextFile, "text file", rk_Site},
        {br_SendEnd, "closing line of a whole send", rk_None},
    };
    return table;
}

// Returns null for a number that has no row, so callers must test the result.
const tRecordSetInfo *RecordSetInfo(int pRecord)
{
    for (const tRecordSetInfo &info : RecordSetTable())
        if (info.Record == pRecord)
            return &info;
    return nullptr;
}

// A share record stands before the configuration record of the same kind, for instance
// br_InputGroupShares before br_InputGroups. br_Handshake and br_SendEnd have rows in the table
// but no place in this order.
const QList<tBrelmRecord> &NodeSendOrder()
{
    static const QList<tBrelmRecord> order{
        br_Names,          br_PanelSettings,        br_InputGroupShares, br_OutputGroupShares,
        br_SuperGroupShares, br_ModeShares,         br_InputSuperGroupShares, br_SequenceShares,
        br_PulsePatternShares, br_GroupActionShares, br_InputGroups,     br_OutputGroups,
        br_SuperGroups,    br_DeviceFields,         br_Causes,           br_Sequences,
        br_PulsePatterns,  br_GroupActions,         br_PanelNotes,       br_PanelZones,
        br_Network,        br_CETree,               br_InputSuperGroups, br_BinaryFile,
        br_TextFile,
    };
    return order;
}

// A record without a row here, such as br_TextFile, is shown by its number instead. The names are
// not translated, also where they are quoted inside translated messages.
QString RecordSetName(int pRecord)
{
    static const struct {
        tBrelmRecord Record;
        const char *Name;
    } names[] = {
        {br_Names, "Names"},
        {br_PanelSettings, "Panel Config"},
        {br_InputGroupShares, "IG Shares"},
        {br_OutputGroupShares, "OG Shares"},
        {br_SuperGroupShares, "OSG Shares"},
        {br_ModeShares, "Mode Shares"},
        {br_InputSuperGroupShares, "ISG Shares"},
        {br_SequenceShares, "Seq Shares"},
        {br_PulsePatternShares, "Pulse Patt Shares"},
        {br_GroupActionShares, "Group Action Shares"},
        {br_InputGroups, "Input Groups"},
        {br_OutputGroups, "Output Groups"},
        {br_SuperGroups, "Supergroups"},
        {br_DeviceFields, "Device Fields"},
        {br_Causes, "CE Matrix"},
        {br_Sequences, "Sequences"},
        {br_PulsePatterns, "Pulse Pattern"},
        {br_GroupActions, "Group Actions"},
        {br_PanelNotes, "Comments"},
        {br_PanelZones, "Zones"},
        {br_Network, "Network File"},
        {br_CETree, "Tree File"},
        {br_InputSuperGroups, "Input Supergroups"},
        {br_BinaryFile, "Logo"},
    };
    for (const auto &entry : names)
        if (entry.Record == pRecord)
            return QLatin1String(entry.Name);
    return QString::number(pRecord);
}

namespace {

// Counts per thread and only grows, so a caller learns whether a read added entries by comparing
// the value before and after.
thread_local int gReadFirstEntries = 0;

QString TranslatedBy(const tKovBaseProperty *pTranslator, const QString &pText)
{
    return pTranslator ? pTranslator->Translate(pText) : pText;
}

} // namespace

// Each phrase is translated by itself and the pieces are joined in a fixed order. With the text
// "Unknown group", br_InputGroups and "5" the untranslated result is: Unknown group - read the
// node's "Input Groups" first: 5.
QString ReadFirstText(const tKovBaseProperty *pTranslator, const QString &pWhat, int pFirst, const QString &pWhich)
{
    return TranslatedBy(pTranslator, pWhat) + QStringLiteral(" - ") +
           TranslatedBy(pTranslator, QStringLiteral("read the node's")) + QLatin1Char(' ') +
           QuotedString(RecordSetName(pFirst)) + QLatin1Char(' ') + TranslatedBy(pTranslator, QStringLiteral("first")) +
           QStringLiteral(": ") + pWhich;
}

void AddReadFirst(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator,
                  const QString &pWhat, int pFirst, const QString &pWhich)
{
    // Counted before the list is tested, so the count also tells a caller that passed no error
    // list.
    ++gReadFirstEntries;
    if (pErrors)
        pErrors->Add(es_Error, pLine, 0, ReadFirstText(pTranslator, pWhat, pFirst, pWhich), pErrorObject);
}

int ReadFirstEntries()
{
    return gReadFirstEntries;
}

// Adds a hint, which HasErrorsFrom does not count, so it does not cause a set to be refused. A
// pFirst of 0 means that the shares file alone is still to be read; otherwise the message names
// the pFirst record and then the shares record.
void AddReadNext(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator,
                 const QString &pWhat, int pShares, const QString &pWhich, int pFirst)
{
    if (!pErrors)
        return;
    const QString next =
        pFirst ? TranslatedBy(pTranslator, QStringLiteral("read the node's")) + QLatin1Char(' ') +
                     QuotedString(RecordSetName(pFirst)) + QLatin1Char(' ') +
                     TranslatedBy(pTranslator, QStringLiteral("next, then its shares file"))
               : TranslatedBy(pTranslator, QStringLiteral("read the node's shares file next"));
    pErrors->Add(es_Hint, pLine, 0,
                 TranslatedBy(pTranslator, pWhat) + QStringLiteral(": ") + pWhich + QStringLiteral(" - ") + next +
                     QLatin1Char(' ') + QuotedString(RecordSetName(pShares)),
                 pErrorObject);
}

namespace {

// Packs the record into the upper 32 bits and the address into the lower ones: record 100 at
// address 3 gives 429496729603. The cast to quint32 keeps a negative address from spreading its
// sign bits over the record.
qint64 SetKey(int pRecord, int pAddress)
{
    return (qint64(pRecord) << 32) | quint32(pAddress);
}

} // namespace

void tImportedSets::Add(int pRecord, int pAddress)
{
    fSets.insert(SetKey(pRecord, pAddress));
    // Several records can come from one address, but AddressAt needs that address once, or later
    // positions would shift.
    if (!fAddresses.contains(pAddress))
        fAddresses.append(pAddress);
}

// Asks the innermost object alone; sets held by an outer one do not count, and without any object
// the answer is false.
bool tImportedSets::Holds(int pRecord, int pAddress)
{
    const tImportedSets *sets = Innermost();
    return sets && sets->fSets.contains(SetKey(pRecord, pAddress));
}

// Finds the address a node position will stand for once the imported nodes are in the site too.
// The list is taken by value because it is extended and sorted here. With site addresses 2 and 5
// and an imported 3, the order is 2, 3, 5, so position 2 gives 3, while positions 0 and 4 give -1.
int tImportedSets::AddressAt(QList<int> pSiteAddresses, int pPosition)
{
    if (const tImportedSets *sets = Innermost())
        for (const int address : sets->fAddresses)
            if (!pSiteAddresses.contains(address))
                pSiteAddresses.append(address);
    // The node list keeps its nodes by address.
    std::sort(pSiteAddresses.begin(), pSiteAddresses.end());
    return pPosition >= 1 && pPosition <= pSiteAddresses.size() ? pSiteAddresses[pPosition - 1] : -1;
}

// Does nothing when no collecting object is active, so code that creates objects can call it at
// any time.
void tBroughtObjects::Note(const tKovBaseProperty *pObject)
{
    if (tBroughtObjects *brought = Innermost(); brought && pObject)
        brought->fObjects.insert(pObject);
}

// Adds to this object, not to the innermost one; objects present in both sets stay single.
void tBroughtObjects::Take(const tBroughtObjects &pSet)
{
    fObjects.unite(pSet.fObjects);
}

struct tSetNeeds::tNeed {
    int First;
    // Kept as a bare pointer, so the text must outlive this object, as a string literal does.
    const char *What;
    tRVXList Numbers;
};

tSetNeeds::tSetNeeds() = default;

// Defined here because tNeed is complete only from this point on, and destroying the stored needs
// takes the complete type.
tSetNeeds::~tSetNeeds() = default;

void tSetNeeds::Note(int pFirst, const char *pWhat, int pNumber)
{
    tSetNeeds *needs = Innermost();
    // Numbers that a tRVXList cannot hold are dropped without a message.
    if (!needs || pNumber < 0 || pNumber > tRVXList::MaxMember)
        return;
    // Numbers with the same record and text are gathered in one need, so noting 3 and then 5 leads
    // to one error instead of two. The texts are compared by content, as equal literals may have
    // different addresses.
    for (tNeed &need : needs->fNeeds)
        if (need.First == pFirst && qstrcmp(need.What, pWhat) == 0) {
            need.Numbers.Include(pNumber);
            return;
        }
    needs->fNeeds.push_back({pFirst, pWhat, tRVXList(pNumber)});
}

// Writes one error per need, in the order the needs were first noted. Each goes through
// AddReadFirst and so raises ReadFirstEntries as well.
void tSetNeeds::Report(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator) const
{
    for (const tNeed &need : fNeeds)
        AddReadFirst(pErrors, pLine, pErrorObject, pTranslator, QLatin1String(need.What), need.First,
                     need.Numbers.Text());
}

namespace {

// Record 100, the word BEGIN and panel 2 give 100,BEGIN,2. The panel is written without quotes, so
// a comma in it would start another field.
QString ControlLine(int pRecord, const char *pWord, const QString &pPanel)
{
    return QString::number(pRecord) + QLatin1Char(',') + QLatin1String(pWord) + QLatin1Char(',') + pPanel;
}

} // namespace

QString BeginLine(int pRecord, const QString &pPanel)
{
    return ControlLine(pRecord, "BEGIN", pPanel);
}

QString EndLine(int pRecord, const QString &pPanel)
{
    return ControlLine(pRecord, "END", pPanel);
}

QString RequestLine(int pRecord, const QString &pPanel)
{
    return ControlLine(pRecord, "REQUEST", pPanel);
}

// The comma is part of the result, so this can be appended to a line but cannot start one.
QString RecordBoolean(bool pValue)
{
    return pValue ? QStringLiteral(",1") : QStringLiteral(",0");
}

void SplitRecordLine(const QString &pLine, tInfiniteStringList &pFields)
{
    SplitListLine(pLine, pFields, true);
}

// Case counts here: 100,End,2 does not close a set, although HoldsControlWord recognises the word.
bool IsClosingLine(const tInfiniteStringList &pFields)
{
    return pFields.Strings(1) == QLatin1String("END");
}

// Asks for all three fields but accepts any case, whereas CheckHeader insists on BEGIN in
// capitals. A line such as 100,begin,2 therefore ends the set before it and is then refused as a
// header.
bool IsOpeningLine(const tInfiniteStringList &pFields)
{
    return pFields.Count() >= 3 && pFields.Strings(1).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0;
}

bool HoldsControlWord(const tInfiniteStringList &pFields)
{
    const QString word = pFields.Strings(1);
    return word.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0;
}

// A cheap test before the costly splitting. True only means that the letters occur somewhere, as
// END does in a text like BEND; the split fields decide. False spares the split.
bool MayHoldField(const QString &pLine, QLatin1String pWord, Qt::CaseSensitivity pCase)
{
    // An empty word has to leave here, since the scan below reads its first character.
    if (pCase == Qt::CaseSensitive || pWord.isEmpty())
        return pLine.contains(pWord, pCase);
    // Every line of a set is asked: a plain scan, folding ASCII letters only (no other
    // character folds to one of them, so no line that holds the word is passed over).
    const auto fold = [](char16_t pChar) {
        return pChar >= u'A' && pChar <= u'Z' ? char16_t(pChar + (u'a' - u'A')) : pChar;
    };
    const qsizetype length = pWord.size();
    const char16_t first = fold(char16_t(uchar(pWord.at(0).toLatin1())));
    const char16_t *text = reinterpret_cast<const char16_t *>(pLine.constData());
    // The bound keeps text[i + k] inside the line, and a line shorter than the word is not scanned
    // at all.
    for (qsizetype i = 0; i + length <= pLine.size(); ++i) {
        if (fold(text[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < length && fold(text[i + k]) == fold(char16_t(uchar(pWord.at(k).toLatin1()))))
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

namespace {

// A line that may close a set or open the next (case as the readers compare).
bool MayBeSetBoundary(const QString &pLine)
{
    return MayHoldField(pLine, QLatin1String("END")) ||
           MayHoldField(pLine, QLatin1String("BEGIN"), Qt::CaseInsensitive);
}

} // namespace

// Leaves pIndex on the last line to pass over, so that the caller's next step lands on the
// following set. With the opening line at 4, an END at 7 gives 7, while a new BEGIN at 7 gives 6.
// The record number of the END line is not compared.
void SkipRecordSet(const QStringList &pFile, int &pIndex)
{
    tInfiniteStringList fields;
    // The line at pIndex itself is not tested, or the set's own opening line would end the search
    // at once. A negative index starts at the first line.
    for (int i = std::max(pIndex + 1, 0); i < pFile.size(); ++i) {
        if (!MayBeSetBoundary(pFile[i]))
            continue;
        SplitRecordLine(pFile[i], fields);
        if (IsClosingLine(fields)) {
            pIndex = i;
            return;
        }
        if (IsOpeningLine(fields)) {
            pIndex = i - 1;
            return;
        }
    }
    // Neither boundary was found, so the index ends behind the last line.
    pIndex = int(pFile.size());
}

// Finds where the set opened at pIndex ends, without moving the index. It counts as whole only
// when its own END comes before any other boundary; otherwise Last is the last line that still
// belongs to the broken set, or the other record's END line.
tRecordSetExtent RecordSetExtent(const QStringList &pFile, int pIndex)
{
    tInfiniteStringList fields;
    const int count = int(pFile.size());
    QString record;
    if (pIndex >= 0 && pIndex < count) {
        SplitRecordLine(pFile[pIndex], fields);
        record = fields.Strings(0);
    }
    for (int i = std::max(pIndex + 1, 0); i < count; ++i) {
        if (!MayBeSetBoundary(pFile[i]))
            continue;
        SplitRecordLine(pFile[i], fields);
        if (IsClosingLine(fields)) {
            // Another record's closing line closes nothing: the set would be read cut short.
            const bool own = fields.Strings(0) == record;
            return {i, own, !own};
        }
        // The import takes such a line as the next set's opening line.
        if (IsOpeningLine(fields))
            return {i - 1, false};
    }
    // With Last on the file's final line, CheckWholeSet places its message one line behind the
    // end.
    return {count - 1, false};
}

// Walks outwards through all the nested objects, not just the innermost. The file is recognised by
// its address, so a copy of the same lines is not covered.
bool tWholeSetKnown::Covers(const QStringList &pFile, int pOpening)
{
    for (const tWholeSetKnown *known = Innermost(); known; known = known->Outer())
        if (known->fFile == &pFile && known->fOpening == pOpening)
            return true;
    return false;
}

bool CheckWholeSet(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject,
                   const tKovBaseProperty *pTranslator)
{
    // An outer caller has already looked ahead for this set, so it is neither scanned again nor
    // reported twice.
    if (tWholeSetKnown::Covers(pFile, pIndex))
        return true;
    const tRecordSetExtent extent = RecordSetExtent(pFile, pIndex);
    if (extent.Whole)
        return true;
    if (pErrors) {
        auto translate = [pTranslator](const QString &pText) {
            return pTranslator ? pTranslator->Translate(pText) : pText;
        };
        // The line where the closing line was due, or the other record's closing line.
        const bool other = extent.OtherRecordsEnd;
        // If the next BEGIN stands at 6, Last is 5 and the message goes to 6, where END was due.
        // If another record's END stands at 6, Last is already 6.
        pErrors->Add(es_Error, other ? extent.Last : extent.Last + 1, 0,
                     translate(other ? QStringLiteral("Unexpected line in record set")
                                     : QStringLiteral("EOF before \"END\" found")) +
                         QStringLiteral(" - ") + translate(QStringLiteral("set not read")),
                     pErrorObject);
    }
    // Moves past the broken set so the caller can go on with the next one. The maximum keeps an
    // index beyond the file from moving back: with five lines and index 7, Last is 4 and the index
    // stays 7.
    pIndex = std::max(extent.Last, pIndex);
    return false;
}

// Looks only at entries from pFirst on, so older errors in a shared list do not count against the
// current set. Any severity other than warning or hint is an error; a null list has none.
bool HasErrorsFrom(const tErrorList *pErrors, int pFirst)
{
    for (int i = pFirst; pErrors && i < pErrors->Count(); ++i) {
        const tErrorSeverity severity = pErrors->GetError(i)->Severity();
        if (severity != es_Warning && severity != es_Hint)
            return true;
    }
    return false;
}

// Runs the work and returns its verdict; on false the document is put back as it was. The waiting
// after-load entries and the changed flag must be noted before the work starts, because they are
// restored separately from the captured changes.
bool KeepIfSound(tKovFileProperty *pDocument, const std::function<bool()> &pWork)
{
    const std::vector<tKovBaseProperty *> waiting =
        pDocument ? pDocument->AfterLoadEntries() : std::vector<tKovBaseProperty *>();
    const bool wasDirty = pDocument && pDocument->IsDirty();
    tUndoCapture capture(pDocument);
    if (pWork())
        return true;
    capture.TakeBack();
    if (pDocument) {
        // Replaces the whole list, so entries queued by the refused work are dropped.
        pDocument->SetAfterLoadEntries(waiting);
        // Done after the taking back, so that nothing in that step leaves an unchanged document
        // marked as changed. A document that was dirty before stays so.
        if (!wasDirty)
            pDocument->SetIsDirty(false);
    }
    return false;
}

// Reads a set under KeepIfSound and refuses it when the read adds an error. The messages of the
// refused read stay in the list, followed by a closing one at the opening line.
bool ReadSetWhole(tKovFileProperty *pDocument, int pOpening, tErrorList *pErrors, TObject *pErrorObject,
                  const tKovBaseProperty *pTranslator, const std::function<void(tErrorList *pErrors)> &pRead,
                  const std::function<void()> &pRestore)
{
    tErrorList own;
    // The read needs a list even when the caller gives none, since its errors decide whether the
    // set is kept.
    tErrorList *errors = pErrors ? pErrors : &own;
    const int first = errors->Count();
    const bool sound = KeepIfSound(pDocument, [&] {
        pRead(errors);
        return !HasErrorsFrom(errors, first);
    });
    if (sound)
        return true;
    // Runs after the document has been rolled back, for state the caller holds outside it.
    if (pRestore)
        pRestore();
    if (pErrors) {
        auto translate = [pTranslator](const QString &pText) {
            return pTranslator ? pTranslator->Translate(pText) : pText;
        };
        pErrors->Add(es_Error, pOpening, 0,
                     translate(QStringLiteral("Errors found")) + QStringLiteral(" - ") +
                         translate(QStringLiteral("set not read")),
                     pErrorObject);
    }
    return false;
}

namespace {

// The tab is the one character below 0x20 that is let through.
bool IsRefusedControl(QChar pChar)
{
    return pChar.unicode() < 0x20 && pChar != QLatin1Char('\t');
}

bool IsOutsideCodePage(QChar pChar)
{
    char byte = 0;
    return !TextFile::Windows1252Byte(pChar, byte);
}

// The field (counted as quotes and commas fall) of the first character of pLine that
// pRefused picks; -1 when none.
template <typename tRefused>
int FirstFieldWith(const QString &pLine, tRefused pRefused)
{
    int field = 0;
    bool quoted = false;
    for (const QChar c : pLine) {
        // Tested before a quote or comma is counted, so a refused character belongs to the field
        // it stands in. In 100,"a,b",x a refused character in place of x gives field 2, because
        // the comma between quotes does not count. A doubled quote switches twice and changes
        // nothing.
        if (pRefused(c))
            return field;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            ++field;
    }
    return -1;
}

} // namespace

int ControlCharacterField(const QString &pLine)
{
    return FirstFieldWith(pLine, IsRefusedControl);
}

// Puts one blank for each character, so the length and the field positions stay the same.
QString WithoutControlCharacters(const QString &pLine)
{
    QString line = pLine;
    for (QChar &c : line)
        if (IsRefusedControl(c))
            c = QLatin1Char(' ');
    return line;
}

int OutsideCodePageField(const QString &pLine)
{
    return FirstFieldWith(pLine, IsOutsideCodePage);
}

QString WithinCodePage(const QString &pLine)
{
    QString line;
    line.reserve(pLine.size());
    for (qsizetype i = 0; i < pLine.size(); ++i) {
        const QChar c = pLine[i];
        // A surrogate pair is taken together, so it becomes one question mark and not two; a lone
        // half falls to the test below.
        if (c.isHighSurrogate() && i + 1 < pLine.size() && pLine[i + 1].isLowSurrogate()) {
            ++i; // one character in two units
            line += QLatin1Char('?');
        } else {
            line += IsOutsideCodePage(c) ? QChar(u'?') : c;
        }
    }
    return line;
}

QString WithoutCommentMarkers(const QString &pLine, QList<tCommentMarkerCut> &pCuts)
{
    pCuts.clear();
    if (!pLine.contains(QLatin1String("//")))
        return pLine;
    // The fields are found as SplitListLine finds them, on the line as it stands.
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    qsizetype pos = 0;
    qsizetype length = pLine.size();
    while (pos < length && pLine[pos].unicode() <= ' ')
        ++pos;
    while (length > pos && pLine[length - 1].unicode() <= ' ')
        --length;
    if (pos < length && pLine[pos] == QLatin1Char('['))
        ++pos;
    struct tSpan {
        qsizetype From, To; // what is cut
        int Field;
    };
    QList<tSpan> spans;
    int field = 0;
    while (pos < length) {
        qsizetype from = pos;
        qsizetype to = pos;
        if (pLine[pos] == quote) {
            from = ++pos;
            while (pos < length) {
                if (pLine[pos] == quote) {
                    // A doubled quote is a quote within the text and does not end the field, so
                    // commas and markers after it still belong here.
                    if (pos + 1 < length && pLine[pos + 1] == quote) {
                        pos += 2;
                        continue;
                    }
                    break;
                }
                ++pos;
            }
            to = pos; // the closing quote stays
            if (pos < length)
                ++pos;
        } else {
            const qsizetype next = pLine.indexOf(comma, pos);
            pos = next < 0 || next > length ? length : next;
            to = pos;
            // A field with blanks around its quotes keeps its closing quote too.
            qsizetype last = to;
            while (last > from && pLine[last - 1].unicode() <= ' ')
                --last;
            // In 5, "A//B" ,6 the second field starts with a blank and so lands in this branch.
            // Ending the cut before the last quote leaves 5, "A" ,6 with its quotes paired.
            if (last > from + 1 && pLine[last - 1] == quote && QStringView(pLine).sliced(from, last - from).trimmed().startsWith(quote))
                to = last - 1;
        }
        const qsizetype marker = pLine.indexOf(QLatin1String("//"), from);
        // The search runs on through the rest of the line, so a marker in a later field is found
        // here too; it is left for that field's turn. Both slashes must lie before the field's
        // end.
        if (marker >= 0 && marker + 1 < to)
            spans.append({marker, to, field});
        if (pos < length && pLine[pos] == comma) {
            ++pos;
            ++field;
        } else if (pos < length) {
            ++field; // text after a closing quote is a field of its own
        }
    }
    QString line = pLine;
    // Works from the back, because the positions were measured on the untouched line and a cut
    // would shift those behind it. Prepending puts the cuts back into ascending order.
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        const tSpan &span = spans[i];
        QString lost = pLine.mid(span.From, span.To - span.From);
        pCuts.prepend({span.Field, lost.replace(QStringLiteral("\"\""), QStringLiteral("\""))});
        line.remove(span.From, span.To - span.From);
    }
    return line;
}

// QuotedString doubles no quotes, so a text that holds one would end its field early; this tells
// beforehand.
bool FitsQuotedField(const QString &pText)
{
    return !pText.contains(QLatin1Char('"'));
}

QString QuotedString(const QString &pText)
{
    return QLatin1Char('"') + pText + QLatin1Char('"');
}

QString UnquotedString(const QString &pText)
{
    // The length test keeps a lone quote from serving as both ends. Quotes inside the text are
    // left as they are.
    if (pText.size() >= 2 && pText.front() == QLatin1Char('"') && pText.back() == QLatin1Char('"'))
        return pText.mid(1, pText.size() - 2);
    return pText;
}

// ---------------------------------------------------------------------------------
// tRecordSetReader

tRecordSetReader::tRecordSetReader(const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                   TObject *pErrorObject, const tKovBaseProperty *pTranslator)
    : fFile(pFile), fIndex(pIndex), fErrors(pErrors), fErrorObject(pErrorObject), fTranslator(pTranslator)
{
}

QString tRecordSetReader::Translate(const QString &pText) const
{
    return fTranslator ? fTranslator->Translate(pText) : pText;
}

void tRecordSetReader::AddError(int pPosition, const QString &pText) const
{
    AddError(es_Error, pPosition, pText);
}

// The position is a field number and the line is the current fIndex, so an error must be added
// before the index moves on.
void tRecordSetReader::AddError(tErrorSeverity pSeverity, int pPosition, const QString &pText) const
{
    if (fErrors)
        fErrors->Add(pSeverity, fIndex, pPosition, pText, fErrorObject);
}

// Checks each part of the opening line and reports each mismatch, so one line can give several
// errors. The index moves behind the line even when the result is false; it stays put only at the
// end of the file.
bool tRecordSetReader::CheckHeader(int pRecord, const QString &pPanel, const QString &pEofText,
                                   tHeaderMessages pLineNumbered)
{
    // Tells NextDataLine that its first call must read the line at the index instead of stepping
    // over it.
    fInData = false;
    if (fIndex >= fFile.size()) {
        if (fErrors)
            fErrors->Add(es_Error, fIndex,
                         pEofText.isEmpty() ? Translate(QStringLiteral("EOF before \"BEGIN\" found")) : pEofText,
                         fErrorObject);
        return false;
    }
    auto numbered = [&](tHeaderMessage pMessage, const QString &pText) {
        if (!pLineNumbered.testFlag(pMessage))
            return pText;
        return pText + QLatin1Char(' ') + Translate(QStringLiteral("in line")) + QLatin1Char(' ') +
               QString::number(fIndex + 1);
    };
    bool sound = true;
    SplitRecordLine(fFile[fIndex], fFields);
    if (fFields.Count() < 3) {
        AddError(3, Translate(QStringLiteral("Syntax Error")));
        sound = false;
    }
    if (Field(0) != QString::number(pRecord)) {
        AddError(0, numbered(hm_RecordType, Translate(QStringLiteral("Incorrect record type")) + QLatin1Char(' ') +
                                                QuotedString(Field(0))));
        sound = false;
    }
    if (Field(1) != QLatin1String("BEGIN")) {
        AddError(1, numbered(hm_Begin, Translate(QStringLiteral("Missing")) + QStringLiteral(" \"BEGIN\"")));
        sound = false;
    }
    // An empty pPanel accepts a set from any panel.
    if (!pPanel.isEmpty() && Field(2) != pPanel) {
        AddError(2, numbered(hm_Panel, Translate(QStringLiteral("Wrong Panel")) + QLatin1Char(' ') +
                                           QuotedString(Field(2))));
        sound = false;
    }
    ++fIndex;
    return sound;
}

bool tRecordSetReader::CheckWhole()
{
    // Call it with the index on the opening line, before CheckHeader moves on. An index outside
    // the file passes here, which leaves the end-of-file message to CheckHeader.
    return fIndex < 0 || fIndex >= fFile.size() || CheckWholeSet(fFile, fIndex, fErrors, fErrorObject, fTranslator);
}

// With the header at 0, data at 1 and 2 and END at 3, the calls read 1 and 2 and return false on
// 3, where the index stays. False also comes at the end of the file, then with an error. A BEGIN
// line does not stop it and is handed out as data.
bool tRecordSetReader::NextDataLine(const QString &pEofText)
{
    if (fInData)
        ++fIndex;
    fInData = true;
    if (fIndex >= fFile.size()) {
        if (fErrors)
            fErrors->Add(es_Error, fIndex,
                         pEofText.isEmpty() ? Translate(QStringLiteral("EOF before \"END\" found")) : pEofText,
                         fErrorObject);
        return false;
    }
    SplitRecordLine(fFile[fIndex], fFields);
    return !IsClosingLine(fFields);
}

bool tRecordSetReader::CheckRecordField(int pRecord) const
{
    bool ok = false;
    // The conversion must stand first, as it fills ok; testing ok keeps an unreadable field from
    // matching through whatever value the failed conversion returned.
    if (SharedTexts::ToInt(Field(0), &ok) == pRecord && ok)
        return true;
    AddError(0, Translate(QStringLiteral("Incorrect record type")) + QLatin1Char(' ') + QuotedString(Field(0)));
    return false;
}

bool tRecordSetReader::ReadNumber(int pField, int &pValue) const
{
    bool ok = false;
    // pValue is overwritten even when the conversion fails, so a caller must not use it, or expect
    // its old value, after false.
    pValue = SharedTexts::ToInt(Field(pField), &ok);
    if (!ok)
        AddError(pField, Translate(QStringLiteral("Syntax Error")));
    return ok;
}
