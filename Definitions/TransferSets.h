#pragma once
// User transfer sets: named selections of the record sets and files that a partial transfer
// sends to or fetches from a panel.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/TypedProperties.h"

enum tAdvancedTransferType {
    at_Internal,
    at_Logo,
    at_Client,
    at_Installer,
    at_Site_Notes,
    at_Binary_File,
    at_Text_File,
    at_Partial_Update,
    at_Full_Update,
    at_No_Update,
};
KOV_ENUM_IDENTIFIERS(tAdvancedTransferType, at_Internal, at_Logo, at_Client, at_Installer, at_Site_Notes,
                     at_Binary_File, at_Text_File, at_Partial_Update, at_Full_Update, at_No_Update)

class tAdvancedTransferClass : public tKovEnum<tAdvancedTransferType> {
public:
    using tKovEnum<tAdvancedTransferType>::tKovEnum;
};

class tAdvancedTransferItem : public tKovCompoundProperty {
public:
    tAdvancedTransferItem(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tAdvancedTransferType TransferType() const;
    void SetTransferType(tAdvancedTransferType pType);
    // For at_Internal: the record number of the record set.
    tKovMappedEnum *ItemType() const { return fItemType; }
    QString DefaultFileName() const { return fDefaultFileName->Value(); }
    void SetDefaultFileName(const QString &pName) { fDefaultFileName->SetValue(pName); }
    QString TransferDirectoryName() const { return fTransferDirectoryName->Value(); }
    void SetTransferDirectoryName(const QString &pName) { fTransferDirectoryName->SetValue(pName); }
    bool UserCanModifyFileName() const { return fUserCanModifyFileName->ValueAsBool(); }
    void SetUserCanModifyFileName(bool p) { fUserCanModifyFileName->SetValueAsBool(p); }
    bool UserCanSelectAnyFile() const { return fUserCanSelectAnyFile->ValueAsBool(); }
    void SetUserCanSelectAnyFile(bool p) { fUserCanSelectAnyFile->SetValueAsBool(p); }

    tAdvancedTransferClass *TransferTypeProperty() const { return fTransferType; }
    // Whether the item names the configuration record set pRecordType.
    bool IsRecordSet(int pRecordType) const;

private:
    tAdvancedTransferClass *fTransferType;
    tKovMappedEnum *fItemType;
    tKovTextProperty *fDefaultFileName;
    tKovTextProperty *fTransferDirectoryName;
    tKovBooleanProperty *fUserCanModifyFileName;
    tKovBooleanProperty *fUserCanSelectAnyFile;
};

class tAdvancedTransferItems : public tKovObjectArray {
public:
    tAdvancedTransferItems(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tAdvancedTransferItem *GetAdvancedTransferItem(int i) const;
    int ItemCount() const { return Children()->Count(); }
};

class tAdvancedTransfer : public tKovCompoundProperty {
public:
    tAdvancedTransfer(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    QString Name() const { return fName->Value(); }
    void SetName(const QString &pName) { fName->SetValue(pName); }
    tAdvancedTransferItems *TransferItems() const { return fTransferItems; }
    bool AllowSend() const { return fAllowSend->ValueAsBool(); }
    void SetAllowSend(bool p) { fAllowSend->SetValueAsBool(p); }
    bool AllowRetrieve() const { return fAllowRetrieve->ValueAsBool(); }
    void SetAllowRetrieve(bool p) { fAllowRetrieve->SetValueAsBool(p); }

    // Whether an item is the configuration record set pRecordType (an at_Internal item).
    bool HasRecordType(int pRecordType) const;
    // Whether an item is of transfer type pType.
    bool HasTransferType(tAdvancedTransferType pType) const;

    void Clear() override;

private:
    tKovTextProperty *fName;
    tAdvancedTransferItems *fTransferItems;
    tKovBooleanProperty *fAllowSend;
    tKovBooleanProperty *fAllowRetrieve;
};

class tAdvancedTransferList : public tKovObjectArray {
public:
    tAdvancedTransferList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tAdvancedTransfer *GetAdvancedTransfer(int i) const;
    int TransferCount() const { return Children()->Count(); }
    // The visible names of the document's "Transfer Records", as of the last load.
    const QStringList &RecordTypeStrings() const { return fRecordTypeStrings; }
    // "Internal" to "No Update", in the order of the transfer types.
    const QStringList &TransferTypeStrings() const { return fTransferTypeStrings; }

    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    void AfterLoad() override;

private:
    QStringList fRecordTypeStrings;
    QStringList fTransferTypeStrings;
};

// The document's "Transfer Records", published by the definition document when it is made
// so that transfer items find the record set names; nullptr while there is none.
tKovEnumMapList *AdvancedTransferRecords();
void SetAdvancedTransferRecords(tKovEnumMapList *pRecords);
