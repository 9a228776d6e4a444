/*
 * Builds the site's small property blocks as children of their compounds and keeps the device edit
 * mode in step with the node list. A mode change first adjusts the selected range for the step
 * from old to new mode, then stores the value, then has the node list show it. Without an owning
 * site or node list, only the value is stored.
 */
#include "Site/SiteDetails.h"

#include "Definitions/PgmCfg.h"
#include "Site/BrelmFile.h"

tBrelmFile *tBrelmCompoundProperty::BrelmFile() const
{
    return GetOwnerOfType<tBrelmFile>();
}

// ---------------------------------------------------------------------------------

tAddressDetails::tAddressDetails(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmCompoundProperty(pPropertyName, pOwner)
{
    fName = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
    fAddress = NewChild<tMemoProperty>(QStringLiteral("Address"), this);
    fPostCode = NewChild<tKovTextProperty>(QStringLiteral("Post Code"), this);
    fTelNo = NewChild<tKovTextProperty>(QStringLiteral("Tel. No."), this);
}

// ---------------------------------------------------------------------------------

tBrelmGlobalDefaults::tBrelmGlobalDefaults(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmCompoundProperty(pPropertyName, pOwner)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // Without a definition document the enum gets no map of languages.
    fLanguage = NewChild<tKovMappedEnum>(QStringLiteral("Language"), this, cfg ? cfg->PanelLanguages() : nullptr);
    fDefaultAutoAdjustDST = NewChild<tKovBooleanProperty>(QStringLiteral("Default AutoAdjust DST"), this);
    fAllowPagerTexts = NewChild<tKovBooleanProperty>(QStringLiteral("Allow Pager Texts"), this);
}

void tBrelmGlobalDefaults::Clear()
{
    tBrelmCompoundProperty::Clear();
    fAllowPagerTexts->SetValueAsBool(false);
    const tSkelt4PgmCfg *cfg = PgmCfg();
    // With no definition document loaded this becomes false.
    fDefaultAutoAdjustDST->SetValueAsBool(cfg && cfg->DefaultDaylightSaving());
}

// ---------------------------------------------------------------------------------

tDeviceEditModeProperty::tDeviceEditModeProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovEnum<tDeviceEditMode>(pPropertyName, pOwner)
{
    // The mode is a matter of display and stays out of the saved document.
    SetSaveWithFile(false);
}

int tDeviceEditModeProperty::EditMode() const
{
    // A negative value, such as -1, is returned as 0.
    return std::max(ValueAsInt(), 0);
}

void tDeviceEditModeProperty::SetEditMode(int pMode)
{
    // Only the low seven bits are kept: 130 becomes 2.
    SetValueAsInt(pMode & 0x7F);
}

void tDeviceEditModeProperty::SetValue(const QString &pValue)
{
    // Setting the same value again must not adjust the range a second time.
    if (pValue == Value())
        return;
    const tDeviceEditMode newMode = static_cast<tDeviceEditMode>(std::max(StrToInt(pValue), 0));
    tBrelmFile *site = GetOwnerOfType<tBrelmFile>();
    tBrelmNodeList *nodes = site ? site->NodeList() : nullptr;
    if (nodes) {
        // The old mode is read before the new value is stored, since the choice of adjustment
        // depends on both.
        const tDeviceEditMode oldMode = nodes->DeviceEditMode();
        const bool undoing = AmUndoing();
        if (oldMode == demSubDeviceEntries)
            nodes->ContractRange(undoing);
        // Going from demDeviceEntries to demSubDeviceEntries expands the range; going back matches
        // no branch here, as the contraction above has done the work.
        if (oldMode == demDevices && newMode == demDeviceEntries)
            nodes->AdjustRangeToExcludeEmptyDevices(undoing);
        else if (oldMode == demDeviceEntries && newMode == demDevices)
            nodes->AdjustRangeToIncludeEmptyDevices(undoing);
        else if (oldMode == demDeviceEntries && newMode == demSubDeviceEntries)
            nodes->ExpandRange(undoing);
    }
    tKovEnum<tDeviceEditMode>::SetValue(pValue);
    if (nodes)
        nodes->ShowDeviceEditMode(newMode);
}
