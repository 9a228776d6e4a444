#pragma once
// The kinds of network node a site may hold: node classes, each with its node types (panels,
// controllers, repeaters, the empty position), how many of each a site may hold, how each is
// drawn, how many loops it has and which devices its System loop carries from the start.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/TypedProperties.h"

class tNodalType;

// The keys that node classes and node types share, in their order: the most entries of one
// site, the palette flag and the ID.
struct tNodalEntryKeys {
    explicit tNodalEntryKeys(tKovCompoundProperty *pOwner);
    // 64 entries, offered, the entry's position as ID.
    void Clear(const tKovBaseProperty *pEntry);

    tKovIntegerProperty *MaxEntriesInSystem;
    tKovBooleanProperty *Visible;
    tKovIntegerProperty *ID;
};

// A (class, type) pair of positions; a site node keeps its kind this way.
class tNodalMapping : public tKovCompoundProperty {
public:
    tNodalMapping(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tNodalMapping(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    // The positions; a stored text that is no number reads as -1 (no such class or type).
    int NodeClass() const;
    void SetNodeClass(int pClass) { fNodeClass->SetValueAsInt(pClass); }
    int NodeType() const;
    void SetNodeType(int pType) { fNodeType->SetValueAsInt(pType); }
    tKovIntegerProperty *NodeClassProperty() const { return fNodeClass; }
    tKovIntegerProperty *NodeTypeProperty() const { return fNodeType; }

private:
    void CreateChildren();

    tKovIntegerProperty *fNodeClass = nullptr;
    tKovIntegerProperty *fNodeType = nullptr;
};

class tNodalType : public tKovCompoundProperty {
public:
    tNodalType(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    int MaxEntriesInSystem() const;
    // Offered in the node palette (the document's "Visible"; Visible() is the editors' own).
    bool VisibleInPalette() const { return fKeys.Visible->ValueAsBool(); }
    int ID() const;
    QString TypeDescription() const { return fTypeDescription->Value(); }
    tKovRelativeFileProperty *Icon() const { return fIcon; }
    bool ShowA_Bus() const { return fShowA_Bus->ValueAsBool(); }
    int MaxLoops() const;
    tMemoProperty *FixedDeviceNames() const { return fFixedDeviceNames; }
    tMemoProperty *FixedDeviceParameters() const { return fFixedDeviceParameters; }

    const tNodalEntryKeys &Keys() const { return fKeys; }
    tKovTextProperty *TypeDescriptionProperty() const { return fTypeDescription; }
    tKovBooleanProperty *ShowA_BusProperty() const { return fShowA_Bus; }
    tKovIntegerProperty *MaxLoopsProperty() const { return fMaxLoops; }

    // The image in the component palette (not saved); -1 until the icons are built.
    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int pIndex) { fImageIndex = pIndex; }

    void Clear() override;

private:
    tNodalEntryKeys fKeys;
    tKovTextProperty *fTypeDescription;
    tKovRelativeFileProperty *fIcon;
    tKovBooleanProperty *fShowA_Bus;
    tKovIntegerProperty *fMaxLoops;
    tMemoProperty *fFixedDeviceNames;
    tMemoProperty *fFixedDeviceParameters;
    int fImageIndex = -1;
};

// A node class: its node types are the list's elements, its own keys follow them.
class tNodalClass : public tKovObjectList {
public:
    tNodalClass(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tNodalType *GetNodeType(int i) const;
    int NodeTypeCount() const { return ItemCount(); }

    int MaxEntriesInSystem() const;
    bool VisibleInPalette() const { return fKeys.Visible->ValueAsBool(); }
    int ID() const;
    QString ClassDescription() const { return fClassDescription->Value(); }
    const tNodalEntryKeys &Keys() const { return fKeys; }

    void Clear() override;

private:
    tNodalEntryKeys fKeys;
    tKovTextProperty *fClassDescription;
};

class tNodalClassList : public tKovObjectArray {
public:
    tNodalClassList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tNodalClass *GetNodalClass(int i) const;
    int NodalClassCount() const { return Children()->Count(); }
    // Writes the first class and type positions that hold pNodalType into pNodalMap;
    // False (and pNodalMap untouched) when the list does not hold it.
    bool NodalTypeToMap(const tNodalType *pNodalType, tNodalMapping *pNodalMap) const;
    // The same search: false when the list does not hold pNodalType.
    bool FindNodalType(const tNodalType *pNodalType, int &pClass, int &pType) const;
};

class tNodalInfo : public tKovCompoundProperty {
public:
    tNodalInfo(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    int MaxNodesInSystem() const;
    tNodalClassList *NodalClassList() const { return fNodalClassList; }
    tNodalMapping *EmptySpaceMap() const { return fEmptySpaceMap; }
    tNodalMapping *PanelMap() const { return fPanelMap; }
    tNodalMapping *RepeaterMap() const { return fRepeaterMap; }

    // nullptr for a negative position or one beyond the last class or type.
    tNodalType *NodalType(int pNodalClass, int pNodalType) const;
    tNodalType *NodalType(const tNodalMapping *pNodalMap) const;
    // The type's palette image; -1 when there is no such type.
    int NodalImage(int pNodalClass, int pNodalType) const;
    int NodalImage(const tNodalMapping *pNodalMap) const;
    // Whether pNodalType is the type that the "Empty Space Map" names.
    bool IsEmptyNode(const tNodalType *pNodalType) const;

    void Clear() override;

private:
    tKovIntegerProperty *fMaxNodesInSystem;
    tNodalClassList *fNodalClassList;
    tNodalMapping *fEmptySpaceMap;
    tNodalMapping *fPanelMap;
    tNodalMapping *fRepeaterMap;
};
