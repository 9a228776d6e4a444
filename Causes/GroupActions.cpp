/*
 * Stores a sound number and a volume for each group action and moves the pair between text
 * records, editor rows and other selected actions. Both values live in child properties made at
 * construction, and the import, the export, the editors and the comparison all go through these.
 * The editor rows are remembered in two slots per value, so a later comparison can mark a label
 * and the clearing calls can drop one slot at a time. The list supplies typed access and decides
 * by main-board version whether a panel takes group actions.
 */
#include "Causes/GroupActions.h"

#include "Comms/DrovikVersion.h"
#include "Definitions/Actions.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/RecordLine.h"
#include "Platform/KovError.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/PanelSettings.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr int cDefaultVolume = 5;
constexpr int cDefaultSound = 1;
constexpr int cMaxVolume = 255;

// The result is null without a configuration or an action list, so users of the sound's map check
// it before looking up names.
tKovEnumMapList *ToneMap()
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    return cfg && cfg->ActionList() ? cfg->ActionList()->GroupActionValues() : nullptr;
}

int IntegerOr(const tKovIntegerProperty *pProperty, int pDefault)
{
    int value = pDefault;
    // The default is returned explicitly on failure, so nothing a failed read may have left in
    // value gets out.
    return pProperty->ReadValue(value) ? value : pDefault;
}

} // namespace

// The cast is checked: an object of another class comes back as null.
tVerbDetail *tVerbDetailList::GetVerbDetail(int i) const
{
    return dynamic_cast<tVerbDetail *>(GetGlobalObject(i));
}

// ---------------------------------------------------------------------------------
// tGroupAction

tGroupAction::tGroupAction(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tVerbDetail(pPropertyName, pOwner)
{
    MakeChildren();
}

tGroupAction::tGroupAction(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tVerbDetail(pPropertyName, pIndex, pOwner)
{
    MakeChildren();
}

// Both constructors must run this, since the other methods use fVolume and fSound without a null
// check.
void tGroupAction::MakeChildren()
{
    fVolume = NewChild<tKovIntegerProperty>(QStringLiteral("Volume"), this);
    fSound = NewChild<tKovMappedEnum>(QStringLiteral("Sound"), this, ToneMap());
}

int tGroupAction::VolumeValue() const
{
    // An unreadable volume counts as 0, not as the 5 that Clear() sets.
    return IntegerOr(fVolume, 0);
}

int tGroupAction::SoundValue() const
{
    return fSound->ValueAsInt();
}

void tGroupAction::Clear()
{
    // The base clears first, so the defaults written below are what remains.
    tVerbDetail::Clear();
    fVolume->SetValueAsInt(cDefaultVolume);
    fSound->SetValueAsInt(cDefaultSound);
}

void tGroupAction::ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const
{
    // The order must match the field positions ImportFile reads. With a summed number of 3, sound
    // 1 and volume 5 the line is "161,3,1,5".
    pStrings.append(QString::number(tGroupActionList::cKind.ExportPrefix) + QLatin1Char(',') +
                    QString::number(IDValue() + ClassIDOffset()) + QLatin1Char(',') +
                    QString::number(fSound->ValueAsInt()) + QLatin1Char(',') + QString::number(VolumeValue()));
}

void tGroupAction::ImportFile(const QStringList &, int &pIndex, tBrelmNode *, const tInfiniteStringList &pList,
                              tErrorList *pErrors, TObject *pErrorObject)
{
    // Each field is handled on its own: "161,3,x,7" reports field 2 and keeps the old sound, yet
    // still sets the volume to 7. The number is rewritten from its parsed form, so " 07" is passed
    // on as "7". Without an error list a bad field is skipped silently.
    const auto read = [&](int pField, tKovBaseProperty *pInto) {
        bool ok = false;
        const int value = pList.Strings(pField).trimmed().toInt(&ok);
        if (ok)
            pInto->SetValue(QString::number(value));
        else if (pErrors)
            pErrors->Add(es_Error, pIndex, pField, Translate(QStringLiteral("Syntax Error")), pErrorObject);
    };
    read(2, fSound);
    read(3, fVolume);
}

QStringList tGroupAction::ToneNames() const
{
    QStringList names;
    if (const tKovEnumMapList *map = fSound->Map())
        map->BuildVisibleStrings(names, QString());
    return names;
}

QString tGroupAction::ToneName() const
{
    // Without a map, or with a sound number the map does not hold, the name is empty.
    const tKovEnumMapList *map = fSound->Map();
    const tKovEnumMap *entry = map ? map->MapWithValue(fSound->ValueAsInt()) : nullptr;
    return entry ? entry->EnumName()->Value() : QString();
}

void tGroupAction::AddOrUpdateExtraEditors2(TKovVariableEditorList *pToEditor, int &pIndex)
{
    // pIndex is passed on by reference through the base and both EditorRow calls, so the order of
    // these calls matters to the row positions.
    tVerbDetail::AddOrUpdateExtraEditors2(pToEditor, pIndex);
    if (!pToEditor)
        return;
    const int slot = EditorSlot(pToEditor);
    // The handlers below may outlive this action, so they hold a weak reference and do nothing
    // once it is gone.
    const TWeakRef<tGroupAction> self(this);

    TKovVariableEditor *tone = EditorRow(pToEditor, pIndex, vesComboBox, Translate(QStringLiteral("Tone/Message")));
    fToneEditors[slot] = tone;
    if (QComboBox *combo = tone->EditorAsComboBox()) {
        // Clearing and refilling a combo box changes its current item; with signals blocked, that
        // is not taken for a choice by the user.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(ToneNames());
    }
    tone->SetText(ToneName());
    // The map turns the chosen text back into its number; text without an entry leaves the sound
    // unchanged.
    tone->SetOnChange([self](TObject *pSender) {
        tGroupAction *action = self.Get();
        const tKovEnumMapList *map = action ? action->fSound->Map() : nullptr;
        if (const tKovEnumMap *entry = map ? map->MapWithText(static_cast<TKovVariableEditor *>(pSender)->Text())
                                           : nullptr)
            action->fSound->SetValueAsInt(entry->Enum()->ValueAsInt());
    });
    tone->SetOnLabelClick([self](TObject *) {
        // An action outside a global array has no selection to copy to, so the click does nothing.
        if (tGroupAction *action = self.Get(); action && action->OwnerAsBrelmGlobalArray())
            action->OwnerAsBrelmGlobalArray()->CopyToSelection([](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
                static_cast<tGroupAction *>(pTarget)->fSound->SetValueAsInt(
                    static_cast<tGroupAction *>(pActive)->fSound->ValueAsInt());
            });
    });

    TKovVariableEditor *volume = EditorRow(pToEditor, pIndex, vesSpinEdit, Translate(QStringLiteral("Volume")));
    fVolumeEditors[slot] = volume;
    if (TKovSpinEdit *spin = volume->EditorAsSpinEdit()) {
        spin->SetMinValue(0);
        spin->SetMaxValue(cMaxVolume);
    }
    volume->SetText(QString::number(VolumeValue()));
    volume->SetOnChange([self](TObject *pSender) {
        bool ok = false;
        const int value = static_cast<TKovVariableEditor *>(pSender)->Text().trimmed().toInt(&ok);
        // Text is checked again here whatever the spin limits: 0 and 255 are stored, while "",
        // "-1" and "256" leave the volume as it was.
        if (tGroupAction *action = self.Get(); action && ok && value >= 0 && value <= cMaxVolume)
            action->fVolume->SetValueAsInt(value);
    });
    volume->SetOnLabelClick([self](TObject *) {
        if (tGroupAction *action = self.Get(); action && action->OwnerAsBrelmGlobalArray())
            action->OwnerAsBrelmGlobalArray()->CopyToSelection([](tBrelmGlobalObject *pTarget, tBrelmGlobalObject *pActive) {
                static_cast<tGroupAction *>(pTarget)->fVolume->SetValueAsInt(
                    static_cast<tGroupAction *>(pActive)->VolumeValue());
            });
    });
}

// Adds to the base's result and never resets it. Sound and volume are both compared even if the
// first differs, so both labels can be marked. The marked rows are those of pActive in slot 0, not
// this action's own.
bool tGroupAction::MarkDifferences(tBrelmGlobalObject *pActive)
{
    bool differs = tVerbDetail::MarkDifferences(pActive);
    const auto *active = dynamic_cast<tGroupAction *>(pActive);
    if (!active)
        return differs;
    if (fSound->ValueAsInt() != active->fSound->ValueAsInt()) {
        MarkLabel(active->fToneEditors[0]);
        differs = true;
    }
    // Compared through the fallback, so an unreadable volume equals a volume of 0.
    if (VolumeValue() != active->VolumeValue()) {
        MarkLabel(active->fVolumeEditors[0]);
        differs = true;
    }
    return differs;
}

void tGroupAction::ClearToEditors()
{
    // Slot 0 only; the rows in slot 1 stay until ClearFieldEditors().
    ForgetRows({fToneEditors, fVolumeEditors}, 0);
    tVerbDetail::ClearToEditors();
}

void tGroupAction::ClearFieldEditors()
{
    ForgetRows({fToneEditors, fVolumeEditors}, 1);
    tVerbDetail::ClearFieldEditors();
}

// ---------------------------------------------------------------------------------
// tGroupActionList

const tBrelmGlobalListKind tGroupActionList::cKind{.MinLegalAddress = 1,
                                                   .MaxLegalAddress = 31,
                                                   .ExportPrefix = 161,
                                                   .ExportSharePrefix = 160,
                                                   .SelectFromListCaption = "Select Group Action",
                                                   .MissingText = "Group actions not found"};

// Hands the base the element class that GetGroupAction() later casts to, and the limits in cKind,
// with addresses from 1 to 31.
tGroupActionList::tGroupActionList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tVerbDetailList(pPropertyName, pOwner, &KovClassOf<tGroupAction>(), cKind)
{
}

tGroupAction *tGroupActionList::GetGroupAction(int i) const
{
    return dynamic_cast<tGroupAction *>(GetGlobalObject(i));
}

bool tGroupActionList::ValidWithCurrentVersion(const tBrelmNode *pPanel) const
{
    if (!pPanel || !pPanel->GeneralProperties())
        return false;
    // Reading the version can throw EKovError, which here means "not valid" instead of reaching
    // the caller.
    try {
        // The comparison includes the first version itself, so 9A10 passes.
        return pPanel->GeneralProperties()->MainBoardVersion()->ValueAsDrovikVersion() >=
               tDrovikVersion(QString::fromLatin1(cFirstVersion));
    } catch (const EKovError &) {
        return false;
    }
}
