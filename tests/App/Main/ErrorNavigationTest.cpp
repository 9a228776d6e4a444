// From an error to what it names: a site error double-clicked in its frame shows its loop
// device or sub-device on the Loops sheet, or its site-wide object on its list's sheet; a
// transfer error shows the node setting or the cause-and-effect entry that it names.
#include "Frames/BrelmErrorObjects.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "App/DevicePage/FrameLoopDevices.h"
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/LoopSubDevice.h"
#include "Site/Loops.h"
#include "MainWindowFixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>

namespace {

class ErrorNavigation : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1400, 1000);
        // The window starts on the first node's global properties.
        window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    }

    // A fitted device with sub-devices after its first, on the last such loop of the site.
    tLoopDevice *DeviceWithSubDevices() const
    {
        for (int n = Nodes()->NodeCount() - 1; n >= 0; --n) {
            tLoopList *loops = Nodes()->GetNode(n)->LoopList();
            for (int l = loops->LoopCount() - 1; l >= 0; --l) {
                tLoopDevices *devices = loops->GetLoop(l)->LoopDevices();
                for (int d = 0; d < devices->DeviceCount(); ++d)
                    if (devices->LoopDevice(d)->Fitted() && devices->LoopDevice(d)->SubDeviceCount() > 0)
                        return devices->LoopDevice(d);
            }
        }
        return nullptr;
    }

    // The site's error naming pObject, shown in the device errors' frame and double-clicked.
    void DoubleClickSiteError(TObject *pObject)
    {
        Site()->ClearErrorList();
        Site()->AddError(es_Error, 0, 0, QStringLiteral("named"), pObject);
        Site()->QueueErrorFrame(window->FrameErrorListDevices());
        Site()->ShowErrorFrames();
        // The frame sits on the Loops sheet, shown for the double-click.
        TFrameErrorList *frame = window->FrameErrorListDevices();
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
        window->PageControlPanelView()->setCurrentIndex(TFormMain::npLoops);
        ASSERT_TRUE(frame->isVisible());
        window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
        window->PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
        TKovGeneralGrid *grid = frame->KovGeneralGridErrors();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    }
};

TEST_F(ErrorNavigation, ADeviceErrorShowsItsNodeLoopAndDeviceAndASubDeviceErrorItsTab)
{
    tLoopDevice *device = DeviceWithSubDevices();
    ASSERT_NE(device, nullptr);
    const int address = device->OwnerPanel()->ID();
    tLoopSubDevice *sub = device->GetSubDevice(1);

    struct Case {
        const char *name;
        TObject *object;
        int tab;
    };
    // The site's errors name sub-devices and their fields; an error naming a device itself
    // comes from elsewhere and goes to the handler directly.
    for (const Case &c : {Case{"device", device, 0}, Case{"sub-device", sub, 1},
                          Case{"a field of the sub-device", sub->GetField(0), 1}}) {
        SCOPED_TRACE(c.name);
        if (!c.object)
            continue;
        if (c.object == device) {
            tErrorList own;
            window->ErrorListDblClick(nullptr, own.Add(es_Error, 0, QStringLiteral("device"), device));
        } else {
            DoubleClickSiteError(c.object);
            EXPECT_EQ(window->FrameErrorListDevices()->Highlighted(), 1);
        }
        EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
        EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNodeView);
        EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npLoops);
        EXPECT_EQ(window->VisibleNode(), device->OwnerPanel());
        EXPECT_EQ(window->TabControlPanels()->currentIndex(), Nodes()->IndexOfNodeWithID(address));
        EXPECT_EQ(device->OwnerPanel()->ActiveLoop(), device->Loop());
        EXPECT_EQ(Site()->DeviceEditMode(), demDeviceEntries);
        EXPECT_EQ(window->FrameLoopDevices()->LoopDevices(), device->Devices());
        EXPECT_EQ(device->Devices()->SelectedDevices(), QList<tLoopDevice *>{device});
        ASSERT_GT(window->FrameLoopDevices()->SubDeviceEditor()->count(), c.tab);
            EXPECT_EQ(window->FrameLoopDevices()->SubDeviceEditor()->currentIndex(), c.tab);
        EXPECT_FALSE(window->UndoRedo()->GroupUndoActive());
    }
}

TEST_F(ErrorNavigation, ASiteWideObjectsErrorShowsItOnItsListsSheet)
{
    tBrelmGlobalArray *zones = dynamic_cast<tBrelmGlobalArray *>(Site()->Member(sm_ZoneList));
    ASSERT_NE(zones, nullptr);
    ASSERT_GE(zones->Max(), 1);
    tBrelmGlobalObject *zone = zones->GetGlobalObject(1);
    DoubleClickSiteError(zone);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNetworkView);
    EXPECT_EQ(window->PageControlNetworkView()->currentWidget(), window->ListEditorFrame(sm_ZoneList));
    EXPECT_EQ(zones->ActiveChildObject(), zone);
}

TEST_F(ErrorNavigation, ATransferErrorOnASettingShowsTheSegmentEditorAndATreeEntryItsPage)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    tBrelmSegmentError segment(nullptr);
    tErrorList *errors = window->GetErrors();
    tError *error = errors->Add(es_Error, 0, QStringLiteral("Segment"), &segment);
    window->TransferErrorDblClick(nullptr, error);
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpNodeView);
    EXPECT_EQ(window->PageControlPanelView()->currentIndex(), TFormMain::npGlobalProperties);
    EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "SpinEditSegment");

    // The tree selects its entry; the window shows the tree's page.
    TObject entry;
    TObject *selected = nullptr;
    window->SetOnShowCETreeEntry([&](TObject *pObject) {
        selected = pObject;
        return true;
    });
    tBrelmCandEError payload(&entry);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    window->TransferErrorDblClick(nullptr, errors->Add(es_Error, 0, QStringLiteral("Tree"), &payload));
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    EXPECT_EQ(selected, &entry);
    window->SetOnShowCETreeEntry({});
}

// A transfer error names a block of the tree; the block is deleted with the window's button
// and the error double-clicked: it leads nowhere, and the deleted block is neither shown nor
// given to "Selected Item" to edit.
TEST_F(ErrorNavigation, AnErrorOfABlockDeletedSinceLeadsNowhere)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    ASSERT_GE(tree->TreeChildCount(), 1);
    tCETreeProperty *block = tree->TreeChild(0);
    const int blocks = tree->TreeChildCount();
    tBrelmCandEError payload(block);
    tErrorList *errors = window->GetErrors();
    errors->Add(es_Error, 0, QStringLiteral("Error - No Input found"), &payload);
    window->ShowTransferErrors(true);
    ASSERT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    ASSERT_EQ(tree->BoundNode(), block) << "the error shows its block";

    auto *remove = window->findChild<QPushButton *>(QStringLiteral("SpeedButtonDelete"));
    ASSERT_TRUE(remove && remove->isVisible() && remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(tree->TreeChildCount(), blocks - 1);
    ASSERT_NE(tree->BoundNode(), block);

    TFrameErrorList *frame = window->FrameErrorListCETree();
    ASSERT_TRUE(frame->isVisible());
    TKovGeneralGrid *grid = frame->KovGeneralGridErrors();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    QCoreApplication::processEvents();
    EXPECT_NE(tree->BoundNode(), block);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
    // Undone, the block is back and its error leads to it again.
    window->ActionUndo()->trigger();
    ASSERT_EQ(tree->TreeChildCount(), blocks);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->BoundNode(), block);
    errors->Clear();
}

} // namespace
