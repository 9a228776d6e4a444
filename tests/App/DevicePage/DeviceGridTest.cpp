// The device page of a loop of the fixture site driven by mouse and keys: ranges selected
// with and without Ctrl, a palette type placed on a range with the replacement question
// answered, devices dragged to another address, a field of several devices edited as one
// undo step; a zone row answered through the site's selection dialog; the panel's picture;
// drawing the page makes nothing and leaves the document as it was; a click is one undo step
// with the placement it makes; a System-loop device's group chosen on the page is read back.
#include "App/DevicePage/FrameLoopDevices.h"
#include "Frames/DialogAnswers.h"
#include "Frames/FormReplace.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Zones.h"
#include "Platform/ImageList.h"
#include "Platform/ModalExec.h"
#include "Site/Loops.h"
#include "common/PicturesFixture.h"
#include "common/TestSupport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Stands a device page on top of the picture fixture's site and drives it the way a person would.
// Show puts a loop on the page in a chosen mode, Sweep plays mouse input on the grid, and the
// tests then read the result from the document, the panel's editors or the undo stack. Show has to
// come before a Sweep, since the cells belong to the loop last shown. Cells are numbered from 1
// and device indexes from 0, so cell 7 in device mode is LoopDevice(6).
class DeviceGrid : public SitePicturesTest {
protected:
    void SetUp() override
    {
        SitePicturesTest::SetUp();
        frame = std::make_unique<TFrameLoopDevices>();
        frame->resize(900, 600);
        // The frame is shown so that its layout has run before cell rectangles are read and mouse
        // events are sent to them.
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the base fixture is still up, because it was handed a
        // pointer to loop devices that belong to the site.
        frame.reset();
        SitePicturesTest::TearDown();
    }

    // The loop at pAddress of node pNode on the page in mode pMode.
    tLoopDevices *Show(tDeviceEditMode pMode, int pAddress = 1, int pNode = 1)
    {
        // The mode is set before the devices are handed over, so the frame takes them in under the
        // mode the test asked for.
        site->SetDeviceEditMode(pMode);
        tLoopDevices *devices = Nodes()->NodeWithID(pNode)->LoopList()->LoopAtAddress(pAddress)->LoopDevices();
        frame->SetLoopDevices(devices);
        // Lets posted events run, so that a test reads editors and cells that are up to date.
        QCoreApplication::processEvents();
        return devices;
    }

    // A palette type with a picture of its own other than pNot's.
    static tDevice *PaletteTypeOtherThan(const tLoopDevices *pDevices, const tDevice *pNot)
    {
        // Compares picture indexes, not only types: a different type that shares pNot's picture is
        // passed over. pNot must not be null. The result is null when the loop offers no such
        // type, so callers assert it before use.
        std::vector<tDeviceButton> types;
        pDevices->Loop()->FillDeviceButtons(nullptr, types);
        for (const tDeviceButton &button : types)
            if (button.ImageIndex > 0 && button.ImageIndex != pNot->ImageIndex())
                return button.Device;
        return nullptr;
    }

    // The viewport is the widget that receives the grid's mouse events, and the cell rectangles
    // are used in its coordinates.
    QWidget *Cells() const { return frame->DeviceGrid()->viewport(); }
    QPoint At(int n) const { return frame->DeviceGrid()->CellRectOf(n).center(); }

    // A press on cell pFrom, a move to pTo and the release there.
    void Sweep(int pFrom, int pTo, Qt::KeyboardModifiers pKeys = Qt::NoModifier)
    {
        // The same cell for pFrom and pTo makes a plain click. The keys go with the press and the
        // release only, since QTest's mouseMove takes no modifiers.
        QTest::mousePress(Cells(), Qt::LeftButton, pKeys, At(pFrom));
        QTest::mouseMove(Cells(), At(pTo));
        QTest::mouseRelease(Cells(), Qt::LeftButton, pKeys, At(pTo));
    }

    std::unique_ptr<TFrameLoopDevices> frame;
};

TEST_F(DeviceGrid, RangesAreSelectedAddedAndTakenOut)
{
    tLoopDevices *devices = Show(demDevices);
    // Cell 12 is the highest one swept below.
    ASSERT_GE(devices->CellCount(), 12);
    // The row count is the cell count divided by the columns, rounded up: 12 cells in 5 columns
    // give (12 + 4) / 5 = 3 rows.
    EXPECT_EQ(frame->DeviceGrid()->RowCount(),
              (devices->CellCount() + frame->DeviceGrid()->ColCount() - 1) / frame->DeviceGrid()->ColCount());
    // Swept backwards on purpose: the range must come out in ascending order whichever end the
    // press was on.
    Sweep(5, 2);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("2-5"));
    // Cell 9 is not selected when the press lands on it, so the Ctrl range is added.
    Sweep(9, 10, Qt::ControlModifier);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("2-5,9-10"));
    // Starting on a selected cell takes the range out.
    Sweep(4, 9, Qt::ControlModifier);
    // Out of 2-5,9-10 the sweep over 4-9 removes 4, 5 and 9. Cells 6 to 8 were not selected and
    // stay so: the range is taken out as a whole, not toggled cell by cell.
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("2-3,10"));
    // Without Ctrl the range replaces the selection.
    Sweep(12, 12);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("12"));
}

TEST_F(DeviceGrid, APaletteTypeIsPlacedOnARangeAskingForEachFittedDevice)
{
    // Address 7 holds a device, address 8 none.
    tLoopDevices *devices = Show(demDevices);
    const tDevice *before = devices->LoopDevice(6)->Device();
    ASSERT_NE(before, nullptr);
    // An index above 0 means the device has a picture of its own, which the question can show
    // beside the new one.
    ASSERT_GT(before->ImageIndex(), 0);
    ASSERT_EQ(devices->LoopDevice(7)->IOType(), sdt_Not_Fitted);
    // The question shows both pictures: a type with a picture of its own.
    tDevice *type = PaletteTypeOtherThan(devices, before);
    ASSERT_NE(type, nullptr);
    frame->SelectPaletteDevice(type);

    QStringList asked;
    // Counts over both sweeps and is not reset between them, so the question of the first sweep is
    // refused and that of the second accepted.
    int answers = 0;
    // While the hook lives it answers modal dialogs in the user's place, and its return value
    // serves as the dialog's result. The question's address label is recorded to show which
    // devices were asked about.
    ModalExec::TScopedHook hook([&](QDialog *pDialog) {
        if (auto *question = dynamic_cast<TFormReplace *>(pDialog)) {
            asked.append(question->LabelAddress()->text());
            // The first question is refused, the others accepted.
            return ++answers == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
        }
        return int(QMessageBox::Ok);
    });
    const QString question = "Loop " + QString::number(devices->Loop()->LoopAddress()) + " Device 7";
    // The range covers a fitted and a free address. Only address 7 brings up a question, and
    // refusing it must not stop address 8 from getting the type.
    Sweep(7, 8);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(devices->LoopDevice(6)->Device(), before);
    EXPECT_EQ(devices->LoopDevice(7)->Device(), type);
    // Asked again, address 7 takes it.
    asked.clear();
    Sweep(7, 7);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(devices->LoopDevice(6)->Device(), type);
}

// A click clears the selection on the press and selects and places on the release: what
// the user did once is one undo step, and one Undo gives back the selection and the device.
TEST_F(DeviceGrid, AClickIsOneUndoStepWithThePlacementItMakes)
{
    tLoopDevices *devices = Show(demDevices);
    const tDevice *before = devices->LoopDevice(6)->Device();
    ASSERT_NE(before, nullptr);
    // Gives the undo checks below a known selection to return to.
    Sweep(3, 3);
    ASSERT_EQ(devices->Selection().Text(), QStringLiteral("3"));
    // Reads the undo stack's count anew at each call, so a test can compare the number before and
    // after a click.
    const auto steps = [this] { return undo.UndoCountStack().Count(); };

    int made = steps();
    // The click changes the selection twice, cleared on the press and set on the release, yet the
    // count may grow by one only.
    Sweep(5, 5);
    EXPECT_EQ(steps(), made + 1) << "a click without a palette type";
    undo.Undo();
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("3"));

    tDevice *type = PaletteTypeOtherThan(devices, before);
    ASSERT_NE(type, nullptr);
    frame->SelectPaletteDevice(type);
    const ModalExec::TScopedHook yes([](QDialog *) { return int(QDialog::Accepted); });
    // Taken again after the undo and after the palette choice, so that only the click itself is
    // measured.
    made = steps();
    Sweep(7, 7);
    ASSERT_EQ(devices->LoopDevice(6)->Device(), type);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("7"));
    EXPECT_EQ(steps(), made + 1) << "a click that places a type";
    // A single Undo has to bring back both halves of the click: the old device at address 7 and
    // the selection of 3.
    undo.Undo();
    EXPECT_EQ(devices->LoopDevice(6)->Device(), before);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("3"));
    // Redo must likewise restore the placement and the selection together.
    undo.Redo();
    EXPECT_EQ(devices->LoopDevice(6)->Device(), type);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("7"));
}

TEST_F(DeviceGrid, LockedDevicesAreSkippedWithoutAsking)
{
    // The loop at address MaxLoopsPerPanel() + 1 is the System loop, whose first device is locked.
    tLoopDevices *devices = Show(demDevices, MaxLoopsPerPanel() + 1);
    ASSERT_TRUE(devices->LoopDevice(0)->Locked());
    const tDevice *before = devices->LoopDevice(0)->Device();
    std::vector<tDeviceButton> types;
    devices->Loop()->FillDeviceButtons(nullptr, types);
    ASSERT_FALSE(types.empty());
    frame->SelectPaletteDevice(types.back().Device);
    int asked = 0;
    // The hook would accept a replacement, so a question that did appear would be counted and also
    // answered with yes.
    ModalExec::TScopedHook hook([&](QDialog *) {
        ++asked;
        return int(QDialog::Accepted);
    });
    Sweep(1, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(devices->LoopDevice(0)->Device(), before);
}

// Node 1's System-loop device at address 4 given the isolation group "Smoke detectors" on
// its page: the site saved and opened again holds the group, by number and by reference, as
// the site it was saved from.
TEST_F(DeviceGrid, AGroupChosenForASystemLoopDeviceStaysWhenTheSiteIsReadBack)
{
    tLoopDevices *devices = Show(demDeviceEntries, MaxLoopsPerPanel() + 1);
    ASSERT_TRUE(devices->LoopDevice(3)->Locked());
    // In this mode the grid's cells follow the visible devices. The check makes sure that cell 4
    // really is the device at address 4 before it is clicked.
    ASSERT_EQ(devices->GetVisibleLoopDeviceIndex(3), 3);
    Sweep(4, 4);
    // The tab and row of the device's isolation group.
    int field = -1;
    // Each tab edits a different sub-device, so a tab must be made current before its fields can
    // be looked at. Both loops end as soon as a field is found, which leaves the right tab open
    // for the click further down.
    for (int tab = 0; tab < frame->SubDeviceEditor()->count() && field < 0; ++tab) {
        frame->SubDeviceEditor()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // value(0) gives null instead of failing when a tab has nothing to edit, and the inner
        // loop then does not run.
        const tLoopSubDevice *item = frame->EditedSubDevices().value(0);
        for (int i = 0; item && i < item->FieldCount() && field < 0; ++i)
            if (item->GetField(i)->EditorStyle() == es_Isolation_Group)
                field = i;
    }
    ASSERT_GE(field, 0) << "the System loop's device at address 4 has an isolation group";
    tLoopSubDevice *item = frame->EditedSubDevices().first();
    // The position is what finds the same sub-device in the reopened site, where the pointer is of
    // no use.
    const int position = item->Position();
    tBrelmGlobalObject *smoke = site->CauseAndEffects()->InputGroups()->GetGlobalObject(0);
    ASSERT_EQ(smoke->Name(), QStringLiteral("Smoke detectors"));
    // The group must not be set already, or choosing it would prove nothing.
    ASSERT_NE(item->GetField(field)->InputGroup1(), smoke);

    // The callback selects the group's row in the dialog, then the named button is pressed. The
    // hook has to be in place before the click, because the click opens the dialog.
    const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnOK", [&](QDialog *pDialog) {
        auto *dialog = qobject_cast<TFormSelectGlobalObject *>(pDialog);
        ASSERT_NE(dialog, nullptr);
        dialog->ListBoxIG()->setCurrentRow(dialog->FindObjectIndex(smoke));
    }));
    auto *row = qobject_cast<QToolButton *>(frame->FieldEditor(field));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(item->GetField(field)->InputGroup1(), smoke);
    // The field holds the group twice, as a reference and as the text of its number, and both must
    // follow the choice.
    ASSERT_EQ(item->GetField(field)->Value(), QString::number(smoke->IDValue()));

    const QString file = folder.filePath(QStringLiteral("Saved.brelm"));
    ASSERT_TRUE(site->SaveAs(file, false));
    // Declared before the reopened site so that it is destroyed after it, as the site is made with
    // a pointer to it.
    tUndoRedo reopenedUndo;
    tKovPtr<tBrelmFile> reopened = NewBrelmFile(&reopenedUndo);
    reopenedUndo.Attach(reopened.get());
    ASSERT_TRUE(reopened->Load(file));
    EXPECT_EQ(ErrorTexts(reopened->ErrorList()), QStringList());
    // The same way down as in the first site: node 1, the System loop, device index 3 and the
    // remembered position.
    const tLoopSubDevice *read =
        reopened->NodeList()->NodeWithID(1)->LoopList()->LoopAtAddress(MaxLoopsPerPanel() + 1)->LoopDevices()->LoopDevice(3)->GetSubDevice(position);
    ASSERT_NE(read, nullptr);
    const auto *group = dynamic_cast<const tBrelmGlobalObject *>(read->GetField(field)->InputGroup1());
    ASSERT_NE(group, nullptr);
    // Compared by name and number, not by pointer, since the reopened site has group objects of
    // its own.
    EXPECT_EQ(group->Name(), smoke->Name());
    EXPECT_EQ(read->GetField(field)->Value(), QString::number(smoke->IDValue()));
    // Beyond the one field, the two sites must write the same lines; an empty text means that no
    // difference was found.
    EXPECT_EQ(TestSupport::FirstDifference(site->WriteToLines(), reopened->WriteToLines()), "");
}

// Alt as specified, Shift where the window manager keeps Alt-drag.
class DeviceDrag : public DeviceGrid, public ::testing::WithParamInterface<Qt::KeyboardModifier> {};

TEST_P(DeviceDrag, MovesTheDeviceAndLeavesTheAddressesLocations)
{
    tLoopDevices *devices = Show(demDevices);
    tLoopDevice *first = devices->LoopDevice(0);
    // Name, type and location are kept beforehand, because the devices at both addresses change
    // with the drag.
    const QString name = first->Name();
    const tDevice *type = first->Device();
    const QString location6 = devices->GetLoopDevice(5)->Location();
    const tDevice *type6 = devices->LoopDevice(5)->Device();

    Sweep(1, 1, GetParam()); // dropped where it came from
    EXPECT_EQ(devices->LoopDevice(0)->Device(), type);

    // The drag exchanges the two addresses: address 6 takes the type and name of address 1, and
    // address 1 gets what address 6 had. The location stays with the address, so address 6 keeps
    // its own.
    Sweep(1, 6, GetParam());
    EXPECT_EQ(devices->LoopDevice(5)->Device(), type);
    EXPECT_EQ(devices->LoopDevice(5)->Name(), name);
    EXPECT_EQ(devices->LoopDevice(5)->Location(), location6);
    EXPECT_EQ(devices->LoopDevice(0)->Device(), type6);
    // The selection follows the device to the address it was dropped on.
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("6"));
}

INSTANTIATE_TEST_SUITE_P(Keys, DeviceDrag, ::testing::Values(Qt::AltModifier, Qt::ShiftModifier));

// How a cell looks on the screen: whether its picture area is blank and whether its band
// below shows any text.
struct CellLook {
    // Starts true and is cleared by the first pixel that is not white, while text starts false and
    // is set by such a pixel.
    bool blankPicture = true;
    bool text = false;
};

TEST_F(DeviceGrid, FreeAddressesShowNoPictureAndKeepTheirNumber)
{
    tLoopDevices *devices = Show(demDevices);
    // With devices fitted at 1, 2 and 4, highest becomes 4, freeBelow 3 and freeAbove 5. A missing
    // device object counts as free, just like one that is not fitted.
    int highest = 0;
    int freeBelow = 0;
    for (int n = 1; n <= devices->CellCount(); ++n)
        if (const tLoopDevice *device = devices->LoopDevice(n - 1); device && device->IOType() != sdt_Not_Fitted)
            highest = n;
    for (int n = 1; n < highest && !freeBelow; ++n)
        if (const tLoopDevice *device = devices->LoopDevice(n - 1); !device || device->IOType() == sdt_Not_Fitted)
            freeBelow = n;
    ASSERT_GT(freeBelow, 0) << "the fixture's loop has a free address between fitted ones";
    // Leaves at least one cell after the last fitted device, so that freeAbove is a real cell.
    ASSERT_LT(highest, devices->CellCount());
    const int freeAbove = highest + 1;

    const QImage shot = frame->DeviceGrid()->viewport()->grab().toImage();
    const int pictureHeight = images->Height();
    auto look = [&](int pCell) {
        CellLook result;
        const QRect cell = frame->DeviceGrid()->CellRectOf(pCell);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // Cell rectangles are in widget coordinates, but the grabbed image may have more
                // pixels on a scaled screen. For a 200 wide viewport grabbed at 400 pixels, x = 10
                // reads pixel 10 * 400 / 200 = 20.
                const bool white = shot.pixelColor(x * shot.width() / Cells()->width(),
                                                   y * shot.height() / Cells()->height()) == QColor(Qt::white);
                // The top of a cell, as high as the image list's pictures, is the picture area;
                // the rest is the band with the text.
                if (y < cell.top() + pictureHeight)
                    result.blankPicture = result.blankPicture && white;
                else
                    result.text = result.text || !white;
            }
        return result;
    };
    for (int n : {freeBelow, freeAbove}) {
        EXPECT_TRUE(look(n).blankPicture) << "free address " << n << " is drawn with a device picture";
        EXPECT_TRUE(look(n).text) << "free address " << n << " shows no number";
    }
    // The counterpart on a fitted device shows that look() does notice a picture when one is
    // drawn.
    EXPECT_FALSE(look(highest).blankPicture) << "a fitted device shows its picture";
    EXPECT_TRUE(look(highest).text);
}

TEST_F(DeviceGrid, ThePanelNamesTheDeviceTypeAsThePaletteDoes)
{
    tLoopDevices *devices = Show(demDeviceEntries);
    ASSERT_GE(devices->VisibleDeviceCount(), 1);
    for (int n = 1; n <= std::min(3, devices->VisibleDeviceCount()); ++n) {
        Sweep(n, n);
        const tDevice *type = devices->GetVisibleLoopDevice(n - 1)->Device();
        ASSERT_NE(type, nullptr);
        // The palette's button of that type, as the user sees it beside the grid.
        std::vector<tDeviceButton> types;
        // The palette's button ids are the indexes of this list, so the entry whose type matches
        // leads to the caption. button() gives null for an id without a button, which is skipped.
        devices->Loop()->FillDeviceButtons(nullptr, types);
        QString caption;
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].Device == type && frame->Palette()->button(int(i)))
                caption = frame->Palette()->button(int(i))->text();
        ASSERT_FALSE(caption.isEmpty()) << n;
        EXPECT_EQ(frame->SubDeviceTypeEditor()->text(), caption) << n;
    }
}

TEST_F(DeviceGrid, InSubDeviceModeAltSelects)
{
    tLoopDevices *devices = Show(demSubDeviceEntries, 1, 3);
    ASSERT_GE(devices->CellCount(), 2);
    // The same key that drags in device mode must select here, and a DragStart of -1 shows that no
    // drag was begun.
    Sweep(1, 2, Qt::AltModifier);
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("1-2"));
    EXPECT_EQ(frame->DeviceGrid()->DragStart(), -1);
}

TEST_F(DeviceGrid, AFieldOfSeveralDevicesIsEditedAsOneUndoStep)
{
    tLoopDevices *devices = Show(demDeviceEntries);
    // The fitted devices of the same type.
    int a = -1;
    int b = -1;
    // Finds the first pair of equal types with a before b. For types X, Y, X it stops at i = 2, j
    // = 0, and cells 1 and 3 are then selected.
    for (int i = 0; i < devices->VisibleDeviceCount() && b < 0; ++i)
        for (int j = 0; j < i && b < 0; ++j)
            if (devices->GetVisibleLoopDevice(i)->Device() == devices->GetVisibleLoopDevice(j)->Device()) {
                a = j;
                b = i;
            }
    ASSERT_GE(b, 0) << "the fixture's loop has two devices of one type";
    Sweep(a + 1, a + 1);
    Sweep(b + 1, b + 1, Qt::ControlModifier);
    ASSERT_EQ(devices->SelectedDevices().size(), 2);
    ASSERT_EQ(frame->EditedSubDevices().size(), 2);

    // The first field with an editor of its value: a list steps to its next entry.
    int field = -1;
    QWidget *editor = nullptr;
    // Takes the first field edited by a line edit, a spin box or a combo box. Fields with another
    // kind of editor, such as the tool buttons that open a dialog, are passed over.
    for (int i = 0; i < frame->EditedSubDevices().first()->FieldCount() && !editor; ++i)
        if (QWidget *w = frame->FieldEditor(i);
            qobject_cast<QLineEdit *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QComboBox *>(w)) {
            field = i;
            editor = w;
        }
    ASSERT_NE(editor, nullptr);
    // A copy of the list, so that the checks after the edit and the undo look at the same two
    // sub-devices.
    const QList<tLoopSubDevice *> edited = frame->EditedSubDevices();
    const QString old0 = edited[0]->GetField(field)->Value();
    const QString old1 = edited[1]->GetField(field)->Value();
    QString value = QStringLiteral("1");
    editor->setFocus();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        ASSERT_GE(combo->count(), 2);
        // On the last entry there is nothing further down, so the step goes up: with 2 entries and
        // index 1, 1 + 1 < 2 is false.
        QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        value = combo->currentText();
    } else {
        QWidget *input = editor;
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            input = spin->findChild<QLineEdit *>();
        // Selecting all first makes the typed text replace the old value instead of adding to it,
        // and Return commits it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, value);
        QTest::keyClick(input, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    // If the new value equalled the old one, neither the edit nor the undo would show anything.
    ASSERT_NE(value, old0);
    EXPECT_EQ(edited[0]->GetField(field)->Value(), value);
    EXPECT_EQ(edited[1]->GetField(field)->Value(), value);

    // One Undo must give each device its own old value, even where the two differed.
    undo.Undo();
    EXPECT_EQ(edited[0]->GetField(field)->Value(), old0);
    EXPECT_EQ(edited[1]->GetField(field)->Value(), old1);
    // The panel shows the values again.
    QCoreApplication::processEvents();
    // Asked for anew, not taken from the earlier pointer, because the check is on the editor the
    // panel shows now.
    QWidget *shown = frame->FieldEditor(field);
    ASSERT_NE(shown, nullptr);
    const QString text = qobject_cast<QComboBox *>(shown)  ? qobject_cast<QComboBox *>(shown)->currentText()
                         : qobject_cast<QSpinBox *>(shown) ? qobject_cast<QSpinBox *>(shown)->text()
                                                           : qobject_cast<QLineEdit *>(shown)->text();
    EXPECT_EQ(text, old0);
}

TEST_F(DeviceGrid, TheNameEditorRefusesWhatTheNamesRecordCannotCarry)
{
    tLoopDevices *devices = Show(demDeviceEntries);
    Sweep(1, 2);
    QLineEdit *name = frame->SubDeviceNameEditor();
    name->setFocus();
    name->selectAll();
    // The quote and the comma are dropped while the space stays, so both devices end up named Hall
    // East.
    QTest::keyClicks(name, QStringLiteral("\"Hall, East"));
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    for (const tLoopSubDevice *item : frame->EditedSubDevices())
        EXPECT_EQ(item->Name(), QStringLiteral("Hall East"));
    EXPECT_EQ(devices->Selection().Text(), QStringLiteral("1-2"));
}

TEST_F(DeviceGrid, AnErrorEntryShowsItsSubDevice)
{
    // Node 3's loop 1: device 4 has named sub-devices.
    tLoopDevices *devices = Show(demDeviceEntries, 1, 3);
    tLoopDevice *device = devices->LoopDevice(3);
    ASSERT_NE(device, nullptr);
    tLoopSubDevice *sub = device->GetSubDevice(1);
    ASSERT_NE(sub, nullptr);
    frame->SetErrorObject(device, sub);
    // The selection counts visible devices from 1, so the expected text is the visible index plus
    // one.
    EXPECT_EQ(devices->Selection().Text(), QString::number(devices->GetVisibleIndex(device) + 1));
    // The tab's index is the sub-device's index within its device, here 1.
    EXPECT_EQ(frame->SubDeviceEditor()->currentIndex(), 1);
    EXPECT_EQ(frame->EditedSubDevices(), QList<tLoopSubDevice *>{sub});
    EXPECT_EQ(frame->SubDeviceNameEditor()->text(), sub->Name());
}

TEST_F(DeviceGrid, DrawingMakesNothingAndLeavesTheDocumentAsItWas)
{
    for (tDeviceEditMode mode : {demNotDefined, demDevices, demDeviceEntries, demSubDeviceEntries}) {
        tLoopDevices *devices = Show(mode);
        Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(1); // nothing but a look-up
        site->SetIsDirty(false);
        undo.Clear();
        // A drawing routine that creates a device while looking one up would raise this count.
        const int count = devices->DeviceCount();
        devices->SetSelection(tRVXList(tRVXRange(1, 3)));
        // Setting the selection may itself mark the site as changed and record a step. Both are
        // cleared again so that only the drawing is measured.
        site->SetIsDirty(false);
        undo.Clear();
        frame->RefreshEditors();
        frame->grab();
        frame->DeviceGrid()->viewport()->grab();
        EXPECT_EQ(devices->DeviceCount(), count) << int(mode);
        EXPECT_FALSE(site->IsDirty()) << int(mode);
        EXPECT_FALSE(undo.CanUndo()) << int(mode);
    }
}

// Node 1's A-Bus unit at address 1 of loop 10 (its first input is in "Plant") and a second
// unit of the same type beside it, both selected, on the tab of their first input.
class TwoUnits : public DeviceGrid {
protected:
    void SetUp() override
    {
        DeviceGrid::SetUp();
        devices = Nodes()->NodeWithID(1)->LoopList()->LoopAtAddress(10)->LoopDevices();
        // Gives address 2 the type of address 1. This comes before Show, so the page already finds
        // both units.
        devices->GetLoopDevice(1)->SetDevice(devices->LoopDevice(0)->Device());
        Show(demDeviceEntries, 10);
        Sweep(1, 2);
        frame->SubDeviceEditor()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on two
        // edited items and a valid field.
        ASSERT_EQ(frame->EditedSubDevices().size(), 2);
        for (int i = 0; i < frame->EditedSubDevices().first()->FieldCount() && field < 0; ++i)
            if (frame->EditedSubDevices().first()->GetField(i)->EditorStyle() == es_Zone)
                field = i;
        ASSERT_GE(field, 0);
        // From here on CanUndo() tells whether the test itself has made a step.
        undo.Clear();
    }
    // Empty for null as well as for an object of another class, since the cast gives null in both
    // cases.
    static QString NameOf(const tKovBaseProperty *pObject)
    {
        const auto *object = dynamic_cast<const tBrelmGlobalObject *>(pObject);
        return object ? object->Name() : QString();
    }
    // Looks up the edited items at each call, so it follows the page's current selection. pItem
    // must be below the number of edited items.
    tLoopSubDeviceField *Field(int pItem) const { return frame->EditedSubDevices()[pItem]->GetField(field); }
    QToolButton *Row() const { return qobject_cast<QToolButton *>(frame->FieldEditor(field)); }

    tLoopDevices *devices = nullptr;
    int field = -1;
};

struct ZoneAnswer {
    const char *name;
    const char *press;
    bool pickAnother; // choose an entry other than the current zone before pressing
};

// GoogleTest calls this to print the parameter, so a failure shows the case's name instead of raw
// bytes.
void PrintTo(const ZoneAnswer &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class DeviceZoneAnswer : public TwoUnits, public ::testing::WithParamInterface<ZoneAnswer> {};

TEST_P(DeviceZoneAnswer, SetsTheChosenZoneOnEveryItemAsOneUndoStep)
{
    const ZoneAnswer &c = GetParam();
    tKovBaseProperty *plant = site->ZoneList()->GetZone(2);
    ASSERT_EQ(Field(0)->Zone(), plant);
    const QString oldValue0 = Field(0)->Value();
    const QString oldValue1 = Field(1)->Value();
    tKovBaseProperty *const oldZone1 = Field(1)->Zone();
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->text(), NameOf(plant));
    EXPECT_FALSE(Row()->text().isEmpty());
    // Italics mark a row whose items hold different values; the text is that of the first item.
    EXPECT_TRUE(Row()->font().italic()) << "the two units' zones differ";

    tKovBaseProperty *chosen = nullptr;
    // Stays -2 if no dialog opens and becomes -1 if its current row is not the first item's zone,
    // so a value of 0 or more means that it opened on that zone.
    int shownRow = -2;
    QString title;
    const ModalExec::TScopedHook hook(DialogAnswers::Press(c.press, [&](QDialog *pDialog) {
        auto *dialog = qobject_cast<TFormSelectGlobalObject *>(pDialog);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownRow = dialog->ListBoxIG()->currentRow();
        if (shownRow >= 0 && dialog->EntryObject(shownRow) != plant)
            shownRow = -1;
        // Picks the first entry that is not the current zone, and stops there because chosen is
        // then set.
        for (int i = 0; c.pickAnother && i < dialog->ListBoxIG()->count() && !chosen; ++i)
            if (dialog->EntryObject(i) != plant) {
                dialog->ListBoxIG()->setCurrentRow(i);
                chosen = dynamic_cast<tKovBaseProperty *>(dialog->EntryObject(i));
            }
    }));
    QTest::mouseClick(Row(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(title, TranslateText(QStringLiteral("Select Zone")));
    EXPECT_GE(shownRow, 0) << "the dialog starts on the first item's zone";

    // Cancel must leave both zones as they were and must not record even an empty undo step.
    if (QLatin1String(c.press) == QLatin1String("BitBtnCancel")) {
        EXPECT_EQ(Field(0)->Zone(), plant);
        EXPECT_EQ(Field(1)->Zone(), oldZone1);
        EXPECT_FALSE(undo.CanUndo());
        return;
    }
    // Only the case that picks an entry has a chosen zone; for None it stays null, and the
    // expected number is then 0.
    ASSERT_EQ(chosen != nullptr, c.pickAnother);
    const auto *object = dynamic_cast<const tBrelmGlobalObject *>(chosen);
    const QString value = QString::number(object ? object->IDValue() : 0);
    for (int item : {0, 1}) {
        EXPECT_EQ(Field(item)->Zone(), chosen) << item;
        EXPECT_EQ(Field(item)->Value(), value) << item;
    }
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->text(), chosen ? NameOf(chosen) : TranslatePlaceholder(QStringLiteral("None")));
    EXPECT_FALSE(Row()->text().isEmpty());
    // Both items now share one value, so the italics are gone.
    EXPECT_FALSE(Row()->font().italic());

    undo.Undo();
    EXPECT_EQ(Field(0)->Zone(), plant);
    EXPECT_EQ(Field(1)->Zone(), oldZone1);
    EXPECT_EQ(Field(0)->Value(), oldValue0);
    EXPECT_EQ(Field(1)->Value(), oldValue1);
    // The stack was empty when the test began, so having nothing left after one Undo proves that
    // both items were set in a single step.
    EXPECT_FALSE(undo.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Answers, DeviceZoneAnswer,
                         ::testing::Values(ZoneAnswer{"AnotherZone", "BitBtnOK", true},
                                           ZoneAnswer{"None", "BitBtnNone", false},
                                           ZoneAnswer{"Cancel", "BitBtnCancel", false}),
                         [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(TwoUnits, EveryReferenceRowShowsItsObjectsNameOrNone)
{
    // The first unit alone: its rows show its own objects.
    Sweep(1, 1);
    frame->SubDeviceEditor()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const tLoopSubDevice *item = frame->EditedSubDevices().value(0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Zone(), nullptr) << "the fixture's first input is in a zone";
    int rows = 0;
    for (int i = 0; i < item->FieldCount(); ++i) {
        const tLoopSubDeviceField *field = item->GetField(i);
        const tFieldEditorStyle style = field->EditorStyle();
        // Only these four styles refer to an object by number and are shown as a row with its
        // name.
        if (style != es_Zone && style != es_IO_Group && style != es_Isolation_Group && style != es_Fault_Group)
            continue;
        auto *row = qobject_cast<QToolButton *>(frame->FieldEditor(i));
        ASSERT_NE(row, nullptr) << i;
        // Where the object is kept depends on the style: a zone in the field, an input group in
        // the sub-device, and isolation and fault groups both in the field's InputGroup1.
        const tKovBaseProperty *object = style == es_Zone       ? field->Zone()
                                         : style == es_IO_Group ? item->InputGroup()
                                                                : field->InputGroup1();
        // A number that names no object (the unit's input group 22, which the site lacks) is
        // sent all the same: the row says it is unknown, not none.
        const QString nothing = TranslatePlaceholder(field->NumberValue() != 0 ? QStringLiteral("Unknown")
                                                                              : QStringLiteral("None"));
        EXPECT_EQ(row->text(), object ? NameOf(object) : nothing) << i;
        EXPECT_FALSE(row->text().isEmpty()) << i;
        // The button must be wider than its text, or the name would be cut off.
        EXPECT_GT(row->width(), row->fontMetrics().horizontalAdvance(row->text())) << i;
        ++rows;
    }
    EXPECT_GE(rows, 2) << "a zone row and an input group row";
}

TEST_F(TwoUnits, ThePictureIsTheItemsCommonOneElseTheVariousPicture)
{
    bool special = false;
    // The two units have the type's image.
    EXPECT_EQ(frame->SubDeviceIconIndex(&special), Field(0)->OwnerAsSubdevice()->DeviceImage());
    EXPECT_FALSE(special);
    // A picture of its own on one of them.
    const QString file = folder.filePath(QStringLiteral("Own.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    tLoopSubDevice *first = frame->EditedSubDevices().first();
    first->CustomImage()->SetValue(file);
    frame->RefreshEditors();
    // With one item on its own picture and the other on the type's, there is no common picture:
    // index 1 with special set stands for various.
    EXPECT_EQ(frame->SubDeviceIconIndex(&special), 1);
    EXPECT_TRUE(special);
    // Only the one with its own picture.
    Sweep(1, 1);
    frame->SubDeviceEditor()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->EditedSubDevices(), QList<tLoopSubDevice *>{first});
    // With a single item left there is nothing to differ from, so its own picture is shown and
    // special is false again.
    EXPECT_EQ(frame->SubDeviceIconIndex(&special), first->CustomImageIndex());
    EXPECT_FALSE(special);
    // Makes the check above meaningful: the item's own picture has another index than the type's.
    EXPECT_NE(first->CustomImageIndex(), first->DeviceImage());
    EXPECT_FALSE(frame->SubDeviceIconEditor()->pixmap().isNull());
}

} // namespace
