// Enumerated values: identifier tables, hidden values and editor positions, the combo box
// and radio group editors, sets with inverted bits.
#include "Lib/Property/EnumProperty.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/RadioGroup.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Neither this enumeration nor the next two give explicit values, so they run from 0 without gaps
// and an ordinal is also a position in the identifier table: sdt_Heat is 2 and sdt_Sounder is 4.
enum tSubDeviceKind { sdt_Not_Fitted, sdt_Smoke_Detector, sdt_Heat, sdt_Call_Point, sdt_Sounder };
enum tPrintOption { po_Header, po_Footer, po_Page_Numbers, po_Logo };
enum class tPlainKind { Single, Double };

} // namespace

// The tables stand outside the unnamed namespace, which is closed for them and opened again below.
// The identifiers must be listed in the order of the enumeration, because the look-ups go by
// position.
KOV_ENUM_IDENTIFIERS(tSubDeviceKind, sdt_Not_Fitted, sdt_Smoke_Detector, sdt_Heat, sdt_Call_Point, sdt_Sounder)
KOV_ENUM_IDENTIFIERS(tPrintOption, po_Header, po_Footer, po_Page_Numbers, po_Logo)
KOV_ENUM_IDENTIFIERS(tPlainKind, tPlainKind::Single, tPlainKind::Double)

namespace {

// Root with one plain enumerated value and one set, enough to try both kinds of property with undo
// and with the loading state.
class tEnumDocument : public tKovFileProperty {
public:
    tEnumDocument() : tKovFileProperty(QStringLiteral("Enums"))
    {
        Kind = NewChild<tKovEnum<tSubDeviceKind>>(QStringLiteral("Kind"), this);
        Options = NewChild<tKovEnumSet<tPrintOption>>(QStringLiteral("Options"), this);
    }
    tKovEnum<tSubDeviceKind> *Kind;
    tKovEnumSet<tPrintOption> *Options;
};

class EnumProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tEnumDocument>();
        recorder = std::make_unique<tTestRecorder>(doc.get());
        // Messages that would be shown to the user are collected instead. The sink holds a pointer
        // to this fixture, so TearDown() must remove it before the fixture goes.
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { shown.append(pMessage); });
    }
    void TearDown() override { ExceptionBoundary::SetMessageSink(nullptr); }
    QStringList ComboItems(QComboBox &pCombo) const
    {
        QStringList items;
        for (int i = 0; i < pCombo.count(); ++i)
            items.append(pCombo.itemText(i));
        return items;
    }
    tKovPtr<tEnumDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
    QStringList shown;
};

TEST_F(EnumProperty, IdentifierTablesCoverTheirEnumerations)
{
    // The last ordinal plus one is the number of enumerators, so a table that leaves one out fails
    // here: sdt_Sounder is 4, hence 5 entries.
    EXPECT_EQ(KovEnumTable<tSubDeviceKind>().Count(), int(sdt_Sounder) + 1);
    EXPECT_EQ(KovEnumTable<tPrintOption>().Count(), int(po_Logo) + 1);
    EXPECT_EQ(KovEnumTable<tPlainKind>().Count(), int(tPlainKind::Double) + 1);
    EXPECT_EQ(KovEnumTable<tSubDeviceKind>().Identifier(sdt_Call_Point), QStringLiteral("sdt_Call_Point"));
    // For a scoped enumeration the part before "::" is dropped.
    EXPECT_EQ(KovEnumTable<tPlainKind>().Identifiers(), (QStringList{"Single", "Double"}));
    EXPECT_EQ(KovEnumTable<tSubDeviceKind>().Ordinal(QStringLiteral("SDT_HEAT")), 2);
    EXPECT_EQ(KovEnumTable<tSubDeviceKind>().Ordinal(QString()), -1);
    // The text shown drops everything up to the first underscore and turns the remaining ones into
    // spaces. A name without an underscore stays whole.
    EXPECT_EQ(KovEnumDisplayText(QStringLiteral("sdt_Not_Fitted")), QStringLiteral("Not Fitted"));
    EXPECT_EQ(KovEnumDisplayText(QStringLiteral("Single")), QStringLiteral("Single"));
}

TEST_F(EnumProperty, StoresTheIdentifierAndShowsTheText)
{
    EXPECT_EQ(doc->Kind->Value(), QStringLiteral("sdt_Not_Fitted"));
    EXPECT_EQ(doc->Kind->ValueAsText(), QStringLiteral("Not Fitted"));
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Not_Fitted);
    // The shown text is matched without regard to letter case, but what is stored is the
    // identifier.
    doc->Kind->SetValueAsText(QStringLiteral("smoke DETECTOR"));
    EXPECT_EQ(doc->Kind->Value(), QStringLiteral("sdt_Smoke_Detector"));
    EXPECT_EQ(doc->Kind->StrToInt(QStringLiteral("sdt_sounder")), 4);

    try {
        // The beginning of a text is not enough; "Smoke" does not stand for "Smoke Detector".
        doc->Kind->SetValueAsText(QStringLiteral("Smoke"));
        ADD_FAILURE() << "accepted";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal Value"));
    }
    // 5 is just past the last ordinal and -1 just before the first. 300 does not fit in a byte,
    // and the message has to name it unshortened.
    for (int bad : {5, -1, 300}) {
        try {
            doc->Kind->SetValueAsInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Illegal value - ") + QString::number(bad));
        }
    }
    // Lowers the upper limit to sdt_Heat, so ordinal 3 is refused although its identifier exists.
    // The value from before the failed call stays.
    doc->Kind->SetMaxVal(2);
    EXPECT_THROW(doc->Kind->SetValueAsEnum(sdt_Call_Point), EKovError);
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Smoke_Detector);

    QStringList saved;
    doc->Kind->Save(saved, false, 0);
    EXPECT_EQ(saved, QStringList{QStringLiteral("Kind = sdt_Smoke_Detector")}); // no comment
}

TEST_F(EnumProperty, HiddenValuesAreLeftOutOfTheEditorPositions)
{
    // With 1 and 3 hidden, the ordinals 0, 2 and 4 take the editor positions 0, 1 and 2.
    doc->Kind->SetVisible(1, false);
    doc->Kind->SetVisible(3, false);
    // A position below zero is taken as the first one, while one past the end, 3 here, is an
    // error.
    EXPECT_EQ(doc->Kind->MapItemToValue(-4), 0);
    EXPECT_EQ(doc->Kind->MapItemToValue(1), 2);
    EXPECT_EQ(doc->Kind->MapItemToValue(2), 4);
    try {
        doc->Kind->MapItemToValue(3);
        ADD_FAILURE() << "no error";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds for Kind"));
    }
    // Hidden value 3 gets the position of the visible value before it, sdt_Heat at 1. It is not
    // reported as missing; only the -1 below gives -1.
    EXPECT_EQ(doc->Kind->MapValueToItem(3), 1);
    EXPECT_EQ(doc->Kind->MapValueToItem(4), 2);
    EXPECT_EQ(doc->Kind->MapValueToItem(-1), -1);

    QStringList items;
    doc->Kind->AssignItemList(items);
    EXPECT_EQ(items, (QStringList{"Not Fitted", "Heat", "Sounder"}));
    // A hidden value can still be set; IsConsistent() is what tells that the editor cannot offer
    // it.
    doc->Kind->SetValueAsEnum(sdt_Call_Point);
    EXPECT_FALSE(doc->Kind->IsConsistent());
    doc->Kind->Clear(); // every value visible again
    EXPECT_TRUE(doc->Kind->GetVisible(3));
    EXPECT_EQ(doc->Kind->Value(), QStringLiteral("sdt_Not_Fitted"));
}

TEST_F(EnumProperty, ComboBoxFollowsTheValueAndWritesUserPicks)
{
    QComboBox combo;
    QLabel label;
    doc->Kind->SetGUILabel(&label);
    int kept = 0;
    // Set before the combo box is bound, to prove that binding keeps this handler and runs it
    // along with its own.
    doc->Kind->Editor()->SetOnChange([&](TObject *) { ++kept; }); // chained while bound
    doc->Kind->SetVisible(1, false);
    doc->Kind->SetComboBox(&combo);
    EXPECT_EQ(doc->Kind->ComboBox(), &combo);
    EXPECT_EQ(ComboItems(combo), (QStringList{"Not Fitted", "Heat", "Call Point", "Sounder"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    // With ordinal 1 hidden, position 2 stands for ordinal 3. Storing the position itself would
    // have chosen Heat.
    combo.setCurrentIndex(2); // the user picks "Call Point"
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Call_Point);
    EXPECT_EQ(kept, 1);

    recorder->UndoSince(0);
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Not_Fitted);
    // The undo changes the value behind the combo box, which has to follow without counting as a
    // new pick.
    EXPECT_EQ(combo.currentIndex(), 0);

    // A value that names no identifier (read from a file) selects nothing.
    doc->SetLoadingFromFile(true);
    // While the document is loading, an unknown identifier is taken without an exception, so an
    // odd file can still be opened. It then reads as -1.
    doc->Kind->SetValue(QStringLiteral("sdt_Gone"));
    doc->SetLoadingFromFile(false);
    EXPECT_EQ(doc->Kind->ValueAsInt(), -1);
    EXPECT_FALSE(doc->Kind->IsConsistent());
    EXPECT_EQ(combo.currentIndex(), -1);

    // Nothing to offer: the control and its label are hidden.
    doc->Kind->SetAllVisible(false);
    EXPECT_TRUE(combo.isHidden());
    EXPECT_TRUE(label.isHidden());
    doc->Kind->SetAllVisible(true);
    EXPECT_FALSE(combo.isHidden());

    doc->Kind->SetComboBox(nullptr);
    EXPECT_EQ(doc->Kind->ComboBox(), nullptr);
    // The handler refers to a local counter while the property lives on in the fixture, so it is
    // taken off before the counter goes.
    doc->Kind->Editor()->SetOnChange(nullptr);
}

TEST_F(EnumProperty, RadioGroupEditsTheValue)
{
    TRadioGroup radio;
    int ownClicks = 0;
    // The group's own handler is set first, so that binding has something to keep and call.
    radio.SetOnClick([&](TObject *) { ++ownClicks; });
    doc->Kind->SetValueAsEnum(sdt_Heat);
    doc->Kind->SetRadioGroup(&radio);
    EXPECT_EQ(radio.Items().size(), 5);
    EXPECT_EQ(radio.ItemIndex(), 2);
    // All values are visible, so button 4 is ordinal 4, sdt_Sounder.
    radio.Button(4)->click();
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Sounder);
    EXPECT_EQ(ownClicks, 1);
    doc->Kind->SetRadioGroup(nullptr);
    radio.Button(0)->click(); // let go: only the group's own handler runs
    EXPECT_EQ(doc->Kind->ValueAsEnum(), sdt_Sounder);
    EXPECT_EQ(ownClicks, 2);
}

TEST_F(EnumProperty, AFailedRefreshDisablesTheControlAndIsReported)
{
    QComboBox combo;
    doc->Kind->SetComboBox(&combo);
    // Stands for any failure while the items are being built. The exception must not leave
    // RefreshEditor(): it becomes a message headed by the property's name, and the control is
    // disabled.
    doc->Kind->SetOnTranslateValue([](const QString &) -> QString { throw EKovError(QStringLiteral("no texts")); });
    doc->Kind->RefreshEditor();
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Kind: no texts")});
    EXPECT_EQ(doc->Kind->ComboBox(), &combo); // still bound

    doc->Kind->SetOnTranslateValue(nullptr);
    // A refresh that succeeds enables the control again, so one failure is not final.
    doc->Kind->RefreshEditor();
    EXPECT_TRUE(combo.isEnabled());
}

TEST_F(EnumProperty, SetsShowInvertedBitsReversed)
{
    QListWidget list;
    list.resize(200, 200);
    doc->Options->SetValueAsInt(5); // header and page numbers
    // Inverting changes how the bit is shown, not whether it is in the set: page numbers are a
    // member, so their box is unticked.
    doc->Options->SetInverted(po_Page_Numbers, true);
    doc->Options->SetEditor(&list);
    ASSERT_EQ(list.count(), 4);
    auto ticked = [&](int i) { return list.item(i)->checkState() == Qt::Checked; };
    EXPECT_TRUE(ticked(0));
    EXPECT_FALSE(ticked(1));
    EXPECT_FALSE(ticked(2));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Page Numbers"));

    list.item(2)->setCheckState(Qt::Checked); // the user ticks it: page numbers leave the set
    // Ticking an inverted box removes its bit: 5 - 4 = 1.
    EXPECT_EQ(doc->Options->ValueAsInt(), 1);
    EXPECT_FALSE(doc->Options->Contains(po_Page_Numbers));

    // Positions above 15 are outside the set, so this changes nothing.
    doc->Options->SetChecked(16, true);
    EXPECT_EQ(doc->Options->ValueAsInt(), 1);
    doc->Options->SetValueAsInt(0x10001); // bits above 15 are dropped by the next change
    doc->Options->Include(po_Logo);
    // 0x10001 holds bits 0 and 16. Including po_Logo adds 8 and drops bit 16, which leaves 1 + 8 =
    // 9.
    EXPECT_EQ(doc->Options->ValueAsInt(), 9);

    // Hidden values: the positions of the list skip them.
    doc->Options->SetVisible(po_Footer, false);
    ASSERT_EQ(list.count(), 3);
    // With Footer hidden, row 1 is bit 2. The value 9 lacks that bit, so the inverted box stood
    // ticked and unticking it is a real change.
    list.item(1)->setCheckState(Qt::Unchecked); // "Page Numbers" unticked: inverted, so a member
    EXPECT_TRUE(doc->Options->Contains(po_Page_Numbers));

    doc->Options->SetEditor(nullptr);
    // After letting go, the list is an ordinary widget: unticking Header no longer takes it out of
    // the set.
    list.item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(doc->Options->Contains(po_Header));
}

} // namespace
