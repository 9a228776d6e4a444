// The translation table: look-ups that collect missing texts, the block it is saved as,
// texts its own lines cannot carry, and the translation of a whole window.
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/Translation.h"
#include "Platform/KovError.h"
#include "Platform/Panel.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A document that translates through its table, as the definition document does.
class tTranslatedDocument : public tKovFileProperty {
public:
    tTranslatedDocument() : tKovFileProperty(QStringLiteral("Definitions"))
    {
        Table = NewChild<TKovTranslation>(QStringLiteral("Translation"), this);
    }
    // A look-up through the document can add an entry to the table, although this method is const:
    // it only reads the pointer, and the table behind it may change.
    QString Translate(const QString &pVal) const override { return Table->Translate(pVal); }
    TKovTranslation *Table;
};

// Each test gets a new document, so texts collected by the look-ups of one test never show up in
// the table of another.
class Translation : public ::testing::Test {
protected:
    void SetUp() override { doc = NewRoot<tTranslatedDocument>(); }
    TKovTranslation *Table() const { return doc->Table; }
    // Lists the table in its own order as English=Translation, so that one comparison checks
    // content, order and number of entries. An entry without a translation ends in "=". The form
    // is for comparing only: an English text may hold "=" itself and could not be split off again.
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < Table()->EntryCount(); ++i)
            entries.append(Table()->English(i) + QLatin1Char('=') + Table()->Translation(i));
        return entries;
    }
    tKovPtr<tTranslatedDocument> doc;
};

TEST_F(Translation, LookUpCollectsMissingTextsOnce)
{
    Table()->Add(QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
    // An entry with an empty translation counts as known: the look-up gives the English text back
    // and adds no second entry.
    Table()->Add(QStringLiteral("Zone"), QString());

    EXPECT_EQ(Table()->Translate(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(Table()->Translate(QStringLiteral("Zone")), QStringLiteral("Zone"));
    // "cancel" does not match "Cancel", so it comes back unchanged and is collected as an entry of
    // its own.
    EXPECT_EQ(Table()->Translate(QStringLiteral("cancel")), QStringLiteral("cancel")); // letter case counts
    EXPECT_EQ(Table()->Translate(QStringLiteral("New text")), QStringLiteral("New text"));
    EXPECT_EQ(Table()->Translate(QStringLiteral("New text")), QStringLiteral("New text"));
    // The empty text gives the empty text and leaves no entry, as the list below shows.
    EXPECT_EQ(Table()->Translate(QString()), QString());
    // Collected texts follow the added ones in the order they were first asked for; "New text",
    // asked for twice, stands there once.
    EXPECT_EQ(Entries(), (QStringList{"Cancel=Abbrechen", "Zone=", "cancel=", "New text="}));

    // A condensed table still answers a look-up but no longer collects: "Other" is unknown, yet
    // the count stays at 4.
    Table()->SetCondensed(true);
    EXPECT_EQ(Table()->Translate(QStringLiteral("Other")), QStringLiteral("Other"));
    EXPECT_EQ(Table()->EntryCount(), 4);
}

TEST_F(Translation, AddRefusesDuplicatesAndDeleteRemoves)
{
    Table()->Add(QStringLiteral("OK"), QStringLiteral("Gut"));
    // The exception is caught by hand because its message is checked too. ADD_FAILURE does not
    // leave the test, so the checks below run in either case.
    try {
        Table()->Add(QStringLiteral("OK"), QStringLiteral("Anders"));
        ADD_FAILURE() << "duplicate accepted";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Duplicate Translation Entry"));
    }
    // The refused Add must not have touched the first translation.
    EXPECT_EQ(Table()->Translate(QStringLiteral("OK")), QStringLiteral("Gut"));
    EXPECT_TRUE(Table()->Delete(QStringLiteral("OK")));
    // The entry is gone after the first Delete, so the second finds nothing and returns false.
    EXPECT_FALSE(Table()->Delete(QStringLiteral("OK")));
}

// Texts that the table's own lines carry are written and read back unchanged; the others
// never enter the table, so a saved table always reads back.
TEST_F(Translation, OnlyTextsTheFileCarriesEnterTheTable)
{
    // The flag judges the pair, not the English text alone: "Ok" is refused here only because of
    // the translation beside it. The two sides have different rules, as "a<b" fails as English
    // while "a < b > c" passes as a translation.
    const struct {
        const char *english;
        const char *translation;
        bool carried;
    } cases[] = {
        {"Cancel", "Abbrechen", true},
        {"Loop (1)", "Schleife (1)", true},
        {"a = b (c)", "x = y", true}, // an "=" with a ")" after it
        {"50% / 2", "a < b > c", true},
        {"Size (mm) x (mm)", "", true},
        {"Caf\u00e9 \u20ac", "\u00e9t\u00e9", true},
        {"Tab\there", "", true},
        {" lead", "", false},
        {"trail ", "", false},
        {"Ok", " lead", false},
        {"Ok", "trail ", false},
        {"a<b", "", false},
        {"a>b", "", false},
        {"a//b", "", false},
        {"Ok", "x // y", false},
        {"a=b", "", true}, // the closing bracket follows it
        {"a)b", "", false},
        {"a(b", "", false},
        {"two\nlines", "", false},
        {"Ok", "two\rlines", false},
        {"\u4e2d\u6587", "", false}, // outside the file's code page
        {"Ok", "\u4e2d", false},
    };
    // The first pass asks CanCarry directly; the second checks that Translate and Add keep to the
    // same answer.
    for (const auto &c : cases) {
        const QString english = QString::fromUtf8(c.english);
        const QString translation = QString::fromUtf8(c.translation);
        EXPECT_EQ(TKovTranslation::CanCarry(english, translation), c.carried) << c.english << " = " << c.translation;
    }

    for (const auto &c : cases) {
        const QString english = QString::fromUtf8(c.english);
        // With an empty translation, the English text must be the reason for the refusal, and that
        // is all Translate gets to see. The refused "Ok" rows are left out, since looking up "Ok"
        // alone would collect it and change the count.
        if (!c.carried && QString::fromUtf8(c.translation).isEmpty()) {
            const int before = Table()->EntryCount();
            // A look-up never fails over such a text: it hands it back and merely does not collect
            // it. Add, which is asked to store it, raises instead.
            EXPECT_EQ(Table()->Translate(english), english);
            EXPECT_EQ(Table()->EntryCount(), before) << c.english;
            EXPECT_THROW(Table()->Add(english, QStringLiteral("x")), EKovError);
        }
        // The carried rows need English texts that differ from one another, because Add raises on
        // a duplicate.
        if (c.carried)
            Table()->Add(english, QString::fromUtf8(c.translation));
    }
    // Taken before the document is written, so that the table read back is compared with what went
    // into the file.
    const QStringList expected = Entries();

    // Through the file's code page and back, as the document is stored.
    QString error;
    const QString path = QDir::temp().filePath(QStringLiteral("brelm-translation-test.txt"));
    ASSERT_TRUE(TextFile::WriteLines(path, doc->WriteToLines(), &error)) << error.toStdString();
    QStringList stored;
    ASSERT_TRUE(TextFile::ReadLines(path, stored));
    QFile::remove(path);
    auto reread = NewRoot<tTranslatedDocument>();
    EXPECT_TRUE(reread->ReadLines(stored));
    // Reading back must be silent as well: a line refused or reported as a duplicate would appear
    // in this list.
    EXPECT_EQ(reread->ErrorList()->Count(), 0);
    QStringList readBack;
    // Entries() lists the fixture's own document, so the table read back is listed here in the
    // same form.
    for (int i = 0; i < reread->Table->EntryCount(); ++i)
        readBack.append(reread->Table->English(i) + QLatin1Char('=') + reread->Table->Translation(i));
    EXPECT_EQ(readBack, expected);
}

TEST_F(Translation, ARepeatedEntryIsReportedAndTheFirstKept)
{
    // A text asked for before the table was read takes the file's translation.
    EXPECT_EQ(doc->Translate(QStringLiteral("Zone")), QStringLiteral("Zone"));
    // Max says 3 but four Item lines follow, and "Open", the last of them, still enters the table:
    // the number does not cut the reading short.
    const QStringList lines = TestSupport::Lines(QStringLiteral("File Definitions\n"
                                                                "  Translator Translation\n"
                                                                "    Max = 3\n"
                                                                "    Item( Cancel ) = Abbrechen\n"
                                                                "    Item( Zone ) = Bereich\n"
                                                                "    Item( Cancel ) = Stornieren\n"
                                                                "    Item( Open ) = \n"
                                                                "  End Translator\n"
                                                                "End File\n"));
    EXPECT_TRUE(doc->ReadLines(lines));
    EXPECT_EQ(Entries(), (QStringList{"Zone=Bereich", "Cancel=Abbrechen", "Duplicate Translation Entry=", "Open="}));
    // The repeated line is reported as a warning only, so ReadLines still returns true.
    ASSERT_EQ(doc->ErrorList()->Count(), 1);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorText(), QStringLiteral("Duplicate Translation Entry \"Cancel\""));
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorLine(), 6);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->Severity(), es_Warning);

    // Read again into a condensed table: entries without translation stay out.
    auto condensed = NewRoot<tTranslatedDocument>();
    condensed->Table->SetCondensed(true);
    EXPECT_TRUE(condensed->ReadLines(lines));
    // "Cancel" and "Zone" remain. "Open" has no translation, and the error text is not collected
    // by a condensed table.
    EXPECT_EQ(condensed->Table->EntryCount(), 2);
}

TEST_F(Translation, ALineTheTableCannotCarryIsRefusedOnReading)
{
    // "a ))" reads as the English text "a )", which is written as "Item( a ) ) = ..." and
    // then reads as "a  )": it would change at every save.
    const QStringList lines = TestSupport::Lines(QStringLiteral("File Definitions\n"
                                                                "  Translator Translation\n"
                                                                "    Item( a )) = b\n"
                                                                "    Item( Ok ) = Gut\n"
                                                                "  End Translator\n"
                                                                "End File\n"));
    EXPECT_TRUE(doc->ReadLines(lines));
    EXPECT_EQ(Entries(), (QStringList{"Text cannot be kept in the translation table=", "Ok=Gut"}));
    ASSERT_EQ(doc->ErrorList()->Count(), 1);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorLine(), 3);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorText(),
              QStringLiteral("Text cannot be kept in the translation table \"a )\" = \"b\""));

    // Written, read and written again, the document must give the same lines. The collected
    // message is part of the table by now, so it has to survive the round trip too.
    const QStringList written = doc->WriteToLines();
    auto reread = NewRoot<tTranslatedDocument>();
    EXPECT_TRUE(reread->ReadLines(written));
    EXPECT_EQ(reread->WriteToLines(), written);
}

TEST_F(Translation, AnOpenBlockIsReported)
{
    // Both the table block and the file block lack their end line. ReadLines returns false, but
    // the entry read before the end is kept and can be looked up.
    const QStringList lines = TestSupport::Lines(QStringLiteral("File Definitions\n"
                                                                "  Translator Translation\n"
                                                                "    Item( A ) = B\n"));
    EXPECT_FALSE(doc->ReadLines(lines));
    EXPECT_EQ(Table()->Translate(QStringLiteral("A")), QStringLiteral("B"));
    // Only the first error is checked; further ones may follow it, so the count has no upper bound
    // here.
    ASSERT_GE(doc->ErrorList()->Count(), 1);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorText(), QStringLiteral("Unexpected end of file"));
}

TEST_F(Translation, SortOrdersByEnglishAndUndoes)
{
    for (const char *text : {"Zone", "Alarm", "Beta"})
        Table()->Add(QString::fromLatin1(text), QString());
    // The flag is cleared after the entries are added, so that finding it set below is the work of
    // Sort.
    doc->SetIsDirty(false);
    Table()->Sort();
    EXPECT_EQ(Entries(), (QStringList{"Alarm=", "Beta=", "Zone="}));
    EXPECT_TRUE(doc->IsDirty());
    // The undo is called directly with its action and text instead of being replayed from a
    // recorded callback. It has to bring back the order of adding, not just any unsorted order.
    Table()->Undo(undoSort, QStringLiteral("3"));
    EXPECT_EQ(Entries(), (QStringList{"Zone=", "Alarm=", "Beta="}));
}

TEST_F(Translation, WindowTextsAreTranslated)
{
    // The brackets stand in the translation, where the table accepts them, and mark each text that
    // was replaced.
    for (const char *english : {"Settings", "OK", "Name", "Page 1", "Page 2", "Apply", "Status"})
        Table()->Add(QString::fromLatin1(english), QStringLiteral("<") + QString::fromLatin1(english) + QLatin1Char('>'));
    // These texts have a translation as well. If their widgets keep the old text below, it is
    // because their kind is passed over, not because an entry is missing.
    for (const char *kept : {"Enabled", "Choice", "Group"})
        Table()->Add(QString::fromLatin1(kept), QStringLiteral("changed"));

    QDialog window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(&window);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *label = new QLabel(QStringLiteral("Name"));
    auto *check = new QCheckBox(QStringLiteral("Enabled"));
    auto *radio = new QRadioButton(QStringLiteral("Choice"));
    auto *group = new QGroupBox(QStringLiteral("Group"));
    auto *pages = new QTabWidget;
    auto *page = new QWidget;
    pages->addTab(page, QStringLiteral("Page 1"));
    pages->addTab(new QWidget, QStringLiteral("Page 2"));
    // The button and the panel are children of the page, not of the window, so they are only
    // reached if the translation goes down through the tab pages.
    auto *inner = new QPushButton(QStringLiteral("Apply"), page);
    auto *panel = new TPanel(page);
    panel->SetCaption(QStringLiteral("Status"));
    // The layout belongs to the window, so adding a widget makes it a child of the window. That
    // puts it within reach of the translation below and has it deleted together with the window.
    for (QWidget *w : std::initializer_list<QWidget *>{ok, label, check, radio, group, pages})
        layout->addWidget(w);

    Table()->TranslateWinComponent(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("<Settings>"));
    EXPECT_EQ(ok->text(), QStringLiteral("<OK>"));
    EXPECT_EQ(label->text(), QStringLiteral("<Name>"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("<Page 1>"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("<Page 2>"));
    EXPECT_EQ(inner->text(), QStringLiteral("<Apply>"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("<Status>"));
    // Check box, radio button and group box keep their English text although the table holds
    // "changed" for each.
    EXPECT_EQ(check->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(radio->text(), QStringLiteral("Choice"));
    EXPECT_EQ(group->title(), QStringLiteral("Group"));
}

} // namespace
