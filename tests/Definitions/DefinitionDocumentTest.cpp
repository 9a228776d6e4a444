// The definition document: its defaults, reading and saving beside the program, the
// translation service, the transfer time-outs and the icon palette.
#include "DefinitionsFixture.h"
#include "Platform/ImageList.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QImage>

namespace {

// Checks a configuration document by writing small files into a program folder, loading them with
// LoadAtStartUp, and then looking at values, errors, the dirty flag and what SaveIfChanged leaves
// on disk. The flag passed to LoadAtStartUp chooses between full and condensed translation, which
// decides whether unknown texts are collected. Other tests build protocols, devices and node types
// in memory to check shared icons and field positions. Each test takes its documents from the
// fixture's folder.
class DefinitionDocument : public ::testing::Test {
protected:
    tProgramFolder folder;
};

TEST_F(DefinitionDocument, WithoutFileTheDefaultsHoldAndAreNeverWritten)
{
    auto cfg = folder.NewDocument();
    // The full mode is needed for the end of this test: only then does Translate collect an
    // unknown text and make the document dirty. A missing file gives false but is no change.
    EXPECT_FALSE(cfg->LoadAtStartUp(true));
    EXPECT_FALSE(cfg->LoadedFromFile());
    EXPECT_FALSE(cfg->IsDirty());
    EXPECT_EQ(cfg->FileName(), folder.CfgFile());
    EXPECT_EQ(cfg->PropertyName(), QStringLiteral("Cfg"));

    const struct {
        const char *Key;
        int Value;
    } integers[] = {
        {"MaxPanelsInSystem", cfg->MaxPanelsInSystem()}, {"MaxZones", cfg->MaxZones()},
        {"MaxLoopsPerPanel", cfg->MaxLoopsPerPanel()},   {"ModeCount", cfg->ModeCount()},
        {"DefaultVerificationDet", cfg->DefaultVerificationDet()},
        {"MaxVerificationMCP", cfg->MaxVerificationMCP()},
        {"DefaultVerificationFaults", cfg->DefaultVerificationFaults()},
        {"MaxNodeNameLen", cfg->MaxNodeNameLen()},       {"MaxLoopNameLen", cfg->MaxLoopNameLen()},
        {"DefaultAutoDimmingTime", cfg->DefaultAutoDimmingTime()},
        {"MinAutoDimmingTime", cfg->MinAutoDimmingTime()},
        {"MaxDeviceDescriptionLen", cfg->MaxDeviceDescriptionLen()},
        {"TransferTimeout", cfg->TransferTimeout()->ValueAsInt()},
        {"MaxNodesInSystem", cfg->NodalInfo()->MaxNodesInSystem()},
    };
    // Paired with the table above by position, 14 values each. The loop runs over the length of
    // the first array, so a key added there needs its value here, or the loop reads past the end.
    // The stored time-out of 0 stands for a default applied elsewhere.
    const int expected[] = {64, 200, 8, 4, 10, 255, 5, 32, 8, 60, 10, 0, 0, 128};
    for (size_t i = 0; i < std::size(integers); ++i)
        EXPECT_EQ(integers[i].Value, expected[i]) << integers[i].Key;
    EXPECT_EQ(cfg->DefaultAL2Code(), QStringLiteral("5816"));
    EXPECT_EQ(cfg->DefaultAL3Code(), QStringLiteral("7049"));
    EXPECT_TRUE(cfg->NumericAccessCodes());
    EXPECT_TRUE(cfg->DefaultDaylightSaving());
    EXPECT_FALSE(cfg->MaskAccessCodes());
    for (const tKovEnumMapList *list : std::initializer_list<const tKovEnumMapList *>{
             cfg->PanelLanguages(), cfg->LoopProtocols(), cfg->SystemZones(), cfg->InputGroupStates(),
          cfg->TriggerStates(), cfg->ANDGroupStates(), cfg->LogRequests(), cfg->AdvancedTransferRecords(),
          static_cast<const tKovEnumMapList *>(cfg->ActionList())})
        EXPECT_EQ(list->ItemCount(), 0) << list->PropertyName().toStdString();
    EXPECT_EQ(cfg->ProtocolList()->ProtocolCount(), 0);
    EXPECT_EQ(cfg->NodalInfo()->NodalClassList()->NodalClassCount(), 0);
    EXPECT_EQ(cfg->UserTransferObjects()->TransferCount(), 0);
    EXPECT_EQ(cfg->UserImages()->ItemCount(), 0);

    // Collecting texts dirties the document, but defaults never replace the missing file:
    // it would no longer be missed at the next start.
    cfg->Translate(QStringLiteral("A text nobody translated"));
    EXPECT_TRUE(cfg->IsDirty());
    // Dirty, yet not saved, because the document did not come from a file.
    EXPECT_FALSE(cfg->SaveIfChanged());
    EXPECT_FALSE(QFile::exists(folder.CfgFile()));
}

TEST_F(DefinitionDocument, PartialFileKeepsTheOtherDefaults)
{
    // A number, a text and a switch, each different from its default (200, 5816 and off), so the
    // values checked below can only come from the file.
    folder.WriteCfg({"Max Zones = 350", "Default AL2 Code = 1234", "Mask Access Codes = TRUE"});
    auto cfg = folder.NewDocument();
    ASSERT_TRUE(cfg->LoadAtStartUp(false));
    // Keys that are absent are no errors; they are listed in MissingKeys instead.
    EXPECT_EQ(cfg->ErrorList()->Count(), 0);
    EXPECT_FALSE(cfg->IsDirty());
    EXPECT_EQ(cfg->MaxZones(), 350);
    EXPECT_EQ(cfg->DefaultAL2Code(), QStringLiteral("1234"));
    EXPECT_TRUE(cfg->MaskAccessCodes());
    EXPECT_EQ(cfg->DefaultAL3Code(), QStringLiteral("7049"));
    EXPECT_EQ(cfg->MaxPanelsInSystem(), 64);
    EXPECT_EQ(cfg->MaxLoopsPerPanel(), 8);
    EXPECT_TRUE(cfg->NumericAccessCodes());
    // What the file lacks is named: keys by name, a whole missing block once.
    const QStringList &missing = cfg->MissingKeys();
    EXPECT_TRUE(missing.contains(QStringLiteral("Max Panels In System")));
    EXPECT_FALSE(missing.contains(QStringLiteral("Max Zones")));
    EXPECT_FALSE(missing.contains(QStringLiteral("Mask Access Codes")));
    EXPECT_FALSE(cfg->IsDirty());
}

TEST_F(DefinitionDocument, SavesAChangeOnlyAfterAReadWithoutFailure)
{
    folder.WriteCfg({"Transfer Timeout = 1500"});
    auto cfg = folder.NewDocument();
    ASSERT_TRUE(cfg->LoadAtStartUp(false));
    EXPECT_FALSE(cfg->SaveIfChanged()) << "nothing changed";
    // The value differs from the 1500 in the file, so the document becomes dirty and the save goes
    // ahead.
    cfg->TransferTimeout()->SetValueAsInt(2500);
    EXPECT_TRUE(cfg->SaveIfChanged());
    EXPECT_FALSE(cfg->IsDirty());
    QStringList lines;
    ASSERT_TRUE(TextFile::ReadLines(folder.CfgFile(), lines));
    // Whole lines are compared, including the two spaces of indentation the writer puts in front.
    EXPECT_TRUE(lines.contains(QStringLiteral("  Transfer Timeout = 2500")))
        << TestSupport::Joined(lines).toStdString();

    // A file that fails to read is kept as it is.
    folder.WriteCfg({"Object Nodal Information", "  Max Nodes of All Types = 12"});
    QByteArray before;
    {
        // The inner block closes the file before the document reads it.
        QFile file(folder.CfgFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }
    auto broken = folder.NewDocument();
    EXPECT_FALSE(broken->LoadAtStartUp(false));
    EXPECT_GT(broken->ErrorList()->Count(), 0);
    // Without this change the save would be refused simply because nothing was changed, and the
    // test would not show that a failed read blocks it.
    broken->TransferTimeout()->SetValueAsInt(3000);
    EXPECT_FALSE(broken->SaveIfChanged());
    QFile file(folder.CfgFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite with the same content in another layout would be
    // noticed.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(DefinitionDocument, CondensedTranslationKeepsOnlyTranslatedTexts)
{
    // One text has a translation and one is present with an empty one.
    folder.WriteCfg({"Translator Translation texts", "  Item( Cancel ) = Abbrechen", "  Item( Pending ) = ",
                     "End Translator"});
    // Condensed loading keeps only "Cancel" and collects nothing, so the count stays at 1. Full
    // loading keeps both, and "Unknown" makes three, once only although it is asked for twice.
    const struct {
        bool Full;
        int Loaded;
        int AfterUnknown;
    } cases[] = {{false, 1, 1}, {true, 2, 3}};
    for (const auto &c : cases) {
        auto cfg = folder.NewDocument();
        ASSERT_TRUE(cfg->LoadAtStartUp(c.Full));
        EXPECT_EQ(cfg->Condensed(), !c.Full);
        EXPECT_EQ(cfg->KovTranslation()->EntryCount(), c.Loaded) << c.Full;
        EXPECT_EQ(cfg->Translate(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
        // An empty translation counts as none, and the source text comes back.
        EXPECT_EQ(cfg->Translate(QStringLiteral("Pending")), QStringLiteral("Pending"));
        EXPECT_EQ(cfg->Translate(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
        EXPECT_EQ(cfg->Translate(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
        EXPECT_EQ(cfg->KovTranslation()->EntryCount(), c.AfterUnknown) << c.Full;
        // Collecting a text is a change, so only the full document is dirty.
        EXPECT_EQ(cfg->IsDirty(), c.Full);
        // Texts that pass through the tree reach the same table.
        EXPECT_EQ(cfg->TransferTimeout()->Translate(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
        // The free function finds the living document without being given it. Each document ends
        // with its round of the loop, which is why the call after the loop returns the text
        // unchanged.
        EXPECT_EQ(PgmCfgTranslate(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    }
    EXPECT_EQ(PgmCfgTranslate(QStringLiteral("Cancel")), QStringLiteral("Cancel")) << "no document any more";
}

TEST_F(DefinitionDocument, CleaningACleanDocumentTellsNobody)
{
    auto cfg = folder.NewDocument();
    cfg->LoadAtStartUp(false);
    int calls = 0;
    // Set after loading, so that only the calls below are counted.
    cfg->SetOnDirtyChange([&calls](tKovBaseProperty *, bool) { ++calls; });
    cfg->SetIsDirty(false);
    EXPECT_EQ(calls, 0);
    cfg->SetIsDirty(true);
    cfg->SetIsDirty(true);
    // The callback runs when the flag changes, not each time it is set: clean to clean gives no
    // call, and setting it dirty twice gives one.
    EXPECT_EQ(calls, 1);
}

TEST_F(DefinitionDocument, TransferTimeOutsBelowTheSpinEditMinimumMeanTheDefault)
{
    auto cfg = folder.NewDocument();
    const struct {
        const char *Stored;
        int Effective;
    } cases[] = {{"0", 1000}, {"9", 1000}, {"-5", 1000}, {"", 1000}, {"abc", 1000}, {"10", 10}, {"2500", 2500}};
    // 9 lies just below the minimum and gives 1000, while 10 is the first value taken as it is.
    // Negative, empty and non-numeric texts also end at 1000. Both time-outs follow the same rule.
    for (const auto &c : cases) {
        cfg->TransferTimeout()->SetValue(QString::fromLatin1(c.Stored));
        cfg->TranferReadTimeout()->SetValue(QString::fromLatin1(c.Stored));
        EXPECT_EQ(cfg->TransferTimeoutMs(), c.Effective) << c.Stored;
        EXPECT_EQ(cfg->TransferReadTimeoutMs(), c.Effective) << c.Stored;
    }
    // A bound spin edit takes the transfer window's limits.
    EXPECT_EQ(cfg->TransferTimeout()->MinVal(), 10);
    EXPECT_EQ(cfg->TransferTimeout()->MaxVal(), 30000);
    EXPECT_EQ(cfg->TranferReadTimeout()->MinVal(), 10);
}

TEST_F(DefinitionDocument, DeviceAndNodeTypesShareTheImageOfOneIconFile)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.FilePath(QStringLiteral("smoke.bmp"))));
    ASSERT_TRUE(picture.save(folder.FilePath(QStringLiteral("panel.bmp"))));
    auto cfg = folder.NewDocument();
    // The protocol list is empty at first; this row is what gives it an entry 0.
    AddRow(cfg->LoopProtocols(), 0, QStringLiteral("Digital"));
    tProtocol *protocol = cfg->ProtocolList()->GetProtocol(0);
    // The second name differs from the first only in case and must share its image; the third file
    // does not exist.
    const QString icons[] = {QStringLiteral("smoke.bmp"), QStringLiteral("SMOKE.BMP"), QStringLiteral("missing.bmp")};
    for (int i = 0; i < 3; ++i) {
        // The map row with the same value comes before the device it describes.
        AddRow(protocol->DeviceMapList(), i, QString::number(i));
        auto *device = dynamic_cast<tDevice *>(protocol->DeviceList()->AddNewChild());
        device->Icon()->SetValue(folder.FilePath(icons[i]));
    }
    auto *nodalClass = dynamic_cast<tNodalClass *>(cfg->NodalInfo()->NodalClassList()->AddNewChild());
    // Max is the highest index, not the count, so 0 makes room for one node type.
    nodalClass->SetMax(0);
    nodalClass->GetNodeType(0)->Icon()->SetValue(folder.FilePath(QStringLiteral("panel.bmp")));

    TImageList palette(32, 32);
    // A picture already in the list shows that it is cleared first. If it stayed, the smoke image
    // would get index 1 and the count would be 3.
    palette.Add(QPixmap(32, 32));
    cfg->SetImageListComponentPalette(&palette);
    const tDeviceList *devices = protocol->DeviceList();
    EXPECT_EQ(devices->GetDevice(0)->ImageIndex(), 0);
    EXPECT_EQ(devices->GetDevice(1)->ImageIndex(), 0);
    // An icon that cannot be loaded gives -1 and takes no place in the list, so the panel image
    // follows at index 1.
    EXPECT_EQ(devices->GetDevice(2)->ImageIndex(), -1);
    EXPECT_EQ(nodalClass->GetNodeType(0)->ImageIndex(), 1);
    EXPECT_EQ(cfg->NodalInfo()->NodalImage(0, 0), 1);
    EXPECT_EQ(palette.Count(), 2);

    // Rebuilt on the next list, without piling up.
    TImageList second(32, 32);
    // The same two images again. Indexes that ran on from the first list would give the node type
    // a number beyond this list.
    cfg->SetImageListComponentPalette(&second);
    EXPECT_EQ(second.Count(), 2);
    EXPECT_EQ(nodalClass->GetNodeType(0)->ImageIndex(), 1);
    // Both lists are declared after the document and destroyed before it, so it lets go of them
    // here.
    cfg->SetImageListComponentPalette(nullptr);
    EXPECT_EQ(cfg->ImageListComponentPalette(), nullptr);
}

TEST_F(DefinitionDocument, FieldCheckNamesProtocolAndDeviceType)
{
    auto cfg = folder.NewDocument();
    AddRow(cfg->LoopProtocols(), 0, QStringLiteral("Digital"));
    tProtocol *protocol = cfg->ProtocolList()->GetProtocol(0);
    AddRow(protocol->DeviceMapList(), 1, QStringLiteral("Smoke"));
    auto *device = dynamic_cast<tDevice *>(protocol->DeviceList()->AddNewChild());
    // A new device already has sub-device 0, which holds its own fields.
    tSubDevice *own = device->SubDevices()->GetSubDevice(0);
    // The field fills bits 16 to 31 and has nothing to collide with yet.
    AddField(own, QStringLiteral("Zone"), 16, 16);
    // The old line shows that the check replaces the contents of the list instead of adding to it.
    QStringList errors{QStringLiteral("old line")};
    cfg->VerifyFields(errors);
    EXPECT_EQ(errors, QStringList{QStringLiteral("All Fields verified")});

    tSubDevice *sounder = AddEntry(device->SubDevices(), sdt_Output, QStringLiteral("Sounder"));
    // Both fields cover bit 24. They belong to different sub-devices, so the check has to compare
    // across all of a device's fields, not only within one list.
    AddField(sounder, QStringLiteral("Tone"), 24, 3);
    cfg->VerifyFields(errors);
    // A field of sub-device 0 is named by protocol and device type alone; any other also gets its
    // index, here 1.
    EXPECT_EQ(errors, QStringList{QStringLiteral(
                          "Digital  Smoke Field \"Zone\" overlaps Digital  Smoke Subdevice[1] Field \"Tone\"")});
}

// A stored field at the top of the integer range: the fields after it are placed without
// overflowing, and the check names it.
TEST_F(DefinitionDocument, FieldAtTheTopOfTheRangeReadsAndIsReported)
{
    // The first field starts at the largest 32-bit integer, so its end, 2147483647 + 8, does not
    // fit the type. The other two fill bits 16 to 23 and 24 to 31, which touch without
    // overlapping.
    const QStringList lines = TestSupport::Lines(QStringLiteral(R"(ObjectList Loop Protocols
  ObjectArray Loop Protocols
    Max = 0
    Object Item( 0 )
      Value = 0
      Name = Digital
    End Object
  End ObjectArray
End ObjectList
ObjectList Protocol Entries
  ObjectArray Protocol Entries
    Max = 0
    Object Item( 0 )
      ObjectList Device Map List
        ObjectArray Device Map List
          Max = 0
          Object Item( 0 )
            Value = 1
            Name = Smoke
          End Object
        End ObjectArray
      End ObjectList
      ObjectList Device List
        ObjectArray Device List
          Max = 0
          Object Item( 0 )
            Device Type = 1
            ObjectList Sub Devices
              ObjectArray Sub Devices
                Max = 0
                Object Item( 0 )
                  ObjectList Field List
                    ObjectArray Field List
                      Max = 2
                      Object Item( 0 )
                        Name = Top
                        Location = 2147483647
                        Length = 8
                      End Object
                      Object Item( 1 )
                        Name = Zone
                        Location = 16
                        Length = 8
                      End Object
                      Object Item( 2 )
                        Name = Group
                        Location = 24
                        Length = 8
                      End Object
                    End ObjectArray
                  End ObjectList
                End Object
              End ObjectArray
            End ObjectList
          End Object
        End ObjectArray
      End ObjectList
    End Object
  End ObjectArray
End ObjectList
)"));
    folder.WriteCfg(lines);
    auto cfg = folder.NewDocument();
    ASSERT_TRUE(cfg->LoadAtStartUp(false));
    // A position outside the allowed bits is no read error; only VerifyFields complains about it.
    EXPECT_EQ(cfg->ErrorList()->Count(), 0);
    const tDeviceFieldList *list =
        cfg->ProtocolList()->GetProtocol(0)->DeviceList()->GetDevice(0)->SubDevices()->GetSubDevice(0)->FieldList();
    ASSERT_EQ(list->FieldCount(), 3);
    EXPECT_EQ(list->GetDeviceField(0)->Location(), 2147483647);
    // The later field keeps its stored position and is not moved behind the first.
    EXPECT_EQ(list->GetDeviceField(2)->Location(), 24);
    // The last field ends at 24 + 8 = 32, so the result comes from the furthest end of all fields,
    // held at the top of the range instead of wrapping to a negative number.
    EXPECT_EQ(list->GetNextPos(), 2147483647);
    QStringList errors;
    cfg->VerifyFields(errors);
    // One line only: the field is reported as out of range and not also as overlapping the others.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Digital  Smoke Field \"Top\" lies outside bits 0 to 255")});
}

} // namespace
