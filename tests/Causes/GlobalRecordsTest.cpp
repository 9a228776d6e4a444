// The panel records of the site-wide lists: the configuration and share sets of a node,
// written and read back through the site's record import.
#include "CausesFixture.h"

namespace {

class GlobalRecords : public CausesTest {
protected:
    // Set pRecord of the node at pPosition as the site writes it.
    QStringList Export(int pRecord, int pPosition)
    {
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(site->ExportRecordSet(pRecord, Node(pPosition), lines, &errors));
        EXPECT_EQ(errors.Count(), 0);
        return lines;
    }
    // Reads pLines into the site; the texts of what it reported.
    QStringList Import(const QStringList &pLines)
    {
        tErrorList errors;
        site->ImportRecordSets(pLines, &errors, nullptr);
        return ErrorTexts(&errors);
    }
    QList<int> Addresses(const tBrelmGlobalObject *pObject) const
    {
        QList<int> addresses;
        for (int i = 0; i <= pObject->NodesWhereUsed()->Max(); ++i)
            addresses.append(pObject->NodesWhereUsed()->GetNode(i)->ID());
        return addresses;
    }
};

TEST_F(GlobalRecords, SetsCarryTheObjectsValidOnTheNodeWithTheirPanelsAndNumbers)
{
    // The fixture's nodes have the addresses 1, 3, 7 and 12.
    tBrelmGlobalObject *smoke = Add(inputs, QStringLiteral("Smoke"), 4, {0});
    tBrelmGlobalObject *east = Add(supers, QStringLiteral("East"), 5, {0, 3});
    east->DisablementTrigger()->SetGlobalObject(smoke);
    east->PagerText()->SetValue(QStringLiteral("Sounders east"));
    Add(supers, QStringLiteral("West"), 6, {2});
    tBrelmGlobalObject *all = Add(supers, QStringLiteral("All"), 7, {3, 1, 0});
    EXPECT_EQ(Export(br_SuperGroupShares, 0),
              (QStringList{"19,BEGIN,1", "19,645,\"East\",4,1,12", "19,647,\"All\",0,1,3,12", "19,END,1"}))
        << "panels in node-list order, the class offset added";
    EXPECT_EQ(Export(br_SuperGroups, 3),
              (QStringList{"16,BEGIN,12", "16,645,\"Sounders east\"", "16,647,\"\"", "16,END,12"}));
    EXPECT_EQ(supers->ImportShareRequest(Node(2)), QStringLiteral("19,REQUEST,7"));
    EXPECT_EQ(all->DisablementCellText(), QStringLiteral(",0"));
    QStringList lines;
    EXPECT_FALSE(site->ExportRecordSet(9999, Node(0), lines, nullptr)) << "no list writes such a set";
}

TEST_F(GlobalRecords, ASetReadBackGivesTheSameLines)
{
    Add(supers, QStringLiteral("East"), 5, {0, 3})->PagerText()->SetValue(QStringLiteral("Sounders east"));
    Add(supers, QStringLiteral("All"), 7, {3, 1, 0});
    const QStringList shares = Export(br_SuperGroupShares, 3);
    const QStringList config = Export(br_SuperGroups, 3);
    supers->SetMax(-1);
    EXPECT_EQ(Import(shares + config), QStringList());
    ASSERT_EQ(supers->Count(), 2);
    EXPECT_EQ(supers->GetGlobalObject(0)->IDValue(), 5) << "the class offset taken off";
    EXPECT_EQ(Addresses(supers->GetGlobalObject(0)), (QList<int>{12, 1}));
    EXPECT_EQ(Export(br_SuperGroupShares, 3), shares);
    EXPECT_EQ(Export(br_SuperGroups, 3), config);
}

// A share line for ID 7 read for the node at address 3, naming the panels 1 and 3.
class ShareLine : public GlobalRecords {
protected:
    void Read(const QString &pLine)
    {
        texts = Import({"19,BEGIN,3", pLine, "19,END,3"});
    }
    QStringList texts;
};

TEST_F(ShareLine, GoesToAnObjectOnANamedPanelOrTheLastOneOnNoPanel)
{
    tBrelmGlobalObject *elsewhere = Add(supers, QStringLiteral("Elsewhere"), 7, {2});
    Add(supers, QStringLiteral("Spare"), 7, {});
    tBrelmGlobalObject *last = Add(supers, QStringLiteral("Last spare"), 7, {});
    Read(QStringLiteral("19,647,\"Stairs\",0,1,3"));
    // The person is told that an object on no panel is taken up under another name.
    EXPECT_EQ(texts, QStringList{QStringLiteral("Object on no panel taken up: \"Last spare\" is now \"Stairs\"")});
    EXPECT_EQ(supers->Count(), 3);
    EXPECT_EQ(last->Name(), QStringLiteral("Stairs"));
    EXPECT_EQ(Addresses(last), (QList<int>{3, 1})) << "the importing node first";
    EXPECT_EQ(Addresses(elsewhere), (QList<int>{7}));

    // The object on a named panel comes before those on none.
    tBrelmGlobalObject *roof = Add(supers, QStringLiteral("Roof"), 9, {2});
    Add(supers, QStringLiteral("Roof spare"), 9, {});
    Read(QStringLiteral("19,649,\"Roof\",0,7,3"));
    EXPECT_EQ(Addresses(roof), (QList<int>{7, 3}));
    EXPECT_EQ(Addresses(last), (QList<int>{1})) << "the node left it, other panels stay";
}

TEST_F(ShareLine, WithoutAnObjectMakesOneValidOnlyWhereTheLineSays)
{
    // Panel 9, which the site lacks yet, comes with the node's network set: the set waits for
    // it, and nothing is made.
    Read(QStringLiteral("19,647,\"Stairs\",0,1,3,9"));
    EXPECT_EQ(texts, (QStringList{"Panels not found - read the node's \"Network File\" first: 9",
                                  "Errors found - set not read"}));
    EXPECT_EQ(supers->Count(), 0);
    Read(QStringLiteral("19,647,\"Stairs\",0,1,3"));
    EXPECT_EQ(texts, QStringList());
    ASSERT_EQ(supers->Count(), 1);
    const tBrelmGlobalObject *made = supers->GetGlobalObject(0);
    EXPECT_EQ(made->Name(), QStringLiteral("Stairs"));
    EXPECT_EQ(made->IDValue(), 7);
    EXPECT_EQ(Addresses(made), (QList<int>{3, 1}));

    // A blank name is an error: the set is not read, and nothing is made.
    Read(QStringLiteral("19,648,,0,3"));
    EXPECT_EQ(texts, (QStringList{"Blank name not allowed - Record Ignored", "Errors found - set not read"}));
    EXPECT_EQ(supers->Count(), 1);
    EXPECT_EQ(Addresses(made), (QList<int>{3, 1}));

    // So is a name with a double quote, which no line could carry back to a panel: for a new
    // object and for one the site holds, quoted or not.
    for (const char *line : {"19,648,Stair\"s,0,3", "19,648,\"Stair\"\"s\",0,3", "19,647,Stair\"s,0,1,3"}) {
        Read(QString::fromLatin1(line));
        EXPECT_EQ(texts, (QStringList{"Double quote not allowed in name: Stair\"s", "Errors found - set not read"}))
            << line;
        EXPECT_EQ(supers->Count(), 1) << line;
        EXPECT_EQ(made->Name(), QStringLiteral("Stairs")) << line;
    }
}

TEST_F(ShareLine, ThePanelFieldsReadAsOneRangeText)
{
    const struct {
        const char *Panels;
        QList<int> Addresses;
        const char *Missing; // the panels the site lacks, which refuse the set
    } cases[] = {
        {"1,3,1,7", {3, 1, 7}, nullptr}, // a panel named again is passed over
        {"1-3", {}, "2"},                // a range within a field
        {"7-12", {}, "8-11"},
        {"7, 1", {3, 7, 1}, nullptr},
        {"01,,7", {3, 1, 7}, nullptr},
        {"9999,1", {3, 1}, nullptr}, // no site has such a panel
    };
    for (const auto &c : cases) {
        supers->SetMax(-1);
        Read(QStringLiteral("19,647,\"Stairs\",0,") + QString::fromLatin1(c.Panels));
        if (c.Missing) {
            EXPECT_EQ(texts, (QStringList{"Panels not found - read the node's \"Network File\" first: " +
                                              QString::fromLatin1(c.Missing),
                                          "Errors found - set not read"}))
                << c.Panels;
            EXPECT_EQ(supers->Count(), 0) << c.Panels;
            continue;
        }
        EXPECT_EQ(texts, QStringList()) << c.Panels;
        ASSERT_EQ(supers->Count(), 1) << c.Panels;
        EXPECT_EQ(Addresses(supers->GetGlobalObject(0)), c.Addresses) << c.Panels;
    }
    Read(QStringLiteral("19,647,\"Stairs\",0,1,10000"));
    EXPECT_EQ(texts, (QStringList{"Syntax Error", "Errors found - set not read"}));
}

TEST_F(ShareLine, ProblemsAreReportedAtTheirFields)
{
    const struct {
        const char *Line;
        const char *Text;
        int Position;
        int Objects;
    } cases[] = {
        {"19,647", "Incomplete Record", 0, 0},
        {"19,x,\"A\",0,3", "Syntax Error", 1, 0},
        {"19,647,\"A\",x,3", "Syntax Error", 3, 0},
        {"19,648,\"B\",0,3,a", "Syntax Error", 4, 0},
    };
    // Each is an error: the set is not read, and nothing is made.
    for (const auto &c : cases) {
        Read(QString::fromLatin1(c.Line));
        EXPECT_EQ(texts, (QStringList{QString::fromLatin1(c.Text), "Errors found - set not read"})) << c.Line;
        EXPECT_EQ(supers->Count(), c.Objects) << c.Line;
    }
    tErrorList errors;
    tInfiniteStringList fields;
    SplitRecordLine(QStringLiteral("18,647,\"A\",0,3"), fields);
    supers->ImportShareData(Node(1), fields, 4, &errors, nullptr);
    ASSERT_EQ(ErrorTexts(&errors), QStringList{"Incorrect Record Type"});
    EXPECT_EQ(errors.GetError(0)->ErrorLine(), 4);
    EXPECT_EQ(errors.GetError(0)->ErrorPos(), 0);
}

TEST_F(ShareLine, TheObjectTheNodeHeldIsMeantWhenAnIDRepeatsOnDisjointPanels)
{
    tBrelmGlobalObject *east = Add(supers, QStringLiteral("East"), 7, {0});
    tBrelmGlobalObject *west = Add(supers, QStringLiteral("West"), 7, {1, 2});
    // The node at address 3 now shares its 7 with panel 1, which has a 7 of its own.
    Read(QStringLiteral("19,647,\"West\",0,3,1"));
    EXPECT_EQ(Addresses(west), (QList<int>{3, 7, 1}));
    EXPECT_EQ(Addresses(east), (QList<int>{1}));
    EXPECT_EQ(east->Name(), QStringLiteral("East"));
    EXPECT_TRUE(supers->DuplicateID(east)) << "the clash shows in the grid";
}

// Panels programmed one by one each hold their own object of every ID: each panel's set
// makes and then finds the object of that panel alone.
TEST_F(ShareLine, PanelsWithAnObjectOfTheirOwnForEveryIDKeepOnePerPanel)
{
    const QList<int> addresses{1, 3, 7, 12};
    const auto sets = [&](const QString &pWord) {
        QStringList lines;
        for (int address : addresses) {
            lines.append(QStringLiteral("19,BEGIN,%1").arg(address));
            for (int id = 1; id <= 3; ++id)
                lines.append(QStringLiteral("19,%1,\"%2 %3.%4\",0,%3").arg(640 + id).arg(pWord).arg(address).arg(id));
            lines.append(QStringLiteral("19,END,%1").arg(address));
        }
        return lines;
    };
    EXPECT_EQ(Import(sets(QStringLiteral("Group"))), QStringList());
    ASSERT_EQ(supers->Count(), 12);
    const auto check = [&](const QString &pWord) {
        for (int id = 1; id <= 3; ++id) {
            const std::vector<tBrelmGlobalObject *> objects = supers->ObjectsWithID(id);
            ASSERT_EQ(objects.size(), size_t(4));
            for (size_t i = 0; i < objects.size(); ++i) {
                SCOPED_TRACE(QStringLiteral("ID %1, panel %2").arg(id).arg(addresses[int(i)]).toStdString());
                EXPECT_EQ(Addresses(objects[i]), QList<int>{addresses[int(i)]});
                EXPECT_EQ(objects[i]->Name(), QStringLiteral("%1 %2.%3").arg(pWord).arg(addresses[int(i)]).arg(id));
                EXPECT_FALSE(supers->DuplicateID(objects[i]));
            }
        }
    };
    check(QStringLiteral("Group"));
    // The same panels' sets again, renamed: each line goes to its panel's object.
    EXPECT_EQ(Import(sets(QStringLiteral("Renamed"))), QStringList());
    EXPECT_EQ(supers->Count(), 12);
    check(QStringLiteral("Renamed"));
}

TEST_F(ShareLine, TheNodeLastOnAnObjectKeepsItsPlaceWhereNamedAndLeavesWhereNot)
{
    // The node at address 3 is the last on each: a set takes it off the objects it does
    // not name, and a set that cannot be read changes none.
    tBrelmGlobalObject *named = Add(supers, QStringLiteral("Named"), 7, {0, 1});
    tBrelmGlobalObject *unnamed = Add(supers, QStringLiteral("Unnamed"), 8, {0, 1});
    tBrelmGlobalObject *spared = Add(supers, QStringLiteral("Spared"), 9, {3, 1});
    Read(QStringLiteral("19,647,\"Named\",0,3,12"));
    EXPECT_EQ(texts, QStringList());
    EXPECT_EQ(Addresses(named), (QList<int>{1, 3, 12}));
    EXPECT_EQ(Addresses(unnamed), (QList<int>{1}));
    EXPECT_EQ(Addresses(spared), (QList<int>{12}));

    EXPECT_EQ(Import({"19,BEGIN,12", "19,648,\"Unnamed\",0,12,1", "19,x,\"A\",0,12", "19,END,12"}),
              (QStringList{"Syntax Error", "Errors found - set not read"}));
    EXPECT_EQ(Addresses(named), (QList<int>{1, 3, 12}));
    EXPECT_EQ(Addresses(unnamed), (QList<int>{1}));
    EXPECT_EQ(Addresses(spared), (QList<int>{12}));
    EXPECT_EQ(Import({"19,BEGIN,12", "19,648,\"Unnamed\",0,12,1", "19,END,12"}), QStringList());
    EXPECT_EQ(Addresses(named), (QList<int>{1, 3}));
    EXPECT_EQ(Addresses(unnamed), (QList<int>{1, 12}));
    EXPECT_EQ(Addresses(spared), QList<int>());
}

TEST_F(ShareLine, TheNodeInsideAnObjectsListKeepsItsPlaceWhereNamedAndLeavesWhereNot)
{
    // The node at address 3 stands before and between others.
    tBrelmGlobalObject *named = Add(supers, QStringLiteral("Named"), 7, {0, 1, 2});
    tBrelmGlobalObject *twice = Add(supers, QStringLiteral("Twice"), 8, {1, 0, 3});
    tBrelmGlobalObject *unnamed = Add(supers, QStringLiteral("Unnamed"), 9, {0, 1, 3});
    const QStringList unsound{"19,BEGIN,3", "19,647,\"Named\",0,3", "19,x,\"A\",0,3", "19,END,3"};
    EXPECT_EQ(Import(unsound), (QStringList{"Syntax Error", "Errors found - set not read"}));
    EXPECT_EQ(Addresses(named), (QList<int>{1, 3, 7}));
    EXPECT_EQ(Addresses(twice), (QList<int>{3, 1, 12}));
    EXPECT_EQ(Addresses(unnamed), (QList<int>{1, 3, 12}));

    EXPECT_EQ(Import({"19,BEGIN,3", "19,647,\"Named\",0,1,3,7", "19,648,\"Twice\",0,3", "19,648,\"Twice\",0,3,12",
                      "19,END,3"}),
              QStringList());
    // A set read back stores no new order: the document is saved as it was.
    EXPECT_EQ(Addresses(named), (QList<int>{1, 3, 7}));
    EXPECT_EQ(Addresses(twice), (QList<int>{3, 1, 12}));
    EXPECT_EQ(Addresses(unnamed), (QList<int>{1, 12}));
    SaveAndReload();
    EXPECT_EQ(Addresses(supers->GetGlobalObject(0)), (QList<int>{1, 3, 7}));
    EXPECT_EQ(Addresses(supers->GetGlobalObject(1)), (QList<int>{3, 1, 12}));
    EXPECT_EQ(Export(br_SuperGroupShares, 1),
              (QStringList{"19,BEGIN,3", "19,647,\"Named\",0,1,3,7", "19,648,\"Twice\",0,1,3,12", "19,END,3"}));
}

TEST_F(ShareLine, TheDisablementIsResolvedAfterTheImportAndKeptThrough)
{
    tBrelmGlobalObject *smoke = Add(inputs, QStringLiteral("Smoke"), 4, {1});
    Add(inputs, QStringLiteral("Heat"), 4, {0});
    tBrelmGlobalObject *west = Add(supers, QStringLiteral("West"), 7, {1});
    Read(QStringLiteral("19,647,\"West\",4,3"));
    EXPECT_EQ(west->DisablementTrigger()->GlobalObject(), smoke) << "the input group 4 of that node";
    EXPECT_EQ(west->PendingDisablementID(), 0);

    // Another list's set and a read of the document leave it.
    Import({"81,BEGIN,3", "81,0,\"Day\",0,3", "81,END,3"});
    SaveAndReload();
    EXPECT_EQ(supers->GetGlobalObject(0)->DisablementTrigger()->GlobalObject(), inputs->GetGlobalObject(0));

    // A line without one clears it.
    Read(QStringLiteral("19,647,\"West\",0,3"));
    EXPECT_EQ(supers->GetGlobalObject(0)->DisablementTrigger()->GlobalObject(), nullptr);
}

TEST_F(ShareLine, AnObjectReadsItsOwnLineAsItWritesIt)
{
    tBrelmGlobalObject *east = Add(supers, QStringLiteral("East"), 7, {0});
    tBrelmGlobalObject *west = Add(supers, QStringLiteral("West"), 8, {2, 3});
    QStringList lines;
    west->ExportShareFile(lines);
    ASSERT_EQ(lines, QStringList{"19,648,\"West\",0,7,12"});
    tInfiniteStringList fields;
    SplitRecordLine(lines[0], fields);
    tErrorList errors;
    east->ImportShareData(Node(1), fields, 0, &errors, nullptr);
    EXPECT_EQ(errors.Count(), 0);
    EXPECT_EQ(Addresses(east), (QList<int>{3, 7, 12})) << "panel addresses, as written";
}

// A configuration set read for the node at address 3.
TEST_F(GlobalRecords, AConfigurationSetGoesToTheObjectsByNumber)
{
    tBrelmGlobalObject *elsewhere = Add(supers, QStringLiteral("Elsewhere"), 5, {0});
    tBrelmGlobalObject *here = Add(supers, QStringLiteral("Here"), 5, {1});
    tBrelmGlobalObject *other = Add(supers, QStringLiteral("Other"), 6, {0});
    // A set that the next one cuts short is not read, nor is a whole set with lines in error.
    EXPECT_EQ(Import({"16,BEGIN,3", "16,645,\"Cut\"", "16,BEGIN,3", "16,645,\"Front\"", "17,646,\"Back\"", "16,x",
                      "16,699,\"None\"", "16", "16,END,3"}),
              (QStringList{"EOF before \"END\" found - set not read", "Incorrect record type \"17\"", "Item not found",
                           "Item not found", "Item not found", "Errors found - set not read"}));
    EXPECT_EQ(here->PagerText()->Value(), QString());
    EXPECT_EQ(other->PagerText()->Value(), QString());
    EXPECT_EQ(Import({"16,BEGIN,3", "16,645,\"Front\"", "16,646,\"Back\"", "16,END,3"}), QStringList());
    EXPECT_EQ(here->PagerText()->Value(), QStringLiteral("Front")) << "the object valid on the node";
    EXPECT_EQ(elsewhere->PagerText()->Value(), QString());
    EXPECT_EQ(other->PagerText()->Value(), QStringLiteral("Back")) << "the only object of its number";

    // A set for another panel is reported and still read; one without END changes nothing.
    tErrorList errors;
    int index = 0;
    const QStringList lines{"16,BEGIN,7", "16,646,\"Side\"", "16,END,7"};
    supers->ImportFile(lines, index, Node(1), &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Wrong Panel \"7\""}));
    EXPECT_EQ(other->PagerText()->Value(), QStringLiteral("Side"));
    errors.Clear();
    index = 0;
    supers->ImportFile({"16,BEGIN,3", "16,646,\"Cut\""}, index, Node(1), &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"EOF before \"END\" found - set not read"});
    EXPECT_EQ(index, 1);
    EXPECT_EQ(other->PagerText()->Value(), QStringLiteral("Side"));
    errors.Clear();
    index = 3;
    supers->ImportFile(lines, index, Node(1), &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"EOF before \"BEGIN\""});
}

} // namespace
