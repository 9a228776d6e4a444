// The "Cause and Effects" page: its tree view, editor list and speed buttons work the
// site's tree, and a document read later shows its tree there.
#include "CauseAndEffectsPage.h"
#include "MainWindowFixture.h"

#include "Frames/BrelmErrorObjects.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Frames/FrameErrorList.h"
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Causes/Sequences.h"
#include "Lib/Property/TextFile.h"
#include "Transfer/FormASCIITransfer.h"
#include "Platform/ModalExec.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "common/WindowUser.h"

#include <QApplication>
#include <QMap>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace WindowUser;
using namespace CauseAndEffectsPage;

TEST_F(MainWindow, TheCauseAndEffectsPageEditsTheSitesTree)
{
    Start(site);
    auto *view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *add = window->findChild<QPushButton *>(QStringLiteral("SpeedButtonAddChild1"));
    auto *editors = window->findChild<TKovVariableEditorList *>(QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(view && add && editors);
    EXPECT_EQ(add->text(), "Add Cause and Effects Block");
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    ASSERT_EQ(view->topLevelItemCount(), 2) << "the fixture's two blocks";
    EXPECT_EQ(view->topLevelItem(1)->text(0), "Night working");
    EXPECT_EQ(view->topLevelItem(1)->child(0)->child(0)->text(0), "Manual call points");
    add->click();
    add->click();
    ASSERT_EQ(tree->TreeChildCount(), 3);
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->childCount(), 1) << "the second click added an input object";
    EXPECT_EQ(editors->GetEditor(0)->Text(), "<Unknown>");
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();

    // The tree travels with the document and shows again when it is read.
    SaveAndReopen();
    view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->childCount(), 1);

    // An error that names a tree entry leads to it: the page shows and the entry is selected.
    tCETreeProperty *input = Site()->CauseAndEffects()->CETree()->TreeChild(2)->TreeChild(0);
    view->setCurrentItem(view->topLevelItem(0));
    window->PageControlMain()->setCurrentIndex(TFormMain::mpSiteDetails);
    tBrelmCandEError payload(input);
    window->TransferErrorDblClick(nullptr, window->GetErrors()->Add(es_Error, 0, QStringLiteral("Tree"), &payload));
    EXPECT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpCauseAndEffects);
    EXPECT_EQ(view->currentItem(), view->topLevelItem(2)->child(0));
}

// The rows of the "Selected Item" list, as label and text.
QStringList Rows(const TKovVariableEditorList *pEditors)
{
    QStringList rows;
    for (int i = 0; i < pEditors->Count(); ++i)
        rows.append(pEditors->GetEditor(i)->LabelText() + QLatin1Char('=') + pEditors->GetEditor(i)->Text());
    return rows;
}

TEST_F(MainWindow, EachKindOfTreeNodeShowsItsRowsAndPicture)
{
    Start(site);
    auto *view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *editors = window->findChild<TKovVariableEditorList *>(QStringLiteral("CEVariableEditor"));
    auto button = [this](const char *pName) {
        auto *found = window->findChild<QPushButton *>(QLatin1String(pName));
        EXPECT_TRUE(found && found->isVisible() && found->isEnabled()) << pName;
        return found;
    };
    ASSERT_TRUE(view && editors);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpCauseAndEffects);
    // A new block after the fixture's, input object, state, action, output object, each
    // selected as it is made; then a mode set under the block.
    for (int i = 0; i < 5; ++i)
        button("SpeedButtonAddChild1")->click();
    tCETreeEmptyView *tree = Site()->CauseAndEffects()->CETree();
    tCETreeProperty *block = tree->TreeChild(tree->TreeChildCount() - 1);
    view->setCurrentItem(block->TreeNode1());
    button("SpeedButtonAddChild2")->click();
    std::vector<tCETreeProperty *> nodes{block};
    while (nodes.back()->TreeChildCount() > 0)
        nodes.push_back(nodes.back()->TreeChild(0));
    nodes.push_back(block->TreeChild(1));
    ASSERT_EQ(nodes.size(), 6u);

    const QString state = nodes[2]->TreeText();
    const QList<QStringList> expected{
        {"Name:=Cause and Effects " + block->Index(), "Relates to Panels=1-" + QString::number(window->Definitions()->MaxPanelsInSystem())},
        {"Name:=<Unknown>", "Input Group=<Select>"},
        {"Name:=" + state, "State:=" + state},
        {"Name:=<Unknown>", "Sequence=<Select>"},
        {"Name:=<Unknown>", "Output=<Select>"},
        {"Name:=<Unknown>", "Mode=<Select>"}};
    const QSize iconSize = view->iconSize();
    for (size_t i = 0; i < nodes.size(); ++i) {
        view->setCurrentItem(nodes[i]->TreeNode1());
        EXPECT_EQ(Rows(editors), expected[qsizetype(i)]) << nodes[i]->ClassName().toStdString();
        for (int row = 0; row < editors->Count(); ++row)
            EXPECT_TRUE(editors->GetEditor(row)->Editor()->isVisible()) << i << ", row " << row;
        const QIcon icon = nodes[i]->TreeNode1()->icon(0);
        EXPECT_FALSE(icon.isNull()) << nodes[i]->ClassName().toStdString();
        EXPECT_EQ(icon.availableSizes(QIcon::Selected), QList<QSize>{iconSize});
    }

    for (QTreeWidgetItemIterator item(view); *item; ++item)
        EXPECT_FALSE((*item)->icon(0).isNull()) << (*item)->text(0).toStdString() << " shows no picture";

    // The output object's button offers the kinds of the action's sequence; the chosen
    // group's own rows follow.
    auto *sequence = dynamic_cast<tSequence *>(Site()->Sequences()->GetGlobalObject(0));
    ASSERT_TRUE(sequence);
    static_cast<tCETreeAction *>(nodes[3])->Seq()->SetGlobalObject(sequence);
    sequence->SetStyle(og_Output_Group);
    view->setCurrentItem(nodes[4]->TreeNode1());
    QString caption;
    {
        const ModalExec::TScopedHook hook([&caption](QDialog *pDialog) {
            caption = pDialog->windowTitle();
            FormSelectGlobalObject().ListBoxIG()->setCurrentRow(0);
            return int(TFormSelectGlobalObject::saOK);
        });
        editors->GetEditor(1)->EditorAsButton()->click();
    }
    EXPECT_EQ(caption, "Select Output");
    const tBrelmGlobalObject *group = Site()->CauseAndEffects()->OutputGroups()->GetGlobalObject(0);
    ASSERT_TRUE(group);
    EXPECT_EQ(static_cast<tCETreeOutputObject *>(nodes[4])->CurrentObject(), group);
    const QStringList rows = Rows(editors);
    ASSERT_GT(rows.size(), 2) << "the group's own rows";
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"Name:=" + group->ListName(), "Output Group=" + group->ListName()}));
    EXPECT_EQ(nodes[4]->TreeNode1()->text(0), group->Name());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}
// A state chosen in its row is one undo step, with the names its branch then shows (the
// fixture's "All Active" under "Plant interlock" holds a mode set and actions whose stored
// texts are not yet their objects' names).
TEST_F(MainWindow, AStateChosenInItsRowIsOneUndoStep)
{
    Start(site);
    auto *view = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *editors = window->findChild<TKovVariableEditorList *>(QStringLiteral("CEVariableEditor"));
    ASSERT_TRUE(view && editors);
    window->PageControlMain()->setCurrentIndex(TFormMain::mpCauseAndEffects);
    tCETreeProperty *state = nullptr;
    for (QTreeWidgetItemIterator item(view); *item && !state; ++item)
        if (tCETreeProperty *node = Site()->CauseAndEffects()->CETree()->NodeOfItem(*item);
            node && node->PlaceText() == QStringLiteral("Night working > Plant interlock > All Active"))
            state = node;
    ASSERT_NE(state, nullptr);
    view->setCurrentItem(state->TreeNode1());
    ASSERT_EQ(Rows(editors).value(1), "State:=All Active");
    QComboBox *combo = editors->GetEditor(1)->EditorAsComboBox();
    ASSERT_NE(combo, nullptr);
    const QStringList before = Site()->WriteToLines();
    combo->setFocus();
    QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
    ASSERT_NE(state->TreeText(), "All Active");
    const QStringList after = Site()->WriteToLines();

    window->ActionUndo()->trigger();
    EXPECT_TRUE(Site()->WriteToLines() == before) << "one Undo takes the whole choice back";
    EXPECT_FALSE(window->ActionUndo()->isEnabled());
    window->ActionRedo()->trigger();
    EXPECT_TRUE(Site()->WriteToLines() == after);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The window on the fixture at a laptop's size with the "Cause and Effects" page shown; the
// tests answer the dialogs they open, and any other fails the test.
class TreePage : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        closer.Stop();
        window->resize(1366, 768);
        window->activateWindow();
        Settle();
        ShowPage();
    }
    void ShowPage()
    {
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Cause and Effects")));
        view = Shown<QTreeWidget>(window.get(), QStringLiteral("TreeView1"));
        rows = Shown<TKovVariableEditorList>(window.get(), QStringLiteral("CEVariableEditor"));
        ASSERT_TRUE(view && rows);
    }
    // A node's files in the order the hints of their imports lead: each file after those it
    // needs first.
    static QStringList HintsOrder()
    {
        QStringList order = {"Network File", "Panel Config", "IG Shares", "OG Shares", "OSG Shares", "Mode Shares",
                             "ISG Shares", "Seq Shares", "Pulse Patt Shares", "Group Action Shares", "Zones",
                             "Input Groups", "Output Groups", "Supergroups", "Input Supergroups", "Sequences",
                             "Pulse Pattern", "Group Actions", "Device Fields", "Names"};
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            if (!order.contains(set.Name))
                order.append(set.Name);
        return order;
    }
    // A sheet of the Network View shown.
    void ShowSheet(const QString &pSheet)
    {
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Network View")));
        ASSERT_TRUE(ClickTab(window->PageControlNetworkView(), pSheet));
    }
    // What the page shows, and what the site opened afresh shows with the same entry chosen.
    QStringList PageShown() const { return PageLines(view, rows); }
    QStringList ShownAfresh() const { return PageAfresh(Site(), view); }
    // The entry of the node at pPlace (its texts from its block down, joined by " > ").
    QTreeWidgetItem *Entry(const QString &pPlace) const
    {
        for (QTreeWidgetItemIterator item(view); *item; ++item)
            if (tCETreeProperty *node = Site()->CauseAndEffects()->CETree()->NodeOfItem(*item);
                node && node->PlaceText() == pPlace)
                return *item;
        ADD_FAILURE() << "no entry " << pPlace.toStdString();
        return nullptr;
    }
    // The button of row pRow of "Selected Item" clicked, and the selection dialog it opens
    // answered by pAnswer, then OK.
    void ChooseInRow(int pRow, const std::function<void(TFormSelectGlobalObject *)> &pAnswer)
    {
        DialogAnswer answer([&](QWidget *pDialog) {
            auto *form = qobject_cast<TFormSelectGlobalObject *>(pDialog);
            ASSERT_NE(form, nullptr) << pDialog->metaObject()->className();
            pAnswer(form);
            Click(form->BitBtnOK());
        });
        ASSERT_GT(rows->Count(), pRow);
        ASSERT_TRUE(Click(rows->GetEditor(pRow)->EditorAsButton()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered(); }));
        Settle();
    }

    // pText typed into column pColumn of the row of the object named pName on its sheet of the
    // Network View (its name in column 1, its ID in 2), and the page shown again.
    void TypeOnSheet(const QString &pSheet, tSiteMemberSlot pList, const QString &pName, int pColumn,
                     const QString &pText)
    {
        ShowSheet(pSheet);
        TKovGeneralGrid *grid = window->ListEditorFrame(pList)->KovGeneralGridGlobal();
        int row = -1;
        for (int r = grid->FixedRows(); r < grid->RowCount() && row < 0; ++r)
            if (grid->Cell(1, r) == pName)
                row = r;
        ASSERT_GT(row, 0);
        TypeInCell(grid, pColumn, row, pText);
        ShowPage();
    }
    void RenameOnSheet(const QString &pSheet, tSiteMemberSlot pList, const QString &pFrom, const QString &pTo)
    {
        TypeOnSheet(pSheet, pList, pFrom, 1, pTo);
    }
    // The items the state row of "Selected Item" offers.
    QStringList StatesOffered() const
    {
        QStringList offered;
        QComboBox *combo = rows->Count() > 1 ? rows->GetEditor(1)->EditorAsComboBox() : nullptr;
        EXPECT_TRUE(OnScreen(combo));
        for (int i = 0; combo && i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        return offered;
    }
    // The Style of the input group of that row of the Input Groups sheet picked on its
    // property page.
    void PickGroupStyle(int pRow, const QString &pStyle)
    {
        ShowSheet(QStringLiteral("Input Groups"));
        TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_InputGroups);
        ClickCell(frame->KovGeneralGridGlobal(), 1, pRow);
        ASSERT_TRUE(ClickTab(frame->PageControlProperties(), QStringLiteral("Properties")));
        TKovVariableEditor *style = RowLabelled(frame->KovVariableEditorListProperties(), QStringLiteral("Style"));
        ASSERT_NE(style, nullptr);
        Pick(style->EditorAsComboBox(), pStyle);
    }
    // Node pNode's sets as Send All Data writes them, a file each by the set's name, and
    // every set in one file under "All".
    QMap<QString, QString> NodeFiles(int pNode)
    {
        tBrelmNode *node = Nodes()->NodeWithID(pNode);
        EXPECT_NE(node, nullptr);
        QMap<QString, QString> files;
        QStringList all;
        QDir folderOfSets(folder.filePath(QStringLiteral("Node%1").arg(pNode)));
        EXPECT_TRUE(folderOfSets.mkpath(QStringLiteral(".")));
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
            QStringList lines;
            tErrorList problems;
            if (!node || !TFormASCIITransfer::ExportSendSet(set, node, lines, &problems))
                continue;
            files[set.Name] = folderOfSets.filePath(set.Name + QStringLiteral(".csv"));
            EXPECT_TRUE(TextFile::WriteLines(files[set.Name], lines));
            all += lines;
        }
        files[QStringLiteral("All")] = folderOfSets.filePath(QStringLiteral("All.csv"));
        EXPECT_TRUE(TextFile::WriteLines(files[QStringLiteral("All")], all));
        return files;
    }
    // File > New, "Tools > Import..." offered, and pFiles' sets named in pSets read one at a time.
    void NewSiteWith(const QMap<QString, QString> &pFiles, const QStringList &pSets)
    {
        ClickTool(window.get(), window->ActionNew());
        Settle();
        ASSERT_NO_FATAL_FAILURE(ShowImport());
        for (const QString &set : pSets)
            Import(pFiles.value(set));
    }
    // The person types pName into the blank row of pSheet, pNumber (as the sheet shows it)
    // into its ID cell, and clicks the panel cells that tick it to take it off every panel.
    const tBrelmGlobalObject *TypeOnNoPanel(const QString &pSheet, tSiteMemberSlot pList, const QString &pName,
                                            int pNumber)
    {
        ShowSheet(pSheet);
        auto *list = dynamic_cast<tBrelmGlobalArray *>(Site()->Member(pList));
        TKovGeneralGrid *grid = window->ListEditorFrame(pList)->KovGeneralGridGlobal();
        TypeInCell(grid, 1, list->Count() + 1, pName);
        const tBrelmGlobalObject *object = list->ObjectWithName(pName);
        if (!object) {
            ADD_FAILURE() << "no " << pName.toStdString();
            return nullptr;
        }
        const int row = list->IndexOf(object) + 1;
        // Typed into the ID cell's spin box.
        ClickCell(grid, 2, row);
        QWidget *box = grid->Editor(2) ? grid->Editor(2)->Editor() : nullptr;
        EXPECT_TRUE(OnScreen(box));
        if (box) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(pNumber));
            QTest::keyClick(box, Qt::Key_Return);
            Settle();
        }
        for (int col = 0; col < grid->ColCount(); ++col)
            for (int n = 0; n < Nodes()->NodeCount(); ++n)
                if (grid->Cell(col, 0) == QStringLiteral("N%1").arg(Nodes()->GetNode(n)->ID()) && object->ValidOnPanel(n)) {
                    ClickCell(grid, col, row);
                    Settle();
                }
        EXPECT_EQ(object->VisibleID(), pNumber);
        for (int n = 0; n < Nodes()->NodeCount(); ++n)
            EXPECT_FALSE(object->ValidOnPanel(n)) << "on no panel";
        return object;
    }
    // The entries of the Errors page's list.
    QStringList EntriesShown() const
    {
        QStringList shown;
        TKovGeneralGrid *grid = window->FrameErrorListOverview()->KovGeneralGridErrors();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            shown.append(grid->Cell(1, row));
        return shown;
    }
    // The rows of pSheet's grid whose ID cell shows pNumber: their names.
    QStringList NamesOfNumberOnSheet(const QString &pSheet, tSiteMemberSlot pList, int pNumber)
    {
        ShowSheet(pSheet);
        TKovGeneralGrid *grid = window->ListEditorFrame(pList)->KovGeneralGridGlobal();
        QStringList names;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            if (grid->Cell(2, row) == QString::number(pNumber))
                names.append(grid->Cell(1, row));
        return names;
    }
    // Whether the chosen entry is within the view's visible area, every entry above it open.
    bool ChosenInView() const
    {
        QTreeWidgetItem *chosen = view->currentItem();
        if (!chosen)
            return true;
        for (QTreeWidgetItem *above = chosen->parent(); above; above = above->parent())
            if (!above->isExpanded())
                return false;
        return view->viewport()->rect().intersects(view->visualItemRect(chosen));
    }

    // The saved "Tree Text" of each entry below the top, in the order the view lists them.
    static QStringList SavedTreeTexts(const QString &pFile)
    {
        QStringList lines;
        EXPECT_TRUE(TextFile::ReadLines(pFile, lines));
        QStringList texts;
        bool opened = false;
        for (const QString &line : lines) {
            const QString trimmed = line.trimmed();
            if (opened && trimmed.startsWith(QLatin1String("Tree Text =")))
                texts.append(trimmed.mid(11).trimmed());
            opened = trimmed.startsWith(QLatin1String("CETree "));
        }
        return texts.mid(1);
    }
    // Each entry of the view whose "Tree Text" in the saved pFile is not the text it shows (an
    // entry that names an object: the name as the object's list shows it, a zone's with its
    // number before it), over the whole tree.
    QStringList SavedUnlikeShown(const QString &pFile) const
    {
        const QStringList texts = SavedTreeTexts(pFile);
        QStringList unlike;
        qsizetype at = 0;
        for (QTreeWidgetItemIterator item(view); *item; ++item, ++at) {
            const tCETreeProperty *node = Site()->CauseAndEffects()->CETree()->NodeOfItem(*item);
            EXPECT_NE(node, nullptr);
            if (!node)
                continue;
            const QString shows = (*item)->text(0);
            const tBrelmGlobalObject *object = node->NamedObject();
            const QString expected = object && object->Name() == shows ? object->ListName() : shows;
            if (texts.value(at) != expected)
                unlike.append(QStringLiteral("%1: shows \"%2\", saved \"%3\"").arg(node->PlaceText(), shows, texts.value(at)));
        }
        EXPECT_GT(at, 30) << "the fixture's tree";
        EXPECT_EQ(texts.size(), at);
        return unlike;
    }

    UnexpectedDialogs unexpected;
    QTreeWidget *view = nullptr;
    TKovVariableEditorList *rows = nullptr;
};

// The state row of a state under an input group of each trigger mode offers the names of that
// mode's list, and no other; the last one chosen with the keys shows in the entry and in the
// Name row, as the site opened afresh shows it.
TEST_F(TreePage, AStatesRowOffersItsTriggerModesStates)
{
    const struct {
        const char *Place;
        QStringList States;
    } cases[] = {
        {"Fire alarm > Smoke detectors > Fire", {"Normal", "Pre-Alarm", "Fire", "Fault", "Disabled", "Test"}},
        {"Night working > Night > Manual call points > Operated", {"Released", "Operated", "Changed"}},
        {"Night working > Plant interlock > All Active", {"None Active", "Any Active", "All Active"}},
    };
    for (const auto &state : cases) {
        SCOPED_TRACE(state.Place);
        QTreeWidgetItem *entry = Entry(QLatin1String(state.Place));
        ClickEntry(view, entry);
        ASSERT_GT(rows->Count(), 1);
        QComboBox *combo = rows->GetEditor(1)->EditorAsComboBox();
        ASSERT_TRUE(OnScreen(combo));
        EXPECT_EQ(StatesOffered(), state.States);
        // The box clicked, and the arrow key pressed down to the last state.
        QTest::mouseClick(combo, Qt::LeftButton);
        Settle();
        for (int i = combo->currentIndex(); i + 1 < combo->count(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        Settle();
        EXPECT_EQ(entry->text(0), state.States.last());
        EXPECT_EQ(PageShown(), ShownAfresh());
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// An output object added under an action and given a group made in the selection dialog,
// the steps undone and redone: after each, the view and "Selected Item" show what the same
// site opened afresh shows, with the same entry chosen.
TEST_F(TreePage, AnOutputAddedAndGivenANewGroupShowsAfterUndoAndRedo)
{
    // "Fire alarm > Smoke detectors > state > Action Sequence 1", which has two outputs.
    tCETreeProperty *action = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0)->TreeChild(0)->TreeChild(0);
    ASSERT_EQ(action->Kind(), ck_Action);
    ClickEntry(view, action->TreeNode1());
    const QStringList before = ViewLines(view);
    const int steps = window->UndoRedo()->UndoCountStack().Count();

    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add Output Object"))));
    ASSERT_EQ(action->TreeChildCount(), 3);
    ChooseInRow(1, [](TFormSelectGlobalObject *pForm) {
        QTest::mouseClick(pForm->EditNewObject(), Qt::LeftButton);
        QTest::keyClicks(pForm->EditNewObject(), QStringLiteral("Strobes"));
        Click(pForm->SpeedButtonAddIG());
    });
    ASSERT_EQ(action->TreeChild(2)->TreeText(), QStringLiteral("Strobes"));
    const QStringList chosen = PageShown();
    EXPECT_EQ(chosen, ShownAfresh());
    EXPECT_EQ(ViewLines(view).filter(QStringLiteral("Strobes")).size(), 1);
    EXPECT_TRUE(PaneRows(rows).contains(QStringLiteral("Output Group=Strobes"))) << PaneRows(rows).join(u'|').toStdString();
    const int made = window->UndoRedo()->UndoCountStack().Count() - steps;
    ASSERT_EQ(made, 3) << "the new output, its group and the choice of it";

    for (int undone = 1; undone <= made; ++undone) {
        ClickTool(window.get(), window->ActionUndo());
        EXPECT_EQ(PageShown(), ShownAfresh()) << "after Undo " << undone;
    }
    EXPECT_EQ(ViewLines(view), before);
    for (int redone = 1; redone <= made; ++redone) {
        ClickTool(window.get(), window->ActionRedo());
        EXPECT_EQ(PageShown(), ShownAfresh()) << "after Redo " << redone;
    }
    ClickEntry(view, action->TreeChild(2)->TreeNode1());
    EXPECT_EQ(PageShown(), chosen);
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The group of an input object chosen on its sheet and the input object on the page, then an
// action, and a step undone: "Selected Item" shows the action's rows alone, none of the
// group's that the input object showed before.
TEST_F(TreePage, AnObjectsRowsLeaveSelectedItemWithItsEntry)
{
    ShowSheet(QStringLiteral("Input Groups"));
    TKovGeneralGrid *groups = window->ListEditorFrame(sm_InputGroups)->KovGeneralGridGlobal();
    ASSERT_EQ(groups->Cell(1, 1), QStringLiteral("Smoke detectors"));
    ClickCell(groups, 1, 1);
    ShowPage();
    tCETreeProperty *input = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0);
    ClickEntry(view, input->TreeNode1());
    ASSERT_FALSE(PaneRows(rows).mid(2).isEmpty()) << "the group's own rows";
    ClickEntry(view, input->TreeChild(0)->TreeChild(0)->TreeNode1());
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add Output Object"))));
    ClickEntry(view, input->TreeChild(0)->TreeChild(0)->TreeNode1());
    const QStringList actionRows = PaneRows(rows);
    ClickTool(window.get(), window->ActionUndo());
    EXPECT_EQ(PaneRows(rows), actionRows);
    EXPECT_EQ(PageShown(), ShownAfresh());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// An object renamed on its sheet of the Network View while an entry that names it is chosen:
// every entry that names it shows the new name, and so does "Selected Item", as the site
// opened afresh shows them. Renamed again once another entry (its block) has been chosen
// since, it leaves that entry's rows as they are.
TEST_F(TreePage, AnObjectRenamedOnItsSheetShowsItsNewNameInTheTree)
{
    const struct {
        const char *Sheet;
        tSiteMemberSlot List;
        const char *Name;
    } renames[] = {
        {"Sequences", sm_Sequences, "Evacuate all"},
        {"Output Groups", sm_OutputGroups, "Door releases"},
        {"Modes", sm_ModeList, "Night"},
        {"Input Groups", sm_InputGroups, "Manual call points"},
    };
    // The entries that show a name.
    const auto showing = [this](const QString &pName) {
        QList<QTreeWidgetItem *> items;
        for (QTreeWidgetItemIterator item(view); *item; ++item)
            if ((*item)->text(0) == pName)
                items.append(*item);
        return items;
    };
    // The object's name typed anew on its sheet, and the page shown again.
    for (const auto &object : renames) {
        SCOPED_TRACE(object.Sheet);
        ShowPage();
        const QString name = QLatin1String(object.Name);
        const qsizetype naming = showing(name).size();
        ASSERT_GT(naming, 0) << "the tree names it";
        ClickEntry(view, showing(name).first());
        RenameOnSheet(QLatin1String(object.Sheet), object.List, name, name + QStringLiteral(" B"));
        EXPECT_EQ(showing(name + QStringLiteral(" B")).size(), naming);
        EXPECT_EQ(PageShown(), ShownAfresh());

        ClickEntry(view, showing(name + QStringLiteral(" B")).first());
        ClickEntry(view, view->topLevelItem(0));
        RenameOnSheet(QLatin1String(object.Sheet), object.List, name + QStringLiteral(" B"), name + QStringLiteral(" C"));
        EXPECT_EQ(showing(name + QStringLiteral(" C")).size(), naming);
        EXPECT_EQ(PageShown(), ShownAfresh()) << "another entry chosen since";
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// The output to zone "Stair core" chosen, and the zone given another ID on its sheet: back on
// the page, its Zone row shows the new number, as the site opened afresh shows it; Undo
// brings the old number back.
TEST_F(TreePage, AZonesIDTypedOnItsSheetShowsInTheChosenEntrysRows)
{
    QTreeWidgetItem *output = nullptr;
    for (QTreeWidgetItemIterator item(view); *item && !output; ++item)
        if ((*item)->text(0) == QStringLiteral("Stair core"))
            output = *item;
    ASSERT_NE(output, nullptr) << "the fixture's tree outputs to the zone";
    ClickEntry(view, output);
    const auto zoneRow = [this] { return PaneRows(rows).filter(QStringLiteral("Stair core")).join(u'|'); };
    ASSERT_TRUE(zoneRow().contains(QStringLiteral("2 - Stair core"))) << PaneRows(rows).join(u'|').toStdString();

    TypeOnSheet(QStringLiteral("Global Zoning"), sm_ZoneList, QStringLiteral("Stair core"), 2, QStringLiteral("7"));
    EXPECT_TRUE(zoneRow().contains(QStringLiteral("7 - Stair core"))) << zoneRow().toStdString();
    EXPECT_EQ(PageShown(), ShownAfresh());

    ClickTool(window.get(), window->ActionUndo());
    ShowPage();
    EXPECT_TRUE(zoneRow().contains(QStringLiteral("2 - Stair core"))) << zoneRow().toStdString();
    EXPECT_EQ(PageShown(), ShownAfresh());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Objects renamed through the cells of their sheets and input groups given another trigger mode
// on their pages, while an entry elsewhere or a state of the group is chosen: the site saved
// holds every entry's text as the tree shows it. The save leaves the document clean and
// records no step, and the site opened and saved again gives the same bytes.
TEST_F(TreePage, EveryEntrySavesTheTextItShowsAfterRenamesAndTriggerModeChanges)
{
    // The row of the Input Groups sheet that names pName.
    const auto groupRow = [this](const QString &pName) {
        ShowSheet(QStringLiteral("Input Groups"));
        const TKovGeneralGrid *grid = window->ListEditorFrame(sm_InputGroups)->KovGeneralGridGlobal();
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (grid->Cell(1, r) == pName)
                return r;
        ADD_FAILURE() << "no group " << pName.toStdString();
        return -1;
    };
    const struct {
        const char *Chosen; // the entry chosen before the change
        std::function<void()> Change;
    } changes[] = {
        {"Fire alarm", [&] { RenameOnSheet(QStringLiteral("Output Groups"), sm_OutputGroups, QStringLiteral("Door releases"), QStringLiteral("Door releases B")); }},
        {"Fire alarm", [&] { RenameOnSheet(QStringLiteral("Global Zoning"), sm_ZoneList, QStringLiteral("Stair core"), QStringLiteral("Stair core B")); }},
        {"Night working", [&] { RenameOnSheet(QStringLiteral("Sequences"), sm_Sequences, QStringLiteral("Evacuate all"), QStringLiteral("Evacuate all B")); }},
        {"Night working", [&] { PickGroupStyle(groupRow(QStringLiteral("Smoke detectors")), QStringLiteral("Switch (On, Off)")); }},
        {"Night working > Night > Manual call points > Operated",
         [&] { PickGroupStyle(groupRow(QStringLiteral("Manual call points")), QStringLiteral("AND (Combinatorial)")); }},
    };
    for (const auto &change : changes) {
        ShowPage();
        ClickEntry(view, Entry(QLatin1String(change.Chosen)));
        change.Change();
    }
    ShowPage();
    tUndoRedo *undo = window->UndoRedo();
    const int steps = undo->UndoCountStack().Count();
    ASSERT_GE(steps, int(std::size(changes)));

    const QString saved = folder.filePath(QStringLiteral("Edited.brelm"));
    answers.files = {saved};
    ClickTool(window.get(), window->ActionSaveAs());
    ASSERT_TRUE(answers.files.isEmpty()) << "the file was asked for";
    EXPECT_EQ(SavedUnlikeShown(saved), QStringList());
    EXPECT_FALSE(Site()->IsDirty());
    EXPECT_FALSE(window->windowTitle().endsWith(QLatin1Char('*'))) << window->windowTitle().toStdString();
    EXPECT_EQ(undo->UndoCountStack().Count(), steps) << "the save records no step";

    // Opened and saved again: the same bytes, and the same texts.
    answers.files = {saved};
    ClickTool(window.get(), window->ActionOpen());
    Settle();
    const QString again = folder.filePath(QStringLiteral("Again.brelm"));
    answers.files = {again};
    ClickTool(window.get(), window->ActionSaveAs());
    EXPECT_EQ(MainWindowFixture::Bytes(again), MainWindowFixture::Bytes(saved));
    ShowPage();
    EXPECT_EQ(SavedUnlikeShown(again), QStringList());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// An entry deleted and the node's sets read back whole: the tree is read again, and every
// row of the entry then chosen (a block's panels too) shows what the entry holds, as the site
// opened afresh shows it.
TEST_F(TreePage, AfterAReadTheChosenEntrysRowsShowWhatItHolds)
{
    const QMap<QString, QString> files = NodeFiles(1);
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    ShowPage();
    // "Fire alarm > Smoke detectors > Fire > its action > Sounders".
    tCETreeProperty *output = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0)->TreeChild(0)->TreeChild(0)->TreeChild(0);
    ASSERT_EQ(output->Kind(), ck_Output);
    ClickEntry(view, output->TreeNode1());
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Delete!"))));
    Import(files.value(QStringLiteral("All")));
    ShowPage();
    EXPECT_EQ(PageShown(), ShownAfresh());
    ASSERT_NE(view->currentItem(), nullptr);
    if (view->currentItem()->parent() == nullptr) {
        EXPECT_TRUE(PaneRows(rows).contains(QStringLiteral("Relates to Panels=1-7")))
            << PaneRows(rows).join(u'|').toStdString();
    }
    // A block chosen and read once more.
    ClickEntry(view, Entry(QStringLiteral("Fire alarm > Smoke detectors")));
    ClickEntry(view, Entry(QStringLiteral("Fire alarm")));
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Delete!"))));
    ClickEntry(view, Entry(QStringLiteral("Night working")));
    Import(files.value(QStringLiteral("All")));
    ShowPage();
    EXPECT_EQ(PageShown(), ShownAfresh());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A state chosen, and its input group given another trigger mode on its sheet: back on the
// page, the entry, its Name row and its State row show the state of the mode in force, and
// the State row offers that mode's states, as the site opened afresh shows them.
TEST_F(TreePage, AStatesRowFollowsATriggerModeChangedOnTheGroupsSheet)
{
    const struct {
        const char *Style;
        QStringList States;
    } styles[] = {
        {"Switch (On, Off)", {"Released", "Operated", "Changed"}},
        {"Classic (1st Stage, Activated)", {"Normal", "Pre-Alarm", "Fire", "Fault", "Disabled", "Test"}},
    };
    tCETreeProperty *state = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0)->TreeChild(0);
    ASSERT_EQ(state->Kind(), ck_State);
    ClickEntry(view, state->TreeNode1());
    for (const auto &style : styles) {
        SCOPED_TRACE(style.Style);
        ASSERT_NO_FATAL_FAILURE(PickGroupStyle(1, QLatin1String(style.Style)));
        ShowPage();
        ASSERT_EQ(view->currentItem(), state->TreeNode1());
        EXPECT_EQ(PageShown(), ShownAfresh());
        ASSERT_GT(rows->Count(), 1);
        QComboBox *combo = rows->GetEditor(1)->EditorAsComboBox();
        ASSERT_TRUE(OnScreen(combo));
        EXPECT_EQ(StatesOffered(), style.States);
        EXPECT_EQ(combo->currentText(), state->TreeText());
        EXPECT_EQ(rows->GetEditor(0)->Text(), state->TreeText());
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// A state added under an input object, an output under it, an output cut and pasted and an
// output group renamed on its sheet; the four undone and redone one at a time: after each, an
// entry that was open stays open, the view (what is open included) and "Selected Item" show
// what the site opened afresh shows, and the chosen entry is in view.
TEST_F(TreePage, UndoAndRedoKeepTheOpenEntriesOpen)
{
    tCETreeProperty *input = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0);
    ASSERT_EQ(input->Kind(), ck_Input);
    const int steps = window->UndoRedo()->UndoCountStack().Count();
    ClickEntry(view, input->TreeNode1());
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add State"))));
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Add Output Object"))));
    // The second output of "Fire alarm > Smoke detectors > Fire > its action" cut, and pasted
    // after the first.
    tCETreeProperty *action = input->TreeChild(0)->TreeChild(0);
    ASSERT_EQ(action->Kind(), ck_Action);
    ClickEntry(view, action->TreeChild(1)->TreeNode1());
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Cut"))));
    ClickEntry(view, action->TreeChild(0)->TreeNode1());
    ASSERT_TRUE(Click(ShownButton(window.get(), QStringLiteral("Paste"))));
    ASSERT_NO_FATAL_FAILURE(RenameOnSheet(QStringLiteral("Output Groups"), sm_OutputGroups,
                                          QStringLiteral("Door releases"), QStringLiteral("Door holders")));
    const int made = window->UndoRedo()->UndoCountStack().Count() - steps;
    ASSERT_GE(made, 4);
    EXPECT_EQ(PageShown(), ShownAfresh());
    for (int undone = 1; undone <= made; ++undone) {
        ClickTool(window.get(), window->ActionUndo());
        EXPECT_EQ(PageShown(), ShownAfresh()) << "after Undo " << undone;
        EXPECT_TRUE(ChosenInView()) << "after Undo " << undone;
    }
    for (int redone = 1; redone <= made; ++redone) {
        ClickTool(window.get(), window->ActionRedo());
        EXPECT_EQ(PageShown(), ShownAfresh()) << "after Redo " << redone;
        EXPECT_TRUE(ChosenInView()) << "after Redo " << redone;
    }
    // An entry the person closed stays closed through an Undo and a Redo.
    QTreeWidgetItem *closed = input->TreeNode1();
    view->collapseItem(closed);
    ClickTool(window.get(), window->ActionUndo());
    ClickTool(window.get(), window->ActionRedo());
    EXPECT_FALSE(input->TreeNode1()->isExpanded());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Several sites in one sitting: a node's files read one at a time into new sites in several
// orders, with the page in view, the last site saved and opened again. After each file the
// page shows what the site saved and opened afresh shows; at the end what the page shows and
// what is saved are what a window started afresh shows and saves when fed the last site's
// files alone.
TEST_F(TreePage, ASiteFedItsFilesShowsAsInAFreshWindowWhateverCameBefore)
{
    const QMap<QString, QString> files = NodeFiles(1);
    const QStringList names = files.keys();
    const QStringList withoutNetwork = {"Device Fields", "Zones", "Tree File", "IG Shares", "Input Groups",
                                        "OG Shares", "Output Groups", "Names"};
    for (const QString &name : withoutNetwork)
        ASSERT_TRUE(files.contains(name)) << name.toStdString() << " in " << names.join(u'|').toStdString();
    QStringList namesFirst = {QStringLiteral("Names")};
    for (const QString &name : names)
        if (name != QLatin1String("Names") && name != QLatin1String("All"))
            namesFirst.append(name);
    const QStringList last = QStringList{QStringLiteral("Network File")} + withoutNetwork;
    ASSERT_TRUE(files.contains(QStringLiteral("Network File")));
    const QList<QStringList> sitting = {namesFirst, withoutNetwork, {"Device Fields", "Zones"}, last};

    // Each file read with the page in view, its first entry chosen when it has one.
    const auto feed = [&](const QStringList &pOrder) {
        ClickTool(window.get(), window->ActionNew());
        Settle();
        for (const QString &name : pOrder) {
            ShowPage();
            if (view->topLevelItemCount() > 0)
                ClickEntry(view, view->topLevelItem(0));
            Import(files.value(name));
            ShowPage();
            EXPECT_EQ(PageShown(), ShownAfresh()) << "after " << name.toStdString();
        }
    };
    // What the page shows with each entry chosen in turn, and the saved lines.
    const auto shown = [&] {
        ShowPage();
        QStringList lines = ViewLines(view);
        for (QTreeWidgetItemIterator item(view); *item; ++item) {
            ClickEntry(view, *item);
            lines += QStringLiteral("-- ") + (*item)->text(0);
            lines += PaneRows(rows);
        }
        return lines + QStringList{QStringLiteral("==")} + Site()->WriteToLines();
    };
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const QStringList &order : sitting)
        feed(order);
    const QStringList inSitting = shown();
    const QString saved = folder.filePath(QStringLiteral("Sitting.brelm"));
    answers.files = {saved};
    ClickTool(window.get(), window->ActionSaveAs());
    answers.files = {saved};
    ClickTool(window.get(), window->ActionOpen());
    Settle();
    const QStringList reopened = shown();

    window.reset();
    Start();
    closer.Stop();
    window->resize(1366, 768);
    Settle();
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    feed(last);
    EXPECT_EQ(inSitting, shown());
    const QString savedAfresh = folder.filePath(QStringLiteral("Afresh.brelm"));
    answers.files = {savedAfresh};
    ClickTool(window.get(), window->ActionSaveAs());
    EXPECT_EQ(MainWindowFixture::Bytes(saved), MainWindowFixture::Bytes(savedAfresh));
    answers.files = {savedAfresh};
    ClickTool(window.get(), window->ActionOpen());
    Settle();
    EXPECT_EQ(reopened, shown());
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// File > New and node 1's files one at a time, the tree's file before the shares file that
// brings its groups. Meanwhile the person types input group "Plant" into the Input Groups
// sheet's blank row (it takes number 1, that of the node's "Smoke detectors") and takes it off
// every panel but the repeater's, which the node's group is not on. The tree's entry of that
// number waits for the node's group rather than show the person's, and shows the node's group
// once the shares file brings it: node 1 is sent its own group's tree line and causes.
TEST_F(TreePage, AnEntryReadForANodeTakesUpNoGroupThePersonAdded)
{
    const QMap<QString, QString> files = NodeFiles(1);
    const QStringList first = {"Panel Config", "Network File"};
    ASSERT_NO_FATAL_FAILURE(NewSiteWith(files, first));
    ASSERT_EQ(Nodes()->NodeCount(), 4) << "the network file brings the panels";

    ShowSheet(QStringLiteral("Input Groups"));
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    TKovGeneralGrid *grid = window->ListEditorFrame(sm_InputGroups)->KovGeneralGridGlobal();
    TypeInCell(grid, 1, groups->Count() + 1, QStringLiteral("Plant"));
    const tBrelmGlobalObject *plant = groups->ObjectWithName(QStringLiteral("Plant"));
    ASSERT_NE(plant, nullptr);
    ASSERT_EQ(plant->IDValue(), 1);
    const int row = groups->IndexOf(plant) + 1;
    for (int col = 0; col < grid->ColCount(); ++col)
        for (const int address : {1, 3, 7})
            if (grid->Cell(col, 0) == QStringLiteral("N%1").arg(address)) {
                ClickCell(grid, col, row);
                Settle();
            }
    for (int n = 0; n < Nodes()->NodeCount(); ++n)
        ASSERT_EQ(plant->ValidOnPanel(n), Nodes()->GetNode(n)->ID() == 12) << "on the repeater's panel only";

    Import(files.value(QStringLiteral("Tree File")));
    ShowPage();
    // "Fire alarm > Smoke detectors".
    const tCETreeProperty *smoke = Site()->CauseAndEffects()->CETree()->TreeChild(0)->TreeChild(0);
    EXPECT_EQ(smoke->NamedObject(), nullptr) << "the person's " << smoke->NamedObject()->Name().toStdString();
    ASSERT_NE(smoke->TreeNode1(), nullptr);
    EXPECT_EQ(smoke->TreeNode1()->text(0), QStringLiteral("<Unknown>"));

    for (const QString &set : HintsOrder())
        if (!first.contains(set) && set != QStringLiteral("Tree File") && files.contains(set))
            Import(files.value(set));
    ShowPage();
    ASSERT_NE(smoke->NamedObject(), nullptr);
    EXPECT_EQ(smoke->NamedObject()->Name(), QStringLiteral("Smoke detectors"));
    EXPECT_TRUE(smoke->NamedObject()->ValidOnPanel(Nodes()->NodeWithID(1)));
    EXPECT_EQ(smoke->TreeNode1()->text(0), QStringLiteral("Smoke detectors"));
    QStringList sent;
    tErrorList entries;
    for (const tBrelmRecord record : {br_CETree, br_Causes})
        Site()->ExportRecordSet(record, Nodes()->NodeWithID(1), sent, &entries);
    for (int e = 0; e < entries.Count(); ++e)
        sent.append(entries.GetError(e)->ErrorText());
    EXPECT_EQ(sent.filter(QStringLiteral("Plant")), QStringList());
    EXPECT_TRUE(sent.contains(QStringLiteral("30,1,2,1,3,3,3,3,641,3,3,3,3"))) << TestSupport::Joined(sent).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// File > New and the East Wing's files one at a time; two of its sets make input groups on it
// before its group shares: its output groups' shares name "Smoke detectors" as a trigger and
// its sequences' shares "Manual call points" (a Switch group). After its settings and network
// the person types input group "Plant" into the Input Groups sheet, gives it the number of the
// panel's "Manual call points" and takes it off every panel; then the node's mode and output
// group shares, its "Input Groups" (which names "Manual call points" before any set put it on
// the node), its sequence shares and the rest. The group set waits for the group the node's
// sets bring and goes to it: "Plant" keeps the trigger mode the person gave it and stays on no
// panel, and the node is sent the group settings it sent.
TEST_F(TreePage, ANodesGroupSetAndItsSharesTakeUpOneGroupWhateverThePersonAddedMeanwhile)
{
    tInputGroups *groups = Site()->CauseAndEffects()->InputGroups();
    const tBrelmGlobalObject *calls = groups->ObjectWithName(QStringLiteral("Manual call points"));
    ASSERT_NE(calls, nullptr);
    const int number = calls->VisibleID();
    for (const auto &[list, trigger] : {std::pair{sm_OutputGroups, QStringLiteral("Smoke detectors")},
                                        std::pair{sm_Sequences, QStringLiteral("Manual call points")}}) {
        auto *objects = dynamic_cast<tBrelmGlobalArray *>(Site()->Member(list));
        tBrelmGlobalObject *disabled = nullptr;
        for (int i = 0; i < objects->Count() && !disabled; ++i)
            if (objects->GetGlobalObject(i)->ValidOnPanel(Nodes()->NodeWithID(3)))
                disabled = objects->GetGlobalObject(i);
        ASSERT_NE(disabled, nullptr);
        disabled->DisablementTrigger()->SetGlobalObject(groups->ObjectWithName(trigger));
    }
    QStringList sent;
    ASSERT_TRUE(Site()->ExportRecordSet(br_InputGroups, Nodes()->NodeWithID(3), sent, nullptr));
    const QMap<QString, QString> files = NodeFiles(3);
    const QStringList first = {"Panel Config", "Network File"};
    ASSERT_NO_FATAL_FAILURE(NewSiteWith(files, first));
    ASSERT_NE(TypeOnNoPanel(QStringLiteral("Input Groups"), sm_InputGroups, QStringLiteral("Plant"), number), nullptr);
    // The trigger mode "Plant" shows on its property page.
    const auto plantsStyle = [&] {
        ShowSheet(QStringLiteral("Input Groups"));
        TFrameGlobalObjectEditor *frame = window->ListEditorFrame(sm_InputGroups);
        const tBrelmGlobalObject *plant = groups->ObjectWithName(QStringLiteral("Plant"));
        EXPECT_NE(plant, nullptr);
        if (!plant)
            return QString();
        ClickCell(frame->KovGeneralGridGlobal(), 1, groups->IndexOf(plant) + 1);
        EXPECT_TRUE(ClickTab(frame->PageControlProperties(), QStringLiteral("Properties")));
        TKovVariableEditor *style = RowLabelled(frame->KovVariableEditorListProperties(), QStringLiteral("Style"));
        EXPECT_TRUE(style && OnScreen(style->EditorAsComboBox()));
        return style ? style->EditorAsComboBox()->currentText() : QString();
    };
    const QString typed = plantsStyle();

    for (const char *set : {"Mode Shares", "OG Shares", "Input Groups", "Seq Shares"})
        Import(files.value(QLatin1String(set)));
    for (const QString &set : HintsOrder())
        if (!first.contains(set) && files.contains(set))
            Import(files.value(set));
    QStringList named = NamesOfNumberOnSheet(QStringLiteral("Input Groups"), sm_InputGroups, number);
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("Manual call points"), QStringLiteral("Plant")}));
    EXPECT_EQ(plantsStyle(), typed) << "the person's group took the panel's settings";
    const tBrelmGlobalObject *plant = groups->ObjectWithName(QStringLiteral("Plant"));
    ASSERT_NE(plant, nullptr);
    EXPECT_TRUE(plant->NodesWhereUsed()->Empty());
    QStringList sentNow;
    ASSERT_TRUE(Site()->ExportRecordSet(br_InputGroups, Nodes()->NodeWithID(3), sentNow, nullptr));
    // The person's group keeps its place in the list: the lines in any order.
    sent.sort();
    sentNow.sort();
    EXPECT_EQ(TestSupport::FirstDifference(sent, sentNow), "");
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// File > New; the person types sequence "Alpha" into the Sequences sheet, gives it number 4 (the
// number the sheet shows for the panel's "Evacuate all") and takes it off node 1; then node 1's
// settings, network and sequence shares. The shares line takes "Alpha" up under the panel's
// name, on the panels the line names, and the Errors page says so by both names.
TEST_F(TreePage, AShareLineThatTakesUpThePersonsObjectSaysSoByBothNames)
{
    const tBrelmGlobalObject *evacuate =
        dynamic_cast<tBrelmGlobalArray *>(Site()->Member(sm_Sequences))->ObjectWithName(QStringLiteral("Evacuate all"));
    ASSERT_NE(evacuate, nullptr);
    const int number = evacuate->VisibleID();
    const QMap<QString, QString> files = NodeFiles(1);
    ASSERT_NO_FATAL_FAILURE(NewSiteWith(files, {}));
    const tBrelmGlobalObject *alpha = TypeOnNoPanel(QStringLiteral("Sequences"), sm_Sequences, QStringLiteral("Alpha"), number);
    ASSERT_NE(alpha, nullptr);
    for (const char *set : {"Panel Config", "Network File", "Seq Shares"})
        Import(files.value(QLatin1String(set)));
    EXPECT_TRUE(EntriesShown().join(u'\n').contains(QStringLiteral("Object on no panel taken up: \"Alpha\" is now \"Evacuate all\"")))
        << TestSupport::Joined(EntriesShown()).toStdString();
    EXPECT_EQ(NamesOfNumberOnSheet(QStringLiteral("Sequences"), sm_Sequences, number),
              QStringList{QStringLiteral("Evacuate all")});
    EXPECT_EQ(alpha->Name(), QStringLiteral("Evacuate all"));
    EXPECT_TRUE(alpha->ValidOnPanel(Nodes()->NodeWithID(1)));
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// Two sites in one sitting, each fed every node's files one at a time: the first in the order
// in which each file comes after those it needs; the second the other nodes' files so, then
// those of the node that alone holds an output group in the reverse order (its tree waits for
// the group, which the node's output group configurations then make as "<Unknown>") and in that
// order again (its shares name the group; its tree set, which the tree is by then, is passed
// over). Each site saved: every entry's saved "Tree Text" is the text the entry shows, the
// whole tree over; an entry that names an object saves the name as the object's list shows it
// (a zone's with its number before it).
TEST_F(TreePage, EveryEntrySavesTheTextItShowsWhateverOrderTheFilesCameIn)
{
    const tBrelmGlobalObject *alone = Site()->CauseAndEffects()->OutputGroups()->ObjectWithID(5);
    ASSERT_TRUE(alone && alone->Name() == QStringLiteral("Plant shutdown"));
    for (int n = 0; n < Nodes()->NodeCount(); ++n)
        ASSERT_EQ(alone->NodesWhereUsed()->UsedByNode(Nodes()->GetNode(n)), n == 2) << "on the third node only";
    const int last = Nodes()->GetNode(2)->ID();
    QMap<int, QMap<QString, QString>> nodeFiles;
    for (int n = 0; n < Nodes()->NodeCount(); ++n)
        nodeFiles.insert(Nodes()->GetNode(n)->ID(), NodeFiles(Nodes()->GetNode(n)->ID()));
    const QStringList needsFirst = HintsOrder();
    QStringList reverse = needsFirst;
    std::reverse(reverse.begin(), reverse.end());
    ASSERT_TRUE(nodeFiles.value(last).contains(QStringLiteral("Tree File")) &&
                nodeFiles.value(last).contains(QStringLiteral("Output Groups")));
    // The files a site is fed: the node's, in each order.
    struct tFeed {
        bool Last;
        QList<QStringList> Orders;
    };
    const QList<tFeed> sitting[] = {{{false, {needsFirst}}, {true, {needsFirst}}},
                                    {{false, {needsFirst}}, {true, {reverse, needsFirst}}}};

    int site = 0;
    for (const QList<tFeed> &feeds : sitting) {
        SCOPED_TRACE("site " + std::to_string(++site));
        ClickTool(window.get(), window->ActionNew());
        Settle();
        ASSERT_NO_FATAL_FAILURE(ShowImport());
        for (const tFeed &feed : feeds)
            for (auto files = nodeFiles.cbegin(); files != nodeFiles.cend(); ++files)
                if ((files.key() == last) == feed.Last)
                    for (const QStringList &order : feed.Orders)
                        for (const QString &set : order)
                            if (files->contains(set))
                                Import(files->value(set));
        const QString saved = folder.filePath(QStringLiteral("Site%1.brelm").arg(site));
        answers.files = {saved};
        ClickTool(window.get(), window->ActionSaveAs());
        ASSERT_TRUE(answers.files.isEmpty()) << "the file was asked for";
        ShowPage();

        for (QTreeWidgetItemIterator item(view); *item; ++item)
            EXPECT_NE((*item)->text(0), QStringLiteral("<Unknown>")) << "every object named comes with some node's files";
        EXPECT_EQ(SavedUnlikeShown(saved), QStringList());
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
