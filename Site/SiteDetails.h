#pragma once
// The small blocks the site document is made of besides its lists: the base of the site's
// own compounds, the client's and installer's details, the site-wide defaults and the
// device edit mode.
#include "Lib/Property/EnumMap.h"
#include "Lib/Property/EnumProperty.h"

class tBrelmFile;

// A compound that knows the site document it belongs to.
class tBrelmCompoundProperty : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;

    // The owning site document, found up the owner chain; nullptr outside a site.
    tBrelmFile *BrelmFile() const;
};

// A name, an address of several lines, a post code and a telephone number.
class tAddressDetails : public tBrelmCompoundProperty {
public:
    tAddressDetails(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    tKovTextProperty *Name() const { return fName; }
    tMemoProperty *Address() const { return fAddress; }
    tKovTextProperty *PostCode() const { return fPostCode; }
    tKovTextProperty *TelNo() const { return fTelNo; }

private:
    tKovTextProperty *fName = nullptr;
    tMemoProperty *fAddress = nullptr;
    tKovTextProperty *fPostCode = nullptr;
    tKovTextProperty *fTelNo = nullptr;
};

// The settings that every node takes unless it has its own.
class tBrelmGlobalDefaults : public tBrelmCompoundProperty {
public:
    tBrelmGlobalDefaults(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // Over the definition document's panel languages.
    tKovMappedEnum *Language() const { return fLanguage; }
    tKovBooleanProperty *DefaultAutoAdjustDST() const { return fDefaultAutoAdjustDST; }
    tKovBooleanProperty *AllowPagerTexts() const { return fAllowPagerTexts; }

    // Pager texts off; daylight-saving adjustment as the definition document's default.
    void Clear() override;

private:
    tKovMappedEnum *fLanguage = nullptr;
    tKovBooleanProperty *fDefaultAutoAdjustDST = nullptr;
    tKovBooleanProperty *fAllowPagerTexts = nullptr;
};

// How the device pages of the node show the active loop: the device palette, the device
// entries, or the sub-device entries of the selected device.
enum tDeviceEditMode { demNotDefined, demDevices, demDeviceEntries, demSubDeviceEntries };
KOV_ENUM_IDENTIFIERS(tDeviceEditMode, demNotDefined, demDevices, demDeviceEntries, demSubDeviceEntries)

class tDeviceEditModeProperty : public tKovEnum<tDeviceEditMode> {
public:
    tDeviceEditModeProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // The mode as a number, 0 while the value names none.
    int EditMode() const;
    void SetEditMode(int pMode);

    // A new mode moves the device grid's range with it (empty devices left out in the
    // entry modes, the sub-devices of the selected device shown in the sub-device mode),
    // then the node pages show the mode's buttons and panels.
    void SetValue(const QString &pValue) override;
    // A mode stays over New: the main window chooses it.
    void Clear() override {}
};
