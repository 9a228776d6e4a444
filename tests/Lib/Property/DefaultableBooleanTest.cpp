// The defaultable Boolean and the variable-editor row it edits itself through.
#include "Lib/Controls/KovImage.h"
#include "Lib/Property/DefaultableBoolean.h"
#include "Lib/Property/TypedProperties.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks a Boolean that can also defer to another property, and the editor row that shows and
// changes it. The fixture supplies a value, a second one to serve as its default, and a row
// without a style; SetEditor gives the row its style from what was set before. With an image list
// it becomes a picture, with just a default property a combo box, and with neither a check box.
// Clicks and keys on the row then write back to the value, and releasing the row restores the
// handler it had.
class DefaultableBoolean : public ::testing::Test {
protected:
    void SetUp() override
    {
        value = NewRoot<tKovDefaultableBooleanProperty>(QStringLiteral("Value"), nullptr);
        fallback = NewRoot<tKovDefaultableBooleanProperty>(QStringLiteral("Fallback"), nullptr);
        editors.resize(editors.LeftMargin() * 20, editors.TopMargin() * 6);
        row = editors.Add(vesNone);
        editors.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editors));
    }
    tKovPtr<tKovDefaultableBooleanProperty> value;
    tKovPtr<tKovDefaultableBooleanProperty> fallback;
    TKovVariableEditorList editors;
    TKovVariableEditor *row = nullptr;
};

// Case does not matter when a text is read, and a text that is neither true nor false, the empty
// one included, counts as the default state.
TEST_F(DefaultableBoolean, ReadsItsThreeStates)
{
    struct Case {
        const char *Value;
        const char *Default;
        tDefaultableBool State;
        bool AsBool;
    } cases[] = {
        {"TRUE", "FALSE", db_TRUE, true},        {"false", "TRUE", db_FALSE, false},
        {"DEFAULT", "TRUE", db_Default, true},   {"", "FALSE", db_Default, false},
        {"maybe", "true", db_Default, true},
    };
    value->SetDefaultProperty(fallback.get());
    for (const Case &c : cases) {
        value->SetValue(QString::fromLatin1(c.Value));
        fallback->SetValue(QString::fromLatin1(c.Default));
        EXPECT_EQ(value->ValueAsDefaultableBool(), c.State) << c.Value;
        EXPECT_EQ(value->ValueAsBool(), c.AsBool) << c.Value;
    }
    // With no property to ask, the default state reads as false.
    value->SetDefaultProperty(nullptr);
    value->SetValue(QStringLiteral("DEFAULT"));
    EXPECT_FALSE(value->ValueAsBool());
}

// The default may also be a plain Boolean property. Picture 2 stands for a default that is
// currently true.
TEST_F(DefaultableBoolean, ABooleanDefaultGivesItsValue)
{
    auto boolean = NewRoot<tKovBooleanProperty>(QStringLiteral("Flag"), nullptr);
    TImageList images(8, 8);
    for (int i = 0; i < 4; ++i)
        images.Add(QPixmap(8, 8));
    boolean->SetValueAsBool(true);
    value->SetValue(QStringLiteral("DEFAULT"));
    value->SetDefaultProperty(boolean.get());
    EXPECT_TRUE(value->ValueAsBool());
    value->SetImageList(&images);
    value->SetEditor(row);
    EXPECT_EQ(row->EditorAsImage()->ImageIndex(), 2);
    boolean->SetValueAsBool(false);
    // The default is read from the other property at the time of the call, so its change is seen
    // without setting it again.
    EXPECT_FALSE(value->DefaultValue());
    // Lets go of the row while the local image list it draws from still exists.
    value->SetEditor(nullptr);
}

// Each of the two values defers to the other. Following them without a stop would never end, so
// the ring has to be noticed and read as false.
TEST_F(DefaultableBoolean, DefaultsInARingCountAsFalse)
{
    value->SetDefaultProperty(fallback.get());
    fallback->SetDefaultProperty(value.get());
    value->SetValue(QStringLiteral("DEFAULT"));
    fallback->SetValue(QStringLiteral("DEFAULT"));
    EXPECT_FALSE(value->ValueAsBool());
    EXPECT_FALSE(fallback->DefaultValue());
}

// Clicks go round in a fixed order: from DEFAULT to FALSE, to TRUE and back to DEFAULT.
TEST_F(DefaultableBoolean, AnImageRowStepsThroughTheStates)
{
    TImageList images(8, 8);
    for (int i = 0; i < 4; ++i)
        images.Add(QPixmap(8, 8));
    fallback->SetValue(QStringLiteral("TRUE"));
    value->SetValue(QStringLiteral("DEFAULT"));
    value->SetDefaultProperty(fallback.get());
    value->SetImageList(&images);
    value->SetEditor(row);
    ASSERT_EQ(row->EditorStyle(), vesImage);
    EXPECT_EQ(row->EditorAsImage()->ImageIndex(), 2);
    QStringList seen;
    // A click on the picture (the rest of the row's control is blank and takes none).
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(row->Editor(), Qt::LeftButton, {}, row->EditorAsImage()->PictureRect().center());
        seen.append(value->Value());
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("FALSE"), QStringLiteral("TRUE"), QStringLiteral("DEFAULT")}));
    fallback->SetValue(QStringLiteral("FALSE"));
    // The value's own text is still DEFAULT; only what it stands for has changed, so the picture
    // goes from 2 to 3.
    value->RefreshEditor();
    EXPECT_EQ(row->EditorAsImage()->ImageIndex(), 3);
}

// The first entry spells out what the default currently amounts to, and the two fixed values
// follow it.
TEST_F(DefaultableBoolean, AComboRowNamesTheDefault)
{
    fallback->SetValue(QStringLiteral("FALSE"));
    value->SetValue(QStringLiteral("DEFAULT"));
    value->SetDefaultProperty(fallback.get());
    value->SetEditor(row);
    QComboBox *combo = row->EditorAsComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(QStringList({combo->itemText(0), combo->itemText(1), combo->itemText(2)}),
              (QStringList{QStringLiteral("Default(False)"), QStringLiteral("False"), QStringLiteral("True")}));
    EXPECT_EQ(combo->currentIndex(), 0);
    value->SetValue(QStringLiteral("true"));
    EXPECT_EQ(combo->currentIndex(), 2);
    // One step up from True at index 2 lands on False at index 1, and the choice is written back
    // in capitals.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(value->Value(), QStringLiteral("FALSE"));
}

TEST_F(DefaultableBoolean, ACheckBoxRowWithoutDefault)
{
    value->SetValue(QStringLiteral("TRUE"));
    value->SetEditor(row);
    ASSERT_EQ(row->EditorStyle(), vesCheckbox);
    EXPECT_TRUE(row->EditorAsCheckBox()->isChecked());
    QTest::keyClick(row->Editor(), Qt::Key_Space);
    EXPECT_EQ(value->Value(), QStringLiteral("FALSE"));
    // Letting go of the row leaves its control to itself.
    value->SetEditor(nullptr);
    // The check box itself still reacts to the key. Were it still bound, this second press would
    // turn the value back to TRUE.
    QTest::keyClick(row->Editor(), Qt::Key_Space);
    EXPECT_EQ(value->Value(), QStringLiteral("FALSE"));
}

TEST_F(DefaultableBoolean, TheRowsOwnHandlerRunsAfterTheValueAndComesBack)
{
    QStringList calls;
    // A plain pointer for the handler to read through. It is cleared once the value is freed,
    // because the handler runs again after that.
    tKovDefaultableBooleanProperty *bound = value.get();
    row->SetOnChange([&](TObject *pSender) {
        calls.append(QStringLiteral("own ") + (bound ? bound->Value() : QString()));
        EXPECT_EQ(pSender, row);
    });
    value->SetValue(QStringLiteral("TRUE"));
    value->SetEditor(row);
    QTest::keyClick(row->Editor(), Qt::Key_Space);
    // The handler already sees FALSE, so the toggled value was stored before it was called.
    EXPECT_EQ(calls, QStringList{QStringLiteral("own FALSE")});

    // Another row, then none: the first row's handler is back, the second has none.
    TKovVariableEditor *other = editors.Add(vesNone);
    value->SetEditor(other);
    // Guards the direct call below, which needs a handler to be there.
    ASSERT_TRUE(row->OnChange());
    row->OnChange()(row);
    EXPECT_EQ(calls.size(), 2);
    value->SetEditor(nullptr);
    EXPECT_FALSE(other->OnChange());

    // A freed value gives the row back as well.
    value->SetEditor(row);
    value.reset();
    bound = nullptr;
    calls.clear();
    row->OnChange()(row);
    EXPECT_EQ(calls.size(), 1);
}

} // namespace
