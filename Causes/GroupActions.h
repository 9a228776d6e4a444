#pragma once
// Group actions: a tone or message with a volume that an action plays on a group.
// Configuration record 161, share record 160; panels take them from main-board software
// 9A10 on. tVerbDetail and its list are the common bases of group actions and pulse
// patterns.
#include "Causes/GlobalObject.h"

class tInfiniteStringList;
class tKovMappedEnum;

class tVerbDetail : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;
};

class tVerbDetailList : public tBrelmGlobalArray {
public:
    using tBrelmGlobalArray::tBrelmGlobalArray;
    tVerbDetail *GetVerbDetail(int i) const;
};

class tGroupAction : public tVerbDetail {
public:
    tGroupAction(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tGroupAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovIntegerProperty *Volume() const { return fVolume; }
    // A value of the definition document's "Group Action Tones".
    tKovMappedEnum *Sound() const { return fSound; }
    int VolumeValue() const;
    int SoundValue() const;

    // Volume 5, sound 1.
    void Clear() override;
    // Record 161: the record number, the number, the sound and the volume.
    void ExportConfigFile(const tBrelmNode *pPanel, QStringList &pStrings) const override;
    // A line of record 161: field 2 the sound, field 3 the volume; a field that is no
    // number is a "Syntax Error" at its position and leaves its value.
    void ImportFile(const QStringList &pFile, int &pIndex, tBrelmNode *pNode, const tInfiniteStringList &pList,
                    tErrorList *pErrors, TObject *pErrorObject) override;

    // After the disablement row: "Tone/Message" and "Volume"; a click on either label
    // copies the value to the other selected group actions.
    void AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex) override;
    bool MarkDifferences(tBrelmGlobalObject *pActive) override;
    void ClearToEditors() override;
    void ClearFieldEditors() override;

private:
    void MakeChildren();
    // The tone names of the map, and the name of the present sound.
    QStringList ToneNames() const;
    QString ToneName() const;

    tKovIntegerProperty *fVolume = nullptr;
    tKovMappedEnum *fSound = nullptr;
    QPointer<TKovVariableEditor> fToneEditors[2];
    QPointer<TKovVariableEditor> fVolumeEditors[2];
};

class tGroupActionList : public tVerbDetailList {
public:
    static const tBrelmGlobalListKind cKind;
    // The first main-board version that takes group actions.
    static constexpr const char *cFirstVersion = "9A10";

    tGroupActionList(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tGroupAction *GetGroupAction(int i) const;
    // Whether the node's "Main Board Version", read as a panel software version, is 9A10
    // or later; a version that does not read is not. The exports do not ask.
    bool ValidWithCurrentVersion(const tBrelmNode *pPanel) const override;
};
