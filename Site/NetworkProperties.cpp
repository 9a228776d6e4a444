/*
 * Keeps a node's segment and panel address and carries them, with the filter flags and the site's
 * list of addresses, to and from the network record set. Export builds its lines from the
 * properties and the node list. Import takes one line at a time from a record set reader: a
 * tNetworkLine checks the columns and reports, segments are stored and absent nodes created on the
 * spot, while filter flags are collected and applied last, when those nodes exist. A set that is
 * cut short or headed for another panel changes nothing here. Edits by hand arrive through the
 * spin edits, where an address held by another node is refused before it is stored.
 */
#include "Site/NetworkProperties.h"

#include "Frames/BrelmErrorObjects.h"
#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/KovParse.h"
#include "Site/BrelmFile.h"

#include <QLabel>

namespace {

// Both the segment property's upper limit and the check of imported lines use this value, so a
// segment accepted from a record also fits the property.
constexpr int cMaxSegment = 255;

// One data line of the network record: its fields and where its problems go.
struct tNetworkLine {
    // Held by reference, so a tNetworkLine must not outlive the field list; the import builds a
    // new one for each line it reads. The members are filled by position in brace initialisers, so
    // their order matters.
    const tInfiniteStringList &Fields;
    int Line;
    tErrorList *Errors;
    TObject *ErrorObject;
    const tKovBaseProperty *Translator;

    QString Translate(const QString &pText) const { return Translator->Translate(pText); }
    void Add(tErrorSeverity pSeverity, int pColumn, const QString &pText) const
    {
        // Without an error list the problem is dropped, but the checks below still return false,
        // so a bad value is turned down either way.
        if (Errors)
            Errors->Add(pSeverity, Line, pColumn, pText, ErrorObject);
    }
    // "Segment missing ", "Address missing ".
    void AddMissing(int pColumn, const char *pWhat) const
    {
        Add(es_Warning, pColumn,
            Translate(QLatin1String(pWhat)) + QLatin1Char(' ') + Translate(QStringLiteral("missing")) +
                QLatin1Char(' '));
    }
    // Columns count from 0: the record number is column 0, the subtype column 1 and the data
    // starts at column 2. The test tells a column that is not there from one that is there but
    // empty, which Integer reports as a syntax error.
    bool Present(int pColumn) const { return pColumn < Fields.Count(); }
    // Column pColumn as a number; "Syntax Error" when it is none.
    bool Integer(int pColumn, int &pValue) const
    {
        // pValue is written even on failure, when toInt leaves 0 in it, so callers may use it only
        // after a true result.
        bool ok = false;
        pValue = Fields.Strings(pColumn).toInt(&ok);
        if (!ok)
            Add(es_Error, pColumn, Translate(QStringLiteral("Syntax Error")));
        return ok;
    }
    // Column pColumn as a segment; a number outside 0 to 255 is warned of.
    bool Segment(int pColumn, int &pSegment) const
    {
        if (!Integer(pColumn, pSegment))
            return false;
        // A refused number, such as 256, is already in pSegment at this point; only the false
        // result keeps callers from storing it.
        if (pSegment >= 0 && pSegment <= cMaxSegment)
            return true;
        Add(es_Warning, pColumn, Translate(QStringLiteral("Segment out of range")));
        return false;
    }
    // Column pColumn as the address of a panel of a site; another number is warned of with
    // pWarning.
    bool PanelAddress(int pColumn, const tPanelID *pLimits, const QString &pWarning, int &pAddress) const
    {
        if (!Integer(pColumn, pAddress))
            return false;
        // The limits come from the address property itself, so an import accepts the same range
        // that Load checks.
        if (pLimits->IsPanelAddress(pAddress))
            return true;
        Add(es_Warning, pColumn, pWarning);
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------------------------
// tPanelID

bool tPanelID::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    // The line that set the value is the one before pLine.
    fLoadedAtLine = EditorLine(pLine - 1);
    // pLine is passed on by reference and may have moved when this returns, which is why
    // fLoadedAtLine is worked out before the call.
    const bool result = tKovIntegerProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    int value = 0;
    // The check only reports: the result of the base class is returned unchanged, and without an
    // error list nothing is checked at all.
    if (pErrors && (!ReadValue(value) || !IsPanelAddress(value)))
        pErrors->Add(fLoadedAtLine, Translate(QStringLiteral("Panel Address not valid")) + QLatin1Char(' ') +
                                        QuotedString(Value()), this);
    return result;
}

// Checks the number in the edit against the site before the base class stores it. Throws EKovError
// when another node has the address; in that case neither the value nor the order of the nodes is
// touched.
void tPanelID::SpinChange(TObject *Sender)
{
    const TKovSpinEdit *spin = Editor();
    int own = 0;
    // An edit that is not valid, or that shows the value already stored, skips the search and goes
    // straight to the base class.
    if (spin && spin->IsValid() && ReadValue(own) && spin->Value() != own) {
        const auto *site = GetOwnerOfType<tBrelmFile>();
        const tBrelmNode *holder = site ? site->NodeList()->NodeWithID(spin->Value()) : nullptr;
        // Finding this very property as the holder is no conflict.
        if (holder && holder->NetworkFile()->PanelAddress()->Address() != this) {
            // The number is saved first because RefreshEditor puts the node's own address back
            // into the edit, and the message has to name the one that was refused.
            const QString refused = QString::number(spin->Value());
            RefreshEditor();
            throw EKovError(Translate(QStringLiteral("Panel Address already in use")) + QLatin1Char(' ') + refused);
        }
    }
    // The callback runs only when the base class really changed the value, so a change event that
    // stores nothing does not set off a re-ordering.
    const QString before = Value();
    tKovIntegerProperty::SpinChange(Sender);
    // The nodes are kept in address order and their tabs show their addresses.
    if (const auto *site = GetOwnerOfType<tBrelmFile>(); site && Value() != before)
        if (tBrelmNode *node = GetOwnerOfType<tBrelmNode>(); node && site->NodeList()->OnNodeAddressChange())
            site->NodeList()->OnNodeAddressChange()(node);
}

// ---------------------------------------------------------------------------------
// tPanelAddress

tPanelAddress::tPanelAddress(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    // The segment is created before the address, the same order in which DataAsList writes the
    // two.
    fSegment = NewChild<tKovIntegerProperty>(QStringLiteral("Segment"), this);
    fSegment->SetMinVal(0);
    fSegment->SetMaxVal(cMaxSegment);
    fSegment->HoldLimits();
    fAddress = NewChild<tPanelID>(QStringLiteral("Address"), this);
    fAddress->SetMinVal(1);
    // Without a program configuration the upper limit stays as the property was created.
    // IsPanelAddress reads these limits, so they decide what Load and the import accept.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fAddress->SetMaxVal(cfg->MaxPanelsInSystem());
}

QString tPanelAddress::DataAsList() const
{
    // Segment 2 and address 5 give "2,5"; ListToData reads the two back from pStartCol and the
    // column after it.
    return QString::number(IntegerOf(fSegment)) + QLatin1Char(',') + QString::number(IntegerOf(fAddress));
}

// Handles the two columns independently: a missing or bad segment does not stop the address from
// being checked. A value that cannot be used leaves the property as it was.
void tPanelAddress::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                               TObject *pErrorObject)
{
    const tNetworkLine line{pList, pLine, pErrors, pErrorObject, this};
    const int segmentColumn = pStartCol;
    const int addressColumn = pStartCol + 1;
    int value = 0;
    if (!line.Present(segmentColumn))
        line.AddMissing(segmentColumn, "Segment");
    else if (line.Segment(segmentColumn, value))
        fSegment->SetValueAsInt(value);
    // The address is only compared with the node's own; 5 in the line for a node at 4 brings the
    // warning and the node stays at 4.
    if (!line.Present(addressColumn))
        line.AddMissing(addressColumn, "Address");
    else if (line.Integer(addressColumn, value) && value != IntegerOf(fAddress))
        line.Add(es_Warning, addressColumn, Translate(QStringLiteral("Panel Address cannot be changed")) +
                                                QLatin1Char('!'));
}

// ---------------------------------------------------------------------------------
// tPanelNetworkFile

tPanelNetworkFile::tPanelNetworkFile(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFile(pPropertyName, pOwner)
{
    fPanelAddress = NewChild<tPanelAddress>(QStringLiteral("Panel Address"), this);
    // Needs the segment property, so it has to come after the creation of fPanelAddress.
    fSegmentError = std::make_unique<tBrelmSegmentError>(fPanelAddress->Segment());
}

// Defined here rather than in the header, where tBrelmSegmentError is only declared: the
// unique_ptr needs the complete type to delete it.
tPanelNetworkFile::~tPanelNetworkFile() = default;

void tPanelNetworkFile::ExportNetworkCfgFile(QStringList &pStrings, tErrorList *pErrors, bool pClearFirst) const
{
    if (pClearFirst)
        pStrings.clear();
    const tBrelmFile *site = BrelmFile();
    const tBrelmNodeList *nodes = site ? site->NodeList() : nullptr;
    // A block outside a site counts as alone too, so nodes is known to be set wherever alone is
    // false.
    const bool alone = !nodes || nodes->NodeCount() <= 1;
    const QString record = QString::number(br_Network) + QLatin1Char(',');
    const QString address = QString::number(IntegerOf(fPanelAddress->Address()));
    const int segment = IntegerOf(fPanelAddress->Segment());

    pStrings.append(BeginLine(br_Network, address));
    if (alone) {
        // A panel on its own is on no segment.
        pStrings.append(record + QStringLiteral("1,0,") + address);
    } else {
        // The size before the append is the zero-based index that the line is about to get in
        // pStrings. The error does not stop the export; the line is still written with segment 0.
        if (segment == 0 && pErrors)
            pErrors->Add(es_Error, int(pStrings.size()), 0, Translate(QStringLiteral("Invalid segment address")),
                         fSegmentError.get());
        pStrings.append(record + QStringLiteral("1,") + QString::number(segment) + QLatin1Char(',') + address);
    }
    pStrings.append(record + QStringLiteral("2,") + QString::number(segment) + QLatin1Char(',') + address);
    // No trailing comma, since each address brings its own: nodes 1 and 3 give "25,1,3" after the
    // record number.
    QString allNodes = record + QStringLiteral("25");
    for (int i = 0; nodes && i < nodes->NodeCount(); ++i) {
        const tBrelmNode *node = nodes->GetNode(i);
        const QString nodeAddress = QString::number(node->ID());
        QString flags = record + QStringLiteral("20,") + nodeAddress;
        // The flag's place in the line is the filter's index, so the order of the filters must
        // match between the writing and the reading side.
        for (int filter = 0; fDataFilters && filter < fDataFilters->FilterCount(); ++filter)
            flags += RecordBoolean(fDataFilters->FilterHolds(filter, node));
        pStrings.append(flags);
        allNodes += QLatin1Char(',') + nodeAddress;
    }
    pStrings.append(alone ? record + QStringLiteral("25,0") : allNodes);
    pStrings.append(EndLine(br_Network, address));
}

// Problems within a line are reported and reading goes on with the next column or line; only an
// incomplete set or a foreign header ends the import early.
void tPanelNetworkFile::ImportNetworkFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors,
                                          TObject *pErrorObject)
{
    const int opening = pIndex;
    tRecordSetReader reader(pFile, pIndex, pErrors, pErrorObject, this);
    // A set cut short is not read at all: its filter lines and nodes would be part of it.
    if (!reader.CheckWhole())
        return;
    // The call is qualified because PanelAddress() of this class returns the property, whereas the
    // header check needs the address text.
    if (!reader.CheckHeader(br_Network, tBrelmPanelFile::PanelAddress(),
                            Translate(QStringLiteral("EOF before \"BEGIN\" found in Network File")))) {
        // Another panel's set says nothing about this node, nor about the nodes of the site.
        pIndex = opening;
        if (pIndex < pFile.size())
            SkipRecordSet(pFile, pIndex);
        return;
    }
    tBrelmFile *site = BrelmFile();
    tBrelmNodeList *nodes = site ? site->NodeList() : nullptr;
    const tPanelID *limits = fPanelAddress->Address();
    const QString addressWarning = Translate(QStringLiteral("Panel Address not valid")) + QLatin1Char('!');
    QList<tFilterLine> filterLines;
    // Line 1 of a panel on its own carries segment 0: the segment it is on is line 2's.
    bool onItsOwn = false;
    while (reader.NextDataLine(Translate(QStringLiteral("EOF before \"END\" found in Network File")))) {
        const tNetworkLine line{reader.Fields(), reader.Line(), pErrors, pErrorObject, this};
        if (line.Fields.Count() > 1)
            reader.CheckRecordField(br_Network);
        const QString subNumber = reader.Field(1);
        if (subNumber == QLatin1String("BEGIN"))
            continue;
        bool isNumber = false;
        int sub = subNumber.toInt(&isNumber);
        // toInt gives 0 for text, which would be reported as an unexpected subtype; -1 sends it to
        // the syntax error instead.
        if (!isNumber)
            sub = -1;
        int value = 0;
        switch (sub) {
        case -1:
            line.Add(es_Error, 1, Translate(QStringLiteral("Syntax Error")));
            break;
        case 1:
            fPanelAddress->ListToData(line.Fields, line.Line, 2, pErrors, pErrorObject);
            onItsOwn = line.Fields.Strings(2) == QLatin1String("0");
            break;
        case 2:
            // The segment and the address the panel is tethered to are checked, not kept, but
            // for the segment of a panel on its own.
            if (line.Segment(2, value) && onItsOwn)
                fPanelAddress->Segment()->SetValueAsInt(value);
            // Called for its warning alone; neither the result nor the value is used.
            line.PanelAddress(3, limits, Translate(QStringLiteral("Tethered to address out of range")) + QStringLiteral("! "),
                              value);
            break;
        case 20: {
            tFilterLine filters;
            if (!line.PanelAddress(2, limits, addressWarning, filters.Address))
                filters.Address = 0;
            // The flags are checked even when the address was refused, so that their errors are
            // reported too; address 0 then keeps them from being applied.
            for (int filter = 0; fDataFilters && filter < fDataFilters->FilterCount(); ++filter) {
                const int column = 3 + filter;
                const QString flag = line.Fields.Strings(column);
                std::optional<bool> holds;
                if (!line.Present(column))
                    line.Add(es_Error, column,
                             fDataFilters->FilterName(filter) + QLatin1Char(' ') +
                                 Translate(QStringLiteral("data missing")));
                else if (flag == QLatin1String("1") || flag == QLatin1String("0"))
                    holds = flag == QLatin1String("1");
                else
                    line.Add(es_Error, column, Translate(QStringLiteral("Syntax Error")));
                // Appended even when unset, so that an index in Flags stays the filter's index.
                // Flags "1,x,0" become true, unset, false, and the second filter keeps what it
                // held.
                filters.Flags.append(holds);
            }
            filterLines.append(filters);
            break;
        }
        case 25:
            // A site of one node lists none but a lone 0.
            if (line.Fields.Count() == 3 && line.Fields.Strings(2) == QLatin1String("0"))
                break;
            for (int column = 2; nodes && column < line.Fields.Count(); ++column) {
                // Empty columns are passed over without a warning. An address listed twice creates
                // one node, as the second lookup finds the first.
                if (line.Fields.Strings(column).isEmpty() || !line.PanelAddress(column, limits, addressWarning, value) ||
                    nodes->NodeWithID(value))
                    continue;
                // Catching the refusal here lets the remaining addresses be tried and the filter
                // lines still be applied.
                try {
                    nodes->CreatePanelNode(value);
                } catch (const EKovError &e) {
                    line.Add(es_Error, column, e.Message());
                }
            }
            break;
        default:
            line.Add(es_Error, 1,
                     Translate(QStringLiteral("Unexpected record subtype \"")) + subNumber + QLatin1Char('"'));
        }
    }
    ApplyFilterLines(filterLines);
}

// Lines are applied in the order read, so of two for the same address the later one wins. A flag
// left unset does not touch its filter.
void tPanelNetworkFile::ApplyFilterLines(const QList<tFilterLine> &pLines)
{
    const tBrelmFile *site = BrelmFile();
    if (!fDataFilters || !site)
        return;
    // A filter holds nodes of the site only: a line for an address that no node has sets nothing.
    for (const tFilterLine &line : pLines)
        if (tBrelmNode *node = line.Address > 0 ? site->NodeList()->NodeWithID(line.Address) : nullptr)
            for (int filter = 0; filter < line.Flags.size() && filter < fDataFilters->FilterCount(); ++filter)
                if (line.Flags[filter])
                    fDataFilters->SetFilterHolds(filter, node, *line.Flags[filter]);
}

TKovSpinEdit *tPanelNetworkFile::SegmentEditor() const
{
    return fPanelAddress->Segment()->Editor();
}

void tPanelNetworkFile::SetSegmentEditor(TKovSpinEdit *pEditor)
{
    fPanelAddress->Segment()->SetEditor(pEditor);
}

TKovSpinEdit *tPanelNetworkFile::AddressEditor() const
{
    return fPanelAddress->Address()->Editor();
}

void tPanelNetworkFile::SetAddressEditor(TKovSpinEdit *pEditor)
{
    fPanelAddress->Address()->SetEditor(pEditor);
}

void tPanelNetworkFile::SetSegmentEditorLabel(QLabel *pLabel)
{
    fSegmentEditorLabel = pLabel;
    // Brings a newly attached label into line with the current segment at once; for nullptr the
    // refresh simply returns.
    RefreshEditors();
}

void tPanelNetworkFile::RefreshEditors()
{
    // The QPointer turns null when the label is destroyed, so a segment change after the page has
    // gone ends here.
    if (!fSegmentEditorLabel)
        return;
    const tBrelmFile *site = BrelmFile();
    const bool warn = IntegerOf(fPanelAddress->Segment(), -1) == 0 && site &&
                      site->NodeList()->Children()->Count() > 1;
    QPalette palette = fSegmentEditorLabel->palette();
    // Both states are set in full, so a label that was warning goes back to plain black when the
    // segment is put right.
    palette.setColor(QPalette::WindowText, warn ? QColor(Qt::red) : QColor(Qt::black));
    fSegmentEditorLabel->setPalette(palette);
    QFont font = fSegmentEditorLabel->font();
    font.setBold(warn);
    font.setItalic(warn);
    fSegmentEditorLabel->setFont(font);
}

void tPanelNetworkFile::Clear()
{
    tBrelmPanelFile::Clear();
    fPanelAddress->Segment()->SetValueAsInt(1);
    bool ok = false;
    // An index that is not a number, an empty one included, leaves ok false.
    const int address = Index().toInt(&ok);
    fPanelAddress->Address()->SetValueAsInt(ok ? address : 1);
}

void tPanelNetworkFile::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tBrelmPanelFile::NotifyChange(pChangedObject, pUndoing, pRedoing);
    // fPanelAddress is null until the constructor has created it, and a notification can arrive
    // before then.
    if (fPanelAddress && pChangedObject == fPanelAddress->Segment())
        RefreshEditors();
}
