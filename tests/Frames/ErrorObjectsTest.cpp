/*
 * Checks three things around reported errors: payloads that name the object an error is about, a
 * list of error objects mirrored as tabs with a source view, and a modal dialog that asks whether
 * to go on. In the tab tests an error object joins the fixture's list when it is built and leaves
 * it when it is destroyed, and choosing a tab loads that object's source into the view. Another
 * test uses the process-wide list and so compares with the count it found. The dialog is driven
 * through a modal hook that acts on the open window and returns its result.
 */
#include "Frames/BrelmErrorObjects.h"
#include "Frames/ErrorObjects.h"
#include "Frames/FormLoadErrors.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/TypedProperties.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class tTreeEntry : public TObject {};

TEST(ErrorPayloads, NameTheirObjectUntilItGoes)
{
    auto entry = std::make_unique<tTreeEntry>();
    tBrelmCandEError payload(entry.get());
    EXPECT_EQ(payload.CETreeProperty<tTreeEntry>(), entry.get());
    EXPECT_EQ(payload.ErrorObjectAs<tBrelmErrorObject>(), nullptr) << "another kind reads as none";
    // The payload does not own the entry. Once the entry is destroyed it must read as null, not as
    // a dangling pointer.
    entry.reset();
    EXPECT_EQ(payload.ErrorObject(), nullptr);
}

TEST(ErrorPayloads, AnIntegerSettingGivesItsValueAndTheSegmentErrorTheSame)
{
    auto segment = NewRoot<tKovIntegerProperty>(QStringLiteral("Segment"), nullptr);
    segment->SetValueAsInt(3);
    tBrelmSegmentError payload(segment.get());
    // The cast below starts from the base pointer, so it succeeds only if the segment payload
    // really derives from the integer one.
    tBrelmErrorObject *general = &payload;
    ASSERT_NE(dynamic_cast<tBrelmIntegerError *>(general), nullptr) << "found as an integer error";
    EXPECT_EQ(payload.Value(), 3);
    EXPECT_EQ(payload.Segment(), 3);
    EXPECT_EQ(payload.IntegerProperty(), segment.get());
    // The value falls from 3 to 0 with the property, so whoever needs the number must read it
    // while the property lives.
    segment.reset();
    EXPECT_EQ(payload.Value(), 0);
}

// A list of its own, with a tab bar and a source view bound.
class ErrorObjectTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetObjectTabList(&tabs);
        list.SetSourceStrings(&view);
    }
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs.count(); ++i)
            texts.append(tabs.tabText(i));
        return texts;
    }

    // Members are destroyed in reverse order, so the list goes first, while the tab bar and the
    // view it is bound to still exist.
    QTabBar tabs;
    QPlainTextEdit view;
    tErrorObjectList list;
};

TEST_F(ErrorObjectTabs, EachObjectIsATabNamedByTitleFileOrSource)
{
    TStringList lines;
    tErrorObject bare(&list);
    tErrorObject titled(&list);
    titled.SetTitle(QStringLiteral("Panel 3"));
    tErrorObject filed(&list);
    // Only the part after the last separator becomes the tab text, and backslashes must count as
    // separators here.
    filed.SetFileName(QStringLiteral("C:\\Sites\\Imports\\North.csv"));
    tErrorObject sourced(&list);
    sourced.SetSourceStrings(&lines);
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("???"), QStringLiteral("Panel 3"), QStringLiteral("North.csv"),
                                       QStringLiteral("???")}))
        << "a source set later retitles at the next rebuild";
    // Rebuilds the texts. The fourth object has neither title nor file name, so the class name of
    // its source is used.
    list.SetTabTexts();
    EXPECT_EQ(TabTexts().last(), QStringLiteral("TStringList"));
    EXPECT_EQ(filed.TabIndex(), 2);
}

TEST_F(ErrorObjectTabs, ChoosingATabShowsItsSource)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("import.csv"));
    ASSERT_TRUE(TextFile::WriteLines(file, {QStringLiteral("80,BEGIN,1"), QStringLiteral("80,END,1")}));
    TStringList lines;
    lines.Add(QStringLiteral("2,BEGIN,4"));
    tErrorObject fromFile(&list);
    fromFile.SetFileName(file);
    tErrorObject fromLines(&list);
    fromLines.SetSourceStrings(&lines);

    tabs.setCurrentIndex(0); // as the user does
    EXPECT_EQ(list.TabIndex(), 0);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("80,BEGIN,1\n80,END,1"));
    // The other direction: the list is told and the tab bar must follow. This source comes from
    // lines in memory instead of a file.
    list.SetTabIndex(1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("2,BEGIN,4"));
}

TEST_F(ErrorObjectTabs, ASourceThatCannotBeShownRaisesAndLeavesTheViewEmpty)
{
    tErrorObject missing(&list);
    missing.SetFileName(QStringLiteral("/no/such/folder/file.csv"));
    tErrorObject nothing(&list);
    // Puts text in first, so that an empty view after the first case proves that the failed choice
    // cleared it.
    view.setPlainText(QStringLiteral("old"));
    // Tab 0 has a file name that leads nowhere, tab 1 has neither a file nor lines, and each gets
    // its own message.
    struct {
        int tab;
        const char *message;
    } const cases[] = {{0, "File does not exist!"}, {1, "Error Source does not exist!"}};
    for (const auto &c : cases) {
        try {
            list.SetTabIndex(c.tab);
            // Reached only when nothing was raised. An exception of another type leaves the loop
            // and fails the test as well.
            ADD_FAILURE() << c.message;
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message));
        }
        EXPECT_TRUE(view.toPlainText().isEmpty());
    }
    QStringList untouched{QStringLiteral("x")};
    nothing.AssignSource(nullptr);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("x")});
}

TEST_F(ErrorObjectTabs, FreeingTheSelectedLastObjectSelectsTheNewLastTab)
{
    TStringList lines;
    tErrorObject first(&list);
    first.SetTitle(QStringLiteral("first"));
    tErrorObject second(&list);
    second.SetTitle(QStringLiteral("second"));
    auto third = std::make_unique<tErrorObject>(&list);
    // The third object needs a source because choosing a tab without one raises.
    third->SetSourceStrings(&lines);
    list.SetTabIndex(2);
    // Tab 2 is gone, so both the list and the bar must fall back to 1. The object now selected has
    // no source, yet nothing may be raised out of this destruction.
    third.reset();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(list.TabIndex(), 1);
    EXPECT_EQ(tabs.currentIndex(), 1);
}

TEST(ErrorObjectList, AnObjectJoinsTheProcessListUnlessGivenOne)
{
    // The process list may already hold objects, so the checks are relative. A new object goes to
    // the end, which makes its index equal to the old count.
    const int before = ErrorObjectList().Count();
    {
        tErrorObject object;
        EXPECT_EQ(ErrorObjectList().Count(), before + 1);
        EXPECT_EQ(object.TabIndex(), before);
    }
    EXPECT_EQ(ErrorObjectList().Count(), before);
}

TEST(LoadErrors, ContinueIsTrueAbortAndClosingAreFalse)
{
    TFormLoadErrors form;
    struct {
        const char *press;
        bool result;
    } const cases[] = {{"BitBtnContinue", true}, {"BitBtnAbort", false}, {nullptr, false}};
    for (const auto &c : cases) {
        ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            EXPECT_EQ(pDialog, &form);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Deletion Errors"));
            EXPECT_EQ(form.LabelMsg()->text(), QStringLiteral("Cannot Delete \"Zone 1\", - Object in use"));
            if (c.press)
                form.findChild<QPushButton *>(QLatin1String(c.press))->click();
            else
                form.reject(); // the window's close box
            // The hook's return value stands as the outcome of the modal run, so it passes on what
            // the click or the rejection left in the form.
            return form.result();
        });
        EXPECT_EQ(form.Execute(QStringLiteral("Deletion Errors"), QStringLiteral("Cannot Delete \"Zone 1\", - Object in use")),
                  c.result)
            << (c.press ? c.press : "close box");
    }
    EXPECT_EQ(&FormLoadErrors(), &FormLoadErrors()) << "one dialog for the run";
}

} // namespace
