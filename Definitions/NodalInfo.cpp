/*
 * Builds the node catalogue as a property tree, with a list of node classes that each hold node
 * types, and turns (class, type) positions into catalogue entries and back. A mapping stores only
 * two positions, so tNodalInfo resolves it through the class list, while FindNodalType goes the
 * other way by comparing pointers. Numbers are read through IntegerOf, so unreadable text becomes
 * a fallback: 0 for limits and IDs, -1 for positions. Each Clear override runs the base reset
 * first and then writes its own defaults over it.
 */
#include "Definitions/NodalInfo.h"

#include "Definitions/DefinitionValues.h"

namespace {

constexpr int cDefaultMaxEntries = 64;
constexpr int cDefaultMaxNodes = 128;
constexpr int cHighestID = 99999;

} // namespace

// Creates the three shared children directly in pOwner; the struct itself is no property. They are
// created in the order in which the struct declares its members, whatever the order of this
// initialiser list.
tNodalEntryKeys::tNodalEntryKeys(tKovCompoundProperty *pOwner)
    : MaxEntriesInSystem(NewChild<tKovIntegerProperty>(QStringLiteral("Max Entries in sytem"), pOwner)),
      Visible(NewChild<tKovBooleanProperty>(QStringLiteral("Visible"), pOwner)),
      ID(NewChild<tKovIntegerProperty>(QStringLiteral("ID"), pOwner))
{
    ID->SetMinVal(0);
    ID->SetMaxVal(cHighestID);
}

// The ID comes from EntryPosition: an entry with index number 3 gets ID 3, and one whose index
// gives no number gets 0.
void tNodalEntryKeys::Clear(const tKovBaseProperty *pEntry)
{
    MaxEntriesInSystem->SetValueAsInt(cDefaultMaxEntries);
    Visible->SetValueAsBool(true);
    ID->SetValueAsInt(EntryPosition(pEntry, 0));
}

// ---------------------------------------------------------------------------------
// tNodalMapping

tNodalMapping::tNodalMapping(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    CreateChildren();
}

tNodalMapping::tNodalMapping(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    CreateChildren();
}

// Shared by both constructors, so that a named mapping and an indexed one have the same two keys
// in the same order.
void tNodalMapping::CreateChildren()
{
    fNodeClass = NewChild<tKovIntegerProperty>(QStringLiteral("Node Class"), this);
    fNodeType = NewChild<tKovIntegerProperty>(QStringLiteral("Node Type"), this);
}

int tNodalMapping::NodeClass() const
{
    // The fallback is -1 because 0 is a valid position: unreadable text must not select the first
    // class.
    return IntegerOf(fNodeClass, -1);
}

int tNodalMapping::NodeType() const
{
    return IntegerOf(fNodeType, -1);
}

// ---------------------------------------------------------------------------------
// tNodalType

tNodalType::tNodalType(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner), fKeys(this)
{
    // fKeys(this) has already run in the initialiser list, so the three shared keys come before
    // these children.
    fTypeDescription = NewChild<tKovTextProperty>(QStringLiteral("Type Description"), this);
    fIcon = NewChild<tKovRelativeFileProperty>(QStringLiteral("Icon"), this);
    fShowA_Bus = NewChild<tKovBooleanProperty>(QStringLiteral("Show A-Bus"), this);
    fMaxLoops = NewChild<tKovIntegerProperty>(QStringLiteral("Max Standard Loops"), this);
    fFixedDeviceNames = NewChild<tMemoProperty>(QStringLiteral("Fixed Device Names"), this);
    fFixedDeviceParameters = NewChild<tMemoProperty>(QStringLiteral("Fixed Device Parameters"), this);
}

int tNodalType::MaxEntriesInSystem() const
{
    return IntegerOf(fKeys.MaxEntriesInSystem);
}

int tNodalType::ID() const
{
    return IntegerOf(fKeys.ID);
}

int tNodalType::MaxLoops() const
{
    return IntegerOf(fMaxLoops);
}

void tNodalType::Clear()
{
    // The base reset comes first so that the defaults of the shared keys are what remains.
    tKovCompoundProperty::Clear();
    fKeys.Clear(this);
}

// ---------------------------------------------------------------------------------
// tNodalClass

tNodalClass::tNodalClass(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pIndex, pOwner, &KovClassOf<tNodalType>()), fKeys(this)
{
    fClassDescription = NewChild<tKovTextProperty>(QStringLiteral("Class Description"), this);
}

tNodalType *tNodalClass::GetNodeType(int i) const
{
    // The cast gives nullptr when the item is absent or is no tNodalType, so callers have to test
    // the result.
    return dynamic_cast<tNodalType *>(GetItem(i));
}

int tNodalClass::MaxEntriesInSystem() const
{
    return IntegerOf(fKeys.MaxEntriesInSystem);
}

int tNodalClass::ID() const
{
    return IntegerOf(fKeys.ID);
}

void tNodalClass::Clear()
{
    tKovObjectList::Clear();
    fKeys.Clear(this);
}

// ---------------------------------------------------------------------------------
// tNodalClassList

tNodalClassList::tNodalClassList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectArray(pPropertyName, pOwner, &KovClassOf<tNodalClass>())
{
}

tNodalClass *tNodalClassList::GetNodalClass(int i) const
{
    return dynamic_cast<tNodalClass *>(GetItem(i));
}

// Compares addresses, not contents: an equal copy of a type is not found. The outputs are written
// only on a match; the second type of the third class gives pClass 2 and pType 1.
bool tNodalClassList::FindNodalType(const tNodalType *pNodalType, int &pClass, int &pType) const
{
    // Without this test a null argument could match a position where GetNodeType itself gives
    // nullptr.
    if (!pNodalType)
        return false;
    for (int c = 0; c < NodalClassCount(); ++c) {
        const tNodalClass *nodalClass = GetNodalClass(c);
        // A skipped entry still counts in c, so the position reported for a later class stays its
        // real one.
        if (!nodalClass)
            continue;
        for (int t = 0; t < nodalClass->NodeTypeCount(); ++t)
            if (nodalClass->GetNodeType(t) == pNodalType) {
                pClass = c;
                pType = t;
                return true;
            }
    }
    return false;
}

bool tNodalClassList::NodalTypeToMap(const tNodalType *pNodalType, tNodalMapping *pNodalMap) const
{
    // The search fills locals, so the mapping changes only once both positions are known.
    int nodalClass = 0, nodalType = 0;
    if (!pNodalMap || !FindNodalType(pNodalType, nodalClass, nodalType))
        return false;
    pNodalMap->SetNodeClass(nodalClass);
    pNodalMap->SetNodeType(nodalType);
    return true;
}

// ---------------------------------------------------------------------------------
// tNodalInfo

tNodalInfo::tNodalInfo(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    fMaxNodesInSystem = NewChild<tKovIntegerProperty>(QStringLiteral("Max Nodes of All Types"), this);
    fNodalClassList = NewChild<tNodalClassList>(QStringLiteral("Nodal Class List"), this);
    fEmptySpaceMap = NewChild<tNodalMapping>(QStringLiteral("Empty Space Map"), this);
    fPanelMap = NewChild<tNodalMapping>(QStringLiteral("Panel Map"), this);
    // The stored key differs from the name used in code; the key text is what identifies the value
    // in the document.
    fRepeaterMap = NewChild<tNodalMapping>(QStringLiteral("Compact Controller Map"), this);
}

int tNodalInfo::MaxNodesInSystem() const
{
    return IntegerOf(fMaxNodesInSystem);
}

tNodalType *tNodalInfo::NodalType(int pNodalClass, int pNodalType) const
{
    // This is where the -1 of an unreadable mapping ends, before it can be used as a list
    // position.
    if (pNodalClass < 0 || pNodalType < 0)
        return nullptr;
    const tNodalClass *nodalClass = fNodalClassList->GetNodalClass(pNodalClass);
    return nodalClass ? nodalClass->GetNodeType(pNodalType) : nullptr;
}

tNodalType *tNodalInfo::NodalType(const tNodalMapping *pNodalMap) const
{
    return pNodalMap ? NodalType(pNodalMap->NodeClass(), pNodalMap->NodeType()) : nullptr;
}

int tNodalInfo::NodalImage(int pNodalClass, int pNodalType) const
{
    const tNodalType *nodalType = NodalType(pNodalClass, pNodalType);
    // A type that exists also gives -1 as long as no image index has been set on it.
    return nodalType ? nodalType->ImageIndex() : -1;
}

int tNodalInfo::NodalImage(const tNodalMapping *pNodalMap) const
{
    const tNodalType *nodalType = NodalType(pNodalMap);
    return nodalType ? nodalType->ImageIndex() : -1;
}

bool tNodalInfo::IsEmptyNode(const tNodalType *pNodalType) const
{
    int nodalClass = 0, nodalType = 0;
    // Positions found are 0 or higher, so a mapping that reads as -1 equals none of them and no
    // type counts as empty. A type outside the list is not empty either.
    return fNodalClassList->FindNodalType(pNodalType, nodalClass, nodalType) &&
           fEmptySpaceMap->NodeClass() == nodalClass && fEmptySpaceMap->NodeType() == nodalType;
}

void tNodalInfo::Clear()
{
    tKovCompoundProperty::Clear();
    fMaxNodesInSystem->SetValueAsInt(cDefaultMaxNodes);
}
