// The node pages' controls: handed to the active node, moved to the next active node, and
// the device edit mode's buttons and panels.
#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "common/SiteFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every test starts from the loaded fixture with node 3 active and five controls handed to the
// node list. A test then acts on one side, a control or a node, and reads the other side, so both
// directions of the link are covered.
class NodeEditors : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        nodeName = new QLineEdit(&page);
        address = new TKovSpinEdit(&page);
        segment = new TKovSpinEdit(&page);
        segmentLabel = new QLabel(QStringLiteral("Segment"), &page);
        image = new TKovImage(&page);
        Nodes()->SetNodeNameEditor(nodeName);
        Nodes()->SetAddressEditor(address);
        Nodes()->SetSegmentEditor(segment);
        Nodes()->SetSegmentEditorLabel(segmentLabel);
        Nodes()->SetPanelImageEditor(image);
        // A child widget counts as visible only while its parent is shown, so the panel checks on
        // isVisible need the page on screen. Widgets that a test adds to the page later stay
        // hidden until something shows them.
        page.show();
    }
    // Members of this class, the page and its child controls among them, are destroyed before
    // those of the base class, so the active node has to drop its pointers here.
    void TearDown() override
    {
        // The controls go before the site: the nodes let go of them.
        Nodes()->SetActiveNode(nullptr);
    }

    // Looks a node up by its address, not by its place in the list. Callers use the result
    // unchecked, so the address must be one the fixture holds.
    tBrelmNode *Node(int pAddress) const { return Nodes()->NodeWithID(pAddress); }
    // True only when bold, italic and red are all set; a label with just some of them counts as
    // not warning.
    static bool Warns(const QLabel *pLabel)
    {
        return pLabel->font().bold() && pLabel->font().italic() &&
               pLabel->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    QWidget page;
    QLineEdit *nodeName = nullptr;
    TKovSpinEdit *address = nullptr;
    TKovSpinEdit *segment = nullptr;
    QLabel *segmentLabel = nullptr;
    TKovImage *image = nullptr;
};

TEST_F(NodeEditors, TheActiveNodeShowsItselfInTheControls)
{
    EXPECT_EQ(nodeName->text(), QStringLiteral("East Wing"));
    EXPECT_EQ(address->Value(), 3);
    EXPECT_EQ(segment->Value(), 1);
    // The controls are held in different places: the name edit by the node, the spin edits by its
    // network file, and the label is found by its editor id.
    EXPECT_EQ(Node(3)->NameEditorMain(), nodeName);
    EXPECT_EQ(Node(3)->NetworkFile()->AddressEditor(), address);
    EXPECT_EQ(Node(3)->Editor(ne_SegmentEditorLabel), segmentLabel);
}

TEST_F(NodeEditors, TheControlsMoveToTheNextActiveNode)
{
    // Node 3 has to let go before node 7 fills the controls, or writing "Plant Room" into the name
    // edit would rename node 3 as well.
    Nodes()->SetActiveNode(Node(7));
    EXPECT_EQ(nodeName->text(), QStringLiteral("Plant Room"));
    EXPECT_EQ(segment->Value(), 2);
    EXPECT_EQ(Node(3)->NameEditorMain(), nullptr);
    EXPECT_EQ(Node(3)->NetworkFile()->SegmentEditor(), nullptr);
    EXPECT_EQ(Node(7)->NetworkFile()->SegmentEditor(), segment);

    // Typing now changes the new active node only.
    nodeName->selectAll();
    // The text was selected first, so the first key replaces "Plant Room" instead of adding to it.
    QTest::keyClicks(nodeName, QStringLiteral("Boiler House"));
    EXPECT_EQ(Node(7)->Name()->Value(), QStringLiteral("Boiler House"));
    EXPECT_EQ(Node(3)->Name()->Value(), QStringLiteral("East Wing"));
    segment->SetValue(4);
    EXPECT_EQ(Node(7)->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 4);
    EXPECT_EQ(Node(3)->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 1);
}

TEST_F(NodeEditors, AnActiveNodeThatLeavesTheListLetsGoOfTheControls)
{
    // The pointer is taken before the type changes, so the later checks on this node do not depend
    // on finding it by address.
    tBrelmNode *leaving = Node(3);
    leaving->SetNodalType(Cfg()->NodalInfo()->NodalType(Cfg()->NodalInfo()->EmptySpaceMap()));
    tBrelmNode *active = Nodes()->ActiveNode();
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active, leaving);
    EXPECT_EQ(nodeName->text(), active->Name()->Value());
    // 5 differs from the leaving node's segment 1, so a write that still reached that node would
    // show.
    segment->SetValue(5);
    EXPECT_EQ(active->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 5);
    EXPECT_EQ(leaving->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 1);
    EXPECT_EQ(leaving->NetworkFile()->SegmentEditor(), nullptr);
    nodeName->setText(QStringLiteral("Renamed"));
    EXPECT_EQ(leaving->Name()->Value(), QStringLiteral("East Wing"));
}

TEST_F(NodeEditors, TheNameEditsFollowTheNameAndKeepTheirOwnHandler)
{
    int ownCalls = 0;
    QLineEdit networkName(&page);
    TControlEvents::Of(&networkName)->SetOnChange([&](TObject *) { ++ownCalls; });
    Node(3)->SetNameEditorNetwork(&networkName);
    EXPECT_EQ(networkName.text(), QStringLiteral("East Wing"));
    // Handing over the edit fills in its text, which may already have called the handler, so
    // counting starts again here.
    ownCalls = 0;

    QString reported;
    Nodes()->SetOnNodeNameChange([&](TObject *pSender) {
        reported = dynamic_cast<tBrelmNode *>(pSender)->Name()->Value();
    });
    networkName.setText(QStringLiteral("East Wing 2"));
    EXPECT_EQ(Node(3)->Name()->Value(), QStringLiteral("East Wing 2"));
    EXPECT_EQ(nodeName->text(), QStringLiteral("East Wing 2")) << "the other edit follows";
    EXPECT_EQ(reported, QStringLiteral("East Wing 2"));
    // More than one call is accepted while the node is attached; after the release below, one
    // change must give exactly one call.
    EXPECT_GE(ownCalls, 1);

    // The edit is local to this test, so the node must give it up before it goes out of scope.
    Node(3)->SetNameEditorNetwork(nullptr);
    ownCalls = 0;
    networkName.setText(QStringLiteral("Other"));
    EXPECT_EQ(Node(3)->Name()->Value(), QStringLiteral("East Wing 2"));
    EXPECT_EQ(ownCalls, 1) << "the edit has its own handler back";
    // The handler refers to a local string, and the node list is still used in TearDown, so the
    // handler is removed first.
    Nodes()->SetOnNodeNameChange({});
}

TEST_F(NodeEditors, ANameEditRefusesDoubleQuotes)
{
    nodeName->setFocus();
    // Moves the cursor to the end with nothing selected, so typing appends: of the three keys only
    // B is taken, giving "East WingB".
    nodeName->end(false);
    QTest::keyClicks(nodeName, QStringLiteral("\"B\""));
    EXPECT_EQ(Node(3)->Name()->Value(), QStringLiteral("East WingB"));
    EXPECT_EQ(nodeName->maxLength(), Cfg()->MaxNodeNameLen());

    // A name that came another way is found by the check.
    Node(3)->Name()->SetValue(QStringLiteral("The \"Annexe\""));
    int errors = 0, warnings = 0, hints = 0;
    site->CheckErrors(errors, warnings, hints, nullptr);
    EXPECT_EQ(errors, 1);
    // One entry in all means the rest of the fixture passes the check, so entry 0 can only be the
    // quoted name.
    ASSERT_EQ(site->ErrorList()->Count(), 1);
    EXPECT_EQ(site->ErrorList()->GetError(0)->ErrorObject(), Node(3));
}

TEST_F(NodeEditors, ReplacingAControlMovesTheActiveNodeToTheNewOne)
{
    TKovSpinEdit other(&page);
    Nodes()->SetAddressEditor(&other);
    EXPECT_EQ(other.Value(), 3);
    EXPECT_EQ(Node(3)->NetworkFile()->AddressEditor(), &other);
    address->SetValue(9);
    EXPECT_EQ(Node(3)->ID(), 3) << "the former control is let go";
    // The replacement is a local, so the first control is put back before the node is left
    // pointing at a destroyed one.
    Nodes()->SetAddressEditor(address);
}

TEST_F(NodeEditors, TheSegmentLabelWarnsOfSegmentZeroInANetwork)
{
    EXPECT_FALSE(Warns(segmentLabel));
    segment->SetValue(0);
    EXPECT_TRUE(Warns(segmentLabel));
    segment->SetValue(1);
    EXPECT_FALSE(Warns(segmentLabel));

    // In a site of one node segment 0 is fine.
    site->SetFileName(QString());
    site->Clear();
    // Clearing replaces the nodes, so the remaining one is made active by its place in the list
    // for the segment control to act on it.
    Nodes()->SetActiveNode(Nodes()->GetNode(0));
    segment->SetValue(0);
    // Shows that the 0 did reach the node, so the plain label below is not just the result of a
    // lost edit.
    EXPECT_EQ(Nodes()->GetNode(0)->NetworkFile()->PanelAddress()->Segment()->ValueAsInt(), 0);
    EXPECT_FALSE(Warns(segmentLabel));
}

TEST_F(NodeEditors, TheNodeImageIsTheTypesImage)
{
    Node(3)->SetNodalType(Type(1, 1));
    // The palette images are numbered when the main window gives the icons to the catalogue.
    EXPECT_EQ(image->ImageIndex(), Type(1, 1)->ImageIndex());
    Type(1, 0)->SetImageIndex(4);
    Node(3)->SetNodalType(Type(1, 0));
    EXPECT_EQ(image->ImageIndex(), 4);
    // The index belongs to the type, not to the node, so it is put back. The checks above are
    // EXPECTs, which let the test run on to this line even when they fail.
    Type(1, 0)->SetImageIndex(-1);
}

TEST_F(NodeEditors, DeviceEditModeButtonsAndPanels)
{
    QPushButton edit(&page), palette(&page);
    QWidget paletteView(&page), properties(&page);
    int ownClicks = 0;
    // Connected before the node list gets the button, so the click counts show that the button's
    // own handler keeps running beside the mode change.
    QObject::connect(&edit, &QPushButton::clicked, [&] { ++ownClicks; });
    Nodes()->SetSpeedButtonEditDevices(&edit);
    Nodes()->SetSpeedButtonShowComponentPalette(&palette);
    Nodes()->SetPanelComponentPalette(&paletteView);
    Nodes()->SetPanelDeviceProperties(&properties);

    struct State {
        const char *editText;
        bool editEnabled;
        const char *paletteText;
        bool paletteEnabled;
        bool paletteShown;
        bool propertiesShown;
    };
    auto expect = [&](const State &s) {
        EXPECT_EQ(edit.text(), QString::fromLatin1(s.editText));
        EXPECT_EQ(edit.isEnabled(), s.editEnabled);
        EXPECT_EQ(palette.text(), QString::fromLatin1(s.paletteText));
        EXPECT_EQ(palette.isEnabled(), s.paletteEnabled);
        EXPECT_EQ(paletteView.isVisible(), s.paletteShown);
        EXPECT_EQ(properties.isVisible(), s.propertiesShown);
    };
    // The buttons step from the current mode, so the walk needs a known start: edit goes two
    // levels down, palette comes back up one level per click.
    site->SetDeviceEditMode(demDevices);
    expect({"Edit Devices", true, "Device Palette", false, true, false});
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(site->DeviceEditMode(), demDeviceEntries);
    EXPECT_EQ(ownClicks, 1);
    expect({"Edit Sub-Devices", true, "Device Palette", true, false, true});
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(site->DeviceEditMode(), demSubDeviceEntries);
    EXPECT_EQ(ownClicks, 2);
    // At the deepest level edit has nowhere further to go and is disabled, while the palette
    // button changes its text and leads back to the device entries.
    expect({"Edit Sub-Devices", false, "Edit Devices", true, false, true});
    QTest::mouseClick(&palette, Qt::LeftButton);
    EXPECT_EQ(site->DeviceEditMode(), demDeviceEntries);
    QTest::mouseClick(&palette, Qt::LeftButton);
    EXPECT_EQ(site->DeviceEditMode(), demDevices);

    // These widgets are locals too, so each is released before the test ends.
    Nodes()->SetSpeedButtonEditDevices(nullptr);
    Nodes()->SetSpeedButtonShowComponentPalette(nullptr);
    Nodes()->SetPanelComponentPalette(nullptr);
    Nodes()->SetPanelDeviceProperties(nullptr);
    // The mode is back at demDevices, where edit is enabled; a disabled button would ignore the
    // click. The own handler therefore counts 3, two from the walk and this one, while the mode
    // stays.
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(site->DeviceEditMode(), demDevices) << "a released button moves nothing";
    EXPECT_EQ(ownClicks, 3);
}

} // namespace
