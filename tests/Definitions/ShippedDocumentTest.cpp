// The definition document shipped beside the program: it reads without a single entry,
// its catalogue passes the field check, it holds what the site model needs, and a save
// writes it back byte for byte.
#include "DefinitionsFixture.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>

namespace {

// A file that can't be opened gives an empty array, just like an empty file. Callers therefore
// check for emptiness or compare with bytes known not to be empty.
QByteArray FileBytes(const QString &pFileName)
{
    QFile file(pFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test works on a copy in a temporary folder, so saving can't alter the shipped files. SetUp
// puts the document and its icons in place first and loads last. A fatal failure in SetUp keeps
// the test body from running, so the tests may use cfg without checking it.
class ShippedDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro has to expand to a string literal, as QStringLiteral accepts nothing else.
        shipped = FileBytes(QStringLiteral(BRELM_DEFINITION_DOCUMENT));
        ASSERT_FALSE(shipped.isEmpty());
        QFile copy(folder.CfgFile());
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(shipped);
        // Closing writes out what is still buffered; without it the load below could read a
        // shortened file.
        copy.close();
        // The icons the document names lie beside it.
        const QDir icons(QFileInfo(QStringLiteral(BRELM_DEFINITION_DOCUMENT)).absolutePath() +
                         QStringLiteral("/Images"));
        // QFile::copy doesn't create folders, so the target folder must exist before the loop.
        QDir().mkpath(folder.FilePath(QStringLiteral("Images")));
        for (const QString &icon : icons.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(icons.filePath(icon), folder.FilePath(QStringLiteral("Images/") + icon)));
        // The document takes its program path from the folder, and the start-up load reads the
        // ".cfg" file that was just copied there.
        cfg = folder.NewDocument();
        ASSERT_TRUE(cfg->LoadAtStartUp(false));
    }
    // Gathers the messages as text, so that a failed comparison prints the errors themselves and
    // not just their number.
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (int i = 0; i < cfg->ErrorList()->Count(); ++i)
            texts.append(cfg->ErrorList()->GetError(i)->DetailedErrorText());
        return texts;
    }

    // Declared before cfg and so destroyed after it: the temporary folder outlives the document
    // that refers to it.
    tProgramFolder folder;
    QByteArray shipped;
    tKovPtr<tTestPgmCfg> cfg;
};

TEST_F(ShippedDocument, ReadsCleanlyAndPassesTheFieldCheck)
{
    EXPECT_EQ(ErrorTexts(), QStringList());
    // Loading sets many properties, yet none of this may count as a change by the user.
    EXPECT_FALSE(cfg->IsDirty());
    EXPECT_EQ(cfg->MissingKeys(), QStringList());
    QStringList verified;
    cfg->VerifyFields(verified);
    // The list must hold this one line and nothing else, so a single reported field makes the
    // comparison fail.
    EXPECT_EQ(verified, QStringList{QStringLiteral("All Fields verified")});
}

TEST_F(ShippedDocument, SaveAndReloadKeepEveryByte)
{
    ASSERT_TRUE(cfg->SaveAs(folder.FilePath(QStringLiteral("Saved.cfg")), false));
    // shipped is known not to be empty, so a saved file that can't be read also fails here.
    EXPECT_EQ(FileBytes(folder.FilePath(QStringLiteral("Saved.cfg"))), shipped);

    // The second round starts from the saved file in a new document, so nothing held in memory by
    // the first one can help to reproduce the bytes.
    auto again = folder.NewDocument();
    ASSERT_TRUE(again->Load(folder.FilePath(QStringLiteral("Saved.cfg"))));
    ASSERT_TRUE(again->SaveAs(folder.FilePath(QStringLiteral("Again.cfg")), false));
    EXPECT_EQ(FileBytes(folder.FilePath(QStringLiteral("Again.cfg"))), shipped);
}

TEST_F(ShippedDocument, HoldsWhatTheSiteModelLooksUp)
{
    EXPECT_EQ(cfg->TransferTimeout()->ValueAsInt(), 1000);
    EXPECT_EQ(cfg->TranferReadTimeout()->ValueAsInt(), 1000);
    EXPECT_GE(cfg->MaxLoopsPerPanel(), 1);

    // Loop protocols: the default, the System and the A-Bus protocol each have an entry,
    // and every protocol has device types with parameter fields.
    const tProtocolList *protocols = cfg->ProtocolList();
    EXPECT_GE(protocols->ProtocolCount(), 4);
    EXPECT_EQ(protocols->ProtocolCount(), cfg->LoopProtocols()->ItemCount());
    // The order matters: entry 1 is the System protocol and is used again below to look up the
    // fixed devices.
    const tProtocol *used[] = {protocols->GetLoopProtocol(cfg->DefaultLoopProtocol()),
                               protocols->GetLoopProtocol(cfg->SystemDevicesLoopProtocol()),
                               protocols->GetLoopProtocol(cfg->ABusDevicesLoopProtocol())};
    for (const tProtocol *protocol : used)
        ASSERT_NE(protocol, nullptr);
    // The two special protocols must not be one and the same, or their loops would offer the same
    // device types.
    EXPECT_NE(used[1], used[2]);
    std::set<int> styles;
    std::set<int> fieldTypes;
    for (int p = 0; p < protocols->ProtocolCount(); ++p) {
        const tProtocol *protocol = protocols->GetProtocol(p);
        // Each protocol must have as many device types as map rows, the balance that
        // CheckDeviceMappings sets up.
        EXPECT_EQ(protocol->DeviceList()->DeviceCount(), protocol->DeviceMapList()->ItemCount()) << p;
        int fields = 0;
        for (int d = 0; d < protocol->DeviceList()->DeviceCount(); ++d) {
            const tDevice *device = protocol->DeviceList()->GetDevice(d);
            // This relies on ValueToText giving the bare number when a value has no row: a value
            // 12 without a row would read "12", so any other text shows that a row was found.
            EXPECT_NE(device->DeviceMap()->ValueToText(device->DeviceMap()->ValueAsInt()),
                      QString::number(device->DeviceMap()->ValueAsInt()))
                << "device type " << d << " of protocol " << p << " has a map row";
            const tSubDeviceList *entries = device->SubDevices();
            for (int e = 0; e < entries->SubDeviceCount(); ++e)
                for (int f = 0; f < entries->GetSubDevice(e)->FieldList()->FieldCount(); ++f) {
                    const TDeviceField *field = entries->GetSubDevice(e)->FieldList()->GetDeviceField(f);
                    styles.insert(field->DeviceFieldEditorStyle());
                    fieldTypes.insert(field->DeviceFieldType());
                    // Counted over all device types and entries of one protocol. Single device
                    // types may have no fields, but a protocol without any fails below.
                    ++fields;
                }
        }
        EXPECT_GT(fields, 0) << protocols->GetName(p).toStdString();
    }
    // The set drops duplicates, so its size reaches es_Link_Count + 1 only if as many different
    // styles occur. This takes es_Link_Count as the last style, counted from 0; a style added
    // after it must replace it here. The same goes for df_MAP and the field types.
    EXPECT_EQ(styles.size(), size_t(es_Link_Count + 1)) << "every editor style is used";
    EXPECT_EQ(fieldTypes.size(), size_t(df_MAP + 1)) << "every field type is used";

    // Node types: the three mappings resolve, one of them is the empty space.
    const tNodalInfo *info = cfg->NodalInfo();
    // Kept as a pointer, because the loop below recognises the empty type by its address.
    const tNodalType *empty = info->NodalType(info->EmptySpaceMap());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(info->IsEmptyNode(empty));
    ASSERT_NE(info->NodalType(info->PanelMap()), nullptr);
    ASSERT_NE(info->NodalType(info->RepeaterMap()), nullptr);
    EXPECT_FALSE(info->IsEmptyNode(info->NodalType(info->PanelMap())));
    bool aBusShown = false;
    std::set<int> loopCounts;
    for (int c = 0; c < info->NodalClassList()->NodalClassCount(); ++c) {
        const tNodalClass *nodalClass = info->NodalClassList()->GetNodalClass(c);
        for (int t = 0; t < nodalClass->NodeTypeCount(); ++t) {
            const tNodalType *type = nodalClass->GetNodeType(t);
            aBusShown = aBusShown || type->ShowA_Bus();
            // Checked before the empty type is skipped, so the limit holds for that type as well.
            EXPECT_LE(type->MaxLoops(), cfg->MaxLoopsPerPanel());
            if (type == empty)
                continue;
            // A set, so the check after the loops asks for three different loop counts, not for
            // three node types.
            loopCounts.insert(type->MaxLoops());
            // Fixed System-loop devices, in the record lines that the loop reads.
            EXPECT_TRUE(type->FixedDeviceParameters()->GetStrings(0).startsWith(QStringLiteral("20,BEGIN")));
            // Names and parameters are separate blocks, each opened by its own record number, 2
            // and 20, followed by BEGIN.
            EXPECT_TRUE(type->FixedDeviceNames()->GetStrings(0).startsWith(QStringLiteral("2,BEGIN")));
        }
    }
    EXPECT_TRUE(aBusShown);
    EXPECT_GE(loopCounts.size(), 3u);

    // Every fixed device names a System device type by its type ID.
    const tProtocol *system = used[1];
    const tNodalType *panel = info->NodalType(info->PanelMap());
    const QStringList parameters = panel->FixedDeviceParameters()->Lines();
    // The first and last lines frame the block and are left out: of five lines, those at 1 to 3
    // are checked.
    for (int i = 1; i < parameters.size() - 1; ++i) {
        const QStringList fields = parameters[i].split(QLatin1Char(','));
        // Fatal on purpose: the checks below read fields 1 and 3, which a shorter line might not
        // have.
        ASSERT_EQ(fields.size(), 34) << parameters[i].toStdString();
        // The System loop is numbered one past the highest normal loop, so a maximum of 4 would
        // make it 5. Changing the maximum in the document means changing these lines too.
        EXPECT_EQ(fields[1].toInt(), cfg->MaxLoopsPerPanel() + 1);
        // Field 3 holds the type ID on the loop, not the mapped value, so the look-up goes by type
        // ID.
        EXPECT_NE(system->DeviceOfTypeOnLoop(fields[3].toInt()), nullptr) << parameters[i].toStdString();
    }

    // Actions, states, log requests and transfer sets.
    EXPECT_NE(cfg->ActionList()->ActionWithValue(QStringLiteral("Delay")), nullptr);
    EXPECT_GT(cfg->ActionList()->GroupActionValues()->ItemCount(), 0);
    for (const tKovEnumMapList *states : {cfg->InputGroupStates(), cfg->TriggerStates(), cfg->ANDGroupStates()})
        EXPECT_NE(states->MapWithValue(2), nullptr)
            << states->PropertyName().toStdString() << " holds the tree's default state";
    EXPECT_GT(cfg->LogRequests()->ItemCount(), 0);
    EXPECT_GT(cfg->PanelLanguages()->ItemCount(), 0);
    EXPECT_GE(cfg->UserTransferObjects()->TransferCount(), 2);
    // 20 is also the number that opens the fixed device parameters above, and the first transfer
    // set must include that record type.
    EXPECT_TRUE(cfg->UserTransferObjects()->GetAdvancedTransfer(0)->HasRecordType(20));
    EXPECT_FALSE(cfg->UserTransferObjects()->RecordTypeStrings().isEmpty());
}

TEST_F(ShippedDocument, EverySetEndsAsAFullOrAPartialUpdate)
{
    const tAdvancedTransferList *sets = cfg->UserTransferObjects();
    const tKovEnumMapList *records = cfg->AdvancedTransferRecords();
    int complete = 0;
    for (int i = 0; i < sets->TransferCount(); ++i) {
        const tAdvancedTransfer *set = sets->GetAdvancedTransfer(i);
        const std::string name = set->Name().toStdString();
        // Compared as a truth value with the partial type below, so a set that has both and a set
        // that has neither both fail.
        const bool full = set->HasTransferType(at_Full_Update);
        // A set sent on its own ends with the line that says what the panel now holds.
        EXPECT_NE(full, set->HasTransferType(at_Partial_Update)) << name;
        EXPECT_FALSE(set->HasTransferType(at_No_Update)) << name;
        if (!full)
            continue;
        ++complete;
        // A full update must send every record type in the table. A record type added to the
        // document therefore has to be added to the full set as well.
        for (int r = 0; r < records->ItemCount(); ++r)
            EXPECT_TRUE(set->HasRecordType(records->GetMap(r)->Enum()->ValueAsInt()))
                << name << " lacks " << records->GetMap(r)->EnumName()->Value().toStdString();
    }
    // Exactly one: with none, the loop over the record types above would never have run and the
    // test would prove nothing.
    EXPECT_EQ(complete, 1);
}

TEST_F(ShippedDocument, NormalLoopsOfferOnlyTheNormalProtocols)
{
    const tKovEnumMapList *protocols = cfg->LoopProtocols();
    // The default protocol must be visible, or a new normal loop would start with a protocol that
    // its own list doesn't offer.
    EXPECT_TRUE(protocols->MapWithValue(cfg->DefaultLoopProtocol()->ValueAsInt())->EnumVisible()->ValueAsBool());
    for (const tKovMappedEnum *special : {cfg->SystemDevicesLoopProtocol(), cfg->ABusDevicesLoopProtocol()}) {
        const tKovEnumMap *row = protocols->MapWithValue(special->ValueAsInt());
        // Fatal, because the row is used on the next line.
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->EnumVisible()->ValueAsBool()) << row->EnumName()->Value().toStdString();
    }
    QStringList offered;
    // Hidden rows are left out, so the two special protocols are missing here and the rest keep
    // their order in the map.
    protocols->BuildVisibleStrings(offered, QString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Brelm Digital"), QStringLiteral("Brelm Analogue")}));
}

// On every loop but the A-Bus loop a device is one device fields line: all its sub-devices
// write their fields into one record, so two positions (channels) that write the same bits
// lose all but the last one's values on every send. Each position's fields, whichever of
// its entries applies, keep to bits of their own.
TEST_F(ShippedDocument, EachChannelOfADeviceOnASharedRecordHasBitsOfItsOwn)
{
    const tProtocolList *protocols = cfg->ProtocolList();
    // The A-Bus protocol is exempt, since the rule concerns loops where a whole device shares one
    // record.
    const tProtocol *aBus = protocols->GetLoopProtocol(cfg->ABusDevicesLoopProtocol());
    // First and Last are both included: a field at location 8 with length 4 covers the bits 8 to
    // 11. Field is only used in the failure text.
    struct tSpan {
        int First, Last;
        QString Field;
    };
    int multiChannel = 0;
    for (int p = 0; p < protocols->ProtocolCount(); ++p) {
        const tProtocol *protocol = protocols->GetProtocol(p);
        if (protocol == aBus)
            continue;
        for (int d = 0; d < protocol->DeviceList()->DeviceCount(); ++d) {
            const tSubDeviceList *entries = protocol->DeviceList()->GetDevice(d)->SubDevices();
            // The entries that may apply at each position: a fixed list has one each, a
            // variable one every entry from 1 whose range holds the position.
            const int count = entries->ActualSubdeviceCount();
            // A count of 0 marks a fixed list, with one position for each entry. Otherwise
            // position 0 is added to the counted ones: a count of 2 gives the positions 0, 1 and
            // 2.
            const int positions = count == 0 ? entries->SubDeviceCount() : count + 1;
            // The lower limit of 0 matters because a negative number turned into size_t would ask
            // for an enormous vector.
            std::vector<std::vector<tSpan>> spans(size_t(std::max(positions, 0)));
            for (int pos = 0; pos < positions; ++pos)
                for (int e = 0; e < entries->SubDeviceCount(); ++e) {
                    // The condition before the question mark is the whole of "count == 0 or pos ==
                    // 0". With a count of 3, position 0 takes entry 0 alone, while position 2
                    // takes every entry from 1 whose range holds 2, which may be several.
                    const bool applies = count == 0 || pos == 0 ? e == pos : e >= 1 && entries->GetSubDevice(e)->AppliesAt(pos);
                    if (!applies)
                        continue;
                    const tDeviceFieldList *fields = entries->GetSubDevice(e)->FieldList();
                    for (int f = 0; f < fields->FieldCount(); ++f) {
                        const TDeviceField *field = fields->GetDeviceField(f);
                        // The last bit is inclusive, hence the - 1; without it, fields that merely
                        // touch would count as overlapping.
                        spans[size_t(pos)].push_back({field->Location(), field->Location() + field->Length() - 1,
                                                      entries->GetSubDevice(e)->SubDeviceName() + QLatin1Char('/') + field->Name()});
                    }
                }
            // Counts the device types with a variable list, so that the final check can tell
            // whether any were examined.
            if (count > 0)
                ++multiChannel;
            // b starts after a, so each pair of positions is compared once and none with itself.
            // Fields at one position may share bits, as its entries can be alternatives. The bits
            // 8 to 11 and 12 to 15 pass, since 11 is below 12; 8 to 11 and 11 to 14 fail on bit
            // 11.
            for (size_t a = 0; a < spans.size(); ++a)
                for (size_t b = a + 1; b < spans.size(); ++b)
                    for (const tSpan &x : spans[a])
                        for (const tSpan &y : spans[b])
                            EXPECT_TRUE(x.Last < y.First || y.Last < x.First)
                                << protocols->GetName(p).toStdString() << " type " << d << ": position " << a << " ("
                                << x.Field.toStdString() << ") and position " << b << " (" << y.Field.toStdString()
                                << ") write the same bits";
        }
    }
    EXPECT_GE(multiChannel, 1); // the check saw a multi-channel type
}

TEST_F(ShippedDocument, RepeaterMapGivesTheRepeaterType)
{
    const tNodalInfo *info = cfg->NodalInfo();
    const tNodalType *repeater = info->NodalType(info->RepeaterMap());
    // Fatal, because every check below reads from this type.
    ASSERT_NE(repeater, nullptr);
    EXPECT_TRUE(repeater->TypeDescription().contains(QStringLiteral("Repeater"))) << repeater->TypeDescription().toStdString();
    EXPECT_TRUE(repeater->Icon()->Value().endsWith(QStringLiteral("/Images/Repeater.bmp")));
    // Compares addresses: both mappings could resolve and still lead to the same type, which would
    // make a repeater look like a panel.
    EXPECT_NE(repeater, info->NodalType(info->PanelMap()));
    EXPECT_FALSE(info->IsEmptyNode(repeater));
}

TEST_F(ShippedDocument, EveryActionCanBePickedForSomeSequence)
{
    // An action whose style fits no offered sequence could never be chosen by a user, although the
    // document reads without an error.
    const tActionList *actions = cfg->ActionList();
    for (int i = 0; i < actions->ActionCount(); ++i) {
        const tAction *action = actions->GetAction(i);
        const tOGSeqEditorStyle style = action->EditorStyle()->ValueAsOGSeqStyle();
        bool offered = false;
        // Counts in int because an enumeration has no ++, and casts back for each call. Both
        // conditions must hold for the same sequence: the sequence style is offered at all, and it
        // accepts the action's style.
        for (int sequence = og_None; sequence <= og_Group_Action; ++sequence)
            offered = offered || (SequenceStyleOffered(tOGSeqEditorStyle(sequence)) &&
                                  ActionStyleOffered(style, tOGSeqEditorStyle(sequence)));
        EXPECT_TRUE(offered) << action->EnumName()->Value().toStdString() << " is "
                             << action->EditorStyle()->Value().toStdString();
        // Only the pattern and the group action carry a parameter of their own.
        if (style == og_None) {
            // A label would announce a parameter that an action of this style doesn't have.
            EXPECT_EQ(action->EditorLabel(), QString()) << action->EnumName()->Value().toStdString();
        }
    }
}

TEST_F(ShippedDocument, EveryNamedIconIsShippedAndSharedByItsTypes)
{
    // The palette must be attached before any image index is read, as the indices checked below
    // refer to this list.
    TImageList palette(32, 32);
    cfg->SetImageListComponentPalette(&palette);
    // Keeps, for each icon file, the image index seen at its first use.
    std::map<QString, int> imageOfFile;
    int named = 0;
    // Used for device types and node types alike. It captures by reference, so both loops add to
    // the same map and counter, and an icon used by both kinds must have one index too.
    auto check = [&](const tKovRelativeFileProperty *pIcon, int pImageIndex, const std::string &pWhat) {
        // No icon and no image belong together: an empty name with an index of 0 or more would
        // show somebody else's picture.
        if (pIcon->Value().isEmpty()) {
            EXPECT_EQ(pImageIndex, -1) << pWhat;
            return;
        }
        ++named;
        EXPECT_GE(pImageIndex, 0) << pWhat << " " << pIcon->Value().toStdString();
        // emplace leaves an existing entry alone, so entry->second is the index of the first use.
        // If a file first came with index 3, a later 3 passes and a later 5 fails.
        const auto [entry, added] = imageOfFile.emplace(pIcon->Value(), pImageIndex);
        EXPECT_EQ(entry->second, pImageIndex) << pWhat;
    };
    const tProtocolList *protocols = cfg->ProtocolList();
    for (int p = 0; p < protocols->ProtocolCount(); ++p)
        for (int d = 0; d < protocols->GetProtocol(p)->DeviceList()->DeviceCount(); ++d) {
            const tDevice *device = protocols->GetProtocol(p)->DeviceList()->GetDevice(d);
            check(device->Icon(), device->ImageIndex(), "device type " + std::to_string(d));
        }
    const tNodalClassList *classes = cfg->NodalInfo()->NodalClassList();
    for (int c = 0; c < classes->NodalClassCount(); ++c)
        for (int t = 0; t < classes->GetNodalClass(c)->NodeTypeCount(); ++t) {
            const tNodalType *type = classes->GetNodalClass(c)->GetNodeType(t);
            check(type->Icon(), type->ImageIndex(), "node type " + std::to_string(t));
        }
    // named counts uses and the map counts files, so it is greater only when some file is used
    // more than once.
    EXPECT_GT(named, int(imageOfFile.size())) << "some icons are shared";
    // One image for each file: a larger palette would mean that a shared icon was loaded twice, or
    // that it holds an image no type names.
    EXPECT_EQ(palette.Count(), int(imageOfFile.size()));
}

} // namespace
