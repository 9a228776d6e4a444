/*
 * Checks TKovRegistry against the QSettings store it writes to: the history of names, the mapping
 * of keys to settings groups, typed reads and writes, and the placement of the main window. Tests
 * seed and inspect the same store through QSettings objects of their own, so they see what was
 * really stored and not just what a registry object remembers. The fixture empties that one store
 * before each test, and loops that need a clean start within a test call SetUp() again. Tables of
 * cases drive the history, typed read and placement checks.
 */
#include "Lib/Controls/Registry.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

// GoogleTest finds this by argument lookup, which searches the namespace of QRect, so it has to
// stay global and outside the unnamed namespace below. A failed comparison then prints for example
// "(5, 6 200x100)" instead of raw bytes.
inline void PrintTo(const QRect &pRect, std::ostream *pOut)
{
    *pOut << '(' << pRect.x() << ", " << pRect.y() << ' ' << pRect.width() << 'x' << pRect.height() << ')';
}

namespace {

// This key maps to the empty group, the root of the store, so what a registry writes under it is
// found by its bare name through Store().
const QString cOwnKey = QStringLiteral("Drovik\\Brelm PC Tools");

QSettings Store()
{
    // QSettings can be neither copied nor moved, so the object has to be built in the return
    // statement itself. Objects for the same organisation and application in one process share
    // their data, so a change made through one shows in the others at once.
    return QSettings(TKovRegistry::SettingsOrganisation(), TKovRegistry::SettingsApplication());
}

class RegistryTest : public ::testing::Test {
protected:
    // Some tests also call this directly, to drop what an earlier step or case has stored.
    void SetUp() override
    {
        QSettings store = Store();
        store.clear();
        // Writes the emptied store out now, so old entries are gone from disk too before the test
        // begins.
        store.sync();
    }

    // Writes the entries directly and not through SetHistory(), so a case starts from exactly the
    // given order. This also pins the stored names: "History 0" is the newest entry and the
    // numbering goes on from there.
    static void StoreHistory(const QStringList &pNames)
    {
        QSettings store = Store();
        for (int i = 0; i < pNames.size(); ++i)
            store.setValue(QStringLiteral("History %1").arg(i), pNames.at(i));
    }

    // Reads every slot, not just the filled ones, so a stale or doubled name left in a later slot
    // makes the comparison fail.
    static QStringList HistoryOf(TKovRegistry &pRegistry)
    {
        QStringList names;
        for (int i = 0; i < TKovRegistry::cHistoryCount; ++i)
            names.append(pRegistry.History(i));
        return names;
    }
};

// Ten names, the given ones first and empty slots after them.
QStringList Slots(QStringList pNames)
{
    // A null QString equals an empty one, so these slots match whether the registry returns a null
    // or an empty text.
    while (pNames.size() < TKovRegistry::cHistoryCount)
        pNames.append(QString());
    return pNames;
}

// Has to fill every history slot, or the cases built on it would no longer show what happens when
// there is no room left.
const QStringList cFull = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

// One call of SetHistory(): the slots stored before it, the name added and the leading slots
// expected after it. Slots() pads the expected list, so the remaining slots must read empty.
struct HistoryCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits and underscores.
    const char *name;
    QStringList before;
    QString added;
    QStringList after;
};

// RegistryTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RegistryHistory : public RegistryTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(RegistryHistory, PutsTheNameFirstAndKeepsTenAtMost)
{
    const HistoryCase &c = GetParam();
    StoreHistory(c.before);
    {
        // The inner scope destroys this registry before the next one is opened, so the second
        // comparison can't be met from values held in the first object.
        TKovRegistry registry;
        registry.SetKey(cOwnKey);
        registry.SetHistory(c.added);
        EXPECT_EQ(HistoryOf(registry), Slots(c.after));
    }
    TKovRegistry reopened;
    reopened.SetKey(cOwnKey);
    EXPECT_EQ(HistoryOf(reopened), Slots(c.after));
}

// Adding "B" to A, B, C takes it out of its old slot and moves A down, giving B, A, C. On a full
// list the new "K" pushes out "J", but adding "J" itself only moves it up and loses nothing. Names
// that differ just in case are two entries, an empty name is ignored, and a name with a comma must
// come back as one text and not as a list.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryHistory,
    ::testing::Values(
        HistoryCase{"IntoEmpty", {}, "A", {"A"}},
        HistoryCase{"New", {"A", "B", "C"}, "D", {"D", "A", "B", "C"}},
        HistoryCase{"ReAddMovesToTop", {"A", "B", "C"}, "B", {"B", "A", "C"}},
        HistoryCase{"ReAddLast", {"A", "B", "C"}, "C", {"C", "A", "B"}},
        HistoryCase{"FirstChangesNothing", {"A", "B", "C"}, "A", {"A", "B", "C"}},
        HistoryCase{"NewOnFullDropsTenth", cFull, "K", {"K", "A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        HistoryCase{"TenthOnFull", cFull, "J", {"J", "A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        HistoryCase{"ComparedExactly", {"/data/Site.brelm"}, "/data/site.brelm",
                    {"/data/site.brelm", "/data/Site.brelm"}},
        HistoryCase{"EmptyNameIgnored", {"A", "B"}, "", {"A", "B"}},
        HistoryCase{"CommasAndBlanksKept", {"A"}, "/home/x/site, east.brelm", {"/home/x/site, east.brelm", "A"}}),
    [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(RegistryTest, FreshKeyHasTenEmptyEntriesAndIndexesOutsideReadEmpty)
{
    TKovRegistry registry;
    registry.SetKey(cOwnKey);
    EXPECT_EQ(HistoryOf(registry), Slots({}));
    registry.SetHistory(QStringLiteral("A"));
    // Valid indexes run from 0 to 9. With one name stored, the positions just outside both ends
    // must still read as empty, without raising an error.
    EXPECT_EQ(registry.History(-1), QString());
    EXPECT_EQ(registry.History(10), QString());
}

TEST_F(RegistryTest, HistoryReachesTheFileAtOnceAndSurvivesAKeyChange)
{
    // This registry stays open while the file is read below, so the entry can't owe its place in
    // the file to the object being closed or destroyed.
    TKovRegistry registry;
    registry.SetKey(cOwnKey);
    registry.SetHistory(QStringLiteral("/sites/first.brelm"));
    // Read the file itself: a crash now must not lose the entry.
    QFile file(Store().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/sites/first.brelm"));

    // Moving to a subkey and back makes the registry change its group twice; the entry must be
    // found again under the first key.
    registry.SetKey(cOwnKey + QStringLiteral("\\Other"));
    registry.SetKey(cOwnKey);
    EXPECT_EQ(registry.History(0), QStringLiteral("/sites/first.brelm"));
}

TEST_F(RegistryTest, KeysNameGroupsOfTheProgramsStore)
{
    // The program's own key is cut from the front, whatever its case and with or without a closing
    // backslash, so "Drovik\\Brelm PC Tools\\Grid" becomes "Grid". Another key keeps its whole
    // path, with slashes for backslashes. An empty key means the root.
    const struct {
        const char *key;
        const char *group;
    } cases[] = {
        {"Drovik\\Brelm PC Tools", ""},
        {"drovik\\brelm pc tools\\", ""},
        {"", ""},
        {"Drovik\\Brelm PC Tools\\Grid", "Grid"},
        {"Software\\Brelm\\PageSetupForm", "Software/Brelm/PageSetupForm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKovRegistry::SettingsGroup(QString::fromLatin1(c.key)), QString::fromLatin1(c.group)) << c.key;

    // The same value name is written under the main key and under a subkey. Both must keep their
    // own number, and the subkey's value must be reachable from the root as "Grid/Value".
    TKovRegistry main;
    main.SetKey(cOwnKey);
    main.WriteInteger(QStringLiteral("Value"), 1);
    TKovRegistry sub;
    sub.SetKey(cOwnKey + QStringLiteral("\\Grid"));
    sub.WriteInteger(QStringLiteral("Value"), 2);
    EXPECT_EQ(main.ReadInteger(QStringLiteral("Value")), 1);
    EXPECT_EQ(sub.ReadInteger(QStringLiteral("Value")), 2);
    EXPECT_EQ(Store().value(QStringLiteral("Grid/Value")).toInt(), 2);
}

// A stored value as it comes back from the settings file (texts and lists) or from a write
// in this process (typed); nullopt for a missing value.
struct ReadCase {
    const char *name;
    // nullopt leaves the value out of the store, which is not the same as storing an empty text.
    std::optional<QVariant> stored;
    std::optional<bool> boolean;  // nullopt: the plain read raises
    // nullopt means the plain read raises ERegistryError and the read with a default returns that
    // default.
    std::optional<int> integer;
    // nullopt has two meanings: with a stored value the plain read raises, and with nothing stored
    // it returns an empty text.
    std::optional<QString> text;
};

class RegistryTypedReads : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

// Each type is read once plainly and once with a default. Where a value is expected, the default
// differs from it, so a read that wrongly fell back would be noticed.
TEST_P(RegistryTypedReads, PlainReadsRaiseAndDefaultsTakeOver)
{
    const ReadCase &c = GetParam();
    const QString name = QStringLiteral("Setting");
    if (c.stored)
        Store().setValue(name, *c.stored);
    TKovRegistry registry;
    registry.SetKey(cOwnKey);

    if (c.boolean) {
        EXPECT_EQ(registry.ReadBoolean(name), *c.boolean);
        EXPECT_EQ(registry.ReadBoolean(name, !*c.boolean), *c.boolean);
    } else {
        EXPECT_THROW(registry.ReadBoolean(name), ERegistryError);
        // Both defaults are tried, as a read that gave one fixed answer would pass with just one
        // of them.
        EXPECT_TRUE(registry.ReadBoolean(name, true));
        EXPECT_FALSE(registry.ReadBoolean(name, false));
    }
    if (c.integer) {
        EXPECT_EQ(registry.ReadInteger(name), *c.integer);
        // -77 is not the expected integer of any case, so getting it back can only mean that the
        // default was used.
        EXPECT_EQ(registry.ReadInteger(name, -77), *c.integer);
    } else {
        EXPECT_THROW(registry.ReadInteger(name), ERegistryError);
        EXPECT_EQ(registry.ReadInteger(name, -77), -77);
    }
    if (c.text) {
        EXPECT_EQ(registry.ReadString(name), *c.text);
        EXPECT_EQ(registry.ReadString(name, QStringLiteral("default")), *c.text);
    } else if (!c.stored) {
        EXPECT_EQ(registry.ReadString(name), QString()); // a missing text reads as empty
        EXPECT_EQ(registry.ReadString(name, QStringLiteral("default")), QStringLiteral("default"));
    } else {
        EXPECT_THROW(registry.ReadString(name), ERegistryError);
        EXPECT_EQ(registry.ReadString(name, QStringLiteral("default")), QStringLiteral("default"));
    }
}

// " -40 " reads as the number -40, while its text keeps the blanks. The text "true" is a boolean
// but no integer, whereas a typed true also reads as 1. "99999999999" is beyond a 32-bit int,
// whose largest value is 2147483647, so both the integer and the boolean read raise. An empty text
// counts as stored, so ReadString() returns it and not the default.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryTypedReads,
    ::testing::Values(
        ReadCase{"Missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"NumberText", QVariant(QStringLiteral("12")), true, 12, QStringLiteral("12")},
        ReadCase{"ZeroText", QVariant(QStringLiteral("0")), false, 0, QStringLiteral("0")},
        ReadCase{"NegativeText", QVariant(QStringLiteral(" -40 ")), true, -40, QStringLiteral(" -40 ")},
        ReadCase{"TrueText", QVariant(QStringLiteral("true")), true, std::nullopt, QStringLiteral("true")},
        ReadCase{"FalseText", QVariant(QStringLiteral("FALSE")), false, std::nullopt, QStringLiteral("FALSE")},
        ReadCase{"EmptyText", QVariant(QString()), std::nullopt, std::nullopt, QString()},
        ReadCase{"Word", QVariant(QStringLiteral("wide")), std::nullopt, std::nullopt, QStringLiteral("wide")},
        ReadCase{"TooBig", QVariant(QStringLiteral("99999999999")), std::nullopt, std::nullopt,
                 QStringLiteral("99999999999")},
        ReadCase{"Integer", QVariant(7), true, 7, QStringLiteral("7")},
        ReadCase{"Boolean", QVariant(true), true, 1, QStringLiteral("true")},
        ReadCase{"List", QVariant(QStringList{"a", "b"}), std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(RegistryTest, WrittenValuesReadBackAsTheirTypes)
{
    TKovRegistry registry;
    registry.SetKey(cOwnKey);
    registry.WriteBoolean(QStringLiteral("Flag"), true);
    registry.WriteInteger(QStringLiteral("Count"), -12);
    // Commas, quotes and equals signs have a meaning of their own in INI style files, so this text
    // shows that they are escaped on writing and restored on reading.
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("a, \"b\" = c"));
    registry.Close();

    TKovRegistry reader;
    reader.SetKey(cOwnKey);
    EXPECT_TRUE(reader.ReadBoolean(QStringLiteral("Flag")));
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("Count")), -12);
    EXPECT_EQ(reader.ReadString(QStringLiteral("Name")), QStringLiteral("a, \"b\" = c"));
}

// Stands in for a machine with a given number of monitors, the window on a given one.
class MonitorRegistry : public TKovRegistry {
public:
    int monitors = 1;
    // Counted from 0, and 0 stands for the primary monitor in the placement cases.
    int windowMonitor = 0;

protected:
    int MonitorCount() const override { return monitors; }
    // Ignores the widget, so the outcome doesn't depend on the screens of the machine that runs
    // the tests.
    int MonitorOf(const QWidget *) const override { return windowMonitor; }
};

struct PlacementCase {
    const char *name;
    int storedMonitor;
    int monitorsNow;
    bool maximized;
    // True in the table exactly when the stored monitor is not 0 and is still below monitorsNow;
    // otherwise the new window keeps the geometry it was created with.
    bool boundsRestored;
};

class RegistryPlacement : public RegistryTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RegistryPlacement, RoundTrip)
{
    const PlacementCase &c = GetParam();
    QRect bounds;
    {
        QWidget window;
        window.setGeometry(140, 90, 420, 310);
        window.show();
        // Taken before maximising, because geometry() then gives the maximised size, while the
        // bounds to be stored are the normal ones.
        bounds = window.geometry();
        if (c.maximized) {
            window.showMaximized();
            QCoreApplication::processEvents();
            // If maximising left the geometry as it was, the later checks couldn't tell normal
            // bounds from maximised ones, so the test stops here.
            ASSERT_NE(window.geometry(), bounds);
        }
        MonitorRegistry registry;
        registry.SetKey(cOwnKey);
        registry.windowMonitor = c.storedMonitor;
        registry.StoreMainWindowParms(&window);
    }
    EXPECT_EQ(Store().value(QStringLiteral("Main Window State")).toString(),
              c.maximized ? QStringLiteral("Maximized") : QStringLiteral("Normal"));

    QWidget restored;
    const QRect created(5, 6, 200, 100);
    restored.setGeometry(created);
    // Starts in the opposite state, so restoring has to set or clear the maximised flag and can't
    // pass by doing nothing.
    restored.setWindowState(c.maximized ? Qt::WindowNoState : Qt::WindowMaximized);
    MonitorRegistry registry;
    registry.SetKey(cOwnKey);
    registry.monitors = c.monitorsNow;
    registry.RestoreMainWindowParms(&restored);

    EXPECT_EQ(bool(restored.windowState() & Qt::WindowMaximized), c.maximized);
    EXPECT_EQ(restored.geometry(), c.boundsRestored ? bounds : created);
    if (c.maximized && c.boundsRestored) { // shown maximised, and back to its bounds when restored
        restored.show();
        restored.showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(restored.geometry(), bounds);
    }
}

// For "ThirdOfThree" monitor 2 is below 3, so the bounds come back. For "SecondMonitorGone"
// monitor 1 is not below 1, and the window stays where it was created. The state is restored in
// every case, also for the primary monitor and for one that is gone.
INSTANTIATE_TEST_SUITE_P(Table, RegistryPlacement,
                         ::testing::Values(PlacementCase{"SecondOfTwo", 1, 2, false, true},
                                           PlacementCase{"SecondOfTwoMaximized", 1, 2, true, true},
                                           PlacementCase{"SecondMonitorGone", 1, 1, false, false},
                                           PlacementCase{"SecondMonitorGoneMaximized", 1, 1, true, false},
                                           PlacementCase{"Primary", 0, 2, false, false},
                                           PlacementCase{"PrimaryMaximized", 0, 1, true, false},
                                           PlacementCase{"ThirdOfThree", 2, 3, false, true}),
                         [](const auto &pInfo) { return std::string(pInfo.param.name); });

TEST_F(RegistryTest, NothingStoredOrDamagedValuesLeaveTheWindowAsCreated)
{
    const QRect created(5, 6, 200, 100);
    // The cases with a missing width or a damaged height hold a valid "Maximized" state, yet the
    // window must stay normal: for a monitor other than the primary, state and bounds are applied
    // together or not at all.
    const struct {
        const char *name;
        QList<QPair<const char *, QVariant>> values;
    } cases[] = {
        {"nothing stored", {}},
        {"unknown state", {{"Main Window State", "Sideways"}, {"Main Window Monitor", 1}}},
        {"missing width",
         {{"Main Window State", "Maximized"}, {"Main Window Monitor", 1}, {"Main Window Top", 1},
          {"Main Window Left", 2}, {"Main Window Height", 3}}},
        {"damaged height",
         {{"Main Window State", "Maximized"}, {"Main Window Monitor", 1}, {"Main Window Top", 1},
          {"Main Window Left", 2}, {"Main Window Width", 300}, {"Main Window Height", "tall"}}},
        {"state a list", {{"Main Window State", QStringList{"Normal", "x"}}, {"Main Window Monitor", 1}}},
    };
    for (const auto &c : cases) {
        // Without this, values of the case before would remain, and the missing width, for
        // example, might be filled in from there.
        SetUp();
        QSettings store = Store();
        for (const auto &value : c.values)
            store.setValue(QLatin1String(value.first), value.second);
        QWidget window;
        window.setGeometry(created);
        MonitorRegistry registry;
        registry.SetKey(cOwnKey);
        // Monitor 1 exists here, so the window is left alone because of the damaged values and not
        // because its monitor is gone.
        registry.monitors = 2;
        EXPECT_NO_THROW(registry.RestoreMainWindowParms(&window)) << c.name;
        EXPECT_EQ(window.windowState(), Qt::WindowNoState) << c.name;
        EXPECT_EQ(window.geometry(), created) << c.name;
    }
}

TEST_F(RegistryTest, DamagedMonitorNumberCountsAsPrimaryAndMinimisedStoresNoState)
{
    Store().setValue(QStringLiteral("Main Window State"), QStringLiteral("Maximized"));
    // A text that is no number counts as monitor 0. The primary needs no bounds, so "Maximized" is
    // applied although none are stored.
    Store().setValue(QStringLiteral("Main Window Monitor"), QStringLiteral("second"));
    QWidget window;
    MonitorRegistry registry;
    registry.SetKey(cOwnKey);
    registry.monitors = 2;
    registry.RestoreMainWindowParms(&window);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);

    // Removes the state stored above, which would otherwise make the check for a missing state
    // fail.
    SetUp();
    QWidget minimised;
    minimised.showMinimized();
    registry.StoreMainWindowParms(&minimised);
    // A minimised window stores its bounds but no state, so the next start can't bring it up
    // minimised.
    EXPECT_FALSE(Store().contains(QStringLiteral("Main Window State")));
    EXPECT_TRUE(Store().contains(QStringLiteral("Main Window Width")));

    registry.StoreMainWindowParms(nullptr); // no main window: nothing happens
    registry.RestoreMainWindowParms(nullptr);
}

} // namespace
