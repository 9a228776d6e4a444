#pragma once
// Site-wide lists of kinds made for the tests, joined to the fixture site (four nodes at
// addresses 1, 3, 7 and 12) the way the site joins its own lists: made as its children and
// placed with SetMember. The zone kind made here takes the place of the site's own zone list
// (which keeps the fixture's zones, tests/Causes/ZonesTest.cpp) under a caption of its own, as do
// the input groups and supergroups made here.
#include "Causes/AccessLevels.h"
#include "Causes/GlobalObject.h"
#include "Causes/ModeList.h"
#include "Site/BrelmFile.h"
#include "Site/RecordLines.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

namespace CausesFixture {

// Its configuration line carries the pager text: the record number, the number, the text.
class tTestObject : public tBrelmGlobalObject {
public:
    using tBrelmGlobalObject::tBrelmGlobalObject;

    void ExportConfigFile(const tBrelmNode *, QStringList &pStrings) const override
    {
        pStrings.append(ExportPrefix() + QLatin1Char(',') + QString::number(IDValue() + ClassIDOffset()) +
                        QLatin1Char(',') + QuotedString(PagerText()->Value()));
    }
    void ImportFile(const QStringList &, int &, tBrelmNode *, const tInfiniteStringList &pList, tErrorList *,
                    TObject *) override
    {
        PagerText()->SetValue(pList.Strings(2));
    }
    // Devices placed in the object on every panel it is valid on.
    QStringList DevicesUsing(const tBrelmNode *) const override { return Devices; }
    QStringList Devices;
};

class tTestList : public tBrelmGlobalArray {
public:
    tTestList(const QString &pPropertyName, tKovCompoundProperty *pOwner, const tBrelmGlobalListKind &pKind)
        : tBrelmGlobalArray(pPropertyName, pOwner, &KovClassOf<tTestObject>(), pKind)
    {
    }
};

// Input groups: the destination of every disablement trigger.
inline const tBrelmGlobalListKind cInputKind{.MinLegalAddress = 1,
                                             .MaxLegalAddress = 255,
                                             .ExportPrefix = 14,
                                             .ExportSharePrefix = 17,
                                             .TreeIDOffset = 32768,
                                             .SelectFromListCaption = "Select Input Group"};
// Zones: one-based, default names.
inline const tBrelmGlobalListKind cZoneKind{.MinLegalAddress = 1,
                                            .MaxLegalAddress = 20,
                                            .ExportPrefix = 100,
                                            .ExportSharePrefix = 100,
                                            .SelectFromListCaption = "Select Zone",
                                            .DefaultNameWord = "Zone"};
// Supergroups: numbered 640 on in panel records.
inline const tBrelmGlobalListKind cSuperKind{.MinLegalAddress = 1,
                                             .MaxLegalAddress = 32,
                                             .ExportPrefix = 16,
                                             .ExportSharePrefix = 19,
                                             .ClassIDOffset = 640,
                                             .SelectFromListCaption = "Select Output Supergroup"};

// The site's modes become four, IDs 0 to 3, valid on every node but mode 2, which only the
// first node has.
inline void MakeFourModes(tBrelmFile *pSite)
{
    tBrelmModeList *modes = pSite->ModeList();
    modes->SetMax(-1);
    for (int id = 0; id < 4; ++id) {
        tBrelmGlobalObject *mode = modes->GetGlobalObject(modes->AddObject(QString("Mode %1").arg(id), true));
        mode->ID()->SetValueAsInt(id);
        if (id == 2) {
            mode->UnregisterAllNodes();
            mode->RegisterNode(pSite->NodeList()->GetNode(0));
        }
    }
}

// Reads one configuration line into pObject, as a record set's reader hands it over.
inline void ImportConfigLine(tBrelmGlobalObject *pObject, const QString &pLine, tErrorList *pErrors)
{
    tInfiniteStringList fields;
    SplitRecordLine(pLine, fields);
    int index = 0;
    pObject->ImportFile({}, index, nullptr, fields, pErrors, nullptr);
}

} // namespace CausesFixture

class CausesTest : public SiteTest {
protected:
    using tTestList = CausesFixture::tTestList;

    void SetUp() override
    {
        SiteTest::SetUp();
        inputs = Join("Test Input Groups", sm_InputGroups, CausesFixture::cInputKind);
        zones = Join("Test Zone List", sm_ZoneList, CausesFixture::cZoneKind);
        modes = site->ModeList();
        supers = Join("Test Supergroup List", sm_SuperGroupList, CausesFixture::cSuperKind);
        levels = site->AccessLevelList();
        LoadFixture(true);
        undo.Clear();
    }

    tTestList *Join(const char *pCaption, tSiteMemberSlot pSlot, const tBrelmGlobalListKind &pKind)
    {
        auto *list = NewChild<tTestList>(QString::fromLatin1(pCaption), site.get(), pKind);
        site->SetMember(pSlot, list);
        return list;
    }

    // A new object of the list named pName with stored ID pID, valid on the nodes at the
    // given positions, registered in that order.
    tBrelmGlobalObject *Add(tBrelmGlobalArray *pList, const QString &pName, int pID, std::initializer_list<int> pPositions)
    {
        tBrelmGlobalObject *object = pList->GetGlobalObject(pList->AddObject(pName, true));
        object->ID()->SetValueAsInt(pID);
        object->UnregisterAllNodes();
        for (int position : pPositions)
            object->RegisterNode(Node(position));
        return object;
    }

    tBrelmNode *Node(int pPosition) const { return Nodes()->GetNode(pPosition); }

    // Saves the site and reads it back; the read must find no problem unless pErrors is
    // given, which receives its texts.
    void SaveAndReload(QStringList *pErrors = nullptr)
    {
        const QString file = folder.filePath(QStringLiteral("Saved.brelm"));
        ASSERT_TRUE(site->SaveAs(file, false));
        ASSERT_TRUE(site->Load(file));
        if (pErrors)
            *pErrors = ErrorTexts(site->ErrorList());
        else
            ASSERT_EQ(site->ErrorList()->Count(), 0) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    }

    tTestList *inputs = nullptr;
    tTestList *zones = nullptr;
    tBrelmModeList *modes = nullptr;
    tTestList *supers = nullptr;
    tAccessLevelList *levels = nullptr;
};
