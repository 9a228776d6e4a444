// The real main window on the offscreen platform: start-up with and without a usable
// definition document, the expert options and their settings, a site opened, edited
// through the controls, undone, saved and read again, and record files imported.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/ErrorObjects.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "App/Main/FormMain.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Causes/GlobalObject.h"
#include "App/Main/SmallWindows.h"
#include "Comms/Comm32.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/ExpertModes.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"
#include "Site/BrelmNodeList.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"
#include "common/SentSets.h"
#include "common/TestSupport.h"
#include "common/WindowUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "MainWindowFixture.h"

namespace {

using MainWindowFixture::Bytes;

// --- start-up and the definition document

TEST_F(MainWindow, StartsWithTheDefinitionsAndANewSite)
{
    Start();
    EXPECT_TRUE(window->DefinitionsLoaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().contains(QStringLiteral("Brelm Programming Tools")), true);
    EXPECT_GE(Nodes()->NodeCount(), 1);
    EXPECT_EQ(window->TabControlPanels()->count(), Nodes()->NodeCount());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
    EXPECT_EQ(window->Comm321()->objectName(), QStringLiteral("Comm321"));
}

// The window's captions are shown in the definitions' language from the first showing;
// check boxes keep their English texts.
TEST_F(MainWindow, CaptionsAreTranslatedWhenTheWindowIsFirstShown)
{
    Start(QString(), [this] {
        TKovTranslation *table = window->Definitions()->KovTranslation();
        table->Add(QStringLiteral("Site Details"), QStringLiteral("Details du site"));
        table->Add(QStringLiteral("Brelm Programming Tools"), QStringLiteral("Outils Brelm"));
        table->Add(QStringLiteral("View logs as tables"), QStringLiteral("Journaux en tables"));
    });
    EXPECT_EQ(window->PageControlMain()->tabText(TFormMain::mpSiteDetails), QStringLiteral("Details du site"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Outils Brelm"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->ExpertCheckBox(em_View_Log_as_Table)->text(), QStringLiteral("View logs as tables"));
}

// The program reports a definition document it cannot use and ends, and never writes one
// in its place: a missing file stays missing, a bad one stays as it was.
TEST_F(MainWindow, ADefinitionDocumentThatCannotBeReadIsReportedAndLeftAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> prepare;
        const char *message;
    };
    const Case cases[] = {
        {"missing", [](const QString &f) { QFile::remove(f); }, " not found. Program aborted."},
        {"unreadable",
         [](const QString &f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("\x01\x02 this is no definition document\r\n   = broken\r\n");
         },
         " could not be read. Program aborted."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(definitions);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRELM_DEFINITION_DOCUMENT), definitions));
        QFile::setPermissions(definitions, QFile::ReadOwner | QFile::WriteOwner);
        c.prepare(definitions);
        const QByteArray before = Bytes(definitions);
        const bool existed = QFileInfo::exists(definitions);
        messages.clear();
        SetExpertModes(em_Use_Full_Dictionaries); // full dictionaries would dirty the defaults
        Start();
        EXPECT_FALSE(window->DefinitionsLoaded());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith(QString::fromLatin1(c.message))) << messages[0].toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        window->Definitions()->SetIsDirty(true);
        window.reset();
        EXPECT_EQ(QFileInfo::exists(definitions), existed);
        EXPECT_EQ(Bytes(definitions), before);
        // The stored options stay as they were.
        EXPECT_FALSE(QSettings().contains(QStringLiteral("Show Config Tab")));
    }
}

// A definition document cut short is reported like any unreadable one and left as it was; one
// of an older program that lacks some keys is used with their defaults, the keys are named,
// and, when saved at exit, it keeps every line it had.
TEST_F(MainWindow, ATruncatedOrOlderDefinitionDocumentIsReportedAndKeepsItsLines)
{
    struct Case {
        const char *name;
        std::function<QByteArray(const QByteArray &)> change;
        bool loads;
    };
    const Case cases[] = {
        {"truncated", [](const QByteArray &b) { return b.left(b.size() * 2 / 5); }, false},
        {"older",
         [](const QByteArray &b) {
             QByteArray older = b;
             for (const char *key : {"  Max Mode Description Len = 24\r\n", "  Max Zones = 500\r\n"})
                 older.replace(key, "");
             return older;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(definitions);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRELM_DEFINITION_DOCUMENT), definitions));
        QFile::setPermissions(definitions, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = c.change(Bytes(definitions));
        ASSERT_NE(before, Bytes(definitions));
        {
            QFile file(definitions);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(before);
        }
        messages.clear();
        Start();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->DefinitionsLoaded(), c.loads);
        EXPECT_EQ(window->isVisible(), c.loads);
        // The older one is used, and the user is told what it lacked.
        const QStringList expected{
            c.loads ? definitions + QStringLiteral(" lacks these settings; their defaults are used:\n"
                                                   "Max Zones\nMax Mode Description Len")
                    : definitions + QStringLiteral(" could not be read. Program aborted.")};
        EXPECT_EQ(messages, expected);
        window->Definitions()->SetIsDirty(true);
        window.reset();
        if (!c.loads) {
            EXPECT_EQ(Bytes(definitions), before);
            continue;
        }
        const QList<QByteArray> kept = Bytes(definitions).split('\n');
        qsizetype at = 0;
        for (const QByteArray &line : before.split('\n')) {
            while (at < kept.size() && kept[at] != line)
                ++at;
            ASSERT_LT(at, kept.size()) << "line lost: " << line.toStdString();
            ++at;
        }
    }
}

TEST_F(MainWindow, AReadOnlyDefinitionDocumentIsUsedAndNeverWritten)
{
    QFile::setPermissions(definitions, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = Bytes(definitions);
    Start();
    EXPECT_TRUE(window->DefinitionsLoaded());
    EXPECT_TRUE(window->isVisible());
    window->Definitions()->SetIsDirty(true);
    window.reset();
    EXPECT_EQ(Bytes(definitions), before);
}

// --- expert options

TEST_F(MainWindow, WithoutSettingsTheOptionsAreSimpleAndTheImportIsHidden)
{
    Start();
    EXPECT_EQ(ExpertModes(), TFormMain::emSimple);
    EXPECT_EQ(window->RadioGroupEditMode()->ItemIndex(), 0);
    EXPECT_FALSE(window->ActionImport()->isVisible());
    EXPECT_FALSE(window->ActionExport()->isVisible());
    EXPECT_FALSE(window->ActionGetFileFromPanel()->isVisible());
    EXPECT_FALSE(window->ActionSendFileToPanel()->isVisible());
    EXPECT_TRUE(window->CheckBoxSecurityInfo()->isChecked());
    EXPECT_FALSE(window->PageControlMain()->isTabVisible(TFormMain::mpConfiguration));
}

TEST_F(MainWindow, EditModesSetTheOptionWordAndOnlyStoredOptionsSurvive)
{
    Start();
    TRadioGroup *modes = window->RadioGroupEditMode();
    modes->Button(1)->click();
    EXPECT_EQ(ExpertModes(), TFormMain::emAdvanced);
    EXPECT_TRUE(window->ActionImport()->isVisible());
    EXPECT_TRUE(window->ActionGetFileFromPanel()->isVisible());
    EXPECT_TRUE(window->ActionSendFileToPanel()->isVisible());
    EXPECT_FALSE(window->ExpertCheckBox(em_Use_Threading)->isEnabled());
    modes->Button(2)->click();
    EXPECT_EQ(ExpertModes(), TFormMain::emAdvanced);
    QCheckBox *threading = window->ExpertCheckBox(em_Use_Threading);
    ASSERT_TRUE(threading->isEnabled());
    threading->click();
    EXPECT_TRUE(ExpertModeSet(em_Use_Threading));
    window->ExpertCheckBox(em_Show_Import_Export)->click();
    EXPECT_FALSE(window->ActionImport()->isVisible());
    window->ExpertCheckBox(em_Allow_File_Transfer)->click();
    EXPECT_FALSE(window->ActionSendFileToPanel()->isVisible());
    window->CheckBoxSecurityInfo()->click();
    window.reset();

    SetExpertModes(0);
    Start();
    EXPECT_EQ(int(ExpertModes()), int(TFormMain::emAdvanced) & ~int(em_Show_Import_Export | em_Allow_File_Transfer)); // threading was for the run
    EXPECT_EQ(window->RadioGroupEditMode()->ItemIndex(), 2);
    EXPECT_FALSE(window->CheckBoxSecurityInfo()->isChecked()) << "the untick is kept";
}

// --- a site edited through the window

TEST_F(MainWindow, ASiteOpenedEditedUndoneAndSavedReadsBackEqual)
{
    Start(site);
    ASSERT_EQ(Site()->FileName(), site);
    ASSERT_GE(Nodes()->NodeCount(), 2);
    QTabWidget *pages = window->PageControlMain();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        for (int sheet = 0; sheet < window->PageControlPanelView()->count(); ++sheet)
            window->PageControlPanelView()->setCurrentIndex(sheet);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();

    pages->setCurrentIndex(TFormMain::mpNodeView);
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npGlobalProperties);
    window->TabControlPanels()->setCurrentIndex(1);
    tBrelmNode *node = Nodes()->GetNode(1);
    ASSERT_EQ(window->VisibleNode(), node);
    const QString oldName = node->Name()->Value();
    QLineEdit *name = window->EditPanelName();
    ASSERT_EQ(name->text(), oldName);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Plant Room"));
    EXPECT_EQ(node->Name()->Value(), QStringLiteral("Plant Room"));
    EXPECT_EQ(window->TabControlPanels()->tabText(1), QStringLiteral("[%1]Plant Room").arg(node->ID()));
    ASSERT_TRUE(window->ActionUndo()->isEnabled());

    while (window->ActionUndo()->isEnabled())
        window->ActionUndo()->trigger();
    EXPECT_EQ(Nodes()->GetNode(1)->Name()->Value(), oldName);
    EXPECT_EQ(name->text(), oldName);
    while (window->ActionRedo()->isEnabled())
        window->ActionRedo()->trigger();
    EXPECT_EQ(Nodes()->GetNode(1)->Name()->Value(), QStringLiteral("Plant Room"));
    // A setting of the node through its control on the same sheet.
    auto *maintenance = qobject_cast<QLineEdit *>(window->SettingsEditor(ne_MaintenanceStringEditor));
    ASSERT_NE(maintenance, nullptr);
    maintenance->selectAll();
    QTest::keyClicks(maintenance, QStringLiteral("Call 0100"));
    EXPECT_EQ(maintenance->text(), QStringLiteral("Call 0100"));

    window->TabControlPanels()->setCurrentIndex(0); // the window opens a site on its first node
    const QStringList written = SaveAndReopen();
    EXPECT_EQ(Nodes()->GetNode(1)->Name()->Value(), QStringLiteral("Plant Room"));
    EXPECT_TRUE(TestSupport::Joined(Site()->WriteToLines()).contains(QStringLiteral("Call 0100")));
    EXPECT_EQ(Site()->WriteToLines(), written);
}

// Each site-wide list the site has shows on its sheet of the Network View, in its frame.
TEST_F(MainWindow, TheSiteWideListsShowOnTheirSheets)
{
    Start(site);
    QTabWidget *sheets = window->PageControlNetworkView();
    for (tSiteMemberSlot slot : {sm_ModeList, sm_ZoneList, sm_InputGroups, sm_InputSuperGroupList, sm_OutputGroups,
                                 sm_SuperGroupList, sm_Sequences, sm_PulsePatterns, sm_GroupActionList}) {
        SCOPED_TRACE(int(slot));
        TFrameGlobalObjectEditor *frame = window->ListEditorFrame(slot);
        ASSERT_NE(frame, nullptr);
        auto *list = dynamic_cast<tBrelmGlobalArray *>(Site()->Member(slot));
        EXPECT_EQ(sheets->isTabVisible(sheets->indexOf(frame)), list != nullptr);
        if (list) {
            EXPECT_EQ(list->EditorFrame(), frame);
        }
    }
    EXPECT_NE(Site()->Member(sm_ModeList), nullptr); // at least one list is there to show
}

TEST_F(MainWindow, LocateDevicesShowsTheLoopsOfTheNodeWithThatAddress)
{
    Start(site);
    const tBrelmNode *last = Nodes()->GetNode(Nodes()->NodeCount() - 1);
    window->LocateDevices(last->ID(), 1);
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNodeView);
    EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npLoops);
    EXPECT_EQ(Nodes()->ActiveNode(), last);
    EXPECT_EQ(window->TabControlPanels()->currentIndex(), Nodes()->NodeCount() - 1);
    EXPECT_EQ(Site()->DeviceEditMode(), demDeviceEntries);
    EXPECT_EQ(window->FrameLoopDevices()->parentWidget(), window->DeviceGridPlace());
    ASSERT_NE(last->ActiveLoop(), nullptr);
    EXPECT_EQ(window->FrameLoopDevices()->LoopDevices(), last->ActiveLoop()->LoopDevices());
}

// The device page follows the node and loop shown; a field edited through its property
// panel is undone and redone with the window's commands and saved.
TEST_F(MainWindow, TheDevicePageEditsTheActiveLoopOfTheVisibleNode)
{
    Start(site);
    window->resize(1200, 900);
    TFrameLoopDevices *page = window->FrameLoopDevices();
    tBrelmNode *first = Nodes()->GetNode(0);
    window->LocateDevices(first->ID(), 1);
    QCoreApplication::processEvents();
    tLoopDevices *devices = first->LoopList()->LoopAtAddress(1)->LoopDevices();
    ASSERT_EQ(page->LoopDevices(), devices);

    // Another loop through the loop tabs, another node through the node tabs, and back.
    QTabBar *loops = window->TabControlLoops();
    ASSERT_GE(loops->count(), 3);
    for (int tab = 0; tab < loops->count(); ++tab) {
        loops->setCurrentIndex(tab);
        EXPECT_EQ(page->LoopDevices(), first->ActiveLoop()->LoopDevices()) << tab;
        EXPECT_EQ(loops->tabText(tab), first->ActiveLoop()->VisibleName());
    }
    window->TabControlPanels()->setCurrentIndex(1);
    const tLoop *other = Nodes()->GetNode(1)->ActiveLoop();
    EXPECT_EQ(page->LoopDevices(), other ? other->LoopDevices() : nullptr);
    window->TabControlPanels()->setCurrentIndex(0);
    window->LocateDevices(first->ID(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->LoopDevices(), devices);

    // The first device chosen on the grid; a list field of its own steps to its next entry.
    QWidget *cells = page->DeviceGrid()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, page->DeviceGrid()->CellRectOf(1).center());
    ASSERT_EQ(devices->Selection().Text(), QStringLiteral("1"));
    ASSERT_EQ(page->EditedSubDevices().size(), 1);
    tLoopSubDevice *edited = page->EditedSubDevices().first();
    int field = -1;
    QComboBox *combo = nullptr;
    for (int i = 0; i < edited->FieldCount() && !combo; ++i)
        if ((combo = qobject_cast<QComboBox *>(page->FieldEditor(i))) && combo->count() >= 2)
            field = i;
        else
            combo = nullptr;
    ASSERT_NE(combo, nullptr) << "the fixture's first device has a list field";
    const QString old = edited->GetField(field)->Value();
    combo->setFocus();
    QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    const QString changed = edited->GetField(field)->Value();
    ASSERT_NE(changed, old);
    ASSERT_TRUE(window->ActionUndo()->isEnabled());

    window->ActionUndo()->trigger();
    EXPECT_EQ(edited->GetField(field)->Value(), old);
    window->ActionRedo()->trigger();
    EXPECT_EQ(edited->GetField(field)->Value(), changed);

    const QStringList written = SaveAndReopen();
    EXPECT_EQ(Nodes()->GetNode(0)->LoopList()->LoopAtAddress(1)->LoopDevices()->LoopDevice(0)->GetSubDevice(0)
                  ->GetField(field)->Value(),
              changed);
    EXPECT_EQ(Site()->WriteToLines(), written);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

int FittedOn(const tBrelmNode *pNode, int pLoop)
{
    return pNode->LoopList()->LoopAtAddress(pLoop)->LoopDevices()->VisibleDeviceCount();
}

// The summaries of the fixture's first node list its fitted devices and the zones of their
// sub-devices, and writing them changes nothing in the document.
TEST_F(MainWindow, TheDeviceSummariesListTheFittedDevicesOfTheNodeShown)
{
    Start(site);
    tBrelmNode *first = Nodes()->GetNode(0);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window->TabControlPanels()->setCurrentIndex(0);
    const QStringList before = Site()->WriteToLines();
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npDeviceSummary);
    TKovGeneralGrid *devices = window->FrameGlobalDevices()->DeviceSummary();
    TKovGeneralGrid *zones = window->FrameGlobalDevices()->ZonalSummary();

    int fitted = 0;
    for (int l = 0; l < first->LoopList()->LoopCount(); ++l)
        fitted += first->LoopList()->GetLoop(l)->LoopDevices()->VisibleDeviceCount();
    ASSERT_GT(FittedOn(first, 1), 0);
    EXPECT_FALSE(devices->isHidden());
    EXPECT_EQ(devices->RowCount(), 2 + fitted);
    // The System loop comes first; its first device is at address 1.
    const tLoop *system = first->LoopList()->SystemLoop();
    EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsLoopName, 2), system->VisibleName());
    EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsLoopID, 2), QString::number(system->LoopAddress()));
    EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsAddress, 2), QStringLiteral("1"));
    EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsName, 2), system->LoopDevices()->LoopDevice(0)->Name());
    // Every row shows its device's type and picture.
    int pictures = 0;
    for (int row = 2; row < devices->RowCount(); ++row) {
        const auto *device = dynamic_cast<const tLoopDevice *>(devices->CellObject(TFrameGlobalDevices::dsName, row));
        ASSERT_NE(device, nullptr) << row;
        EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsType, row), device->TypeName()) << row;
        EXPECT_EQ(devices->Cell(TFrameGlobalDevices::dsImage, row), QString::number(device->DeviceImage())) << row;
        pictures += device->DeviceImage() > 0 ? 1 : 0;
    }
    EXPECT_GT(pictures, 0);

    // The A-Bus unit at address 1 has its first input in "Plant" (ID 12).
    QStringList rows;
    for (int row = 2; row < zones->RowCount(); ++row) {
        QStringList cells;
        for (int c = TFrameGlobalDevices::zsZoneID; c <= TFrameGlobalDevices::zsSubDevices; ++c)
            cells.append(zones->Cell(c, row));
        rows.append(cells.join(QLatin1Char('|')));
    }
    WindowUser::ClickTab(window->FrameGlobalDevices()->PageControl(), QStringLiteral("Zonal Summary"));
    EXPECT_TRUE(WindowUser::OnScreen(zones));
    EXPECT_TRUE(rows.contains(QStringLiteral("12|%1|10|1|1").arg(first->LoopList()->ABusLoop()->VisibleName())))
        << TestSupport::Joined(rows).toStdString();

    // The summaries follow the node's devices; showing them changes nothing.
    EXPECT_EQ(Site()->WriteToLines(), before);
    const int onLoop1 = FittedOn(first, 1);
    first->LoopList()->LoopAtAddress(1)->LoopDevices()->ClearDevices();
    window->ShowDeviceSummaries();
    EXPECT_EQ(devices->RowCount(), 2 + fitted - onLoop1);
    while (window->ActionUndo()->isEnabled())
        window->ActionUndo()->trigger();
    window->ShowDeviceSummaries();
    EXPECT_EQ(devices->RowCount(), 2 + fitted);
}

// The device summary renames a device through its name cell; Enter steps down the rows and
// stops at the last.
TEST_F(MainWindow, TheDeviceSummaryRenamesADeviceAndEnterStepsDown)
{
    Start(site);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window->TabControlPanels()->setCurrentIndex(0);
    window->PageControlPanelView()->setCurrentIndex(TFormMain::npDeviceSummary);
    TKovGeneralGrid *devices = window->FrameGlobalDevices()->DeviceSummary();
    ASSERT_GT(devices->RowCount(), 4);
    auto *device = dynamic_cast<tLoopDevice *>(devices->CellObject(TFrameGlobalDevices::dsName, 3));
    ASSERT_NE(device, nullptr);
    devices->SetCurrent(TFrameGlobalDevices::dsName, 3);
    devices->DoCellEditChange(TFrameGlobalDevices::dsName, 3, QStringLiteral("Renamed"));
    EXPECT_EQ(device->Name(), QStringLiteral("Renamed"));
    EXPECT_TRUE(window->ActionUndo()->isEnabled());

    const int last = devices->RowCount() - 1;
    devices->SetCurrent(TFrameGlobalDevices::dsName, last - 1);
    QTest::keyClick(devices, Qt::Key_Return);
    EXPECT_EQ(devices->Row(), last);
    QTest::keyClick(devices, Qt::Key_Return);
    EXPECT_EQ(devices->Row(), last);
}

// --- record files

class MainWindowImport : public MainWindow {
protected:

    QString WriteRecordFile(const QString &pName, const QStringList &pLines)
    {
        const QString file = folder.filePath(pName);
        EXPECT_TRUE(TextFile::WriteLines(file, pLines));
        return file;
    }

    // A new site, with "Import..." and "Export..." shown (the Advanced edit mode).
    void StartForImport()
    {
        Start();
        window->RadioGroupEditMode()->Button(1)->click();
    }

    // "Import..." of a record file with these lines into a new site.
    void Import(const QStringList &pLines)
    {
        answers.files = {WriteRecordFile(QStringLiteral("Import.csv"), pLines)};
        window->ActionImport()->trigger();
    }

    // The entries of the transfer error list of severity error (hints pass).
    QStringList ErrorTexts()
    {
        QStringList texts;
        for (int i = 0; i < window->GetErrors()->Count(); ++i)
            if (window->GetErrors()->GetError(i)->Severity() == es_Error)
                texts.append(window->GetErrors()->GetError(i)->ErrorText());
        return texts;
    }

    QList<int> Addresses() const
    {
        QList<int> ids;
        for (int i = 0; i < Nodes()->NodeCount(); ++i)
            ids.append(Nodes()->GetNode(i)->ID());
        return ids;
    }
};

TEST_F(MainWindowImport, TheFixturesRecordFileImportedIntoAnEmptySiteGivesTheFixtureSite)
{
    StartForImport();
    // The fixture beside the window's site, read with the window's definitions.
    tUndoRedo undo;
    tKovPtr<tBrelmFile> fixture = NewBrelmFile(&undo);
    ASSERT_TRUE(fixture->Load(site));
    const QStringList exported = SentLines(fixture.get());
    QList<int> fixtureAddresses;
    for (int i = 0; i < fixture->NodeList()->NodeCount(); ++i)
        fixtureAddresses.append(fixture->NodeList()->GetNode(i)->ID());

    Import(exported);
    EXPECT_EQ(ErrorTexts(), QStringList());
    EXPECT_EQ(Addresses(), fixtureAddresses);
    EXPECT_EQ(window->TabControlPanels()->count(), Nodes()->NodeCount());
    EXPECT_FALSE(window->ActionUndo()->isEnabled()); // an import cannot be undone
    EXPECT_EQ(SentLines(Site()), exported);
}

// The load-progress window follows the lines the import reaches (a set is passed in one
// step) and is told when the import is complete.
TEST_F(MainWindowImport, TheProgressFollowsTheLinesReached)
{
    StartForImport();
    QList<QPair<int, int>> reported;
    const tOnKovLoadLine kept = Site()->OnLoadLine();
    Site()->SetOnLoadLine([&](int pLine, int pCount) {
        reported.append({pLine, pCount});
        kept(pLine, pCount);
    });
    Import({"Lines before the first set", "90,BEGIN,2", "90,\"note\"", "90,END,2", "", "90,BEGIN,4", "90,END,4"});
    Site()->SetOnLoadLine(kept);
    const QList<QPair<int, int>> expected{{0, 7}, {1, 7}, {4, 7}, {5, 7}};
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(window->FormLoadFile()->ProgressBarLoad()->value(), 100);
}

// Bad opening lines are entries of the transfer error list; their sets are passed over and
// the rest is read.
TEST_F(MainWindowImport, BadOpeningLinesAreReportedAndTheirSetsSkipped)
{
    StartForImport();
    const int maxPanels = window->Definitions()->MaxPanelsInSystem();
    ASSERT_GT(maxPanels, 4);
    struct Case {
        const char *name;
        QStringList lines;
        QString error;
        QList<int> addresses; // the site's nodes afterwards
    };
    const QString tooHigh = QString::number(maxPanels + 1);
    const Case cases[] = {
        {"address not a number", {"90,BEGIN,x1", "90,\"note\"", "90,END,x1"}, "Panel Address not valid \"x1\"", {1}},
        {"address 0", {"90,BEGIN,0", "90,END,0"}, "Panel Address not valid \"0\"", {1}},
        {"address beyond the most panels", {"90,BEGIN," + tooHigh, "90,END," + tooHigh},
         "Panel Address not valid \"" + tooHigh + "\"", {1}},
        {"record number not a number", {"x9,BEGIN,2", "x9,END,2"}, "Unrecognised Record Type \"x9\"", {1}},
        {"no reader and no node", {"999,BEGIN,5", "999,1", "999,END,5"}, "Unrecognised Record Type \"999\"", {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Site()->New());
        QCoreApplication::processEvents();
        Import(QStringList{QStringLiteral("Lines before the first set")} + c.lines + QStringList{"90,BEGIN,4", "90,END,4", "90,BEGIN,2", "90,END,2"});
        EXPECT_EQ(ErrorTexts(), QStringList{c.error});
        QList<int> expected = c.addresses;
        expected << 2 << 4; // the sound sets after the bad one are read, the list sorted
        EXPECT_EQ(Addresses(), expected);
        EXPECT_FALSE(window->ActionUndo()->isEnabled());
    }
}

TEST_F(MainWindowImport, TheImportsErrorObjectNamesTheFileAndGoesWithTheErrors)
{
    StartForImport();
    Import({"999,BEGIN,1", "999,END,1"});
    ASSERT_EQ(window->GetErrors()->Count(), 1);
    auto *object = dynamic_cast<tErrorObject *>(window->GetErrors()->GetError(0)->ErrorObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->FileName(), folder.filePath(QStringLiteral("Import.csv")));
    TWeakRef<TObject> kept(object);
    Import({"90,BEGIN,1", "90,END,1"}); // the errors are emptied first
    EXPECT_EQ(window->GetErrors()->Count(), 0);
    EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(MainWindowImport, ExportWritesNothingUnlessAnEventLogIsShown)
{
    StartForImport();
    window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    QStringList lines{QStringLiteral("left over")};
    window->ExportLines(lines);
    EXPECT_TRUE(lines.isEmpty());
    answers.files = {folder.filePath(QStringLiteral("Export.csv"))};
    window->ActionExport()->trigger();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Export.csv"))));
    EXPECT_EQ(answers.files.size(), 1); // no file was asked for
}

// --- small windows

TEST(AboutBox, SplitsTheFileVersionIntoItsFourNumbers)
{
    TAboutBox box;
    box.SplitFileVersion(QStringLiteral("2.4.0.117"));
    EXPECT_EQ(box.Major(), 2);
    EXPECT_EQ(box.Minor(), 4);
    EXPECT_EQ(box.Release(), 0);
    EXPECT_EQ(box.Build(), 117);
    box.SplitFileVersion(QStringLiteral("3.x"));
    EXPECT_EQ(box.Major(), 3);
    EXPECT_EQ(box.Minor(), 0);
    EXPECT_EQ(box.Build(), 117); // a shorter text leaves the later numbers
}

} // namespace
