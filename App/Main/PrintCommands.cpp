// The print commands of the tool bar and the document's File menu: the report follows the
// page shown, is laid out twice (counting, then drawing) and then previewed or printed.
#include "Frames/FrameGlobalObjectEditor.h"
#include "Frames/FrameLogFiles.h"
#include "App/Main/FormMain.h"
#include "App/Main/FrameGlobalDevices.h"
#include "App/Reports/CETreeReport.h"
#include "App/Reports/DeviceReport.h"
#include "App/Reports/LogFileReport.h"
#include "App/Reports/SiteReport.h"
#include "Causes/CauseAndEffects.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Printer/PrevPrinter.h"
#include "Lib/Printer/PrintColumns.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"
#include "Site/LogReports.h"

#include <QCheckBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Returns the error instead of throwing it, so that the throw stands at the caller and visibly
// ends that path.
EKovError NothingToPrint()
{
    return EKovError(PgmCfgTranslate(QStringLiteral("Nothing to print")));
}

} // namespace

// Made on first use and then kept, so all the print commands share one printer and what the setup
// dialog changes holds for later reports. The title is taken from the window at that first call
// and not updated here afterwards.
TPreviewPrinter *TFormMain::PreviewPrinterMain()
{
    if (!fPreviewPrinterMain) {
        fPreviewPrinterMain = std::make_unique<TPreviewPrinter>();
        fPreviewPrinterMain->SetUnits(unInches);
        fPreviewPrinterMain->SetZoomOption(zoFitToPage);
        fPreviewPrinterMain->SetUsePrinterOrientation(true);
        fPreviewPrinterMain->SetTitle(windowTitle());
        fPreviewPrinterMain->Loaded();
    }
    return fPreviewPrinterMain.get();
}

// Also made once and shared by the reports, with its texts going through the configuration's
// translation.
TPrintColumns *TFormMain::PrintCols()
{
    if (!fPrintCols) {
        fPrintCols = std::make_unique<TPrintColumns>();
        fPrintCols->SetOnTranslate([](const QString &pText) { return PgmCfgTranslate(pText); });
    }
    return fPrintCols.get();
}

void TFormMain::UsePrinter()
{
    // Wraps a command method as a handler that ignores its sender. The commands throw when there
    // is nothing to print, and the guard is where such an error arrives. The handler holds a plain
    // pointer to this form, so it must not be called once the form is gone.
    const auto guarded = [this](void (TFormMain::*pCommand)()) {
        return [this, pCommand](TObject *) { ExceptionBoundary::Guarded([&] { (this->*pCommand)(); }); };
    };
    fKovFile->SetOnPrint(guarded(&TFormMain::PrintClick));
    fKovFile->SetOnPrintPreview(guarded(&TFormMain::PrintPreviewClick));
    fKovFile->SetOnPrinterSetup(guarded(&TFormMain::PrintSetupClick));
}

// Picks the report by the main page and, in the node view, by the page inside it. A page with a
// report of its own throws when it has no data; the other pages fall through to the site report at
// the end. The report gets plain pointers to the printer and columns, which the form owns, so it
// must not outlive the form.
std::unique_ptr<TBrelmReport> TFormMain::ReportForPageShown()
{
    TPreviewPrinter *printer = PreviewPrinterMain();
    TPrintColumns *columns = PrintCols();
    tBrelmFile *site = fKovFile.get();
    switch (fPageControlMain->currentIndex()) {
    case mpNodeView:
        if (fPageControlPanelView->currentIndex() == npDeviceSummary) {
            // The index is -1 when there are no tabs, and then there is no panel whose text could
            // head the report.
            const int tab = fTabControlPanels->currentIndex();
            if (tab < 0)
                throw NothingToPrint();
            // The inner page shown decides both the grid printed and its title, so the two have to
            // be chosen by the same test.
            const bool zonal = fFrameGlobalDevices->PageControl()->currentWidget() == fFrameGlobalDevices->ZonalSummary();
            return std::make_unique<TDeviceReport>(
                printer, columns, site, zonal ? fFrameGlobalDevices->ZonalSummary() : fFrameGlobalDevices->DeviceSummary(),
                zonal ? QStringLiteral("Devices by Zone") : QStringLiteral("Device Details"),
                fTabControlPanels->tabText(tab));
        }
        if (fPageControlPanelView->currentIndex() == npEventLogs) {
            tLogReport *log = site->CurrentLogReport();
            if (!log)
                throw NothingToPrint();
            return std::make_unique<TLogFileReport>(printer, columns, site, log, log->LogGrid());
        }
        // The remaining node view pages leave the switch and get the site report.
        break;
    case mpCauseAndEffects:
        // The tree as the page's view shows it.
        if (const tCauseAndEffects *causes = site->CauseAndEffects(); causes && causes->TreeView1())
            return std::make_unique<TCETreeReport>(printer, columns, site, causes->TreeView1());
        // Without a tree the command ends here and doesn't fall back to the site report.
        throw NothingToPrint();
    default:
        break;
    }
    // Both settings are read at the time of the command, so a changed check box takes effect with
    // the next print.
    auto report = std::make_unique<TSiteReport>(printer, columns, site);
    report->SetSecurityInfo(fCheckBoxSecurityInfo->isChecked());
    report->SetMaskAccessCodes(fDefinitions->MaskAccessCodes());
    return report;
}

void TFormMain::PrintClick()
{
    std::unique_ptr<TBrelmReport> report = ReportForPageShown();
    // The layout has to come before the dialog, which needs the page total.
    report->Pages();
    // The dialog offers the pages from 1 to the total; cancelling ends the command.
    if (!PreviewPrinterMain()->PrintDialog(this))
        return;
    // The tree is shown as printed.
    if (dynamic_cast<TCETreeReport *>(report.get()))
        PreviewPrinterMain()->Preview(this);
}

void TFormMain::PrintPreviewClick()
{
    std::unique_ptr<TBrelmReport> report = ReportForPageShown();
    report->Pages();
    PreviewPrinterMain()->Preview(this);
}

void TFormMain::PrintSetupClick()
{
    // Works on the shared printer itself, so the chosen page setup is there when the next report
    // is laid out.
    QPageSetupDialog dialog(PreviewPrinterMain()->Printer(), this);
    ModalExec::Exec(&dialog);
}
