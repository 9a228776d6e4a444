// The Node View's sheets of a node's zones, loops and network filters, the device edit
// mode's buttons over the device page, and the maintenance date's month and year beside
// its calendar.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Frames/FrameImages.h"
#include "App/Main/FormMain.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Site/BrelmNodeList.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The years the maintenance date's spin edit offers: the panels keep them from 2000 on, and
// 2099 stands for "no date".
constexpr int cFirstMaintenanceYear = 2000;
constexpr int cLastMaintenanceYear = 2099;

TKovGeneralGrid *NewSheetGrid(QWidget *pParent, const char *pName, int pColumns)
{
    auto *grid = new TKovGeneralGrid(pParent);
    grid->setObjectName(QLatin1String(pName));
    grid->SetFixedCols(0);
    grid->SetColCount(pColumns);
    grid->SetRowCount(2);
    return grid;
}

// The editor of a sheet grid's column, pChars average characters wide and never narrower
// than its title needs to be read whole (with the room the grid's own fitted columns keep).
TKovGridEditor *NewSheetColumn(TKovGeneralGrid *pGrid, int pColumn, TKovEditorStyle pStyle, const QString &pTitle,
                               int pChars)
{
    const QFontMetrics metrics(pGrid->NormalFont());
    const int width = std::max(pChars * metrics.averageCharWidth(),
                               metrics.horizontalAdvance(pTitle + QStringLiteral("XX")));
    return NewGridEditor(pGrid, pGrid, pColumn, pStyle, {pTitle}, width);
}

// The day of pDate in pYear and pMonth; the first of the month when that month lacks it.
QDate SameDayIn(const QDate &pDate, int pYear, int pMonth)
{
    const QDate date(pYear, pMonth, pDate.day());
    return date.isValid() ? date : QDate(pYear, pMonth, 1);
}

} // namespace

QWidget *TFormMain::BuildBasicConfigurationSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheetBasicConfiguration"));
    auto *layout = new QVBoxLayout(sheet);
    auto *zones = new QGroupBox(QStringLiteral("Panel Zones"), sheet);
    auto *zonesLayout = new QVBoxLayout(zones);
    // A row per zone of the site (name, ID, whether this panel uses it) and an empty row
    // that makes a zone of this panel.
    fGridPanelZones = NewSheetGrid(zones, "KovGeneralGridPanelZones", 3);
    NewSheetColumn(fGridPanelZones, 0, esMaskEdit, QStringLiteral("Zone"), 32);
    NewSheetColumn(fGridPanelZones, 1, esSpinEdit, QStringLiteral("ID"), 8);
    auto *marks = new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), fGridPanelZones);
    FrameImages::Fill(*marks, {FrameImages::mkBlank, FrameImages::mkTick});
    TKovGridEditor *used = NewSheetColumn(fGridPanelZones, 2, esImageList, QStringLiteral("Used"), 8);
    used->SetImages(marks);
    zonesLayout->addWidget(fGridPanelZones);
    layout->addWidget(zones, 1);
    return sheet;
}

QWidget *TFormMain::BuildPanelLoopsSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheetLoopsFitted"));
    fSettingsEditors[ne_LoopsFittedTabSheet] = sheet;
    auto *layout = new QVBoxLayout(sheet);
    auto *form = new QFormLayout;
    auto *fitted = new TKovSpinEdit(sheet);
    fitted->setObjectName(QStringLiteral("SpinEditLoopsFitted"));
    fSettingsEditors[ne_LoopsFittedEditor] = fitted;
    form->addRow(QStringLiteral("Loops Fitted"), fitted);
    layout->addLayout(form);
    // A row per loop: its name and its address (the System and A-Bus loops keep theirs).
    fGridLoopDetails = NewSheetGrid(sheet, "KovGeneralGridLoopDetails", 2);
    NewSheetColumn(fGridLoopDetails, 0, esMaskEdit, QStringLiteral("Loop Name"), 32);
    NewSheetColumn(fGridLoopDetails, 1, esSpinEdit, QStringLiteral("Loop Address"), 12);
    layout->addWidget(fGridLoopDetails, 1);
    return sheet;
}

QWidget *TFormMain::BuildNetworkFiltersSheet()
{
    fFrameNetworkFilters = new TFrameGlobalObjectEditor;
    fFrameNetworkFilters->setObjectName(QStringLiteral("FrameNetworkFilters"));
    // The thirteen filters are fixed: none is added or deleted.
    fFrameNetworkFilters->PanelTools()->hide();
    return fFrameNetworkFilters;
}

QWidget *TFormMain::BuildDeviceModeButtons(QWidget *pParent)
{
    auto *row = new QWidget(pParent);
    row->setObjectName(QStringLiteral("PanelDeviceEditMode"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The node list gives them their captions and actions by the device edit mode.
    fSpeedButtonShowComponentPalette = new QPushButton(QStringLiteral("Device Palette"), row);
    fSpeedButtonShowComponentPalette->setObjectName(QStringLiteral("SpeedButtonShowComponentPalette"));
    fSpeedButtonEditDevices = new QPushButton(QStringLiteral("Edit Devices"), row);
    fSpeedButtonEditDevices->setObjectName(QStringLiteral("SpeedButtonEditDevices"));
    layout->addWidget(fSpeedButtonShowComponentPalette);
    layout->addWidget(fSpeedButtonEditDevices);
    layout->addStretch();
    return row;
}

void TFormMain::BuildMaintenanceDateEditors(QFormLayout *pSettings)
{
    auto *calendar = qobject_cast<QCalendarWidget *>(fSettingsEditors[ne_MaintenanceDateEditor]);
    int row = -1;
    QFormLayout::ItemRole role;
    pSettings->getWidgetPosition(calendar, &row, &role);
    auto *monthYear = new QWidget(calendar->parentWidget());
    auto *layout = new QHBoxLayout(monthYear);
    layout->setContentsMargins(0, 0, 0, 0);
    fComboMaintenanceMonth = new QComboBox(monthYear);
    fComboMaintenanceMonth->setObjectName(QStringLiteral("ComboBoxMaintenanceMonth"));
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    for (int month = 1; month <= 12; ++month)
        fComboMaintenanceMonth->addItem(english.standaloneMonthName(month));
    fSpinEditMaintenanceYear = new TKovSpinEdit(monthYear);
    fSpinEditMaintenanceYear->setObjectName(QStringLiteral("SpinEditMaintenanceYear"));
    fSpinEditMaintenanceYear->SetMinValue(cFirstMaintenanceYear);
    fSpinEditMaintenanceYear->SetMaxValue(cLastMaintenanceYear);
    layout->addWidget(fComboMaintenanceMonth, 1);
    layout->addWidget(fSpinEditMaintenanceYear);
    pSettings->insertRow(row + 1, QString(), monthYear);

    // The calendar (whose date the node's binding follows) leads: the month and the year
    // show its date, and choosing either moves its date.
    auto showDate = [this, calendar] {
        const QDate date = calendar->selectedDate();
        if (fComboMaintenanceMonth->currentIndex() != date.month() - 1) {
            const QSignalBlocker blocker(fComboMaintenanceMonth);
            fComboMaintenanceMonth->setCurrentIndex(date.month() - 1);
        }
        if (fSpinEditMaintenanceYear->Value() != date.year() || !fSpinEditMaintenanceYear->IsValid())
            fSpinEditMaintenanceYear->SetValue(date.year());
    };
    connect(calendar, &QCalendarWidget::selectionChanged, this, showDate);
    connect(fComboMaintenanceMonth, &QComboBox::activated, this, [calendar](int pIndex) {
        ExceptionBoundary::Guarded([&] {
            const QDate date = calendar->selectedDate();
            if (pIndex >= 0 && date.month() != pIndex + 1)
                calendar->setSelectedDate(SameDayIn(date, date.year(), pIndex + 1));
        });
    });
    fSpinEditMaintenanceYear->SetOnChange([this, calendar](TObject *) {
        ExceptionBoundary::Guarded([&] {
            const QDate date = calendar->selectedDate();
            const int year = fSpinEditMaintenanceYear->Value();
            if (fSpinEditMaintenanceYear->IsValid() && date.year() != year)
                calendar->setSelectedDate(SameDayIn(date, year, date.month()));
        });
    });
    showDate();
}

void TFormMain::SetNodeSheetEditors()
{
    tBrelmFile *site = fKovFile.get();
    tBrelmNodeList *nodes = site->NodeList();
    if (const int length = fDefinitions->MaxLoopNameLen(); length > 0)
        if (TKovGridEditor *names = fGridLoopDetails->Editor(0))
            names->SetMaxLength(length);
    nodes->SetEditor(ne_LoopsFittedEditor, fSettingsEditors[ne_LoopsFittedEditor]);
    nodes->SetEditor(ne_LoopsFittedTabSheet, fSettingsEditors[ne_LoopsFittedTabSheet]);
    nodes->SetEditor(ne_LoopDetailsEditor, fGridLoopDetails);
    nodes->SetEditor(ne_PanelZoneEditor, fGridPanelZones);
    nodes->SetEditor(ne_FilterEditorFrame, fFrameNetworkFilters);
    nodes->SetSpeedButtonEditDevices(fSpeedButtonEditDevices);
    nodes->SetSpeedButtonShowComponentPalette(fSpeedButtonShowComponentPalette);
    nodes->SetPanelComponentPalette(fFrameLoopDevices->PanelComponentPalette());
    nodes->SetPanelDeviceProperties(fFrameLoopDevices->PanelDeviceProperties());
    // A new run places devices from the palette first.
    if (site->DeviceEditMode() == demNotDefined)
        site->SetDeviceEditMode(demDevices);
}
