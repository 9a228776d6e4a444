#pragma once
// Panel record lines: the comma-separated lines in which a panel's configuration travels,
// grouped into record sets by record number. A set for one panel is an opening line
// (record number, "BEGIN", panel address), data lines that begin with the same record
// number, and a closing line (record number, "END", panel address); one line of the record
// number, "REQUEST" and the panel address asks a panel for the set.
//
// This unit holds what every writer and reader of such sets shares: the record numbers,
// which part of the site reads each, the order in which a node's whole configuration is
// sent, the control lines, and one reader of the opening line and the data lines.
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/ThreadScope.h"

#include <QFlags>
#include <functional>
#include <vector>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class tKovBaseProperty;
class tKovFileProperty;

enum tBrelmRecord {
    br_Names = 2,
    br_InputGroups = 14,
    br_OutputGroups = 15,
    br_SuperGroups = 16,
    br_InputGroupShares = 17,
    br_OutputGroupShares = 18,
    br_SuperGroupShares = 19,
    br_DeviceFields = 20,
    br_Causes = 30,
    br_Sequences = 40,
    br_PulsePatterns = 60,
    br_PanelSettings = 80,
    br_ModeShares = 81,
    br_PanelNotes = 90,
    br_PanelZones = 100,
    br_Network = 120,
    br_CETree = 150,
    br_InputSuperGroupShares = 151,
    br_SequenceShares = 152,
    br_PulsePatternShares = 153,
    br_InputSuperGroups = 154,
    br_GroupActionShares = 160,
    br_GroupActions = 161,
    br_Handshake = 200,
    br_BinaryFile = 300,
    br_TextFile = 301,
    br_SendEnd = 9998,
};

// Who reads an incoming set of a record number.
enum tRecordReaderKind {
    rk_None,         // never read (compiled causes, the handshake, the closing line of a send)
    rk_Node,         // the node with the set's panel address
    rk_NodeSettings, // that node's panel settings block
    rk_NodeNotes,    // that node's panel notes block
    rk_Site,         // the site document (sets that are not a node's)
};

struct tRecordSetInfo {
    tBrelmRecord Record;
    const char *Content;
    tRecordReaderKind Reader;
};

// Every record number, ascending.
const QList<tRecordSetInfo> &RecordSetTable();
// The table entry of pRecord; nullptr for a number that is no record set (log records).
const tRecordSetInfo *RecordSetInfo(int pRecord);
// The record sets of a node's whole configuration in the order they are sent (the logo and
// the site's text files last); the closing br_SendEnd line follows them.
const QList<tBrelmRecord> &NodeSendOrder();

// The name of pRecord's set among a node's sets as they are sent ("IG Shares", "Network
// File"): the end of its set file's name. The number itself for a record no send carries.
QString RecordSetName(int pRecord);

// The control lines: "20,BEGIN,3", "20,END,3", "120,REQUEST,3".
QString BeginLine(int pRecord, const QString &pPanel);
QString EndLine(int pRecord, const QString &pPanel);
QString RequestLine(int pRecord, const QString &pPanel);
// A Boolean field to append to a line: ",1" or ",0".
QString RecordBoolean(bool pValue);

// The fields of a record line: trimmed, one trailing comma dropped, "[" and "]" taken off,
// split at commas outside double quotes, each field trimmed and unquoted.
void SplitRecordLine(const QString &pLine, tInfiniteStringList &pFields);

// Where a set ends, one rule for the check that a set is whole and for every reader: a
// closing line is one whose field 1 is "END" in capitals; an opening line (which ends the set
// before it) has at least 3 fields and "BEGIN" in any case as field 1, as the import finds
// the sets. A line that is neither, such as "150,end,1", is a data line of the set, which its
// reader takes or refuses with an entry.
bool IsClosingLine(const tInfiniteStringList &pFields);
bool IsOpeningLine(const tInfiniteStringList &pFields);
// Whether field 1 is one of the two words in any case: a line that looks like a boundary.
bool HoldsControlWord(const tInfiniteStringList &pFields);

// Whether a field of pLine may be pWord: a field is a piece of its line with at most quotes
// taken out around or between whole characters, so a line that does not hold the word
// cannot have it as a field, and need not be split to tell. Ignoring case, pWord is ASCII
// without k and s (letters that characters outside ASCII fold to, which are not looked for).
bool MayHoldField(const QString &pLine, QLatin1String pWord, Qt::CaseSensitivity pCase = Qt::CaseSensitive);

// Moves pIndex from a set's opening line to its closing line. A set that has none ends
// before the next opening line, or at the end of the lines (pIndex is then the count).
// Lines are told as IsClosingLine and IsOpeningLine tell them.
void SkipRecordSet(const QStringList &pFile, int &pIndex);

// The lines of the set that opens at pIndex: up to its closing line when it has one
// (Whole), else up to the line before the next opening line or the last line, or up to a
// closing line of another record number (OtherRecordsEnd), which closes nothing.
struct tRecordSetExtent {
    int Last = -1;
    bool Whole = false;
    bool OtherRecordsEnd = false;
};
tRecordSetExtent RecordSetExtent(const QStringList &pFile, int pIndex);

// A set is read only when it came whole: its readers replace what the node had, so a set
// cut short (a truncated file, a set that another set follows before its closing line)
// would leave the node with part of it. For such a set "EOF before "END" found - set not
// read" is an es_Error entry at the line where the closing line was due ("Unexpected line in
// record set - set not read" at a closing line of another record number), pIndex moves to
// the set's last line and false is returned; nothing of the set may then be read.
bool CheckWholeSet(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject,
                   const tKovBaseProperty *pTranslator);

// While it lives, the set that opens at pOpening of pFile counts as whole: its caller found it
// so (CheckWholeSet), and the readers it hands the set to check it again without a second
// pass over its lines. Held on the stack of the thread that reads.
class tWholeSetKnown : public tThreadScope<tWholeSetKnown> {
public:
    tWholeSetKnown(const QStringList &pFile, int pOpening) : fFile(&pFile), fOpening(pOpening) {}
    static bool Covers(const QStringList &pFile, int pOpening);

private:
    const QStringList *fFile;
    int fOpening;
};

// Whether an entry from pFirst on of pErrors is an error (es_Error or es_Default; warnings
// and hints are not).
bool HasErrorsFrom(const tErrorList *pErrors, int pFirst);
// A set that its node's other sets must come before (its devices, its panels, the objects it
// configures) is refused with one entry of one form, whatever the set: what it lacks, the set
// that brings it, read first, and which ones it lacks:
//   "<pWhat> - read the node's "<set name of pFirst>" first: <pWhich>"
// pWhat is translated through pTranslator. Reading that set and then this one again reads it.
QString ReadFirstText(const tKovBaseProperty *pTranslator, const QString &pWhat, int pFirst, const QString &pWhich);
// Adds that text as an es_Error entry at pLine; the entries so made on this thread are counted
// (ReadFirstEntries), so that an import can try such a set again once the others are read.
void AddReadFirst(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator,
                  const QString &pWhat, int pFirst, const QString &pWhich);
int ReadFirstEntries();
// What a set that stands names but the site does not hold yet, and the node's share set that
// brings it, as an es_Hint entry at pLine:
//   "<pWhat>: <pWhich> - read the node's shares file next "<set name of pShares>""
// or, where that share set needs another set of the node first (pFirst, not 0), the set to
// read next is that one:
//   "<pWhat>: <pWhich> - read the node's "<set name of pFirst>" next, then its shares file
//    "<set name of pShares>""
void AddReadNext(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator,
                 const QString &pWhat, int pShares, const QString &pWhich, int pFirst = 0);

// While it lives, what the set being read names and the site lacks is gathered here by
// whoever finds it missing (a panel of a share line, an object of a configuration line, a
// loop of a device-field line), by the set of the node that brings it; the set's reader then
// reports each set to read first (Report). Held on the stack of the thread that reads; the
// innermost one gathers.
class tSetNeeds : public tThreadScope<tSetNeeds> {
public:
    tSetNeeds();
    ~tSetNeeds();

    // pNumber (as the set's lines write it) is named and missing: pFirst brings it; pWhat
    // says what it is ("Input groups not found"). Nothing without a gathering.
    static void Note(int pFirst, const char *pWhat, int pNumber);
    bool Empty() const { return fNeeds.empty(); }
    // One read-first entry per set noted, in the order first noted.
    void Report(tErrorList *pErrors, int pLine, TObject *pErrorObject, const tKovBaseProperty *pTranslator) const;

private:
    struct tNeed;
    std::vector<tNeed> fNeeds;
};

// The node sets that the import that runs holds, by record number and panel address (held
// on the stack of the thread that reads). A share line that names a panel the site lacks
// while the import holds that panel's own set of the record wants nothing: that set says
// what the panel holds.
class tImportedSets : public tThreadScope<tImportedSets> {
public:
    void Add(int pRecord, int pAddress);
    // Whether the import that runs holds pRecord's set for pAddress.
    static bool Holds(int pRecord, int pAddress);
    // The address at pPosition (from 1) of the node list that the site's addresses
    // pSiteAddresses and the import's sets make; -1 for none.
    static int AddressAt(QList<int> pSiteAddresses, int pPosition);

private:
    QSet<qint64> fSets;
    QList<int> fAddresses;
};

// The site-wide objects that the sets of the import that runs brought to a panel: a share
// line made the object or put it on its node (held on the stack of the thread that reads, a
// gathering for each set inside one for the import). A tree entry that waits for an object
// takes up only one of these: an object the user added meanwhile is no panel's word.
class tBroughtObjects : public tThreadScope<tBroughtObjects> {
public:
    // pObject was brought by the set that is read; nothing without a gathering.
    static void Note(const tKovBaseProperty *pObject);
    // What pSet brought, once that set stood.
    void Take(const tBroughtObjects &pSet);
    bool Holds(const tKovBaseProperty *pObject) const { return fObjects.contains(pObject); }

private:
    // Only looked up against the objects the site holds: an object that a refused set made
    // goes with that set's gathering.
    QSet<const tKovBaseProperty *> fObjects;
};

// Runs pWork with every change it makes to pDocument captured; when it returns false those
// changes are taken back, and the document's waiting after-load entries and its dirty flag
// are those it had. pWork's answer.
bool KeepIfSound(tKovFileProperty *pDocument, const std::function<bool()> &pWork);

// Reads a record set all or nothing. pRead reads the set that opens at line pOpening into
// pDocument, its entries into the list it is handed. When none of the entries it adds is an
// error (es_Error or es_Default: warnings and hints let a set stand) the set stands.
// Otherwise every change it made to the document is taken back, the document's waiting
// after-load entries are those it had, pRestore puts back what the document's history does
// not hold (a selection), and "Errors found - set not read" is an es_Error entry at the
// opening line (the reader's own entries name the lines). True when the set stands.
bool ReadSetWhole(tKovFileProperty *pDocument, int pOpening, tErrorList *pErrors, TObject *pErrorObject,
                  const tKovBaseProperty *pTranslator, const std::function<void(tErrorList *pErrors)> &pRead,
                  const std::function<void()> &pRestore = {});

// The position (field number) of the first control character of pLine that a text of the
// site cannot hold (any below a blank but the tab: a document would break the line there),
// or -1 when there is none.
int ControlCharacterField(const QString &pLine);
// pLine with each such control character replaced by a blank.
QString WithoutControlCharacters(const QString &pLine);
// The same for a character that the one code page of documents, record files and the wire
// (Windows-1252) does not hold, which no panel can be sent and a document writes as "?".
int OutsideCodePageField(const QString &pLine);
// pLine with each such character (a pair of UTF-16 units is one) replaced by "?".
QString WithinCodePage(const QString &pLine);

// A text field that holds "//", where a document's value line starts its comment: a single-
// line text cannot keep what follows, so the field is cut there.
struct tCommentMarkerCut {
    int Field;    // its position in the line
    QString Lost; // what the field loses, "//" included
};
// pLine with each field cut at its first "//" (fields as the record-line splitter finds
// them); pCuts receives one entry per field cut, none when the line stays as it is.
QString WithoutCommentMarkers(const QString &pLine, QList<tCommentMarkerCut> &pCuts);

// Whether a text can travel as a quoted field: the wire format does not escape quotes, so
// a double quote inside would end the field early.
bool FitsQuotedField(const QString &pText);
// pText between two double quotes, nothing inside escaped (the panels read it so).
QString QuotedString(const QString &pText);
// pText without its first and last character when it has at least two and both are a
// double quote; else pText unchanged.
QString UnquotedString(const QString &pText);

// The messages of an opening line's checks that name the line (readers differ in this).
enum tHeaderMessage {
    hm_RecordType = 1, // "Incorrect record type"
    hm_Begin = 2,      // "Missing "BEGIN""
    hm_Panel = 4,      // "Wrong Panel"
};
using tHeaderMessages = QFlags<tHeaderMessage>;
Q_DECLARE_OPERATORS_FOR_FLAGS(tHeaderMessages)

// Reads one record set from a list of lines, reporting each problem into an error list.
// The texts are translated through the reading object.
class tRecordSetReader {
public:
    // pIndex is the index of the set's opening line; it moves on as the set is read.
    tRecordSetReader(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject,
                     const tKovBaseProperty *pTranslator);

    // Checks the opening line at the index and moves past it. Every check runs and each
    // failure is an es_Error entry at that line: no line left ("EOF before "BEGIN" found",
    // or pEofText when given), fewer than 3 fields ("Syntax Error", position 3), another
    // record number ("Incorrect record type" and the field, position 0), no "BEGIN"
    // (position 1), and, unless pPanel is empty (sets that belong to the whole site),
    // another panel address ("Wrong Panel" and the field, position 2). The messages named
    // in pLineNumbered end in "in line" and the line's number from 1. True when sound.
    bool CheckHeader(int pRecord, const QString &pPanel, const QString &pEofText = QString(),
                     tHeaderMessages pLineNumbered = {});
    // The first check of a reader that replaces what it held, before it touches anything:
    // a set that opens at the index and that the next opening line or the end of the lines
    // cuts short is reported (CheckWholeSet), the index moves to its last line and false is
    // returned. No line at the index is left to CheckHeader.
    bool CheckWhole();

    // Moves to the next data line (the first one after the opening line) and splits it:
    // false at the closing "END" line (where the index stays) and at the end of the lines
    // ("EOF before "END" found", or pEofText when given).
    bool NextDataLine(const QString &pEofText = QString());
    const tInfiniteStringList &Fields() const { return fFields; }
    QString Field(int pIndex) const { return fFields.Strings(pIndex); }
    // The index of the line in hand.
    int Line() const { return fIndex; }
    // Whether the line in hand begins with pRecord (compared as a number); when not,
    // "Incorrect record type" is reported at position 0.
    bool CheckRecordField(int pRecord) const;
    // Field pField as a whole number; "Syntax Error" at that position when it is none.
    bool ReadNumber(int pField, int &pValue) const;

    void AddError(int pPosition, const QString &pText) const;
    void AddError(tErrorSeverity pSeverity, int pPosition, const QString &pText) const;
    QString Translate(const QString &pText) const;
    tErrorList *Errors() const { return fErrors; }
    TObject *ErrorObject() const { return fErrorObject; }

private:
    const QStringList &fFile;
    int &fIndex;
    tErrorList *fErrors;
    TObject *fErrorObject;
    const tKovBaseProperty *fTranslator;
    tInfiniteStringList fFields;
    bool fInData = false; // a data line is in hand: the next one lies after it
};
