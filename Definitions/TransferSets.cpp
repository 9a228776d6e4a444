/*
 * Builds the property tree behind the user transfer sets: a list of sets, each with its items and
 * its permissions to send and retrieve. An item of type at_Internal picks a record set by number,
 * and the look-ups on a set walk its items to find a record set or transfer type. Items take the
 * record names from a shared, weakly held map when they are constructed, so the map has to be
 * published first. After a load the list gathers its own display names of the records.
 */
#include "Definitions/TransferSets.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/FileProperty.h"

namespace {

// Function-local, so the reference is constructed on first use, whatever the order in which other
// statics start up.
TWeakRef<tKovEnumMapList> &PublishedRecords()
{
    static TWeakRef<tKovEnumMapList> records;
    return records;
}

} // namespace

tKovEnumMapList *AdvancedTransferRecords()
{
    return PublishedRecords().Get();
}

void SetAdvancedTransferRecords(tKovEnumMapList *pRecords)
{
    // Reaches only items constructed from now on; existing items were handed whatever was
    // published when they were made.
    PublishedRecords() = TWeakRef<tKovEnumMapList>(pRecords);
}

// ---------------------------------------------------------------------------------
// tAdvancedTransferItem

tAdvancedTransferItem::tAdvancedTransferItem(const QString &pPropertyName, const QString &pIndex,
                                             tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fTransferType = NewChild<tAdvancedTransferClass>(QStringLiteral("Transfer Type"), this);
    // The published map is looked up once, here, and is nullptr when none is published.
    fItemType = NewChild<tKovMappedEnum>(QStringLiteral("ItemType"), this, AdvancedTransferRecords());
    fDefaultFileName = NewChild<tKovTextProperty>(QStringLiteral("Default FileName"), this);
    fTransferDirectoryName = NewChild<tKovTextProperty>(QStringLiteral("Panel Dir Name"), this);
    fUserCanModifyFileName = NewChild<tKovBooleanProperty>(QStringLiteral("User Can Modify File Name"), this);
    fUserCanSelectAnyFile = NewChild<tKovBooleanProperty>(QStringLiteral("User Can Select any file from PC"), this);
}

tAdvancedTransferType tAdvancedTransferItem::TransferType() const
{
    // A type that names no transfer type reads as no update; the look-ups below compare the
    // stored value, so such an item matches no type at all.
    return EnumOr(fTransferType, at_No_Update);
}

void tAdvancedTransferItem::SetTransferType(tAdvancedTransferType pType)
{
    fTransferType->SetValueAsInt(pType);
}

bool tAdvancedTransferItem::IsRecordSet(int pRecordType) const
{
    // The -1 fallback keeps an item type without a usable number from matching any record number
    // from 0 up.
    return fTransferType->ValueAsInt() == at_Internal && IntegerOf(fItemType, -1) == pRecordType;
}

// ---------------------------------------------------------------------------------
// tAdvancedTransferItems

tAdvancedTransferItems::tAdvancedTransferItems(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tAdvancedTransferItem>())
{
}

// Yields nullptr for an item of another class, which is why the look-ups below test the pointer.
tAdvancedTransferItem *tAdvancedTransferItems::GetAdvancedTransferItem(int i) const
{
    return dynamic_cast<tAdvancedTransferItem *>(GetItem(i));
}

// ---------------------------------------------------------------------------------
// tAdvancedTransfer

tAdvancedTransfer::tAdvancedTransfer(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fTransferItems = NewChild<tAdvancedTransferItems>(QStringLiteral("Transfer Items"), this);
    fAllowSend = NewChild<tKovBooleanProperty>(QStringLiteral("Allow Send"), this);
    fAllowRetrieve = NewChild<tKovBooleanProperty>(QStringLiteral("Allow Retrieve"), this);
}

// Both halves of IsRecordSet must hold: an at_Internal item with item type 5 answers for 5, while
// an at_Logo item that still stores 5 does not.
bool tAdvancedTransfer::HasRecordType(int pRecordType) const
{
    for (int i = 0; i < fTransferItems->ItemCount(); ++i)
        if (const tAdvancedTransferItem *item = fTransferItems->GetAdvancedTransferItem(i);
            item && item->IsRecordSet(pRecordType))
            return true;
    return false;
}

// Reads the stored value instead of TransferType(), which turns an unknown type into at_No_Update
// and would make such an item match here.
bool tAdvancedTransfer::HasTransferType(tAdvancedTransferType pType) const
{
    for (int i = 0; i < fTransferItems->ItemCount(); ++i)
        if (const tAdvancedTransferItem *item = fTransferItems->GetAdvancedTransferItem(i);
            item && item->TransferTypeProperty()->ValueAsInt() == pType)
            return true;
    return false;
}

void tAdvancedTransfer::Clear()
{
    tKovCompoundProperty::Clear();
    // Set after the base class has cleared, so that a cleared set allows both directions whatever
    // the base leaves in the two properties.
    fAllowSend->SetValueAsBool(true);
    fAllowRetrieve->SetValueAsBool(true);
}

// ---------------------------------------------------------------------------------
// tAdvancedTransferList

tAdvancedTransferList::tAdvancedTransferList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tAdvancedTransfer>())
{
    // "Internal" to "No Update": the display texts of the transfer types, in their order.
    for (const QString &identifier : KovEnumTable<tAdvancedTransferType>().Identifiers())
        fTransferTypeStrings.append(KovEnumDisplayText(identifier));
}

tAdvancedTransfer *tAdvancedTransferList::GetAdvancedTransfer(int i) const
{
    return dynamic_cast<tAdvancedTransfer *>(GetItem(i));
}

bool tAdvancedTransferList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                                 tErrorList *pErrors)
{
    const bool result = tKovObjectArray::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Registered whatever the result of the load. A list outside a file registers nothing, so its
    // record names stay as they are until something else calls AfterLoad.
    if (tKovFileProperty *file = OwnerFile())
        file->RegisterAfterLoadEntry(this);
    return result;
}

void tAdvancedTransferList::AfterLoad()
{
    tKovObjectArray::AfterLoad();
    // Emptied before the early return below, so that a document without records does not keep the
    // names of an earlier load.
    fRecordTypeStrings.clear();
    // The owning document's records take precedence, even when it has none; the published map
    // serves only a list that lies in no such document.
    const tSkelt4PgmCfg *definitions = GetOwnerOfType<tSkelt4PgmCfg>();
    const tKovEnumMapList *records =
        definitions ? definitions->AdvancedTransferRecords() : ::AdvancedTransferRecords();
    if (!records)
        return;
    // Hidden rows are skipped, so a position in fRecordTypeStrings is no row index: with rows A, B
    // (hidden) and C, C stands at 1 but is row 2.
    for (int i = 0; i < records->ItemCount(); ++i)
        if (const tKovEnumMap *row = records->GetMap(i); row && row->EnumVisible()->ValueAsBool())
            fRecordTypeStrings.append(row->EnumName()->Value());
}
