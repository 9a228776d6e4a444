// Tables of choices held in a document and the values that pick one of their entries.
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/EnumMap.h"
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Root of the test document, with the choice table as its one child. The names "Maps" and "Kinds"
// have to match the headings MapText() writes, since the same text is read into this document and
// compared with what it writes.
class tMapDocument : public tKovFileProperty {
public:
    tMapDocument() : tKovFileProperty(QStringLiteral("Maps"))
    {
        Kinds = NewChild<tKovEnumMapList>(QStringLiteral("Kinds"), this);
    }
    tKovEnumMapList *Kinds;
};

// Builds the file text of a table in the order its entries are given, so a test can feed a
// shuffled table or spell out the expected sorted one. Max is the last index, not the count: four
// entries give "Max = 3".
QString MapText(const QList<std::tuple<int, const char *, bool>> &pEntries)
{
    QString text = QStringLiteral("File Maps\n"
                                  "  ObjectList Kinds\n"
                                  "    ObjectArray Kinds\n") +
                   QStringLiteral("      Max = %1\n").arg(pEntries.size() - 1);
    int i = 0;
    // The item number follows the position in the list and has nothing to do with the entry's
    // value. Name and visibility go in through one arg() call, so a name containing "%4" would
    // stay as it is.
    for (const auto &[value, name, visible] : pEntries)
        text += QStringLiteral("      Object Item( %1 )\n"
                               "        Value = %2\n"
                               "        Name = %3\n"
                               "        Visible = %4\n"
                               "      End Object\n")
                    .arg(i++)
                    .arg(value)
                    .arg(QString::fromLatin1(name), visible ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return text + QStringLiteral("    End ObjectArray\n"
                                 "    Visible Column Header = Shown\n"
                                 "    ID Column Header = ID\n"
                                 "    Name Column Header = Name\n"
                                 "  End ObjectList\n"
                                 "End File\n");
}

class EnumMap : public ::testing::Test {
protected:
    // The values arrive as 3, 1, 7, 2 and the tests count on the sorted result: index 0 is One
    // (1), 1 is Two (2), 2 is Three (3) and 3 is the hidden Seven (7). If the read fails, the
    // fatal assertion keeps the test body from running on a half-read table.
    void SetUp() override
    {
        doc = NewRoot<tMapDocument>();
        ASSERT_TRUE(doc->ReadLines(TestSupport::Lines(
            MapText({{3, "Three", true}, {1, "One", true}, {7, "Seven", false}, {2, "Two", true}}))))
            << TestSupport::Joined(ErrorTexts()).toStdString();
    }
    // Collects the problems the document noted while reading, so a failed SetUp() says what was
    // wrong with the text.
    QStringList ErrorTexts() const
    {
        QStringList texts;
        for (int i = 0; i < doc->ErrorList()->Count(); ++i)
            texts.append(doc->ErrorList()->GetError(i)->DetailedErrorText());
        return texts;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < doc->Kinds->ItemCount(); ++i)
            names.append(doc->Kinds->GetMap(i)->EnumName()->Value());
        return names;
    }
    static QStringList Items(const QComboBox &pCombo)
    {
        QStringList items;
        for (int i = 0; i < pCombo.count(); ++i)
            items.append(pCombo.itemText(i));
        return items;
    }
    tKovPtr<tMapDocument> doc;
};

TEST_F(EnumMap, ATableReadOutOfOrderIsHeldInValueOrder)
{
    EXPECT_EQ(Names(), (QStringList{"One", "Two", "Three", "Seven"}));
    // Three was Item( 0 ) in the text; after sorting its index is its new position.
    EXPECT_EQ(doc->Kinds->GetMap(2)->Index(), QStringLiteral("2"));
    EXPECT_EQ(doc->Kinds->VisibleColHeader()->Value(), QStringLiteral("Shown"));
    // One past the last entry gives null rather than an error.
    EXPECT_EQ(doc->Kinds->GetMap(4), nullptr);
    // Sorting while reading does not count as a change by the user.
    EXPECT_FALSE(doc->IsDirty());

    // Written back in order: reading that again changes nothing.
    QStringList written = doc->WriteToLines();
    // The written text also holds the active child, which MapText() does not produce, so those
    // lines go before the comparison.
    written.removeIf([](const QString &pLine) { return pLine.contains(QLatin1String("Active Child")); });
    EXPECT_EQ(written, TestSupport::Lines(MapText({{1, "One", true}, {2, "Two", true}, {3, "Three", true}, {7, "Seven", false}})));
}

TEST_F(EnumMap, LookUpsByNameAndValue)
{
    // Letter case plays no part in a look-up by name.
    EXPECT_EQ(doc->Kinds->MapWithText(QStringLiteral("tWO")), doc->Kinds->GetMap(1));
    EXPECT_EQ(doc->Kinds->MapWithText(QStringLiteral("Seven")), doc->Kinds->GetMap(3)); // hidden ones count
    EXPECT_EQ(doc->Kinds->MapWithText(QStringLiteral("Eight")), nullptr);
    EXPECT_EQ(doc->Kinds->MapWithValue(3), doc->Kinds->GetMap(2));
    EXPECT_EQ(doc->Kinds->MapWithValue(4), nullptr);

    QStringList names;
    // The result is the position of the given text among the visible names: "three" matches the
    // third of them, hence 2. A text that matches no name can match an entry's value, as "2" does
    // below.
    EXPECT_EQ(doc->Kinds->BuildVisibleStrings(names, QStringLiteral("three")), 2);
    EXPECT_EQ(names, (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(doc->Kinds->BuildVisibleStrings(names, QStringLiteral("2")), 1); // by value
    EXPECT_EQ(doc->Kinds->BuildVisibleStrings(names, QStringLiteral("7")), -1); // hidden
    // Once Seven is visible it is listed fourth, so the same "7" that gave -1 now gives 3.
    doc->Kinds->GetMap(3)->EnumVisible()->SetValueAsBool(true);
    EXPECT_EQ(doc->Kinds->BuildVisibleStrings(names, QStringLiteral("7")), 3);

    // This overload also hangs each entry on its line, so a caller can get from a chosen line back
    // to the entry.
    TStringList withEntries;
    doc->Kinds->BuildVisibleStrings(withEntries);
    ASSERT_EQ(withEntries.Count(), 4);
    EXPECT_EQ(withEntries.Objects(3), doc->Kinds->GetMap(3));
}

// The look-up by name goes through an index: it follows renames, entries added and
// removed, undo, and a name of digits (which a mapped value reads before its decimal value).
TEST_F(EnumMap, LookUpByNameFollowsChanges)
{
    tKovEnumMapList *kinds = doc->Kinds;
    // The recorder has to exist before the first change, or UndoSince(0) below could not take
    // everything back.
    auto recorder = std::make_unique<tTestRecorder>(doc.get());
    // Both names are looked up before anything changes, so an answer remembered from here would
    // show up as wrong after the rename.
    ASSERT_EQ(kinds->MapWithText(QStringLiteral("7")), nullptr);
    ASSERT_EQ(kinds->MapWithText(QStringLiteral("One")), kinds->GetMap(0));
    // Only a difference is checked later, not a step of one: the number tells that something
    // changed, not how much.
    const quint64 before = kinds->Generation();

    kinds->GetMap(0)->EnumName()->SetValue(QStringLiteral("7"));
    EXPECT_NE(kinds->Generation(), before);
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("7")), kinds->GetMap(0));
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("one")), nullptr);

    // Max is the last index, so raising it from 3 to 4 adds a fifth entry at the end.
    kinds->SetMax(kinds->Max() + 1);
    kinds->GetMap(kinds->Max())->EnumName()->SetValue(QStringLiteral("12"));
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("12")), kinds->GetMap(kinds->Max()));
    kinds->ChildArray()->Delete(kinds->Max(), undoDelete2);
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("12")), nullptr);

    // Takes back the delete, the addition and both renames together, so "7" is unknown again and
    // the first entry answers to One.
    recorder->UndoSince(0);
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("7")), nullptr);
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("ONE")), kinds->GetMap(0));

    // Two entries of one name in other letter cases: the first is the one found.
    kinds->GetMap(2)->EnumName()->SetValue(QStringLiteral("two"));
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("two")), kinds->GetMap(1));
    EXPECT_EQ(kinds->MapWithText(QStringLiteral("TWO")), kinds->GetMap(1));
}

TEST_F(EnumMap, SortAndClearAreUndoable)
{
    auto recorder = std::make_unique<tTestRecorder>(doc.get());
    // A changed value does not move its entry by itself; One stays first with value 9 until Sort()
    // is called.
    doc->Kinds->GetMap(0)->Enum()->SetValueAsInt(9);
    doc->Kinds->Sort();
    // The values are now 2, 3, 7 and 9, so One goes last.
    EXPECT_EQ(Names(), (QStringList{"Two", "Three", "Seven", "One"}));
    // Keeps the first recorded step, the value 9, and undoes only the sort. One is therefore first
    // again although its value is still the largest.
    recorder->UndoSince(1);
    EXPECT_EQ(Names(), (QStringList{"One", "Two", "Three", "Seven"}));

    // Clearing removes the entries and also puts the column titles back to their defaults: the
    // "Shown" read from the text becomes "Visible".
    doc->Kinds->Clear();
    EXPECT_EQ(doc->Kinds->ItemCount(), 0);
    EXPECT_EQ(doc->Kinds->VisibleColHeader()->Value(), QStringLiteral("Visible"));
    EXPECT_EQ(doc->Kinds->IDColHeader()->Value(), QStringLiteral("ID"));
    EXPECT_EQ(doc->Kinds->NameColHeader()->Value(), QStringLiteral("Name"));
    tKovBaseProperty *entry = doc->Kinds->ChildArray()->AddNewChild();
    // A new entry starts out visible, so it is offered without further setting.
    EXPECT_EQ(static_cast<tKovEnumMap *>(entry)->EnumVisible()->Value(), QStringLiteral("TRUE"));
}

TEST_F(EnumMap, MappedValuesReadNamesAndListVisibleEntries)
{
    auto pick = NewRoot<tKovMappedEnum>(QStringLiteral("Pick"), nullptr, doc->Kinds);
    // A name is accepted in any letter case, and reading the text back gives the spelling of the
    // table.
    pick->SetValue(QStringLiteral("three"));
    EXPECT_EQ(pick->ValueAsInt(), 3);
    EXPECT_EQ(pick->ValueAsText(), QStringLiteral("Three"));
    EXPECT_TRUE(pick->VisibleMap());
    EXPECT_EQ(pick->MapValueToItem(3), 2);
    EXPECT_EQ(pick->MapItemToValue(3), 7); // positions count hidden entries
    EXPECT_EQ(pick->MapItemToValue(4), -1);

    QComboBox combo;
    // The ordinary editor offers visible entries only, so its positions can differ from those of
    // MapValueToItem(), which count hidden ones.
    pick->SetEditor(&combo);
    EXPECT_EQ(Items(combo), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(combo.currentIndex(), 2);
    int picks = 0;
    pick->SetOnEditorPick([&](TObject *) { ++picks; });
    // Setting the index from code makes the combo box send the same change signal as a pick by
    // hand, which is what the mapped value listens to.
    combo.setCurrentIndex(1); // the user picks "Two"
    // A pick stores the entry's value as decimal text, not its name, so renaming the entry later
    // leaves the stored value good.
    EXPECT_EQ(pick->Value(), QStringLiteral("2"));
    EXPECT_EQ(picks, 1);

    pick->SetValueAsInt(7); // hidden: not offered
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(pick->VisibleMap());
    // The same combo box changes roles: it stops being the editor and becomes the hidden editor,
    // which lists hidden entries too. Value 7 therefore has a position again, 3.
    pick->SetHiddenEditor(&combo);
    EXPECT_EQ(pick->Editor(), nullptr);
    EXPECT_EQ(pick->HiddenEditor(), &combo);
    EXPECT_EQ(Items(combo), (QStringList{"One", "Two", "Three", "Seven"}));
    EXPECT_EQ(combo.currentIndex(), 3);

    pick->SetValueAsInt(5); // no such entry
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(pick->VisibleMap());
    // Without an entry to name it, the value is shown as its number.
    EXPECT_EQ(pick->ValueAsText(), QStringLiteral("5"));

    pick->SetEnabled(false);
    EXPECT_FALSE(combo.isEnabled());
}

TEST_F(EnumMap, AChangeOfTheTableRefreshesEveryMappedValue)
{
    QStringList seen;
    doc->Kinds->SetOnChange([&](tKovBaseProperty *) { seen.append(QStringLiteral("list")); });
    // Emptied so that calls made before the change under test are not counted; the same is done
    // again after the two editors are bound.
    seen.clear();
    auto first = NewRoot<tKovMappedEnum>(QStringLiteral("First"), nullptr, doc->Kinds);
    auto second = NewRoot<tKovMappedEnum>(QStringLiteral("Second"), nullptr, doc->Kinds);
    QComboBox firstCombo, secondCombo;
    first->SetEditor(&firstCombo);
    second->SetEditor(&secondCombo);
    first->SetValueAsInt(2);

    seen.clear();
    doc->Kinds->GetMap(1)->EnumName()->SetValue(QStringLiteral("Deux"));
    // One rename gives one call of the list's handler, however many mapped values follow the
    // table.
    EXPECT_EQ(seen, QStringList{QStringLiteral("list")}); // the handler found first still runs
    EXPECT_EQ(Items(firstCombo), (QStringList{"One", "Deux", "Three"}));
    EXPECT_EQ(Items(secondCombo), (QStringList{"One", "Deux", "Three"}));
    // The refresh rebuilds the items, yet value 2 stays selected under its new name.
    EXPECT_EQ(firstCombo.currentIndex(), 1);

    // A freed mapped value leaves the chain; the others go on following the table.
    first.reset();
    doc->Kinds->GetMap(0)->EnumName()->SetValue(QStringLiteral("Un"));
    EXPECT_EQ(Items(secondCombo), (QStringList{"Un", "Deux", "Three"}));

    // The table going first leaves the mapped value without map, not dangling.
    doc.reset();
    EXPECT_EQ(second->Map(), nullptr);
    // With no table to ask, the value that was never set reads as plain "0".
    EXPECT_EQ(second->ValueAsText(), QStringLiteral("0"));
    // Refreshing without a table has to work and leaves the combo box empty instead of showing old
    // names.
    second->RefreshEditor();
    EXPECT_EQ(secondCombo.count(), 0);
}

TEST_F(EnumMap, ATableOutlivesItsMappedValuesAndServesNewOnes)
{
    int seen = 0;
    doc->Kinds->SetOnChange([&](tKovBaseProperty *) { ++seen; });
    // The mapped value is freed at the end of this very statement, so the table goes back to
    // having no followers before the next one joins.
    NewRoot<tKovMappedEnum>(QStringLiteral("Gone"), nullptr, doc->Kinds).reset();
    auto later = NewRoot<tKovMappedEnum>(QStringLiteral("Later"), nullptr, doc->Kinds);
    QComboBox combo;
    later->SetEditor(&combo);
    seen = 0;
    doc->Kinds->GetMap(0)->EnumName()->SetValue(QStringLiteral("Un"));
    // Exactly one call shows that the list's own handler survived the first follower leaving and
    // was not chained twice by the second.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Items(combo).value(0), QStringLiteral("Un"));
}

// Adds a grid bound to the table as its editor. The grid belongs to this class and the document to
// the base, so at the end of a test the grid goes first unless the test frees the document itself.
class EnumMapGrid : public EnumMap {
protected:
    void SetUp() override
    {
        // The base has to run first, since the table must be read before a grid can be bound to
        // it. The grid's own edit handler is set before binding so the table finds it and can pass
        // calls on; the recorder comes last, so its first step is one the test makes.
        EnumMap::SetUp();
        grid.resize(400, 300);
        grid.show();
        grid.SetOnCellEditChange([this](TObject *, int, int, const QString &) { ++keptEdits; });
        doc->Kinds->SetEditor(&grid);
        recorder = std::make_unique<tTestRecorder>(doc.get());
    }
    // What the column editor does when the user types into a cell.
    void Type(int pCol, int pRow, const QString &pText)
    {
        // The cell gets its text before the event is sent, as it would have after real typing.
        grid.SetCell(pCol, pRow, pText);
        grid.DoCellEditChange(pCol, pRow, pText);
    }
    // The cell rectangle is used as a position in the viewport, so the click goes to the viewport
    // and not to the grid widget around it.
    void Click(int pCol, int pRow)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(pCol, pRow).center());
    }
    TKovGeneralGrid grid;
    std::unique_ptr<tTestRecorder> recorder;
    int keptEdits = 0;
};

TEST_F(EnumMapGrid, ShowsTitlesEntriesAndAnEmptyBottomRow)
{
    // Four entries, the title row above and the empty row below make six. Entry n is therefore in
    // row n + 1.
    ASSERT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.ColCount(), 3);
    QStringList rows;
    for (int r = 0; r < grid.RowCount(); ++r)
        rows.append(grid.Cell(0, r) + QLatin1Char('|') + grid.Cell(1, r) + QLatin1Char('|') + grid.Cell(2, r));
    EXPECT_EQ(rows, (QStringList{"Shown|ID|Name", "TRUE|1|One", "TRUE|2|Two", "TRUE|3|Three", "FALSE|7|Seven", "||"}));
    EXPECT_GT(grid.ColWidths(0), grid.fontMetrics().horizontalAdvance(QStringLiteral("FALSE")));
    EXPECT_EQ(grid.Row(), 4); // the active entry's row
}

TEST_F(EnumMapGrid, TypedTextGoesIntoTheEntriesAndTheBottomRowAppends)
{
    // Row 2 is entry 1, because row 0 holds the titles.
    Type(2, 2, QStringLiteral("Deux"));
    EXPECT_EQ(doc->Kinds->GetMap(1)->EnumName()->Value(), QStringLiteral("Deux"));
    Type(1, 2, QStringLiteral("x2")); // not a number: ignored
    EXPECT_EQ(doc->Kinds->GetMap(1)->Enum()->ValueAsInt(), 2);
    // A new value does not sort the table: the entry stays at index 1 with value 12, ahead of
    // Three and Seven.
    Type(1, 2, QStringLiteral("12"));
    EXPECT_EQ(doc->Kinds->GetMap(1)->Enum()->ValueAsInt(), 12);
    EXPECT_EQ(keptEdits, 3); // the grid's own handler still runs

    // In the bottom row any text makes an entry, even one that is no number: the entry is added
    // with value 0 and the empty row moves down to row 6.
    Type(1, 5, QStringLiteral("abc"));
    ASSERT_EQ(doc->Kinds->ItemCount(), 5);
    EXPECT_EQ(doc->Kinds->GetMap(4)->Enum()->ValueAsInt(), 0);
    EXPECT_EQ(doc->Kinds->GetMap(4)->EnumVisible()->Value(), QStringLiteral("TRUE"));
    EXPECT_EQ(grid.RowCount(), 7);
    Type(2, 6, QString()); // nothing typed: no entry
    EXPECT_EQ(doc->Kinds->ItemCount(), 5);

    // An undo shows in the grid.
    recorder->UndoSince(0);
    // All typing is undone together: the name, the value 12 and the appended entry.
    EXPECT_EQ(doc->Kinds->GetMap(1)->EnumName()->Value(), QStringLiteral("Two"));
    EXPECT_EQ(grid.Cell(2, 2), QStringLiteral("Two"));
}

TEST_F(EnumMapGrid, ClicksToggleVisibilityAndPickTheActiveEntry)
{
    // A click in the first column flips the entry's flag instead of selecting the cell.
    Click(0, 1);
    EXPECT_FALSE(doc->Kinds->GetMap(0)->EnumVisible()->ValueAsBool());
    EXPECT_EQ(grid.Cell(0, 1), QStringLiteral("FALSE"));
    EXPECT_NE(grid.Col(), 0); // the visible column is never the current cell
    Click(2, 3);
    // Grid row 3 is entry 2.
    EXPECT_EQ(doc->Kinds->ActiveChild(), 2);
    EXPECT_EQ(grid.Row(), 3);

    doc->Kinds->SetEditor(nullptr); // let go: the grid's own handlers are back
    ASSERT_TRUE(grid.OnCellEditChange());
    // The edit now reaches only the fixture's counter; the table is no longer listening, so Two
    // keeps its name.
    grid.DoCellEditChange(2, 2, QStringLiteral("Other"));
    EXPECT_EQ(keptEdits, 1);
    EXPECT_EQ(doc->Kinds->GetMap(1)->EnumName()->Value(), QStringLiteral("Two"));
}

TEST_F(EnumMapGrid, CheckImagesDrawTheVisibleColumn)
{
    // The order of the pictures carries the meaning: 0 (red) is hidden, 1 (green) is visible and 2
    // (blue) is the title.
    TImageList images(16, 16);
    for (Qt::GlobalColor colour : {Qt::red, Qt::green, Qt::blue}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        images.Add(picture);
    }
    doc->Kinds->SetImageListCheckBox(&images);
    EXPECT_EQ(grid.Cell(0, 0), QString()); // image 2 is the title
    EXPECT_EQ(grid.Cell(0, 1), QString());
    // With pictures in place of words the column shrinks to the width of one picture.
    EXPECT_EQ(grid.ColWidths(0), 16);

    const QImage shot = grid.viewport()->grab().toImage();
    // Samples two pixels in from the corner, so that the picture is measured and not the edge of
    // the cell.
    auto colourAt = [&](int pCol, int pRow) { return shot.pixelColor(grid.CellRect(pCol, pRow).topLeft() + QPoint(2, 2)); };
    EXPECT_EQ(colourAt(0, 0), QColor(Qt::blue));
    EXPECT_EQ(colourAt(0, 1), QColor(Qt::green)); // visible
    EXPECT_EQ(colourAt(0, 4), QColor(Qt::red));   // hidden
    // The bottom row has no entry, so neither picture is drawn there.
    EXPECT_EQ(colourAt(0, 5), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(EnumMapGrid, ATableFreedFirstLeavesTheGridAlone)
{
    doc.reset();
    // The fixture sets no select handler of its own, so giving back what was there before leaves
    // none.
    EXPECT_EQ(grid.OnSelectCell(), nullptr);
    Click(1, 2); // nothing left to call
    grid.DoCellEditChange(2, 2, QStringLiteral("x"));
    // The edit handler, in contrast, was the fixture's own and counts this one edit.
    EXPECT_EQ(keptEdits, 1);
}

} // namespace
