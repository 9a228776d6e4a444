#include "App/Main/FrameGlobalDevices.h"

#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"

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
