// The Errors page after "Tools > Import...": the entry that says what to do comes first where
// a person looks, and a later import with nothing to say gives back the page the person was on.
#include "Definitions/NodalInfo.h"
#include "Frames/FrameErrorList.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/RadioGroup.h"
#include "Site/RecordLines.h"
#include "Causes/CETree.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/Sequences.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Transfer/FormASCIITransfer.h"
#include "MainWindowFixture.h"
#include "common/SentSets.h"
#include "common/WindowUser.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace WindowUser;

class ImportEntries : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1366, 768);
        window->activateWindow();
        Settle();
    }

    // Node 3's set of that record as a send writes it, in a record file of its own.
    QString SetFile(int pRecord, const QString &pName,
                    const std::function<void(QStringList &)> &pChange = {})
    {
        tBrelmNode *node = Nodes()->NodeWithID(3);
        EXPECT_NE(node, nullptr);
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(Site()->ExportRecordSet(pRecord, node, lines, &errors)) << pName.toStdString();
        if (pChange)
            pChange(lines);
        const QString file = folder.filePath(QStringLiteral("FixtureSite(3)") + pName + QStringLiteral(".csv"));
        EXPECT_TRUE(TextFile::WriteLines(file, lines));
        return file;
    }
    TFrameErrorList *Entries() const { return window->FrameErrorListOverview(); }
    // The Errors page in view, by its tab where an import did not bring it forward.
    void ShowErrors()
    {
        if (window->PageControlMain()->currentIndex() != TFormMain::mpErrors) {
            ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Errors")));
        }
    }
    // The text of the entry shown in the first row of the Errors page's list, with the row
    // in view and marked; empty when it is not so.
    QString FirstShownEntry() const
    {
        TKovGeneralGrid *grid = Entries()->KovGeneralGridErrors();
        if (!OnScreen(grid) || grid->RowCount() < 2 || grid->TopRow() != 1 || Entries()->Highlighted() != 1)
            return QString();
        return grid->Cell(1, 1);
    }
    QStringList ShownEntries() const
    {
        QStringList shown;
        TKovGeneralGrid *grid = Entries()->KovGeneralGridErrors();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            shown.append(grid->Cell(1, row));
        return shown;
    }
};

// A record file whose import ends with an entry that says what to do: that entry is the
// first row of the Errors page, in view and marked, above the entries of single lines.
TEST_F(ImportEntries, TheEntryThatSaysWhatToDoIsTheFirstShown)
{
    struct tCase {
        const char *Name;
        // The files read first, and the file whose import is looked at.
        QStringList Before;
        QString File;
        // The entry that says what to do.
        QString Advice;
        // An entry of a single line that the import made before it.
        QString LineEntry;
    };
    const QString settings = SetFile(br_PanelSettings, QStringLiteral("Panel Config"));
    const tCase cases[] = {
        // The names, one of a device the node lacks: the name is an entry, and the summary
        // names the device and the set to read first.
        {"names of a device not placed",
         {settings, SetFile(br_DeviceFields, QStringLiteral("Device Fields"))},
         SetFile(br_Names, QStringLiteral("Names"),
                 [](QStringList &pLines) { pLines.insert(1, QStringLiteral("2,1,99,0,Nobody")); }),
         QStringLiteral("read the node's \"Device Fields\" first"), QStringLiteral("Attempting to name non-existant device")},
        // The device fields, one line of them with a stray control character: the zones and
        // groups they name come with the shares files, which the hints say to read after the
        // network file that brings the panels those name.
        {"device fields naming zones and groups not held yet",
         {settings},
         SetFile(br_DeviceFields, QStringLiteral("Device Fields"),
                 [](QStringList &pLines) { pLines[1] += QChar(1); }),
         QStringLiteral("read the node's \"Network File\" next, then its shares file"),
         QStringLiteral("Control character replaced by a blank")},
    };
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ClickTool(window.get(), window->ActionNew());
        Settle();
        for (const QString &file : c.Before) {
            Import(file);
            ASSERT_EQ(window->GetErrors()->ErrorCount(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
        }
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
        Import(c.File);
        // A refused set brings the page forward; hints and warnings wait behind its tab.
        ASSERT_NO_FATAL_FAILURE(ShowErrors());
        const QStringList shown = ShownEntries();
        ASSERT_GE(shown.filter(c.LineEntry).size(), 1) << TestSupport::Joined(shown).toStdString();
        EXPECT_TRUE(FirstShownEntry().contains(c.Advice)) << TestSupport::Joined(shown).toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A node's device fields read into a new site name zones and groups the site lacks: the hints
// name the file to read next, and where the node's shares file could not be read yet (the
// panels its lines name come with the node's network), that file is the network file. Read as
// the hints say, no file is refused.
TEST_F(ImportEntries, AHintNamesAFileThatCanBeReadNext)
{
    const QString settings = SetFile(br_PanelSettings, QStringLiteral("Panel Config"));
    const QString devices = SetFile(br_DeviceFields, QStringLiteral("Device Fields"));
    const QString network = SetFile(br_Network, QStringLiteral("Network File"));
    const QString zones = SetFile(br_PanelZones, QStringLiteral("Zones"));
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    ClickTool(window.get(), window->ActionNew());
    Settle();
    // The panel's type first, which its devices need.
    Import(settings);
    ASSERT_EQ(window->GetErrors()->ErrorCount(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
    Import(devices);
    ASSERT_NO_FATAL_FAILURE(ShowErrors());
    const QStringList shown = ShownEntries();
    EXPECT_EQ(window->GetErrors()->ErrorCount(), 0) << TestSupport::Joined(shown).toStdString();
    EXPECT_EQ(shown.filter(QStringLiteral("Hint - Zones not in the site yet: 71-75,78-82 - read the node's \"Network "
                                          "File\" next, then its shares file \"Zones\""))
                  .size(),
              1)
        << TestSupport::Joined(shown).toStdString();
    // The groups' shares files name panels too.
    EXPECT_EQ(shown.filter(QStringLiteral("read the node's \"Network File\" next, then its shares file")).size(), 3)
        << TestSupport::Joined(shown).toStdString();
    for (const QString &file : {network, zones}) {
        Import(file);
        EXPECT_EQ(window->GetErrors()->ErrorCount(), 0)
            << file.toStdString() << ":\n" << TestSupport::Joined(ShownEntries()).toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A panel settings file from a panel of another type than its node, as a retrieve from such a
// panel brings it: the node takes that type with the type's System loop and the Errors page
// says so, or, where the node would lose devices by it, the file is refused with an entry that
// names both types. Either way the site's sets read into an empty site give the same sets.
TEST_F(ImportEntries, APanelOfAnotherTypeGivesItsNodeThatTypesSystemLoopOrIsRefused)
{
    struct tCase {
        const char *Name;
        int Address;
        const char *LoopsFitted;
        std::pair<int, int> Type; // the node's class and type after the import
        QString Entry;            // the entry of the loops-fitted line shown
    };
    const tCase cases[] = {
        {"a compact controller's node read as a two-loop panel", 7, "80,8,2,0,0", {0, 0},
         QStringLiteral("Node type changed from \"BC-1 Compact Controller\" to \"BP-2 Two Loop Panel\" - the System "
                        "loop holds the new type's devices")},
        {"an eight-loop panel's node with devices on loop 4 read as a two-loop panel", 3, "80,8,2,0,0", {0, 2},
         QStringLiteral("Node type change from \"BP-8 Eight Loop Panel\" to \"BP-2 Two Loop Panel\" refused - Has "
                        "Populated Normal Loops: 4, Has A Bus Devices - change the node's type on the Network View "
                        "first")},
    };
    // The System loop's devices as "address:type number", from device-field lines.
    const auto systemDevices = [](const QStringList &pLines) {
        QStringList devices;
        const QString system = QString::number(SystemLoopAddress());
        for (const QString &line : pLines)
            if (const QStringList fields = line.split(u',');
                fields.value(0) == QLatin1String("20") && fields.value(1) == system)
                devices.append(fields.value(2) + QLatin1Char(':') + fields.value(3));
        return devices;
    };
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString address = QString::number(c.Address);
        const QString file = folder.filePath(QStringLiteral("FixtureSite(") + address + QStringLiteral(")Panel Config.csv"));
        ASSERT_TRUE(TextFile::WriteLines(file, {"80,BEGIN," + address, QLatin1String(c.LoopsFitted), "80,END," + address}));
        Import(file);
        ASSERT_NO_FATAL_FAILURE(ShowErrors());
        const QStringList shown = ShownEntries();
        EXPECT_EQ(shown.filter(QStringLiteral("Line 1, 3:")).filter(c.Entry).size(), 1)
            << TestSupport::Joined(shown).toStdString();

        tBrelmNode *node = Nodes()->NodeWithID(c.Address);
        ASSERT_NE(node, nullptr);
        const tNodalType *type = PgmCfg()->NodalInfo()->NodalType(c.Type.first, c.Type.second);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(node->NodalType(), type);
        QStringList deviceFields;
        node->ExportDeviceFieldsFile(deviceFields);
        EXPECT_EQ(systemDevices(deviceFields), systemDevices(type->FixedDeviceParameters()->Lines()))
            << TestSupport::Joined(systemDevices(deviceFields)).toStdString();

        tErrorList problems;
        const QStringList sent = SentLinesByRecord(Site(), problems);
        EXPECT_FALSE(HasErrorsFrom(&problems, 0));
        tUndoRedo emptyUndo;
        auto empty = NewBrelmFile(&emptyUndo);
        tErrorList read;
        EXPECT_TRUE(empty->ImportRecordSets(sent, &read, nullptr));
        EXPECT_FALSE(HasErrorsFrom(&read, 0));
        tErrorList again;
        EXPECT_EQ(TestSupport::FirstDifference(sent, SentLinesByRecord(empty.get(), again)), "");
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// An import with problems brings the Errors page forward; a later one with nothing to say
// hides the page and gives back the page the person was on before the imports, also after a
// second import with problems in between.
TEST_F(ImportEntries, ACleanImportGivesBackThePageOfBefore)
{
    const QString refused = SetFile(br_Names, QStringLiteral("Names"), [](QStringList &pLines) {
        pLines.insert(1, pLines.value(1).section(u',', 0, 1) + QStringLiteral(",99,0,\"No such device\""));
    });
    const QString clean = SetFile(br_PanelNotes, QStringLiteral("Comments"));
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const QString &page : {QStringLiteral("Site Details"), QStringLiteral("Network View"),
                                QStringLiteral("Node View"), QStringLiteral("Cause and Effects")}) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(ClickTab(window->PageControlMain(), page));
        const int before = window->PageControlMain()->currentIndex();
        Import(refused);
        ASSERT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors)
            << TestSupport::Joined(ShownEntries()).toStdString();
        Import(refused);
        ASSERT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors);
        Import(clean);
        EXPECT_EQ(window->GetErrors()->Count(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
        EXPECT_FALSE(window->PageControlMain()->isTabVisible(TFormMain::mpErrors));
        EXPECT_EQ(window->PageControlMain()->currentIndex(), before);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A node's record files as Send All Data writes them, imported one at a time in the order the
// file dialog lists them: each file that cannot be read yet is refused with the file to read
// first as the first entry shown, and read again once the others are in, it is read; the node
// then holds what it was sent, and the tree's objects show their names.
TEST_F(ImportEntries, ANodesFilesInTheFileDialogsOrderGiveTheNodeItWasSent)
{
    tBrelmNode *source = Nodes()->NodeWithID(1);
    ASSERT_NE(source, nullptr);
    // The node's sets but the tree and the compiled causes, which name other panels' objects.
    const auto ownSets = [](tBrelmNode *pNode) {
        QStringList all;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
            QStringList lines;
            tErrorList problems;
            if (set.Record != br_CETree && set.Record != br_Causes &&
                TFormASCIITransfer::ExportSendSet(set, pNode, lines, &problems))
                all += lines;
        }
        return all;
    };
    // The tree's captions as its view shows them, top down.
    const auto treeCaptions = [this] {
        ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects"));
        QStringList captions;
        auto *view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        for (QTreeWidgetItemIterator item(view); view && *item; ++item)
            captions.append((*item)->text(0));
        return captions;
    };
    // The caption of each tree node below which every object named is valid on the node (the
    // others the node's files cannot name); empty for the rest.
    QStringList ownCaptions;
    int ownObjects = 0; // of them, those that name an object
    std::function<void(const tCETreeProperty *, bool)> walk = [&](const tCETreeProperty *pParent, bool pOwn) {
        for (int i = 0; i < pParent->TreeChildCount(); ++i) {
            const tCETreeProperty *child = pParent->TreeChild(i);
            const tGlobalObjectPointer *pointer = child->ObjectPointer();
            const auto *object = pointer ? dynamic_cast<const tBrelmGlobalObject *>(pointer->GlobalObject()) : nullptr;
            const bool own = pOwn && (!object || object->ValidOnPanel(source));
            ownCaptions.append(own ? child->TreeNode1()->text(0) : QString());
            ownObjects += own && object ? 1 : 0;
            walk(child, own);
        }
    };
    FixClock(Site());
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    ASSERT_EQ(treeCaptions().size(), [&] {
        walk(Site()->CauseAndEffects()->CETree(), true);
        return ownCaptions.size();
    }());
    ASSERT_GE(ownObjects, 2);
    const QStringList sent = ownSets(source);
    QDir files(folder.filePath(QStringLiteral("Sent")));
    ASSERT_TRUE(files.mkpath(QStringLiteral(".")));
    for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
        QStringList lines;
        tErrorList problems;
        if (TFormASCIITransfer::ExportSendSet(set, source, lines, &problems)) {
            ASSERT_TRUE(TextFile::WriteLines(
                files.filePath(QStringLiteral("FixtureSite(1)") + set.Name + QStringLiteral(".csv")), lines));
        }
    }
    const QStringList listed = files.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(listed.size(), 27);

    ClickTool(window.get(), window->ActionNew());
    Settle();
    FixClock(Site());
    QStringList refused = listed;
    for (int pass = 0; !refused.isEmpty(); ++pass) {
        ASSERT_LT(pass, 3) << "still refused: " << TestSupport::Joined(refused).toStdString();
        QStringList still;
        for (const QString &name : refused) {
            Import(files.filePath(name));
            if (window->GetErrors()->ErrorCount() == 0)
                continue;
            still.append(name);
            const QString first = FirstShownEntry();
            EXPECT_TRUE(first.contains(QStringLiteral(" first: "))) << name.toStdString() << ":\n"
                                                                     << TestSupport::Joined(ShownEntries()).toStdString();
        }
        EXPECT_LT(still.size(), refused.size()) << "read again, no refused file is read";
        refused = still;
    }
    EXPECT_TRUE(refused.isEmpty());
    tBrelmNode *read = Nodes()->NodeWithID(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(TestSupport::FirstDifference(sent, ownSets(read)), "");
    const QStringList captions = treeCaptions();
    ASSERT_EQ(captions.size(), ownCaptions.size());
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (!ownCaptions[i].isEmpty()) {
            EXPECT_EQ(captions[i], ownCaptions[i]) << "tree row " << i;
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A file that is refused changes nothing the window holds, and binds no tree entry that waits
// for an object: the sequence "Night mode" given another number on its sheet, node 3's sets
// read (the tree's action of "Night mode" now waits for the sequence's old number), a
// sequence "Alpha" added on the sheet (it takes that number), and then a settings file that
// is refused: the document, the sets every node is sent, the title and Undo are as before it.
TEST_F(ImportEntries, ARefusedFileChangesNothingAndBindsNoWaitingEntry)
{
    QStringList node3;
    for (const tSentSet &set : SentSets(Site()))
        if (set.address == 3)
            node3 += set.lines;
    const QString node3File = folder.filePath(QStringLiteral("FixtureSite(3).csv"));
    ASSERT_TRUE(TextFile::WriteLines(node3File, node3));
    const QString twoLoops = folder.filePath(QStringLiteral("FixtureSite(1)Panel Config.csv"));
    ASSERT_TRUE(TextFile::WriteLines(twoLoops, {"80,BEGIN,1", "80,8,2,0,0", "80,END,1"}));
    ASSERT_NO_FATAL_FAILURE(ShowImport());

    // The sheet shows a sequence's number counted from 1.
    tSequenceList *sequences = Site()->Sequences();
    const auto sheet = [&] {
        EXPECT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        EXPECT_TRUE(ClickTab(window->PageControlNetworkView(), QStringLiteral("Sequences")));
        return window->ListEditorFrame(sm_Sequences)->KovGeneralGridGlobal();
    };
    tBrelmGlobalObject *nightMode = sequences->ObjectWithName(QStringLiteral("Night mode"));
    ASSERT_NE(nightMode, nullptr);
    ASSERT_EQ(nightMode->IDValue(), 6);
    {
        // Its number typed into its ID cell's spin box.
        TKovGeneralGrid *grid = sheet();
        ClickCell(grid, 2, sequences->IndexOf(nightMode) + 1);
        QWidget *box = grid->Editor(2)->Editor();
        ASSERT_TRUE(OnScreen(box));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("21"));
        QTest::keyClick(box, Qt::Key_Return);
        Settle();
    }
    ASSERT_EQ(nightMode->IDValue(), 20);
    Import(node3File);
    ASSERT_EQ(window->GetErrors()->ErrorCount(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
    const auto waitingAction = [&] {
        tErrorList unused;
        return SentLinesByRecord(Site(), unused).filter(QStringLiteral("\"<Unknown>\",\"Action\"")).size();
    };
    const qsizetype waiting = waitingAction();
    ASSERT_GT(waiting, 0);
    TypeInCell(sheet(), 1, sequences->Count() + 1, QStringLiteral("Alpha"));
    const tBrelmGlobalObject *alpha = sequences->ObjectWithName(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->IDValue(), 6);
    ASSERT_TRUE(window->ActionUndo()->isEnabled());

    const QStringList document = Site()->WriteToLines();
    tErrorList unused;
    const QStringList sent = SentLinesByRecord(Site(), unused);
    const QString title = window->windowTitle();
    Import(twoLoops);
    EXPECT_GT(window->GetErrors()->ErrorCount(), 0);
    EXPECT_EQ(ShownEntries().filter(QStringLiteral("refused")).size(), 1) << TestSupport::Joined(ShownEntries()).toStdString();
    EXPECT_EQ(TestSupport::FirstDifference(document, Site()->WriteToLines()), "");
    EXPECT_EQ(TestSupport::FirstDifference(sent, SentLinesByRecord(Site(), unused)), "");
    EXPECT_EQ(waitingAction(), waiting);
    EXPECT_EQ(window->windowTitle(), title);
    // What was done before the import can still be undone: Alpha goes.
    ASSERT_TRUE(window->ActionUndo()->isEnabled());
    ClickTool(window.get(), window->ActionUndo());
    Settle();
    EXPECT_EQ(sequences->ObjectWithName(QStringLiteral("Alpha")), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Node 1's sets as a send writes them, read one at a time into a new site, three times over,
// the site saved after each read as a careful person does. After the first round each set
// whose text lines make a memo (the node's comments; the site's client, installer and notes texts)
// brings nothing new: the site saves what it did, the title keeps no "*" and Undo stays grey.
TEST_F(ImportEntries, ATextSetReadBackThatBringsNothingNewLeavesTheTitleAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    tBrelmNode *node = Nodes()->NodeWithID(1);
    ASSERT_NE(node, nullptr);
    QStringList files;
    QStringList texts;
    for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
        QStringList lines;
        tErrorList problems;
        if (!TFormASCIITransfer::ExportSendSet(set, node, lines, &problems) || lines.isEmpty())
            continue;
        const QString file = folder.filePath(QStringLiteral("New(1)") + set.Name + QStringLiteral(".csv"));
        ASSERT_TRUE(TextFile::WriteLines(file, lines));
        files.append(file);
        if (set.Record == br_PanelNotes || set.Kind == ssk_TextFile)
            texts.append(file);
    }
    ASSERT_EQ(texts.size(), 4);
    window->ActionNew()->trigger();
    Settle();
    for (int round = 0; round < 3; ++round)
        for (const QString &file : files) {
            const QStringList document = Site()->WriteToLines();
            const QString title = window->windowTitle();
            Import(file);
            if (round > 0 && texts.contains(file)) {
                SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
                ASSERT_FALSE(title.endsWith(QLatin1Char('*'))) << title.toStdString();
                EXPECT_EQ(window->GetErrors()->ErrorCount(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
                EXPECT_EQ(TestSupport::FirstDifference(document, Site()->WriteToLines()), "");
                EXPECT_EQ(window->windowTitle(), title);
                EXPECT_FALSE(window->ActionUndo()->isEnabled());
            }
            answers.files = {folder.filePath(QStringLiteral("New.brelm"))};
            window->ActionSave()->trigger();
            Settle();
        }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
