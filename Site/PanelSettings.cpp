/*
 * Implements the numbered lines of a node's general settings record and the block that holds them.
 * DataAsList joins a line's values into fields. ListToData parses incoming fields, then stores
 * them or reports what is wrong; some lines hold no value and work on the node or the site
 * instead. While a set is read, the NotifyChange links to the node keep still: BeforeImport notes
 * the loop count and protocol, and AfterImport compares them and rebuilds the devices at most
 * once. Limits and defaults come from PgmCfg(), which may be null.
 */
#include "Site/PanelSettings.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/KovParse.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/Loops.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A date whose two-digit year (0 to 99) is taken in this century.
constexpr int cCentury = 2000;
// Stands for "no date set": HasDate answers false for it, although DataAsList still writes it, as
// "1,1,2099".
const QDate cDefaultMaintenanceDate(2099, 1, 1);

// What an access code cannot hold: the record writes it unquoted.
const QString cCodeRefused = QStringLiteral("\",");

// Numbers need no quoting, so Joined({5, 3, 2024}) is simply "5,3,2024".
QString Joined(std::initializer_list<int> pNumbers)
{
    QStringList fields;
    for (const int number : pNumbers)
        fields.append(QString::number(number));
    return fields.join(QLatin1Char(','));
}

void SetLimits(tKovIntegerProperty *pValue, int pMin, int pMax)
{
    pValue->SetMinVal(pMin);
    pValue->SetMaxVal(pMax);
}

} // namespace

// ---------------------------------------------------------------------------------
// Values

QString tBrelmRecalTime::ValueToText(int pValue) const
{
    // A value that the table has no identifier for is shown as its plain number.
    const QString identifier = Table().Identifier(pValue);
    if (identifier.isEmpty())
        return QString::number(pValue);
    QString text = KovEnumDisplayText(identifier);
    // Only the first blank is replaced, so that a text such as "4 00" reads "4:00". This happens
    // before the translation, which therefore looks up the form with the colon.
    if (const qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0)
        text[blank] = QLatin1Char(':');
    return Translate(text);
}

QString tPrintOptionsClass::ValueToText(int pValue) const
{
    // Indexed by the option's value, so the order must follow the enumeration: 0 is "Fault", 5 is
    // "Control Actions". Any value outside 0 to 5 gets the text of the base class.
    static const char *const texts[] = {"Fault", "Pre-Alarm", "Alarm", "Disablements", "Supervisory Actions",
                                        "Control Actions"};
    if (pValue >= 0 && pValue < int(std::size(texts)))
        return Translate(QString::fromLatin1(texts[pValue]));
    return tKovEnumSet<tPrintOptions>::ValueToText(pValue);
}

// ---------------------------------------------------------------------------------
// 0

tBrelmPanelRecalTime::tBrelmPanelRecalTime(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fRecalTime = NewChild<tBrelmRecalTime>(QStringLiteral("Recalibration Time"), this);
}

QString tBrelmPanelRecalTime::DataAsList() const
{
    return QString::number(fRecalTime->ValueAsInt());
}

void tBrelmPanelRecalTime::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol,
                                      tErrorList *pErrors, TObject *pErrorObject)
{
    // Parsed here and not with ReadInteger, so that the entry can quote the field as it came. The
    // stored time stays when the field is no number.
    const QString field = pList.Strings(pStartCol);
    bool ok = false;
    const int hour = field.toInt(&ok);
    if (!ok) {
        AddError(pErrors, es_Error, pLine, pStartCol, Translate(QStringLiteral("Illegal Calibration Time - ") + field),
                 pErrorObject);
        return;
    }
    // A number can still be refused by the property. The exception is turned into an entry here,
    // so that one bad line does not end the reading of the set.
    try {
        fRecalTime->SetValueAsInt(hour);
    } catch (const EKovError &) {
        AddError(pErrors, es_Error, pLine, pStartCol, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    }
}

// The base clears the children first; the default of 4:00 has to be set after it or it would be
// lost.
void tBrelmPanelRecalTime::Clear()
{
    tBrelmPanelFileLine::Clear();
    fRecalTime->SetValueAsEnum(rt_4_00);
}

// ---------------------------------------------------------------------------------
// 1

tBrelmPanelMaintenanceDate::tBrelmPanelMaintenanceDate(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fMaintenanceDate = NewChild<tKovDateTimeProperty>(QStringLiteral("Maintenance Date"), this);
}

QString tBrelmPanelMaintenanceDate::DataAsList() const
{
    // A property without a readable date gives an empty text, and the line is then left out of the
    // set. Otherwise the order is day, month, year.
    QDateTime date;
    if (!fMaintenanceDate->ReadDateTime(date))
        return QString();
    return Joined({date.date().day(), date.date().month(), date.date().year()});
}

void tBrelmPanelMaintenanceDate::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol,
                                            tErrorList *pErrors, TObject *pErrorObject)
{
    int parts[3] = {};
    bool read = true;
    // ReadInteger stands before "&& read" so that it runs for all three columns: two bad fields
    // give two entries, not just the first.
    for (int i = 0; i < 3; ++i)
        read = ReadInteger(pList, pStartCol + i, parts[i], pLine, pErrors, pErrorObject, es_Error) && read;
    if (!read)
        return;
    const auto [day, month, year] = parts;
    // The fields come as day, month, year, but QDate takes the year first. "5,3,24" becomes 5
    // March 2024, since 24 is below 100 and gets the century added; 1999 stays as it is.
    const QDate date(year >= 0 && year < 100 ? year + cCentury : year, month, day);
    // Integers that form no date, such as 31,2,2024, end here, before anything is stored, so the
    // old date remains.
    if (!date.isValid()) {
        AddError(pErrors, es_Error, pLine, pStartCol, Translate(QStringLiteral("Illegal Date")), pErrorObject);
        return;
    }
    fMaintenanceDate->SetValueAsDate(date);
}

// True only for a date that differs from the default one. On false pDate is left untouched, so the
// caller must not read it.
bool tBrelmPanelMaintenanceDate::HasDate(QDate &pDate) const
{
    QDateTime date;
    if (!fMaintenanceDate->ReadDateTime(date) || date.date() == cDefaultMaintenanceDate)
        return false;
    pDate = date.date();
    return true;
}

// The cleared state is the far default date and not an empty property, so a cleared line is still
// written.
void tBrelmPanelMaintenanceDate::Clear()
{
    tBrelmPanelFileLine::Clear();
    fMaintenanceDate->SetValueAsDate(cDefaultMaintenanceDate);
}

// ---------------------------------------------------------------------------------
// 2

tBrelmAlarmVerificationTimes::tBrelmAlarmVerificationTimes(const QString &pPropertyName,
                                                           tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fDetectors = NewChild<tKovIntegerProperty>(QStringLiteral("Detectors"), this);
    fManualCallPoints = NewChild<tKovIntegerProperty>(QStringLiteral("Manual Call Points"), this);
    fIO = NewChild<tKovIntegerProperty>(QStringLiteral("I/O"), this);
    fFaults = NewChild<tKovIntegerProperty>(QStringLiteral("Faults"), this);
    // Without a definition document the properties keep the limits they were made with. ListToData
    // takes limits as known only when the minimum is below the maximum.
    if (const tSkelt4PgmCfg *cfg = PgmCfg()) {
        SetLimits(fDetectors, cfg->MinVerificationDet(), cfg->MaxVerificationDet());
        SetLimits(fManualCallPoints, cfg->MinVerificationMCP(), cfg->MaxVerificationMCP());
        SetLimits(fIO, cfg->MinVerificationIO(), cfg->MaxVerificationIO());
        SetLimits(fFaults, cfg->MinVerificationFaults(), cfg->MaxVerificationFaults());
    }
}

QString tBrelmAlarmVerificationTimes::DataAsList() const
{
    // The closing 0 belongs to no child; the line is sent with five fields although it holds four
    // times.
    return Joined({IntegerOf(fDetectors), IntegerOf(fManualCallPoints), IntegerOf(fIO), IntegerOf(fFaults), 0});
}

void tBrelmAlarmVerificationTimes::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol,
                                              tErrorList *pErrors, TObject *pErrorObject)
{
    // The position in Times() selects the column, so its order must be the one in which DataAsList
    // writes the fields.
    const auto times = Times();
    for (int i = 0; i < int(times.size()); ++i) {
        tKovIntegerProperty *time = times[size_t(i)];
        int value = 0;
        // An unreadable column is reported and skipped; the times after it are still read, and its
        // own time keeps its value.
        if (!ReadInteger(pList, pStartCol + i, value, pLine, pErrors, pErrorObject, es_Error))
            continue;
        // Limits are known only from the definition document. A time beyond them is kept as
        // the panel has it (a send after a retrieve must not change the panel) and reported.
        if (time->MinVal() < time->MaxVal() && (value < time->MinVal() || value > time->MaxVal()))
            AddError(pErrors, es_Warning, pLine, pStartCol + i,
                     Translate(QStringLiteral("Verification Time out of range")) + QLatin1Char(' ') +
                         QuotedString(pList.Strings(pStartCol + i)),
                     pErrorObject);
        // Reached by times out of range too: with limits 0 to 30 a 45 gets its warning above and
        // is then stored like any other value.
        time->SetValueAsInt(value);
    }
}

void tBrelmAlarmVerificationTimes::Clear()
{
    tBrelmPanelFileLine::Clear();
    // With no definition document there are no defaults to set, and the times stay as the base
    // class left them.
    const tSkelt4PgmCfg *cfg = PgmCfg();
    if (!cfg)
        return;
    fDetectors->SetValueAsInt(cfg->DefaultVerificationDet());
    fManualCallPoints->SetValueAsInt(cfg->DefaultVerificationMCP());
    fIO->SetValueAsInt(cfg->DefaultVerificationIO());
    fFaults->SetValueAsInt(cfg->DefaultVerificationFaults());
}

// ---------------------------------------------------------------------------------
// 3

tBrelmMaintenanceString::tBrelmMaintenanceString(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fMaintenanceString = NewChild<tKovTextProperty>(QStringLiteral("Maintenance String"), this);
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fMaintenanceString->SetMaxLen(cfg->MaxMaintenanceStringLen());
}

QString tBrelmMaintenanceString::DataAsList() const
{
    // The quotes keep a comma inside the text from splitting it into two fields.
    return QuotedString(fMaintenanceString->Value());
}

void tBrelmMaintenanceString::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol,
                                         tErrorList *pErrors, TObject *pErrorObject)
{
    const QString text = pList.Strings(pStartCol);
    // An empty text is stored as well, so the panel's blank replaces the old text and only a
    // warning tells of it. The node name is treated the other way round and keeps its value.
    fMaintenanceString->SetValue(text);
    if (text.isEmpty())
        AddError(pErrors, es_Warning, pLine, pStartCol, Translate(QStringLiteral("Maintenance string not set")),
                 pErrorObject);
}

void tBrelmMaintenanceString::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount,
                                          tErrorList *pErrors)
{
    // The quoted field has no escape for a double quote, so such a text could not be read back as
    // it was. The guard on the edit covers typing; this check also finds quotes that came by
    // another way, such as from a document.
    tBrelmPanelFileLine::CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
    if (FitsQuotedField(fMaintenanceString->Value()))
        return;
    ++pErrorCount;
    AddError(pErrors, es_Error, 0, 0,
             Translate(QStringLiteral("Double quote not allowed in maintenance string")) + QStringLiteral(": ") +
                 fMaintenanceString->Value(),
             BrelmNode());
}

void tBrelmMaintenanceString::SetEditor(QLineEdit *pEdit)
{
    // Binding and guard go together: passing nullptr releases both the property's edit and the
    // guard on it.
    fMaintenanceString->SetEditor(pEdit);
    fGuard.Guard(pEdit, QStringLiteral("\""));
}

// ---------------------------------------------------------------------------------
// 4

QString tBrelmNodeName::DataAsList() const
{
    // The line has no name of its own and writes the one the node holds at that moment; outside a
    // node it writes an empty quoted text.
    const tBrelmNode *node = BrelmNode();
    return QuotedString(node ? node->Name()->Value() : QString());
}

void tBrelmNodeName::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                                TObject *pErrorObject)
{
    const QString name = pList.Strings(pStartCol);
    // A node must keep a name, so a blank one is reported as an error and the present name stays.
    if (name.isEmpty()) {
        AddError(pErrors, es_Error, pLine, pStartCol,
                 Translate(QStringLiteral("Name Cannot be blank")) + QStringLiteral(" - ") +
                     Translate(QStringLiteral("Name not overwritten")),
                 pErrorObject);
        return;
    }
    if (tBrelmNode *node = BrelmNode())
        node->Name()->SetValue(name);
}

void tBrelmNodeName::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount, tErrorList *pErrors)
{
    // The node's name is checked because it is what DataAsList writes. Without a node there is
    // nothing to report.
    tBrelmNode *node = BrelmNode();
    if (!node || FitsQuotedField(node->Name()->Value()))
        return;
    ++pErrorCount;
    AddError(pErrors, es_Error, 0, 0,
             Translate(QStringLiteral("Double quote not allowed in name")) + QStringLiteral(": ") +
                 node->Name()->Value(),
             node);
}

// ---------------------------------------------------------------------------------
// 5

tBrelmPanelMode::tBrelmPanelMode(const QString &pPropertyName, int pID, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner), fID(pID)
{
    // The name is looked up in the site's mode list on each export, so the line has nothing to
    // save in the document.
    SetSaveWithFile(false);
}

QString tBrelmPanelMode::DataAsList() const
{
    const tBrelmNode *node = BrelmNode();
    const tBrelmFile *site = BrelmFile();
    // Outside a site, or where the site has no mode list, modes is null and the name goes out
    // empty; the line itself is still written.
    const tBrelmSiteMember *modes = site ? site->Member(sm_ModeList) : nullptr;
    const QString name = modes && node ? modes->SiteObjectNameOnNode(fID, node) : QString();
    // The mode's number precedes its name: mode 2 called Night gives 2,"Night" after the sub
    // number.
    return QString::number(fID) + QLatin1Char(',') + QuotedString(name);
}

void tBrelmPanelMode::ListToData(const tInfiniteStringList &, int pLine, int pStartCol, tErrorList *pErrors,
                                 TObject *pErrorObject)
{
    // Incoming fields are not looked at: the line leaves a hint and changes nothing, so reading a
    // node cannot rename the modes that the site's list holds.
    AddError(pErrors, es_Hint, pLine, pStartCol, Translate(QStringLiteral("Record type no longer used")),
             pErrorObject);
}

// ---------------------------------------------------------------------------------
// 6

tBrelmKeyswitchEntryOnly::tBrelmKeyswitchEntryOnly(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fKeyswitchEntryOnly = NewChild<tKovBooleanProperty>(QStringLiteral("Keyswitch Entry Only"), this);
}

QString tBrelmKeyswitchEntryOnly::DataAsList() const
{
    return fKeyswitchEntryOnly->ValueAsBool() ? QStringLiteral("1") : QStringLiteral("0");
}

void tBrelmKeyswitchEntryOnly::ListToData(const tInfiniteStringList &pList, int, int pStartCol, tErrorList *,
                                          TObject *)
{
    // Only the exact text "1" switches the setting on. Whatever else arrives, be it "0", "01" or a
    // word, switches it off without an entry.
    fKeyswitchEntryOnly->SetValueAsBool(pList.Strings(pStartCol) == QLatin1String("1"));
}

// ---------------------------------------------------------------------------------
// Lines of one number: 7, 10, 11, 15

QString tBrelmIntegerLine::DataAsList() const
{
    // LineValue() names the child that the line carries, so the classes built on this one share
    // both directions and add only their children and defaults.
    return QString::number(IntegerOf(LineValue()));
}

void tBrelmIntegerLine::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                                   TObject *pErrorObject)
{
    int value = 0;
    // A field that is no integer is a warning, not an error, and leaves the value alone.
    if (!ReadInteger(pList, pStartCol, value, pLine, pErrors, pErrorObject, es_Warning))
        return;
    // The property may refuse a number that parsed well; its exception becomes an entry at the
    // same column, and the reading goes on with the next line.
    try {
        LineValue()->SetValueAsInt(value);
    } catch (const EKovError &) {
        AddError(pErrors, es_Warning, pLine, pStartCol, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    }
}

tBrelmHC595RegistersFitted::tBrelmHC595RegistersFitted(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmIntegerLine(pPropertyName, pOwner)
{
    fHC595RegistersFitted = NewChild<tKovIntegerProperty>(QStringLiteral("HC595 Registers Fitted"), this);
}

tBrelmPrintOptions::tBrelmPrintOptions(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmIntegerLine(pPropertyName, pOwner)
{
    fUseGlobalPrintOptions = NewChild<tKovBooleanProperty>(QStringLiteral("Use Global Print Options"), this);
    fPrintOptions = NewChild<tPrintOptionsClass>(QStringLiteral("Print Options"), this);
}

void tBrelmPrintOptions::Clear()
{
    tBrelmIntegerLine::Clear();
    // A cleared node follows the global print options; its own set is emptied as well, so nothing
    // old shows up when it stops following them.
    fUseGlobalPrintOptions->SetValueAsBool(true);
    fPrintOptions->SetValueAsInt(0);
    // Both ends are included, and the loop counts through the numbers between them, so the
    // exception options must stay adjacent in the enumeration.
    for (int option = po_Fault_Class_Exceptions; option <= po_Fault_Control_Exceptions; ++option)
        fPrintOptions->SetInverted(option, true);
}

namespace {

// The node's loop protocol as a document gives it, kept as read: the devices read before it
// are numbered by it, so that another protocol in its place would give them other types.
class tLoopProtocolValue : public tKovMappedEnum {
public:
    using tKovMappedEnum::tKovMappedEnum;
    // Any text is accepted here, also one that the list of protocols does not hold.
    bool TakesText(const QString &) const override { return true; }
};

} // namespace

tBrelmPanelLoopProtocol::tBrelmPanelLoopProtocol(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmIntegerLine(pPropertyName, pOwner)
{
    // Without a definition document the enumeration is made with no list of protocols.
    const tSkelt4PgmCfg *cfg = PgmCfg();
    fLoopProtocol =
        NewChild<tLoopProtocolValue>(QStringLiteral("Loop Protocol"), this, cfg ? cfg->LoopProtocols() : nullptr);
}

void tBrelmPanelLoopProtocol::Clear()
{
    tBrelmIntegerLine::Clear();
    // The default is itself a property of the definition document, hence IntegerOf. Without the
    // document the base class's cleared value stands.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fLoopProtocol->SetValueAsInt(IntegerOf(cfg->DefaultLoopProtocol()));
}

void tBrelmPanelLoopProtocol::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tBrelmIntegerLine::NotifyChange(pChangedObject, pUndoing, pRedoing);
    // While the node is being made or loaded the devices must not be made again: a document brings
    // loops that already fit its protocol.
    if (pChangedObject != fLoopProtocol || Creating() || LoadingFromFile())
        return;
    // During an import the block compares the protocol before and after the whole set and calls
    // ProtocolChanged itself. Acting here too would rebuild the devices twice.
    if (const tBrelmPanelFile *file = PanelFile(); file && file->Importing())
        return;
    // Undo and redo are passed on as one flag, so the loop list can tell a replayed change from a
    // new one.
    if (tBrelmNode *node = BrelmNode())
        node->LoopList()->ProtocolChanged(pUndoing || pRedoing);
}

tBrelmPanelLCDDimming::tBrelmPanelLCDDimming(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmIntegerLine(pPropertyName, pOwner)
{
    fLCDDimming = NewChild<tKovIntegerProperty>(QStringLiteral("LCD Dimming Delay"), this);
    // The limits are set only from a definition document, in the same way as those of the
    // verification times.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        SetLimits(fLCDDimming, cfg->MinAutoDimmingTime(), cfg->MaxAutoDimmingTime());
}

void tBrelmPanelLCDDimming::Clear()
{
    tBrelmIntegerLine::Clear();
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fLCDDimming->SetValueAsInt(cfg->DefaultAutoDimmingTime());
}

// ---------------------------------------------------------------------------------
// 8

tBrelmNode *tLoopsFittedCount::Node() const
{
    // The count reaches its node through the line that owns it. Under an owner of another type the
    // cast gives null, and so does this method.
    const auto *line = dynamic_cast<const tBrelmLoopsFitted *>(Owner());
    return line ? line->BrelmNode() : nullptr;
}

// The lower end is a fixed 0, whatever MinVal() says; the upper end is the limit set by the owning
// line.
bool tLoopsFittedCount::TakesNumber(int pValue) const
{
    return pValue >= 0 && pValue <= MaxVal();
}

bool tLoopsFittedCount::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                             tErrorList *pErrors)
{
    // The base class reads the line first and moves pLine on, which is why the text just read is
    // looked up at pLine - 1. Its result is returned unchanged even when the count is replaced
    // below.
    const bool result = tKovIntegerProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // A count refused leaves the loops read before it: the count becomes theirs.
    QString name, index, value, comment;
    if (const tBrelmNode *node = Node(); node && LoadingFromFile() && pLine > 0 &&
                                         ParsePropertyLine(pFile[pLine - 1], name, index, value, comment) &&
                                         !TakesText(value)) {
        const tLoopList *loops = node->LoopList();
        // Two loops of the list, and the A-bus subloop where there is one, do not belong to the
        // count. A list of 5 with that subloop gives 5 - 2 - 1 = 2; a shorter list never gives
        // less than 0.
        SetValueAsInt(std::max(loops->LoopCount() - 2 - (loops->HasABusSubloop() ? 1 : 0), 0));
    }
    return result;
}

tBrelmLoopsFitted::tBrelmLoopsFitted(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fLoopsFitted = NewChild<tLoopsFittedCount>(QStringLiteral("Loops Fitted"), this);
    fLoopsFitted->SetMinVal(0);
    // This maximum is the general one for any panel. ListToData prefers the limit of the panel
    // type and falls back on this one only when it knows no type.
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fLoopsFitted->SetMaxVal(cfg->MaxLoopsPerPanel());
}

QString tBrelmLoopsFitted::DataAsList() const
{
    const tBrelmNode *node = BrelmNode();
    // Inside a node the loops really present are counted, not the child's number. The class and
    // type that follow also come from the node, so outside one the line has a single field.
    const int count = node ? node->NormalLoopCount() : IntegerOf(fLoopsFitted);
    if (!node)
        return QString::number(count);
    return Joined({count, node->NodalMap()->NodeClass(), node->NodalMap()->NodeType()});
}

void tBrelmLoopsFitted::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                                   TObject *pErrorObject)
{
    int count = 0;
    // Nothing is stored until the number, the limit and the panel type have all been accepted.
    // Each early return leaves count, type and fCountRead as they were.
    if (!ReadInteger(pList, pStartCol, count, pLine, pErrors, pErrorObject, es_Warning))
        return;
    tBrelmNode *node = BrelmNode();
    // A count above 0 marks the record as that of a panel; the flag helps to find the type meant
    // by the class and type fields.
    const bool isPanel = count > 0;
    const QString nodeClass = pList.Strings(pStartCol + 1);
    const QString nodeType = pList.Strings(pStartCol + 2);
    const tNodalType *type = node ? node->LoopCountRecType(isPanel, nodeClass, nodeType) : nullptr;
    // A class and type that match nothing known are judged by the node's present type.
    if (!type && node)
        type = node->NodalType();
    const int maxLoops = type ? type->MaxLoops() : fLoopsFitted->MaxVal();
    // With a type of at most 4 loops, a 5 is reported as illegal and dropped, not cut down to 4.
    if (count < 0 || count > maxLoops) {
        AddError(pErrors, es_Warning, pLine, pStartCol, Translate(QStringLiteral("Illegal Loop Count")), pErrorObject);
        return;
    }
    // A panel of another type than the node's: the node takes its type only where it loses
    // no device.
    if (node && !node->MayTakePanelType(type, pErrors, pLine, pStartCol + 1, pErrorObject))
        return;
    // NotifyChange does not pass this on during an import, so the node gets its count explicitly
    // below.
    fLoopsFitted->SetValueAsInt(count);
    // Tells AfterImport that a count was accepted; without it the count from before the import is
    // put back.
    fCountRead = true;
    if (!node)
        return;
    // The loops are brought to the new count before the node takes over class and type from the
    // record.
    node->SetNormalLoopCount(count);
    node->ImportLoopCountRec(isPanel, nodeClass, nodeType, pErrors, pLine, pErrorObject);
}

void tBrelmLoopsFitted::Clear()
{
    tBrelmPanelFileLine::Clear();
    // A cleared node starts with one loop, not with none.
    fLoopsFitted->SetValueAsInt(1);
}

void tBrelmLoopsFitted::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // A change made by the user or by an undo goes on to the node, before the base class tells the
    // owners. Loading is not excluded, so a count from a document reaches the node too; only
    // creation and import are held back.
    if (pChangedObject == fLoopsFitted && !Creating()) {
        const tBrelmPanelFile *file = PanelFile();
        tBrelmNode *node = BrelmNode();
        if (node && !(file && file->Importing()))
            node->SetNormalLoopCount(IntegerOf(fLoopsFitted));
    }
    tBrelmPanelFileLine::NotifyChange(pChangedObject, pUndoing, pRedoing);
}

// ---------------------------------------------------------------------------------
// 9

tBrelmPanelLanguage::tBrelmPanelLanguage(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    // Without a definition document the language enumeration has no list to map to.
    const tSkelt4PgmCfg *cfg = PgmCfg();
    fUseGlobalDefault = NewChild<tKovBooleanProperty>(QStringLiteral("Use Global Default"), this);
    fLanguage = NewChild<tKovMappedEnum>(QStringLiteral("Language"), this, cfg ? cfg->PanelLanguages() : nullptr);
}

QString tBrelmPanelLanguage::DataAsList() const
{
    const tBrelmFile *site = BrelmFile();
    // While the node follows the site, the site's language is sent whatever the child holds, so a
    // change of the default takes effect without touching the nodes.
    if (fUseGlobalDefault->ValueAsBool() && site)
        return QString::number(IntegerOf(site->GlobalDefaults()->Language()));
    return QString::number(IntegerOf(fLanguage));
}

void tBrelmPanelLanguage::ListToData(const tInfiniteStringList &pList, int pLine, int pStartCol, tErrorList *pErrors,
                                     TObject *pErrorObject)
{
    // Example: the site's default is 2 and the node follows it. An incoming 2 equals what
    // DataAsList would write and the node goes on following; an incoming 3 makes it stop and keep
    // 3 as its own.
    int language = 0;
    if (!ReadInteger(pList, pStartCol, language, pLine, pErrors, pErrorObject, es_Warning))
        return;
    // The language that the line carries already (the site's default, where the node
    // follows it) leaves the node as it is.
    if (DataAsList() == QString::number(language))
        return;
    // The flag goes first: its change enables the language through ApplyUseGlobalDefault, and the
    // number is stored afterwards.
    fUseGlobalDefault->SetValueAsBool(false);
    fLanguage->SetValueAsInt(language);
}

void tBrelmPanelLanguage::Clear()
{
    tBrelmPanelFileLine::Clear();
    fUseGlobalDefault->SetValueAsBool(true);
    // Called directly so that the site's language is taken over even if the flag was true before
    // and setting it changed nothing.
    ApplyUseGlobalDefault(true);
}

void tBrelmPanelLanguage::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    // The flag is made before the language in the constructor, so a notification can come while
    // there is no language yet; the test for fLanguage covers that.
    tBrelmPanelFileLine::NotifyChange(pChangedObject, pUndoing, pRedoing);
    // An undo brings the language back by its own record.
    if (pChangedObject == fUseGlobalDefault && fLanguage)
        ApplyUseGlobalDefault(!pUndoing && !pRedoing);
}

// The enabled state always follows the flag. The value is taken from the site only when pTakeValue
// is true; during an undo or redo that would overwrite the language which the undo record
// restores.
void tBrelmPanelLanguage::ApplyUseGlobalDefault(bool pTakeValue)
{
    const bool useGlobal = fUseGlobalDefault->ValueAsBool();
    fLanguage->SetEnabled(!useGlobal);
    const tBrelmFile *site = BrelmFile();
    if (useGlobal && pTakeValue && site)
        fLanguage->SetValue(site->GlobalDefaults()->Language()->Value());
}

// ---------------------------------------------------------------------------------
// 12

tBrelmPanelAccessCodes::tBrelmPanelAccessCodes(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    fAL2Code = NewChild<tBrelmAccessCode>(QStringLiteral("AL2 Code"), this);
    fAL3Code = NewChild<tBrelmAccessCode>(QStringLiteral("AL3 Code"), this);
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        for (tBrelmAccessCode *code : {fAL2Code, fAL3Code}) {
            // Both codes get the same two rules. NumericOnly also decides later, in SetCodeEditor,
            // whether the edit needs a guard.
            code->SetPasswordEdit(cfg->MaskAccessCodes());
            code->SetNumericOnly(cfg->NumericAccessCodes());
        }
}

QString tBrelmPanelAccessCodes::DataAsList() const
{
    // Written without quotes, hence the refused characters: with "12,3" and "456" the line would
    // read 12,3,456, and the second code would come back as 3.
    return fAL2Code->Value() + QLatin1Char(',') + fAL3Code->Value();
}

void tBrelmPanelAccessCodes::ListToData(const tInfiniteStringList &pList, int, int pStartCol, tErrorList *,
                                        TObject *)
{
    // Codes are kept as text and never pass through a number, so a leading zero as in "0123" is
    // not lost here.
    fAL2Code->SetValue(pList.Strings(pStartCol));
    fAL3Code->SetValue(pList.Strings(pStartCol + 1));
}

void tBrelmPanelAccessCodes::Clear()
{
    tBrelmPanelFileLine::Clear();
    // Default codes exist only in the definition document; without one the codes stay as the base
    // class cleared them.
    if (const tSkelt4PgmCfg *cfg = PgmCfg()) {
        fAL2Code->SetValue(cfg->DefaultAL2Code());
        fAL3Code->SetValue(cfg->DefaultAL3Code());
    }
}

void tBrelmPanelAccessCodes::CheckErrors(int &pErrorCount, int &pWarningCount, int &pHintCount,
                                         tErrorList *pErrors)
{
    tBrelmPanelFileLine::CheckErrors(pErrorCount, pWarningCount, pHintCount, pErrors);
    for (const tBrelmAccessCode *code : {fAL2Code, fAL3Code}) {
        // True when neither a comma nor a double quote occurs in the code. Each code is tested by
        // itself, so both can get an entry.
        const bool fits = std::none_of(cCodeRefused.begin(), cCodeRefused.end(),
                                       [&](QChar pRefused) { return code->Value().contains(pRefused); });
        if (fits)
            continue;
        // Counted by hand, since AddError receives no counter.
        ++pErrorCount;
        // The code itself is a secret: the entry names the code, not its value.
        AddError(pErrors, es_Error, 0, 0,
                 Translate(code->PropertyName()) + QStringLiteral(": ") +
                     Translate(QStringLiteral("An access code cannot hold a comma or a double quote")),
                 BrelmNode());
    }
}

void tBrelmPanelAccessCodes::SetCodeEditor(tBrelmAccessCode *pCode, tRecordFieldGuard &pGuard, QLineEdit *pEdit)
{
    // The guard is called even for a numeric code, with nullptr, so that a guard left on an
    // earlier edit is let go. Each code has its own guard because a guard holds one edit at a
    // time.
    pCode->SetEditor(pEdit);
    // A numeric code's edit takes digits only already.
    pGuard.Guard(pCode->NumericOnly() ? nullptr : pEdit, cCodeRefused);
}

void tBrelmPanelAccessCodes::SetAL2Editor(QLineEdit *pEdit)
{
    SetCodeEditor(fAL2Code, fAL2Guard, pEdit);
}

void tBrelmPanelAccessCodes::SetAL3Editor(QLineEdit *pEdit)
{
    SetCodeEditor(fAL3Code, fAL3Guard, pEdit);
}

// ---------------------------------------------------------------------------------
// 13

tBrelmSynchroniseToPCDateTime::tBrelmSynchroniseToPCDateTime(const QString &pPropertyName,
                                                             tKovCompoundProperty *pOwner)
    : tBrelmPanelFileLine(pPropertyName, pOwner)
{
    // Whether to set the panel's clock concerns the next transfer and is no property of the node,
    // so it is not saved.
    SetSaveWithFile(false);
    fSynchronise = NewChild<tKovBooleanProperty>(QStringLiteral("Synchronise to PC"), this);
}

QString tBrelmSynchroniseToPCDateTime::DataAsList() const
{
    // An empty text keeps the line out of the set, so the panel's clock is left alone.
    if (!fSynchronise->ValueAsBool())
        return QString();
    const tBrelmFile *site = BrelmFile();
    // The time is read once and then split, so the six fields belong to the same second. In a site
    // its own clock is asked. Here the year comes first, unlike in the maintenance date: 5 March
    // 2024, 14:30:00 is "2024,3,5,14,30,0".
    const QDateTime now = site ? site->Now() : QDateTime::currentDateTime();
    return Joined({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                   now.time().second()});
}

void tBrelmSynchroniseToPCDateTime::Clear()
{
    tBrelmPanelFileLine::Clear();
    // Synchronising is on by default; someone has to switch it off to leave the line out.
    fSynchronise->SetValueAsBool(true);
}

// ---------------------------------------------------------------------------------
// 14

QString tBrelmPanelAutoAdjustDST::DataAsList() const
{
    // The setting belongs to the site and not to the node: each node's line sends the same value,
    // and outside a site it is "0".
    const tBrelmFile *site = BrelmFile();
    return site && site->GlobalDefaults()->DefaultAutoAdjustDST()->ValueAsBool() ? QStringLiteral("1")
                                                                                  : QStringLiteral("0");
}

void tBrelmPanelAutoAdjustDST::ListToData(const tInfiniteStringList &pList, int, int pStartCol, tErrorList *,
                                          TObject *)
{
    // Reading one node's set changes the default of the whole site, and with it what the other
    // nodes send in this line. As with the keyswitch, only "1" means on.
    if (tBrelmFile *site = BrelmFile())
        site->GlobalDefaults()->DefaultAutoAdjustDST()->SetValueAsBool(pList.Strings(pStartCol) ==
                                                                       QLatin1String("1"));
}

// ---------------------------------------------------------------------------------
// tBrelmPanelGeneralProperties

tBrelmPanelGeneralProperties::tBrelmPanelGeneralProperties(const QString &pPropertyName,
                                                           tKovCompoundProperty *pOwner)
    : tBrelmPanelFile(pPropertyName, pOwner)
{
    // The order of creation matters: children are written in this order and searched in it for the
    // owner of an incoming line.
    fRecalTime = NewChild<tBrelmPanelRecalTime>(QStringLiteral("Recalibration Time"), this);
    fPanelMaintenanceDate = NewChild<tBrelmPanelMaintenanceDate>(QStringLiteral("Panel Maintenance Date"), this);
    fAlarmVerificationTimes = NewChild<tBrelmAlarmVerificationTimes>(QStringLiteral("Alarm Verification Times"), this);
    fMaintenanceString = NewChild<tBrelmMaintenanceString>(QStringLiteral("Maintenance String"), this);
    fName = NewChild<tBrelmNodeName>(QStringLiteral("Name"), this);
    // The mode lines share one property name and differ only by their number, which runs from 0 to
    // cPanelModeCount - 1.
    for (int id = 0; id < cPanelModeCount; ++id)
        fPanelMode[size_t(id)] = NewChild<tBrelmPanelMode>(QStringLiteral("Panel Mode"), id, this);
    fLanguage = NewChild<tBrelmPanelLanguage>(QStringLiteral("Panel Language"), this);
    fKeyswitchEntryVersion = NewChild<tBrelmKeyswitchEntryOnly>(QStringLiteral("Keyswitch Entry Version"), this);
    fLoopsFitted = NewChild<tBrelmLoopsFitted>(QStringLiteral("Loops Fitted"), this);
    fBrelmHC595RegistersFitted = NewChild<tBrelmHC595RegistersFitted>(QStringLiteral("HC595 Registers Fitted"), this);
    fPrintOptions = NewChild<tBrelmPrintOptions>(QStringLiteral("Print Options"), this);
    fLoopProtocol = NewChild<tBrelmPanelLoopProtocol>(QStringLiteral("Loop Protocol"), this);
    fALCodes = NewChild<tBrelmPanelAccessCodes>(QStringLiteral("Access Codes"), this);
    fSynchroniseToPCDateTime =
        NewChild<tBrelmSynchroniseToPCDateTime>(QStringLiteral("Synchronise Date/Time to PC"), this);
    fAutoAdjustDST = NewChild<tBrelmPanelAutoAdjustDST>(QStringLiteral("Panel AutoAdjust DST"), this);
    fLCDDimming = NewChild<tBrelmPanelLCDDimming>(QStringLiteral("LCD Dimming"), this);
    // The versions are plain texts, not record lines: they are never sent, and an import fills
    // them through ReadBoardVersions.
    fMainBoardVersion = NewChild<tBrelmVersion>(QStringLiteral("Main Board Version"), this);
    fLoopDriver1Version = NewChild<tBrelmVersion>(QStringLiteral("Display Board Version"), this);
    fLoopDriver2Version = NewChild<tBrelmVersion>(QStringLiteral("Loop Driver Version"), this);
}

void tBrelmPanelGeneralProperties::Clear()
{
    tBrelmPanelFile::Clear();
    // These are the same texts that ReadBoardVersions puts in for a board reported as "0-00", so a
    // cleared node and an absent board look alike.
    fMainBoardVersion->SetValue(Translate(QStringLiteral("Not Known")));
    fLoopDriver1Version->SetValue(Translate(QStringLiteral("Not Fitted")));
    fLoopDriver2Version->SetValue(Translate(QStringLiteral("Not Fitted")));
}

void tBrelmPanelGeneralProperties::AddSpecialLines(QStringList &pFile) const
{
    const tBrelmNode *node = BrelmNode();
    if (!node)
        return;
    // One line for each named loop: address 3 called Cellar gives the record number followed by
    // ,16,3,"Cellar". The number of loops varies, so these lines have no fixed children.
    for (const auto &[address, name] : node->LoopNames())
        pFile.append(ExportPrefix() + QStringLiteral(",16,") + QString::number(address) + QLatin1Char(',') +
                     QuotedString(name));
}

bool tBrelmPanelGeneralProperties::ImportSpecialLines(const tInfiniteStringList &pFields, int pLine,
                                                      tErrorList *pErrors, TObject *pErrorObject)
{
    const QString subNumber = pFields.Strings(1);
    // Only the line number is noted, for the warning in AfterImport. The method goes on and
    // returns false, so the protocol line still gets its data.
    if (subNumber == fLoopProtocol->ExportPrefix())
        fProtocolLine = pLine; // read by its line; a change is reported there
    // No child carries this sub number, so the line counts as taken even when its name was
    // reported as wrong.
    if (subNumber == QLatin1String("16")) {
        ReadLoopName(pFields, pLine, pErrors, pErrorObject);
        return true;
    }
    // Panels send their board versions under the sub number of the register count, which
    // has a single field.
    if (subNumber == QLatin1String("7") && pFields.Count() >= 5) {
        // Five fields are the record number, the 7 and three versions. A register count has three,
        // falls through to the false below and reaches its own line.
        ReadBoardVersions(pFields);
        return true;
    }
    return false;
}

void tBrelmPanelGeneralProperties::ReadBoardVersions(const tInfiniteStringList &pFields)
{
    // A panel reports a board it has no version for as "0-00"; the table gives the text shown in
    // its place. Any other field is stored as it came.
    const QString none = QStringLiteral("0-00");
    const struct {
        tBrelmVersion *Version;
        const char *NoneText;
    } versions[] = {
        {fMainBoardVersion, "Not Known"},
        {fLoopDriver1Version, "Not Fitted"},
        {fLoopDriver2Version, "Not Fitted"},
    };
    // Columns 0 and 1 hold the record number and the sub number, so the versions stand in columns
    // 2 to 4, in the order of the table.
    int column = 2;
    for (const auto &version : versions) {
        const QString field = pFields.Strings(column++);
        version.Version->SetValue(field == none ? Translate(QString::fromLatin1(version.NoneText)) : field);
    }
}

void tBrelmPanelGeneralProperties::ReadLoopName(const tInfiniteStringList &pFields, int pLine, tErrorList *pErrors,
                                                TObject *pErrorObject)
{
    // Entries are made only where a list was given; the names themselves are handled the same way
    // without one.
    auto addError = [&](tErrorSeverity pSeverity, int pPosition, const char *pText) {
        if (pErrors)
            pErrors->Add(pSeverity, pLine, pPosition, Translate(QString::fromLatin1(pText)), pErrorObject);
    };
    bool ok = false;
    // An unreadable address is reported and then treated as 0, so the name is still offered to the
    // node and a second entry can follow.
    int address = pFields.Strings(2).toInt(&ok);
    if (!ok) {
        addError(es_Warning, 2, "Syntax Error");
        address = 0;
    }
    const QString name = UnquotedString(pFields.Strings(3));
    tBrelmNode *node = BrelmNode();
    // Without a node there is no loop to name, which is handled like a loop that is not fitted.
    switch (node ? node->ImportLoopName(address, name) : lnr_NoLoop) {
    case lnr_Named:
    case lnr_SubLoop:
        break;
    case lnr_Blank:
        addError(es_Error, 3, "Blank Loop Name not allowed");
        break;
    case lnr_NoLoop:
        // An empty name for a loop that is not fitted loses nothing and passes silently; a real
        // name there would be dropped, so it is reported.
        if (!name.isEmpty())
            addError(es_Warning, 2, "Loop Name given to loop not fitted");
        break;
    }
}

void tBrelmPanelGeneralProperties::BeforeImport()
{
    // The flag and the values below describe a single import. They must be renewed before the
    // first line, or AfterImport would judge by the previous set.
    fLoopsFitted->SetCountRead(false);
    const tBrelmNode *node = BrelmNode();
    // The node's real count is noted, not the child's, so AfterImport can restore agreement
    // between the two.
    fCountBeforeImport = node ? node->NormalLoopCount() : IntegerOf(fLoopsFitted->LoopsFitted());
    // The fallback of -1 marks a protocol without a number; AfterImport uses the same fallback, so
    // two such states compare as equal.
    fProtocolBeforeImport = IntegerOf(fLoopProtocol->LoopProtocol(), -1);
    fProtocolLine = -1;
}

void tBrelmPanelGeneralProperties::AfterImport(tErrorList *pErrors, TObject *pErrorObject)
{
    // No count line came, or it was refused: the child goes back to the node's count. The import
    // is still running, so NotifyChange does not send it on to the node.
    if (!fLoopsFitted->CountRead())
        fLoopsFitted->LoopsFitted()->SetValueAsInt(fCountBeforeImport);
    tBrelmNode *node = BrelmNode();
    // Compared only after the last line, when the number of loops is settled, so the devices are
    // made again once at most and not at all if the protocol stayed.
    if (!node || IntegerOf(fLoopProtocol->LoopProtocol(), -1) == fProtocolBeforeImport)
        return;
    // The devices of the normal loops are made again for the other protocol: what their
    // fields held (zones, groups, settings) is gone, and an import cannot be undone.
    const QString cleared = node->LoopList()->RebuiltByProtocolChange();
    // The list of what will be cleared was fetched just before, because this call replaces the
    // devices it describes. The false says that this is a new change and no undo.
    node->LoopList()->ProtocolChanged(false);
    // Position 2 is the column of the protocol's value, after record number and sub number. Where
    // the caller named no object, the entry points to this block.
    if (pErrors && !cleared.isEmpty())
        pErrors->Add(es_Warning, fProtocolLine, 2,
                     Translate(QStringLiteral("Loop Protocol changed - device fields cleared")) + QStringLiteral(": ") +
                         cleared,
                     pErrorObject ? pErrorObject : static_cast<TObject *>(this));
}

// ---------------------------------------------------------------------------------
// Editors

void tBrelmPanelGeneralProperties::SetPanelRecalTimeEditor(QComboBox *pEditor)
{
    // As in most of the setters that follow, the control is bound to the value inside the line,
    // which then keeps the two in step; the block remembers no control.
    fRecalTime->RecalTime()->SetComboBox(pEditor);
}

void tBrelmPanelGeneralProperties::SetMaintenanceDateEditor(QCalendarWidget *pEditor)
{
    fPanelMaintenanceDate->MaintenanceDate()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetVerificationDetEditor(TKovSpinEdit *pEditor)
{
    fAlarmVerificationTimes->Detectors()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetVerificationMCPEditor(TKovSpinEdit *pEditor)
{
    fAlarmVerificationTimes->ManualCallPoints()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetVerificationIOEditor(TKovSpinEdit *pEditor)
{
    fAlarmVerificationTimes->IO()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetVerificationFaultsEditor(TKovSpinEdit *pEditor)
{
    fAlarmVerificationTimes->Faults()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLoopsFittedEditor(TKovSpinEdit *pEditor)
{
    fLoopsFitted->LoopsFitted()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLCDDimmingEditor(TKovSpinEdit *pEditor)
{
    fLCDDimming->LCDDimming()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetMaintenanceStringEditor(QLineEdit *pEditor)
{
    // Goes through the line and not directly to its text, because the line also puts the guard
    // against double quotes on the edit.
    fMaintenanceString->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetAL2CodeEditor(QLineEdit *pEditor)
{
    // The access code line binds this edit, since it decides whether the code needs a guard.
    fALCodes->SetAL2Editor(pEditor);
}

void tBrelmPanelGeneralProperties::SetAL3CodeEditor(QLineEdit *pEditor)
{
    fALCodes->SetAL3Editor(pEditor);
}

void tBrelmPanelGeneralProperties::SetMainBoardVersionEditor(QLineEdit *pEditor)
{
    fMainBoardVersion->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLoopDriver1VersionEditor(QLineEdit *pEditor)
{
    fLoopDriver1Version->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLoopDriver2VersionEditor(QLineEdit *pEditor)
{
    fLoopDriver2Version->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetUseGlobalDefaultLanguageEditor(QCheckBox *pEditor)
{
    fLanguage->UseGlobalDefault()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetKeyswitchEntryEditor(QCheckBox *pEditor)
{
    fKeyswitchEntryVersion->KeyswitchEntryOnly()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetUseGlobalDefaultPrintOptionsEditor(QCheckBox *pEditor)
{
    fPrintOptions->UseGlobalPrintOptions()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetSynchroniseToPCDateTimeEditor(QCheckBox *pEditor)
{
    fSynchroniseToPCDateTime->Synchronise()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLanguageEditor(QWidget *pEditor)
{
    fLanguage->Language()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::SetLoopProtocolEditor(QWidget *pEditor)
{
    tKovMappedEnum *protocol = fLoopProtocol->LoopProtocol();
    protocol->SetEditor(pEditor);
    // A pick that rebuilds the loops' devices is asked about first.
    protocol->SetOnEditorPicking([this, protocol](int pValue) {
        // The answer decides whether the pick is carried out. Without a node or a loop list there
        // are no devices to lose, so nothing is asked. The question names the protocol by the text
        // the user picked.
        const tBrelmNode *node = BrelmNode();
        return !node || !node->LoopList() || node->LoopList()->ConfirmProtocolChange(protocol->ValueToText(pValue));
    });
}

void tBrelmPanelGeneralProperties::SetPrintOptionsEditor(QListWidget *pEditor)
{
    // Setting the same list again is skipped, so the existing binding is not made anew.
    if (pEditor != fPrintOptions->PrintOptions()->Editor())
        fPrintOptions->PrintOptions()->SetEditor(pEditor);
}

void tBrelmPanelGeneralProperties::RefreshEditors()
{
    // Only the protocol and the three versions are refreshed here; the other controls are left as
    // they are.
    fLoopProtocol->LoopProtocol()->RefreshEditor();
    for (tBrelmVersion *version : {fMainBoardVersion, fLoopDriver1Version, fLoopDriver2Version})
        version->RefreshEditor();
}
