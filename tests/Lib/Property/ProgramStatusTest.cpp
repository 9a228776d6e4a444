// The page and tab status of a window kept as undoable values.
#include "Lib/Property/ProgramStatus.h"
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

class tStatusDocument : public tKovFileProperty {
public:
    tStatusDocument() : tKovFileProperty(QStringLiteral("Site"))
    {
        Name = NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
        Status = NewChild<tKovFilePgmStatus>(QStringLiteral("Navigation Helper"), this);
    }
    tKovSimpleProperty *Name;
    tKovFilePgmStatus *Status;
};

// A window with two page controls (one inside a page of the other), a tab control inside
// a frame, and a check box.
struct tStatusWindow {
    // Widgets made without a parent become children of the window once the layout takes them, so
    // resetting the unique_ptr deletes every control and leaves the raw members dangling.
    tStatusWindow()
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        pages = new QTabWidget;
        pages->setObjectName(QStringLiteral("PageControlMain"));
        for (const char *caption : {"Network", "Loops", "Causes"})
            pages->addTab(new QWidget, QString::fromLatin1(caption));
        // The inner control sits on page 1 while page 0 is shown, so finding it takes a search
        // that goes into hidden pages as well.
        inner = new QTabWidget(pages->widget(1));
        inner->setObjectName(QStringLiteral("PageControlLoop"));
        inner->addTab(new QWidget, QStringLiteral("Devices"));
        inner->addTab(new QWidget, QStringLiteral("Names"));
        auto *frame = new QFrame;
        tabs = new QTabBar(frame);
        tabs->setObjectName(QStringLiteral("TabControlNodes"));
        for (const char *caption : {"1", "2", "3"})
            tabs->addTab(QString::fromLatin1(caption));
        auto *check = new QCheckBox(QStringLiteral("Show all"));
        check->setObjectName(QStringLiteral("CheckBoxAll"));
        layout->addWidget(pages);
        layout->addWidget(frame);
        layout->addWidget(check);
        // Connected only after the tabs are added, because the first tab added to an empty control
        // already emits currentChanged. The handlers capture this, so the struct must not be moved
        // once built.
        QObject::connect(pages, &QTabWidget::currentChanged, [this](int) { ++pageHandlerCalls; });
        QObject::connect(tabs, &QTabBar::currentChanged, [this](int) { ++tabHandlerCalls; });
    }
    std::unique_ptr<QWidget> window;
    QTabWidget *pages;
    QTabWidget *inner;
    QTabBar *tabs;
    int pageHandlerCalls = 0;
    int tabHandlerCalls = 0;
};

class ProgramStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tStatusDocument>();
        ui.pages->setCurrentIndex(0);
        doc->Status->RegisterObject(ui.window.get(), false);
        // Made after the registration, so that it sees only what the test itself changes; the
        // handler counts are reset for the same reason.
        recorder = std::make_unique<tTestRecorder>(doc.get());
        ui.pageHandlerCalls = 0;
        ui.tabHandlerCalls = 0;
    }
    // Members are destroyed in reverse order: the recorder goes before the document it watches,
    // and the document while its controls still exist.
    tStatusWindow ui;
    tKovPtr<tStatusDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
};

TEST_F(ProgramStatus, RegisteringFindsPageAndTabControlsAtAnyDepth)
{
    QStringList names;
    for (int i = 0; i < doc->Status->Count(); ++i)
        names.append(doc->Status->GetKovPgmStatusHelper(i)->PropertyName());
    // The order in which the controls were registered is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"PageControlLoop", "PageControlMain", "TabControlNodes"}));
    EXPECT_EQ(doc->Status->FindEntry(QStringLiteral("PageControlMain"))->ControlAsObject(), ui.pages);
    EXPECT_EQ(doc->Status->FindEntry(QStringLiteral("CheckBoxAll")), nullptr);

    doc->Status->RegisterObject(ui.window.get(), false); // once per control
    EXPECT_EQ(doc->Status->Count(), 3);

    // An object that is no control at all: with false as the second argument it is refused by an
    // exception that names its class, with true it is passed over and adds no entry.
    tErrorList notAControl;
    try {
        doc->Status->RegisterObject(&notAControl, false);
        ADD_FAILURE() << "registered";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to register tErrorList"));
    }
    EXPECT_NO_THROW(doc->Status->RegisterObject(&notAControl, true));
    EXPECT_EQ(doc->Status->Count(), 3);

    // The status is never written with the document.
    EXPECT_TRUE(doc->WriteToLines().filter(QStringLiteral("PageControl")).isEmpty());
}

TEST_F(ProgramStatus, AUserPageSwitchIsAnUndoableValue)
{
    tKovPgmStatusHelper *entry = doc->Status->FindEntry(QStringLiteral("PageControlMain"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ValueAsInt(), 0);

    ui.pages->setCurrentIndex(2); // as the user's click does: the signal fires
    EXPECT_EQ(entry->ValueAsInt(), 2);
    EXPECT_EQ(ui.pageHandlerCalls, 1); // the window's own handler still runs
    ASSERT_EQ(recorder->UndoRecords.size(), 1u);
    EXPECT_EQ(recorder->UndoRecords[0].Action, undoValue);
    // The record holds the value from before the switch, which is what an undo has to put back.
    EXPECT_EQ(recorder->UndoRecords[0].Text, QStringLiteral("0"));

    // Undo and redo act on the control as well as on the value: the page goes from 2 to 0 and back
    // to 2.
    recorder->UndoSince(0);
    EXPECT_EQ(ui.pages->currentIndex(), 0);
    EXPECT_EQ(entry->ValueAsInt(), 0);
    recorder->RedoAll();
    EXPECT_EQ(ui.pages->currentIndex(), 2);

    entry->SetValue(QStringLiteral("1"));
    EXPECT_EQ(ui.pages->currentIndex(), 1);
    // Still the one call from the switch above, although undo, redo and SetValue have changed the
    // page three times since.
    EXPECT_EQ(ui.pageHandlerCalls, 1); // a page shown by code is no user action
    // Text that is no number throws before the control is touched, so page 1 stays.
    EXPECT_THROW(entry->SetValue(QStringLiteral("x")), EKovError);
    EXPECT_EQ(ui.pages->currentIndex(), 1);
}

TEST_F(ProgramStatus, TabValuesSelectTheTabAndCheckStatusCatchesUp)
{
    tKovPgmStatusHelper *entry = doc->Status->FindEntry(QStringLiteral("TabControlNodes"));
    ASSERT_TRUE(entry);
    entry->SetValue(QStringLiteral("2"));
    EXPECT_EQ(ui.tabs->currentIndex(), 2);
    // A tab control differs from a page control here: selecting the tab through the value does run
    // the window's handler.
    EXPECT_EQ(ui.tabHandlerCalls, 1);

    {
        // With its signals blocked the control changes unnoticed, so the entry keeps 0 until
        // CheckStatus reads the control's real page. The blocker's scope ends before that call.
        const QSignalBlocker blocker(ui.inner);
        ui.inner->setCurrentIndex(1);
    }
    tKovPgmStatusHelper *inner = doc->Status->FindEntry(QStringLiteral("PageControlLoop"));
    EXPECT_EQ(inner->ValueAsInt(), 0);
    doc->Status->CheckStatus();
    EXPECT_EQ(inner->ValueAsInt(), 1);

    doc->Status->UnregisterObject(ui.tabs);
    EXPECT_EQ(doc->Status->FindEntry(QStringLiteral("TabControlNodes")), nullptr);
}

TEST_F(ProgramStatus, EntriesOutliveTheirWindow)
{
    tKovPgmStatusHelper *entry = doc->Status->FindEntry(QStringLiteral("PageControlMain"));
    ui.pages->setCurrentIndex(1);
    const size_t records = recorder->UndoRecords.size();
    // This deletes the controls, but the entry belongs to the document and stays usable: it gives
    // a null control and still takes values.
    ui.window.reset();
    EXPECT_EQ(entry->ControlAsObject(), nullptr);
    EXPECT_EQ(recorder->UndoRecords.size(), records); // the window going records nothing
    doc->Status->CheckStatus();
    entry->SetValue(QStringLiteral("0"));
    EXPECT_EQ(entry->ValueAsInt(), 0);
}

} // namespace
