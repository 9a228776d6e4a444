// What the user types into a text control bound to a value is one undo step per edit: the
// edit goes on while the user stays in the control and ends when the focus moves or Enter is
// pressed. Undo then takes back the whole edit, not one letter.
#include "Lib/Controls/InputRules.h"
#include "Lib/Property/UndoRedo.h"
#include "TypedModel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TypingSteps_ : public ::testing::Test {
public:
    void SetUp() override
    {
        InputRules::Install();
        history.Attach(doc.get());
        auto *layout = new QVBoxLayout(&window);
        name = new QLineEdit(&window);
        notes = new QPlainTextEdit(&window);
        layout->addWidget(name);
        layout->addWidget(notes);
        doc->Name->SetEditor(name);
        doc->Notes->SetEditor(notes);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        doc->Name->SetEditor(nullptr);
        doc->Notes->SetEditor(nullptr);
    }
    int Steps() const { return history.UndoCountStack().Count(); }

    tKovPtr<tTypedDocument> doc = NewRoot<tTypedDocument>();
    tUndoRedo history;
    QWidget window;
    QLineEdit *name = nullptr;
    QPlainTextEdit *notes = nullptr;
};

TEST_F(TypingSteps_, TypingIntoAFieldIsOneStepUntilEnterOrLeavingIt)
{
    struct tCase {
        const char *Name;
        std::function<QWidget *(TypingSteps_ &)> Control;
        std::function<QString(TypingSteps_ &)> Value;
    };
    const tCase cases[] = {
        {"line edit", [](TypingSteps_ &t) { return t.name; }, [](TypingSteps_ &t) { return t.doc->Name->Value(); }},
        {"memo", [](TypingSteps_ &t) { return t.notes; }, [](TypingSteps_ &t) { return t.doc->Notes->Text(); }},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget *control = c.Control(*this);
        QWidget *other = control == name ? static_cast<QWidget *>(notes) : name;
        QTest::mouseClick(control, Qt::LeftButton);
        const QString before = c.Value(*this);
        const int steps = Steps();
        QTest::keyClicks(control, QStringLiteral(" Ltd"));
        EXPECT_EQ(c.Value(*this), before + QStringLiteral(" Ltd"));
        EXPECT_EQ(Steps(), steps + 1);
        history.Undo();
        EXPECT_EQ(c.Value(*this), before);
        history.Redo();
        EXPECT_EQ(c.Value(*this), before + QStringLiteral(" Ltd"));

        // Leaving the control ends the edit; coming back starts another.
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(control, QStringLiteral("!"));
        EXPECT_EQ(Steps(), steps + 2);
        history.Undo();
        EXPECT_EQ(c.Value(*this), before + QStringLiteral(" Ltd"));
    }
    // Enter ends an edit of a line.
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    const int steps = Steps();
    QTest::keyClicks(name, QStringLiteral("A"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClicks(name, QStringLiteral("B"));
    EXPECT_EQ(Steps(), steps + 2);
    // A change made by code between two keys is a step of its own, and so is what follows.
    doc->Notes->AssignFrom({QStringLiteral("code")});
    QTest::keyClicks(name, QStringLiteral("C"));
    EXPECT_EQ(Steps(), steps + 4);
}

} // namespace
