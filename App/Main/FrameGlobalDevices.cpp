#include "App/Main/FrameGlobalDevices.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Causes/Zones.h"
#include "Site/BrelmNode.h"
#include "Site/Loops.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct tColumn {
    const char *Title1;
    const char *Title2;
    TKovEditorStyle Style;
    int Width; // in average character widths
};

const tColumn cDeviceColumns[] = {
    {"Loop", "Name", esNone, 4},      {"Loop", "ID", esNone, 4},          {"Device", "Address", esNone, 6},
    {"Device", "Type", esNone, 5},    {"Dev", "Image", esImageList, 4},   {"Device", "Name", esMaskEdit, 24},
    {"Zone", "", esButton, 10},       {"Input", "Group", esButton, 10},   {"Output", "Group", esButton, 10},
    {"Disablement", "Activates", esButton, 10}, {"Fault", "Activates", esButton, 10},
};
const tColumn cZoneColumns[] = {
    {"Zone", "Name", esNone, 20},     {"Zone", "ID", esNone, 4},          {"Loop", "Name", esNone, 20},
    {"Loop", "ID", esNone, 4},        {"Device", "Address", esNone, 6},   {"Sub", "Devices", esNone, 6},
    {"Device", "Type", esNone, 24},   {"Dev", "Image", esImageList, 4},   {"Device", "Name", esNone, 24},
};

// A summary grid with two title rows and one editor per column; returns the editors.
template <size_t N>
QList<TKovGridEditor *> SetUpGrid(TKovGeneralGrid *pGrid, const tColumn (&pColumns)[N], int pFixedCols, QObject *pOwner)
{
    pGrid->SetColCount(int(N));
    pGrid->SetRowCount(3);
    pGrid->SetFixedRows(2);
    pGrid->SetFixedCols(pFixedCols);
    pGrid->SetDefaultRowHeight(pGrid->fontMetrics().height() + 4);
    const int character = pGrid->fontMetrics().averageCharWidth();
    QList<TKovGridEditor *> editors;
    for (size_t c = 0; c < N; ++c) {
        auto *editor = new TKovGridEditor(pOwner);
        editor->SetKovGrid(pGrid);
        editor->SetColumn(int(c));
        editor->SetStyle(pColumns[c].Style);
        editor->SetTitles({QString::fromLatin1(pColumns[c].Title1), QString::fromLatin1(pColumns[c].Title2)});
        editor->SetColWidth(pColumns[c].Width * character + 8);
        editor->SetParentColWidth(false);
        editors.append(editor);
    }
    return editors;
}

// The name of a sub-device's first object of a kind, "..." after it when it uses several.
QString ObjectCell(const tKovBaseProperty *pFirst, bool pSeveral)
{
    const auto *object = dynamic_cast<const tBrelmGlobalObject *>(pFirst);
    if (!object)
        return {};
    return pSeveral ? object->Name() + QStringLiteral("...") : object->Name();
}

// The zone of a sub-device's first zone field: its reference, else the zone whose ID the
// field holds (looked up, not stored).
const tKovBaseProperty *ZoneOf(const tLoopSubDevice *pSubDevice)
{
    const tLoopSubDeviceField *field = pSubDevice->FirstFieldOfStyle(es_Zone);
    if (!field)
        return nullptr;
    if (const tKovBaseProperty *zone = field->Zone())
        return zone;
    return field->ZonePointer()->ObjectWithID(field->NumberValue());
}

// Numbers in ascending order as runs: 1, 2, 3 and 5 give "1-3,5".
QString Runs(const QList<int> &pNumbers)
{
    QStringList runs;
    for (int i = 0; i < pNumbers.size();) {
        int last = i;
        while (last + 1 < pNumbers.size() && pNumbers[last + 1] == pNumbers[last] + 1)
            ++last;
        runs.append(last == i ? QString::number(pNumbers[i])
                              : QStringLiteral("%1-%2").arg(pNumbers[i]).arg(pNumbers[last]));
        i = last + 1;
    }
    return runs.join(QLatin1Char(','));
}

// Calls pVisit with every loop of pNode and each of its fitted devices, in order.
template <class V>
void ForFittedDevices(const tBrelmNode *pNode, V pVisit)
{
    const tLoopList *loops = pNode ? pNode->LoopList() : nullptr;
    for (int l = 0; loops && l < loops->LoopCount(); ++l) {
        const tLoop *loop = loops->GetLoop(l);
        const tLoopDevices *devices = loop ? loop->LoopDevices() : nullptr;
        for (int d = 0; devices && d < devices->DeviceCount(); ++d)
            if (tLoopDevice *device = devices->LoopDevice(d); device && device->Fitted())
                pVisit(loop, device);
    }
}

// Shows pGrid with rows up to pNextRow - 1, or hides it when no data row was written.
void ShowRows(TKovGeneralGrid *pGrid, int pNextRow)
{
    constexpr int cFirstDataRow = 2;
    if (pNextRow == cFirstDataRow) {
        pGrid->hide();
        return;
    }
    pGrid->SetRowCount(pNextRow);
    pGrid->show();
}

// Enter takes the selection one row down, as far as the last row, and goes no further.
void EnterMovesDown(TKovGeneralGrid *pGrid, QChar &pKey)
{
    if (pKey != QLatin1Char('\r'))
        return;
    pKey = QChar();
    if (pGrid->Row() + 1 < pGrid->RowCount())
        pGrid->SetRow(pGrid->Row() + 1);
}

} // namespace

TFrameGlobalDevices::TFrameGlobalDevices(QWidget *pParent) : QFrame(pParent)
{
    setObjectName(QStringLiteral("FrameGlobalDevices"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fPages = new QTabWidget(this);
    layout->addWidget(fPages);
    fDeviceSummary = new TKovGeneralGrid;
    fDeviceSummary->setObjectName(QStringLiteral("KovGeneralGridDeviceSummary"));
    fZonalSummary = new TKovGeneralGrid;
    fZonalSummary->setObjectName(QStringLiteral("KovGeneralGridZonalSummary"));
    fPages->addTab(fDeviceSummary, QStringLiteral("Device Summary"));
    fPages->addTab(fZonalSummary, QStringLiteral("Zonal Summary"));
    const QList<TKovGridEditor *> device = SetUpGrid(fDeviceSummary, cDeviceColumns, 5, this);
    const QList<TKovGridEditor *> zone = SetUpGrid(fZonalSummary, cZoneColumns, 8, this);
    fDeviceImage = device[dsImage];
    fDeviceName = device[dsName];
    fZoneImage = zone[zsImage];
    fZoneDeviceName = zone[zsName];
    // The name column renames the device of its row as it is typed.
    fDeviceSummary->SetOnCellEditChange([this](TObject *, int pCol, int pRow, const QString &pValue) {
        if (pCol != dsName)
            return;
        if (auto *device = dynamic_cast<tLoopDevice *>(fDeviceSummary->CellObject(dsName, pRow)))
            device->SetName(pValue);
    });
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary})
        grid->SetOnKeyPress([grid](TObject *, QChar &pKey) { EnterMovesDown(grid, pKey); });
    Clear();
}

void TFrameGlobalDevices::SetDeviceImageList(TImageList *pImages)
{
    fDeviceImage->SetImages(pImages);
    fZoneImage->SetImages(pImages);
}

int TFrameGlobalDevices::MaxDevNameLen() const
{
    return fDeviceName->MaxLength();
}

void TFrameGlobalDevices::SetMaxDevNameLen(int pLength)
{
    fDeviceName->SetMaxLength(pLength);
    fZoneDeviceName->SetMaxLength(pLength);
}

void TFrameGlobalDevices::Clear()
{
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary}) {
        grid->ClearCells();
        grid->SetRowCount(3);
        grid->hide();
    }
}

void TFrameGlobalDevices::ShowDeviceSummary(const tBrelmNode *pNode)
{
    fDeviceSummary->ClearCells();
    int row = 2;
    ForFittedDevices(pNode, [&](const tLoop *pLoop, tLoopDevice *pDevice) {
        fDeviceSummary->SetRowCount(row + 1);
        const QString cells[] = {
            pLoop->VisibleName(),
            QString::number(pLoop->LoopAddress()),
            QString::number(pDevice->LoopAddress()),
            pDevice->DeviceMap()->Value(),
            QString::number(pDevice->DeviceImage()),
            pDevice->Name(),
            ObjectCell(pDevice->FirstZone(), pDevice->HasMultipleZones()),
            ObjectCell(pDevice->FirstInputGroup(), pDevice->HasMultipleInputGroups()),
            ObjectCell(pDevice->FirstOutputGroup(), pDevice->HasMultipleOutputGroups()),
            ObjectCell(pDevice->FirstDisablementGroup(), pDevice->HasMultipleDisablementGroups()),
            ObjectCell(pDevice->FirstFaultGroup(), pDevice->HasMultipleFaultGroups()),
        };
        for (int c = 0; c < dsColumns; ++c)
            fDeviceSummary->SetCell(c, row, cells[c]);
        fDeviceSummary->SetCellObject(dsName, row, pDevice);
        ++row;
    });
    ShowRows(fDeviceSummary, row);
}

void TFrameGlobalDevices::ShowZoneDeviceSummary(const tBrelmNode *pNode, const tBrelmZoneList *pZones)
{
    fZonalSummary->ClearCells();
    int row = 2;
    for (int z = 0; pNode && pZones && z < pZones->Count(); ++z) {
        const tBrelmZone *zone = pZones->GetZone(z);
        if (!zone)
            continue;
        ForFittedDevices(pNode, [&](const tLoop *pLoop, tLoopDevice *pDevice) {
            QList<int> numbers;
            for (int s = 1; s < pDevice->SubDevices()->Count(); ++s)
                if (const tLoopSubDevice *sub = pDevice->GetSubDevice(s); sub && ZoneOf(sub) == zone)
                    numbers.append(s);
            if (numbers.isEmpty())
                return;
            fZonalSummary->SetRowCount(row + 1);
            const QString cells[] = {
                zone->ExpandedName(),
                zone->ID()->Value(),
                pLoop->VisibleName(),
                QString::number(pLoop->LoopAddress()),
                QString::number(pDevice->LoopAddress()),
                Runs(numbers),
                pDevice->DeviceMap()->Value(),
                QString::number(pDevice->DeviceImage()),
                pDevice->Name(),
            };
            for (int c = 0; c < zsColumns; ++c)
                fZonalSummary->SetCell(c, row, cells[c]);
            fZonalSummary->SetCellObject(zsName, row, pDevice);
            ++row;
        });
    }
    ShowRows(fZonalSummary, row);
}
