#include "App/Main/FrameGlobalDevices.h"

#include "Frames/FormSelectGlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Causes/Zones.h"
#include "Definitions/Protocols.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/Loops.h"
#include "Site/ReferredList.h"
#include "Definitions/PgmCfg.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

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
// The eight fixed columns start narrower than the texts they may hold and widen to what they
// show, so that the device name beside them stays in view.
const tColumn cZoneColumns[] = {
    {"Zone", "Name", esNone, 12},     {"Zone", "ID", esNone, 4},          {"Loop", "Name", esNone, 6},
    {"Loop", "ID", esNone, 4},        {"Device", "Address", esNone, 6},   {"Sub", "Devices", esNone, 6},
    {"Device", "Type", esNone, 8},    {"Dev", "Image", esImageList, 4},   {"Device", "Name", esNone, 24},
};

constexpr int cTitleRows = 2;

// The title rows are a line of text high, whatever the data rows need.
void SetTitleRowHeights(TKovGeneralGrid *pGrid)
{
    for (int r = 0; r < cTitleRows; ++r)
        pGrid->SetRowHeights(r, pGrid->fontMetrics().height() + 2);
}

// Room beside a cell's text (drawn 2 pixels in, wrapped 1 pixel before the right edge).
constexpr int cTextMargin = 8;

// Each column as wide as its titles and texts need, and at least its own width; a picture
// column as wide as the pictures. pTexts(c, fit) calls fit with every text column c shows
// (what a column shows is read whole).
template <size_t N, class T>
void FitColumns(TKovGeneralGrid *pGrid, const tColumn (&pColumns)[N], T pTexts)
{
    const QFontMetrics metrics(pGrid->NormalFont());
    QSet<QString> measured;
    for (size_t c = 0; c < N; ++c) {
        TKovGridEditor *editor = pGrid->Editor(int(c));
        int width = pColumns[c].Width * metrics.averageCharWidth() + cTextMargin;
        // A text too short to be wider than the column so far is not measured, nor a text
        // the column has measured already (many rows show the same loop, type or zone: the
        // same text as the row before is known without looking it up).
        const int widest = std::max(metrics.maxWidth(), 1);
        measured.clear();
        QString last;
        const auto fit = [&](const QString &pText) {
            if ((qsizetype(width) - cTextMargin) / widest >= pText.size() || pText.isSharedWith(last))
                return;
            last = pText;
            const qsizetype known = measured.size();
            measured.insert(pText);
            if (measured.size() == known)
                return;
            width = std::max(width, metrics.horizontalAdvance(pText) + cTextMargin);
        };
        fit(QString::fromLatin1(pColumns[c].Title1));
        fit(QString::fromLatin1(pColumns[c].Title2));
        if (pColumns[c].Style == esImageList) {
            if (const TImageList *images = editor->Images())
                width = std::max(width, images->Width() + 2);
        } else {
            pTexts(int(c), fit);
        }
        // The grid takes the width at once, also for a column scrolled out of view.
        editor->SetColWidth(width);
        pGrid->SetColWidths(int(c), width);
    }
}

// The same, the texts read from the grid's data rows.
template <size_t N>
void FitColumns(TKovGeneralGrid *pGrid, const tColumn (&pColumns)[N])
{
    FitColumns(pGrid, pColumns, [pGrid](int pCol, const auto &pFit) {
        for (int r = cTitleRows; r < pGrid->RowCount(); ++r)
            pFit(pGrid->Cell(pCol, r));
    });
}

// A kind of site-wide object a device's sub-devices use, with its column in the device
// summary and the list it is chosen from.
struct tObjectKind {
    int Column;
    tSubDeviceObjectKind Kind;
    tSiteMemberSlot List;
    bool (tLoopDevice::*Supports)() const;
    void (tLoopDevice::*SetFirst)(tKovBaseProperty *);
    const char *Word; // what one object of the kind is called
};
const tObjectKind cObjectKinds[] = {
    {TFrameGlobalDevices::dsZone, so_Zone, sm_ZoneList, &tLoopDevice::SupportsZones, &tLoopDevice::SetFirstZone,
     "zone"},
    {TFrameGlobalDevices::dsInputGroup, so_InputGroup, sm_InputGroups, &tLoopDevice::SupportsInputGroups,
     &tLoopDevice::SetFirstInputGroup, "input group"},
    {TFrameGlobalDevices::dsOutputGroup, so_OutputGroup, sm_OutputGroups, &tLoopDevice::SupportsOutputGroups,
     &tLoopDevice::SetFirstOutputGroup, "output group"},
    {TFrameGlobalDevices::dsDisablement, so_DisablementGroup, sm_InputGroups, &tLoopDevice::SupportsDisablementGroups,
     &tLoopDevice::SetFirstDisablementGroup, "disablement group"},
    {TFrameGlobalDevices::dsFault, so_FaultGroup, sm_InputGroups, &tLoopDevice::SupportsFaultGroups,
     &tLoopDevice::SetFirstFaultGroup, "fault group"},
};

const tObjectKind *KindOfColumn(int pColumn)
{
    const auto kind = std::find_if(std::begin(cObjectKinds), std::end(cObjectKinds),
                                   [pColumn](const tObjectKind &pKind) { return pKind.Column == pColumn; });
    return kind == std::end(cObjectKinds) ? nullptr : kind;
}

// A summary grid with two title rows and one editor per column; returns the editors.
template <size_t N>
QList<TKovGridEditor *> SetUpGrid(TKovGeneralGrid *pGrid, const tColumn (&pColumns)[N], int pFixedCols, QObject *pOwner)
{
    pGrid->SetColCount(int(N));
    pGrid->SetRowCount(3);
    pGrid->SetFixedRows(cTitleRows);
    pGrid->SetFixedCols(pFixedCols);
    pGrid->SetDefaultRowHeight(pGrid->fontMetrics().height() + 4);
    SetTitleRowHeights(pGrid);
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
    FitColumns(pGrid, pColumns);
    return editors;
}

// The name of the first object of a kind that the device's sub-devices use, "..." after it
// when they use several. A number naming an object the site does not hold yet shows
// "<Unknown>", as a group that an output-group set makes for such a number is named, and
// as the device page's row shows it.
QString ObjectCell(const tLoopDevice::tObjects &pObjects, const tObjectKind &pKind)
{
    const size_t kind = size_t(pKind.Kind);
    const QString text = ReferredObjectText(pObjects.First[kind], pObjects.Waiting[kind], QString());
    return pObjects.First[kind] && pObjects.Several[kind] ? text + QStringLiteral("...") : text;
}

// The grooves between data rows: a grey line two pixels above the cell and a white one on
// the grid line below it, both outside the cell, so the cell's clipping is lifted.
void DrawRowLines(QPainter *pCanvas, const QRect &pCell)
{
    pCanvas->save();
    pCanvas->setClipping(false);
    pCanvas->setPen(QColor(128, 128, 128));
    pCanvas->drawLine(pCell.left(), pCell.top() - 2, pCell.right(), pCell.top() - 2);
    pCanvas->setPen(Qt::white);
    pCanvas->drawLine(pCell.left(), pCell.bottom() + 1, pCell.right(), pCell.bottom() + 1);
    pCanvas->restore();
}

// The zone of a sub-device's first zone field: its reference, else the zone whose ID the
// field holds (looked up, not stored).
const tKovBaseProperty *ZoneOf(const tSubDeviceObjects &pSubDevice)
{
    const tLoopSubDeviceField *field = pSubDevice.ZoneField;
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

// The grid is repainted once when its cells have been written, not cell by cell.
class tHeldUpdates {
public:
    explicit tHeldUpdates(QWidget *pGrid) : fGrid(pGrid), fWere(pGrid->updatesEnabled())
    {
        fGrid->setUpdatesEnabled(false);
    }
    ~tHeldUpdates() { fGrid->setUpdatesEnabled(fWere); }
    tHeldUpdates(const tHeldUpdates &) = delete;
    tHeldUpdates &operator=(const tHeldUpdates &) = delete;

private:
    QWidget *fGrid;
    bool fWere;
};

// Calls pVisit with every loop of pNode, each of its fitted devices and the device's type,
// in order. The type is looked up once per device (Fitted(), Device() and DeviceImage()
// each look it up).
template <class V>
void ForFittedDevices(const tBrelmNode *pNode, V pVisit)
{
    const tLoopList *loops = pNode ? pNode->LoopList() : nullptr;
    for (int l = 0; loops && l < loops->LoopCount(); ++l) {
        const tLoop *loop = loops->GetLoop(l);
        const tLoopDevices *devices = loop ? loop->LoopDevices() : nullptr;
        const tProtocol *protocol = devices ? loop->Protocol() : nullptr;
        for (int d = 0; devices && d < devices->DeviceCount(); ++d) {
            tLoopDevice *device = devices->LoopDevice(d);
            if (!device)
                continue;
            const tDevice *type = device->DeviceIn(protocol);
            if (device->IOTypeOf(type) != sdt_Not_Fitted)
                pVisit(loop, device, type);
        }
    }
}

// The device's type as the device palette names it; its number when the type has no name.
QString TypeName(const tLoopDevice *pDevice, const tDevice *pType)
{
    const QString name = pType ? pType->TypeName() : QString();
    return name.isEmpty() ? pDevice->DeviceMap()->Value() : name;
}

// Shows pGrid with rows up to pNextRow - 1, or hides it when no data row was written. A
// grid on a page its tab widget keeps hidden is shown by the tab widget when its tab is
// chosen: shown here it would be laid out and painted beneath the page in view.
void ShowRows(TKovGeneralGrid *pGrid, int pNextRow, const QTabWidget *pPages)
{
    if (pNextRow == cTitleRows) {
        pGrid->hide();
        return;
    }
    pGrid->SetRowCount(pNextRow);
    if (pPages->currentWidget() == pGrid)
        pGrid->show();
}

// The data rows of a summary: each row's texts, and the device its name cell refers to.
template <size_t N>
struct tSummaryRows {
    std::vector<std::array<QString, N>> Texts;
    std::vector<TObject *> Devices;
};

// The cells' controls of pGrid put away: they stood for rows that go. Also while the grid's
// page is not in view (a control there reads as not visible, yet shows again with the page).
void HideCellControls(TKovGeneralGrid *pGrid)
{
    pGrid->HideEditor();
    for (int c = 0; c < pGrid->ColCount(); ++c)
        if (const TKovGridEditor *editor = pGrid->Editor(c); editor && editor->Editor())
            editor->Editor()->hide();
}

// Writes pRows into pGrid's cells below the title rows (whose cells are cleared first), the
// device into pNameColumn, and fits the columns to the texts written.
template <size_t N>
void FillRows(TKovGeneralGrid *pGrid, const tColumn (&pColumns)[N], const tSummaryRows<N> &pRows, int pNameColumn)
{
    HideCellControls(pGrid);
    pGrid->ClearCells();
    if (!pRows.Texts.empty())
        pGrid->SetRowCount(cTitleRows + int(pRows.Texts.size()));
    for (size_t i = 0; i < pRows.Texts.size(); ++i) {
        const int row = cTitleRows + int(i);
        for (size_t c = 0; c < N; ++c)
            pGrid->SetCell(int(c), row, pRows.Texts[i][c]);
        pGrid->SetCellObject(pNameColumn, row, pRows.Devices[i]);
    }
    // Every text the columns show is one of pRows' (the other cells are empty).
    FitColumns(pGrid, pColumns, [&pRows](int pCol, const auto &pFit) {
        for (const std::array<QString, N> &texts : pRows.Texts)
            pFit(texts[size_t(pCol)]);
    });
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
    // The name column renames the device of its row as it is typed; what one edit of a name
    // changes is one undo step.
    fDeviceSummary->SetOnCellEditChange([this](TObject *, int pCol, int pRow, const QString &pValue) {
        if (pCol != dsName)
            return;
        if (auto *device = dynamic_cast<tLoopDevice *>(fDeviceSummary->CellObject(dsName, pRow))) {
            const tBrelmFile *site = device->GetOwnerOfType<tBrelmFile>();
            fNameEdit.Change(site ? site->UndoRedo() : nullptr, device, [&] { device->SetName(pValue); });
            ShowZonalName(device);
        }
    });
    fDeviceSummary->SetOnRowSelectionChange([this](TObject *, int) { fNameEdit.End(); });
    fDeviceSummary->SetOnColSelectionChange([this](TObject *, int) { fNameEdit.End(); });
    for (const tObjectKind &kind : cObjectKinds)
        device[kind.Column]->SetOnClick([this, column = kind.Column](TObject *) { ChooseObject(column); });
    // A click on a cell that offers nothing because its device is locked says so, once the
    // click is over.
    fDeviceSummary->SetOnMouseDown([this](TObject *, Qt::MouseButton pButton, Qt::KeyboardModifiers, int pX, int pY) {
        int col = -1, row = -1;
        fDeviceSummary->MouseToCell(pX, pY, col, row);
        if (pButton != Qt::LeftButton || row < cTitleRows || fDeviceSummary->CellEnabled(col, row))
            return;
        QMetaObject::invokeMethod(
            this, [this, col, row] { ExceptionBoundary::Guarded([&] { SayWhyLocked(col, row); }); },
            Qt::QueuedConnection);
    });
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary})
        grid->SetOnKeyPress([grid](TObject *, QChar &pKey) { EnterMovesDown(grid, pKey); });
    // Every cell of a device summary row is grooved, only the fixed ones of a zonal one.
    fDeviceSummary->SetOnAfterDrawCell([this](TObject *, int, int pRow, const QRect &pRect, TGridDrawState) {
        if (pRow >= cTitleRows)
            DrawRowLines(fDeviceSummary->Canvas(), pRect);
    });
    fZonalSummary->SetOnAfterDrawCell([this](TObject *, int pCol, int pRow, const QRect &pRect, TGridDrawState) {
        if (pRow >= cTitleRows && pCol < fZonalSummary->FixedCols())
            DrawRowLines(fZonalSummary->Canvas(), pRect);
    });
    Clear();
}

void TFrameGlobalDevices::SetDeviceImageList(TImageList *pImages)
{
    fDeviceImage->SetImages(pImages);
    fZoneImage->SetImages(pImages);
    // The data rows are as high as a picture with the grooves between them.
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary}) {
        grid->SetDefaultRowHeight(std::max(grid->fontMetrics().height() + 4, pImages ? pImages->Height() + 3 : 0));
        SetTitleRowHeights(grid);
    }
    FitColumns(fDeviceSummary, cDeviceColumns);
    FitColumns(fZonalSummary, cZoneColumns);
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

void TFrameGlobalDevices::resizeEvent(QResizeEvent *pEvent)
{
    QFrame::resizeEvent(pEvent);
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary})
        SetTitleRowHeights(grid);
}

void TFrameGlobalDevices::Clear()
{
    fNameEdit.End();
    for (TKovGeneralGrid *grid : {fDeviceSummary, fZonalSummary}) {
        NotePlace(grid);
        PlaceOf(grid).Showing = false;
        HideCellControls(grid);
        grid->ClearCells();
        grid->SetRowCount(3);
        grid->hide();
    }
}

// What both summaries show of a node's fitted devices, in order: the texts of each loop and
// device, and the objects each device's sub-devices use.
struct TFrameGlobalDevices::tNodeDevices {
    struct tLoopTexts {
        QString Name;
        QString Address;
    };
    struct tDevice {
        const tLoopTexts *Loop;
        tLoopDevice *Device;
        QString Address;
        QString Type;
        QString Image;
        QString Name;
        tLoopDevice::tObjects Objects;
    };

    explicit tNodeDevices(const tBrelmNode *pNode) : Node(pNode)
    {
        const tLoopList *loops = pNode ? pNode->LoopList() : nullptr;
        // The loops' texts stay in place while the devices point at them.
        Loops.reserve(size_t(loops ? loops->LoopCount() : 0));
        const tLoop *last = nullptr;
        ForFittedDevices(pNode, [&](const tLoop *pLoop, tLoopDevice *pDevice, const ::tDevice *pType) {
            if (pLoop != last) {
                Loops.push_back({pLoop->VisibleName(), QString::number(pLoop->LoopAddress())});
                last = pLoop;
            }
            Devices.push_back({&Loops.back(), pDevice, QString::number(pDevice->LoopAddress()),
                               TypeName(pDevice, pType), QString::number(pType ? pType->ImageIndex() : -1),
                               pDevice->Name(), pDevice->Objects()});
        });
    }

    const tBrelmNode *Node;
    std::vector<tLoopTexts> Loops;
    std::vector<tDevice> Devices;
};

TFrameGlobalDevices::tPlace &TFrameGlobalDevices::PlaceOf(const TKovGeneralGrid *pGrid)
{
    return pGrid == fDeviceSummary ? fDevicePlace : fZonalPlace;
}

void TFrameGlobalDevices::NotePlace(TKovGeneralGrid *pGrid)
{
    tPlace &place = PlaceOf(pGrid);
    if (!place.Showing)
        return;
    place.TopRow = pGrid->TopRow();
    place.LeftCol = pGrid->LeftCol();
    place.Row = pGrid->Row();
    place.Col = pGrid->Col();
}

void TFrameGlobalDevices::TakePlace(TKovGeneralGrid *pGrid, const tBrelmNode *pNode)
{
    tPlace &place = PlaceOf(pGrid);
    if (pNode && place.Node.Get() == pNode && pGrid->RowCount() > cTitleRows) {
        // The current cell first: moving it scrolls it into view, and the first row and
        // column shown are then set as they were.
        pGrid->SetRow(std::clamp(place.Row, cTitleRows, pGrid->RowCount() - 1));
        pGrid->SetCol(std::clamp(place.Col, pGrid->FixedCols(), pGrid->ColCount() - 1));
        pGrid->SetTopRow(place.TopRow);
        pGrid->SetLeftCol(place.LeftCol);
    }
    place.Node = pNode;
    place.Showing = true;
}

void TFrameGlobalDevices::ShowDeviceSummary(const tBrelmNode *pNode)
{
    FillDeviceSummary(tNodeDevices(pNode));
}

void TFrameGlobalDevices::ShowZoneDeviceSummary(const tBrelmNode *pNode, const tBrelmZoneList *pZones)
{
    FillZonalSummary(tNodeDevices(pNode), pZones);
}

void TFrameGlobalDevices::ShowSummaries(const tBrelmNode *pNode, const tBrelmZoneList *pZones)
{
    const tNodeDevices devices(pNode);
    FillDeviceSummary(devices);
    FillZonalSummary(devices, pZones);
}

void TFrameGlobalDevices::FillDeviceSummary(const tNodeDevices &pDevices)
{
    fNameEdit.End();
    NotePlace(fDeviceSummary);
    const tHeldUpdates held(fDeviceSummary);
    tSummaryRows<dsColumns> rows;
    rows.Texts.reserve(pDevices.Devices.size());
    rows.Devices.reserve(pDevices.Devices.size());
    for (const tNodeDevices::tDevice &device : pDevices.Devices) {
        std::array<QString, dsColumns> &texts = rows.Texts.emplace_back(std::array<QString, dsColumns>{
            device.Loop->Name, device.Loop->Address, device.Address, device.Type, device.Image, device.Name});
        for (const tObjectKind &kind : cObjectKinds)
            texts[size_t(kind.Column)] = ObjectCell(device.Objects, kind);
        rows.Devices.push_back(device.Device);
    }
    FillRows(fDeviceSummary, cDeviceColumns, rows, dsName);
    // A kind the device has no field for (the System loop's fixed devices take no groups),
    // or of which its sub-devices use several (changed on the loop's page), offers no button
    // that could do nothing.
    for (size_t i = 0; i < pDevices.Devices.size(); ++i) {
        const tNodeDevices::tDevice &device = pDevices.Devices[i];
        for (const tObjectKind &kind : cObjectKinds)
            fDeviceSummary->SetCellEnabled(kind.Column, cTitleRows + int(i),
                                           (device.Device->*kind.Supports)() && !device.Objects.Several[size_t(kind.Kind)]);
    }
    ShowRows(fDeviceSummary, cTitleRows + int(rows.Texts.size()), fPages);
    TakePlace(fDeviceSummary, pDevices.Node);
}

void TFrameGlobalDevices::FillZonalSummary(const tNodeDevices &pDevices, const tBrelmZoneList *pZones)
{
    NotePlace(fZonalSummary);
    const tHeldUpdates held(fZonalSummary);
    // One pass over the node's devices gathers, for each zone, its devices in order with the
    // sub-devices placed in it; the rows then follow the zones' order.
    struct tZoneRow {
        const tNodeDevices::tDevice *Device;
        QList<int> Numbers;
    };
    QHash<const tKovBaseProperty *, std::vector<tZoneRow>> rowsOfZone;
    for (const tNodeDevices::tDevice &device : pDevices.Devices) {
        // A device of one channel keeps its zone on the device itself (sub-device 0).
        std::vector<std::pair<const tKovBaseProperty *, QList<int>>> zones;
        for (int s = 0; s < int(device.Objects.Each.size()); ++s) {
            const tKovBaseProperty *zone = ZoneOf(device.Objects.Each[s]);
            if (!zone)
                continue;
            auto held =
                std::find_if(zones.begin(), zones.end(), [zone](const auto &pHeld) { return pHeld.first == zone; });
            if (held == zones.end())
                zones.emplace_back(zone, QList<int>{s});
            else
                held->second.append(s);
        }
        for (auto &[zone, numbers] : zones)
            rowsOfZone[zone].push_back(tZoneRow{&device, std::move(numbers)});
    }
    tSummaryRows<zsColumns> rows;
    for (int z = 0; pZones && z < pZones->Count(); ++z) {
        const tBrelmZone *zone = pZones->GetZone(z);
        const auto zoneRows = zone ? rowsOfZone.constFind(zone) : rowsOfZone.cend();
        if (zoneRows == rowsOfZone.cend())
            continue;
        const QString zoneName = zone->ExpandedName();
        const QString zoneID = zone->ID()->Value();
        for (const tZoneRow &zoneRow : *zoneRows) {
            const tNodeDevices::tDevice &device = *zoneRow.Device;
            rows.Texts.push_back({zoneName, zoneID, device.Loop->Name, device.Loop->Address, device.Address,
                                  Runs(zoneRow.Numbers), device.Type, device.Image, device.Name});
            rows.Devices.push_back(device.Device);
        }
    }
    FillRows(fZonalSummary, cZoneColumns, rows, zsName);
    ShowRows(fZonalSummary, cTitleRows + int(rows.Texts.size()), fPages);
    TakePlace(fZonalSummary, pDevices.Node);
}

void TFrameGlobalDevices::ShowZonalName(const tLoopDevice *pDevice)
{
    bool shown = false;
    for (int row = cTitleRows; row < fZonalSummary->RowCount(); ++row)
        if (fZonalSummary->CellObject(zsName, row) == pDevice) {
            fZonalSummary->SetCell(zsName, row, pDevice->Name());
            shown = true;
        }
    if (shown)
        FitColumns(fZonalSummary, cZoneColumns);
}

void TFrameGlobalDevices::SayWhyLocked(int pColumn, int pRow)
{
    const tObjectKind *kind = KindOfColumn(pColumn);
    const auto *device = dynamic_cast<const tLoopDevice *>(fDeviceSummary->CellObject(dsName, pRow));
    // Only a fixed device of a type without such objects: its cell is the one that offers
    // nothing because of the lock (its type could be changed once unlocked).
    if (!kind || !device || !device->Locked() || (device->*kind->Supports)())
        return;
    const QString text =
        PgmCfgTranslate(QStringLiteral("The System devices are locked: the %1 at address %2 of the System loop takes "
                                       "no %3, and its type cannot be changed. Configuration > \"Unlock System "
                                       "Devices\" unlocks them (Shift+Ctrl+F5 shows the Configuration page)."))
            .arg(fDeviceSummary->Cell(dsType, pRow), QString::number(device->LoopAddress()),
                 PgmCfgTranslate(QString::fromLatin1(kind->Word)));
    QMessageBox box(QMessageBox::Information, window()->windowTitle(), text, QMessageBox::Ok, this);
    ModalExec::Exec(&box);
}

void TFrameGlobalDevices::ChooseObject(int pColumn)
{
    const tObjectKind *kindOf = KindOfColumn(pColumn);
    if (!kindOf)
        return;
    const tObjectKind &kind = *kindOf;
    const int row = fDeviceSummary->RowBeingEdited();
    auto *device = dynamic_cast<tLoopDevice *>(fDeviceSummary->CellObject(dsName, row));
    if (!device)
        return;
    const tLoopDevice::tObjects objects = device->Objects();
    // A device whose sub-devices use several objects of the kind is changed on its loop's
    // page, one sub-device at a time.
    if (!(device->*kind.Supports)() || objects.Several[size_t(kind.Kind)])
        return;
    tBrelmFile *site = device->GetOwnerOfType<tBrelmFile>();
    auto *list = site ? dynamic_cast<tBrelmGlobalArray *>(site->Member(kind.List)) : nullptr;
    if (!list)
        return;
    auto *current = dynamic_cast<tBrelmGlobalObject *>(objects.First[size_t(kind.Kind)]);
    tBrelmGlobalObject *chosen = list->SelectFromList(true, current, device->GetOwnerOfType<tBrelmNode>());
    // Cancel changes nothing (without a current object it answers nothing, as None does), and
    // neither does the current object chosen again; None still takes away the numbers that
    // name no object, which the panel is sent all the same.
    if (FormSelectGlobalObject().LastAnswer() == TFormSelectGlobalObject::saCancel ||
        (chosen == current && (chosen || objects.Waiting[size_t(kind.Kind)] == 0)))
        return;
    {
        const tUndoGroup step(site->UndoRedo());
        (device->*kind.SetFirst)(chosen);
    }
    fDeviceSummary->SetCell(kind.Column, row, ObjectCell(device->Objects(), kind));
    FitColumns(fDeviceSummary, cDeviceColumns);
    if (kind.List == sm_ZoneList)
        ShowZoneDeviceSummary(device->GetOwnerOfType<tBrelmNode>(), site->ZoneList());
}
