/*
 * Fills a site through its own model and turns sites into lines of text for the benchmarks. Build
 * first makes the nodes with their loops, then the site-wide lists, then the devices and the
 * cause-and-effect tree, since the last two refer to objects of the lists. tLists carries those
 * objects from Fill to the later steps, which pick from them by a running number modulo the list
 * size, so a short list is simply reused. PerPanelShares composes its lines directly without a
 * site, while the two exports hand over to the shared sending helpers.
 */
#include "bench/Site/SiteGenerator.h"
#include "tests/common/SentSets.h"

#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GroupActions.h"
#include "Causes/Groups.h"
#include "Causes/PulsePatterns.h"
#include "Causes/Supergroups.h"
#include "Causes/Zones.h"
#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Definitions/Protocols.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/PanelSettings.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"

#include <algorithm>
#include <vector>

namespace SiteGenerator {

namespace {

// pLegal objects scaled to the share of the site, at least one.
int Scaled(int pLegal, int pNodes)
{
    // Multiplying before dividing keeps the fraction: for one node, 255 gives 255 / 64 = 3, while
    // 16 gives 0 and is raised to 1. At 64 nodes the result is exactly pLegal.
    return std::max(1, pLegal * pNodes / cLargestNodes);
}

// Fills pList with pCount objects named "<pWord> <i>" (valid on every node) and returns them.
std::vector<tBrelmGlobalObject *> Fill(tBrelmGlobalArray *pList, int pCount, const QString &pWord)
{
    std::vector<tBrelmGlobalObject *> made;
    // Stops early once the list has no free ID, so the result can be shorter than pCount; users of
    // it must go by its size.
    for (int i = 0; i < pCount && pList->FreeIDLeft(); ++i)
        made.push_back(pList->GetGlobalObject(pList->AddObject(pWord + QLatin1Char(' ') + QString::number(i + 1), true)));
    return made;
}

// The device types of a loop's protocol that a loop device takes, each with sub-devices.
std::vector<tDevice *> FittingTypes(tLoop *pLoop)
{
    std::vector<tDevice *> types;
    const tProtocol *protocol = pLoop->Protocol();
    // The loop's first device serves as a probe. Without a protocol or a first device the result
    // is empty, and FillLoops then skips the loop.
    tLoopDevice *probe = protocol ? pLoop->LoopDevices()->GetLoopDevice(0) : nullptr;
    if (!probe)
        return types;
    for (int i = 0; i < protocol->DeviceList()->DeviceCount(); ++i) {
        tDevice *type = protocol->DeviceList()->GetDevice(i);
        // A type counts as taken only if the device reports the same type back after it was set;
        // the sub-devices are counted after that, while the type is in place.
        probe->SetDevice(type);
        if (probe->Device() == type && probe->SubDevices()->Count() > 0)
            types.push_back(type);
    }
    // Clears the probe, so that the last type tried does not stay on the first device.
    probe->SetDevice(nullptr);
    return types;
}

struct tLists {
    std::vector<tBrelmGlobalObject *> Zones, Inputs, Outputs;
};

// Every field of the device's sub-devices that names a zone or a group names one of the
// lists' objects, taken in turn by pSerial.
void PlaceDevice(tLoopDevice *pDevice, const tLists &pLists, int pSerial)
{
    // pSerial stays the same for the whole device, so all its zone fields name one zone. With 3
    // zones, serial 7 picks index 1. The lists must not be empty, because their size is the
    // divisor.
    for (int s = 0; s < pDevice->SubDevices()->Count(); ++s) {
        tLoopSubDevice *sub = pDevice->SubDevices()->GetSubDevice(s);
        if (!sub)
            continue;
        for (int f = 0; f < sub->FieldCount(); ++f) {
            tLoopSubDeviceField *field = sub->GetField(f);
            switch (field->EditorStyle()) {
            case es_Zone:
                field->SetZone(pLists.Zones[size_t(pSerial) % pLists.Zones.size()]);
                break;
            // Which list applies depends on the sub-device's direction; a sub-device that is
            // neither input nor output keeps its group field as it is.
            case es_IO_Group:
                if (sub->IOType() == sdt_Input)
                    field->SetInputGroup1(pLists.Inputs[size_t(pSerial) % pLists.Inputs.size()]);
                else if (sub->IOType() == sdt_Output)
                    field->SetOutputGroup1(pLists.Outputs[size_t(pSerial) % pLists.Outputs.size()]);
                break;
            default:
                break;
            }
        }
    }
}

// pSerial is a reference that runs on from loop to loop and node to node, so each loop continues
// through the zones and groups where the previous one stopped.
void FillLoops(tBrelmNode *pNode, const tLists &pLists, int &pSerial)
{
    tLoopList *loops = pNode->LoopList();
    for (int l = 0; l < loops->LoopCount(); ++l) {
        tLoop *loop = loops->GetLoop(l);
        if (loop == loops->SystemLoop())
            continue;
        const std::vector<tDevice *> types = FittingTypes(loop);
        if (types.empty())
            continue;
        tLoopDevices *devices = loop->LoopDevices();
        const int count = loop->MaxDevicesOnCurrentLoop();
        for (int d = 0; d < count; ++d, ++pSerial) {
            tLoopDevice *device = devices->GetLoopDevice(d);
            if (!device)
                break;
            // The type goes by the position on the loop, not by pSerial, so every filled loop
            // starts with its first fitting type. It is set before PlaceDevice, which walks the
            // sub-devices.
            device->SetDevice(types[size_t(d) % types.size()]);
            device->SetName(QStringLiteral("N%1 L%2 D%3").arg(pNode->ID()).arg(loop->LoopAddress()).arg(d + 1));
            PlaceDevice(device, pLists, pSerial);
        }
    }
}

// A block per input group: the group's input, its first state, an action and an output
// group.
void FillTree(tBrelmFile *pSite, const tLists &pLists)
{
    tCETreeEmptyView *top = pSite->CauseAndEffects()->CETree();
    for (size_t i = 0; i < pLists.Inputs.size(); ++i) {
        tCETreeProperty *block = top->AddNextValidChild(ck_Block, false);
        // A dynamic_cast of null gives null, so a refused child and one of another class both end
        // this block here; the next input group still gets its own.
        auto *input = dynamic_cast<tCETreeInputGroup *>(block->AddNextValidChild(ck_Input, false));
        if (!input)
            continue;
        input->SetCurrentObject(pLists.Inputs[i]);
        tCETreeProperty *state = input->AddNextValidChild(ck_State, false);
        tCETreeProperty *action = state ? state->AddNextValidChild(ck_Action, false) : nullptr;
        auto *output = action ? dynamic_cast<tCETreeOutputObject *>(action->AddNextValidChild(ck_Output, false)) : nullptr;
        if (output)
            output->SetCurrentObject(lf_Output, pLists.Outputs[i % pLists.Outputs.size()]);
    }
}

} // namespace

void Build(tBrelmFile *pSite, int pNodes)
{
    const tSkelt4PgmCfg *cfg = PgmCfg();
    tBrelmNodeList *nodes = pSite->NodeList();
    for (int address = 1; address <= pNodes; ++address) {
        // A node that already has this address is reused, and only a missing one is created.
        tBrelmNode *node = nodes->NodeWithID(address);
        if (!node)
            node = nodes->CreatePanelNode(address);
        // Class 0: the panels; type 2 has eight loops, type 1 four.
        tNodalType *type = cfg->NodalInfo()->NodalType(0, address % 2 == 0 ? 2 : 1);
        node->SetNodalType(type);
        node->GeneralProperties()->LoopsFitted()->LoopsFitted()->SetValueAsInt(type->MaxLoops());
        node->Name()->SetValue(QStringLiteral("Panel %1").arg(address));
    }

    tLists lists;
    lists.Zones = Fill(pSite->ZoneList(), Scaled(cfg->MaxZones(), pNodes), QStringLiteral("Zone"));
    lists.Inputs = Fill(pSite->CauseAndEffects()->InputGroups(), Scaled(255, pNodes), QStringLiteral("Input"));
    lists.Outputs = Fill(pSite->CauseAndEffects()->OutputGroups(), Scaled(600, pNodes), QStringLiteral("Output"));
    const std::vector<tBrelmGlobalObject *> supergroups =
        Fill(pSite->SuperGroupList(), Scaled(32, pNodes), QStringLiteral("Supergroup"));
    const std::vector<tBrelmGlobalObject *> inputSupergroups =
        Fill(pSite->InputSuperGroupList(), Scaled(255, pNodes), QStringLiteral("Input Supergroup"));
    Fill(pSite->PulsePatterns(), Scaled(16, pNodes), QStringLiteral("Pattern"));
    Fill(pSite->GroupActionList(), Scaled(31, pNodes), QStringLiteral("Action"));
    // Each supergroup gathers a run of ten groups.
    for (size_t i = 0; i < supergroups.size(); ++i)
        if (auto *members = dynamic_cast<tSupergroupMembers *>(supergroups[i]))
            for (size_t g = 0; g < 10; ++g)
                members->GroupChildren()->AddGroup(lists.Outputs[(i * 10 + g) % lists.Outputs.size()]);
    // Runs follow each other and wrap: input supergroup 0 takes indexes 0 to 3, supergroup 1 takes
    // 4 to 7. With 255 of each, every input group ends up in four supergroups.
    for (size_t i = 0; i < inputSupergroups.size(); ++i)
        if (auto *members = dynamic_cast<tSupergroupMembers *>(inputSupergroups[i]))
            for (size_t g = 0; g < 4; ++g)
                members->GroupChildren()->AddGroup(lists.Inputs[(i * 4 + g) % lists.Inputs.size()]);

    // One counter for the whole site, handed by reference to each FillLoops call.
    int serial = 0;
    for (int i = 0; i < nodes->NodeCount(); ++i)
        FillLoops(nodes->GetNode(i), lists, serial);
    FillTree(pSite, lists);
}

QStringList PerPanelShares(int pPanels, int pIDs)
{
    const int record = 18; // the output groups' share set
    QStringList lines;
    for (int panel = 1; panel <= pPanels; ++panel) {
        // Each panel's set stands between its own BEGIN and END lines. For panel 2, ID 5 gives
        // 18,5,"Output 2.5",0,2, so the ID repeats on other panels while the name stays distinct.
        lines.append(QStringLiteral("%1,BEGIN,%2").arg(record).arg(panel));
        for (int id = 1; id <= pIDs; ++id)
            lines.append(QStringLiteral("%1,%2,\"Output %3.%2\",0,%3").arg(record).arg(id).arg(panel));
        lines.append(QStringLiteral("%1,END,%2").arg(record).arg(panel));
    }
    return lines;
}

QStringList ExportAll(tBrelmFile *pSite)
{
    return SentLines(pSite);
}

QStringList ExportNodeByNode(tBrelmFile *pSite)
{
    return SentLinesNodeByNode(pSite);
}

} // namespace SiteGenerator
