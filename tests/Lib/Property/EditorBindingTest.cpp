// Typed values bound to their edit controls: edits become values with one undo step, undo
// and redo move the controls, and the control's own handler is kept, called after the
// property's handling and given back when the binding ends.
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "TypedModel.h"
#include "common/TestSupport.h"

#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/TimeSpinButton.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Record = tTestRecorder::Record;

// One kind of binding: the property, its control and a user's edit.
struct BindingCase {
    // Serves as the failure text and as the test name suffix, so it must be unique in kCases and
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char *Name;
    // A function of the control, because the slot belongs to one widget and each test makes its
    // own.
    std::function<TEventSlot<tControlNotifyEvent>(QWidget *)> Slot; // the control event the binding takes over
    std::function<TObject *(QWidget *)> Sender;        // what the control passes as Sender
    bool KeptCalledOnSameState;   // a click or a date pick is passed on even when nothing changed
    int KeptCallsOnUndo;          // the spin edit's handler hears only of the user's changes
    QString Initial;              // the value before the edit, as the control shows it
    QString Edited;               // the value after the edit
    std::function<tKovBaseProperty *(tTypedDocument &)> Property;
    // Not simply a string setter: the memo case has to split its text into lines for AssignFrom.
    std::function<void(tKovBaseProperty *, const QString &)> SetValue;
    std::function<QString(tKovBaseProperty *)> ValueText;
    std::function<QWidget *(QWidget *pParent)> MakeControl;
    // Must accept a null control, since the tests let go of a control by passing nullptr.
    std::function<void(tKovBaseProperty *, QWidget *)> SetEditor;
    // Must change the value exactly once. The tests expect one undo record, one Prepare, one
    // Complete and one call of the own handler from it.
    std::function<void(QWidget *)> Edit;
    std::function<QString(QWidget *)> Shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BindingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BindingCase &pCase, std::ostream *pOut)
{
    *pOut << pCase.Name;
}

void PlainValue(tKovBaseProperty *p, const QString &v) { p->SetValue(v); }
// The event is a template argument so that StockSlot<ceChange> is a plain function of the widget
// alone, which is what BindingCase::Slot takes.
template <tControlEvent E>
TEventSlot<tControlNotifyEvent> StockSlot(QWidget *w)
{
    return TControlEvents::Slot(w, E);
}
// For a stock Qt control the handler's sender is the object that TControlEvents keeps for the
// widget, not the widget itself.
TObject *StockSender(QWidget *w) { return TControlEvents::Of(w); }
// The spin controls carry their own OnChange, so the slot is made from its getter and setter
// instead of TControlEvents. The cast is unchecked: MakeControl of the case must return a
// TKovSpinEditBase.
TEventSlot<tControlNotifyEvent> SpinSlot(QWidget *w)
{
    return EventSlot(static_cast<TKovSpinEditBase *>(w), &TKovSpinEditBase::OnChange, &TKovSpinEditBase::SetOnChange);
}
TObject *SpinSender(QWidget *w) { return static_cast<TKovSpinEditBase *>(w); }
// Joins the three parts into the form the property's value has, so 0, 0 and 30 give "00:00:30".
// Parts outside the range of a QTime would give an empty text.
QString TimeShown(QWidget *w)
{
    auto *button = static_cast<TTimeSpinButton *>(w);
    return QTime(button->Hours(), button->Minutes(), button->Seconds()).toString(QStringLiteral("HH:mm:ss"));
}
QString PlainText(tKovBaseProperty *p) { return p->Value(); }
// Sends one key behind the existing text. The memo's caret is moved first, as 'g' typed at the
// start of "abc\ndef" would give "gabc\ndef" and not the expected "abc\ndefg". Other controls get
// the key where their caret stands, so the line edit case relies on it being behind "abc".
void TypeAtEnd(QWidget *pControl, char pKey)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(pControl))
        memo->moveCursor(QTextCursor::End);
    QTest::keyClick(pControl, pKey);
}

// The values follow the field order of BindingCase, so a new field must be added at the same place
// in every entry. Dates are written day first: "03/02/2024" is the QDate(2024, 2, 3) that the
// calendar's edit selects.
const BindingCase kCases[] = {
    {"LineEdit", StockSlot<ceChange>, StockSender, false, 1, "abc", "abcd", [](tTypedDocument &d) -> tKovBaseProperty * { return d.Name; },
     PlainValue, PlainText, [](QWidget *p) -> QWidget * { return new QLineEdit(p); },
     [](tKovBaseProperty *p, QWidget *w) { static_cast<tKovTextProperty *>(p)->SetEditor(w); },
     [](QWidget *w) { TypeAtEnd(w, 'd'); }, [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }},
    {"PlainTextEditForText", StockSlot<ceChange>, StockSender, false, 1, "abc", "abcd",
     [](tTypedDocument &d) -> tKovBaseProperty * { return d.Name; }, PlainValue, PlainText,
     [](QWidget *p) -> QWidget * { return new QPlainTextEdit(p); },
     [](tKovBaseProperty *p, QWidget *w) { static_cast<tKovTextProperty *>(p)->SetEditor(w); },
     [](QWidget *w) { TypeAtEnd(w, 'd'); },
     [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }},
    {"CheckBox", StockSlot<ceClick>, StockSender, true, 1, "FALSE", "TRUE", [](tTypedDocument &d) -> tKovBaseProperty * { return d.Flag; },
     PlainValue, PlainText, [](QWidget *p) -> QWidget * { return new QCheckBox(QStringLiteral("Flag"), p); },
     [](tKovBaseProperty *p, QWidget *w) {
         // The cast only adapts the type, and a null pointer stays null through it, so the same
         // function also serves to let go.
         static_cast<tKovBooleanProperty *>(p)->SetEditor(static_cast<QCheckBox *>(w));
     },
     [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); },
     [](QWidget *w) { return QString::fromLatin1(static_cast<QCheckBox *>(w)->isChecked() ? "TRUE" : "FALSE"); }},
    {"Calendar", StockSlot<ceChange>, StockSender, true, 1, "01/02/2024", "03/02/2024",
     [](tTypedDocument &d) -> tKovBaseProperty * { return d.Date; }, PlainValue, PlainText,
     [](QWidget *p) -> QWidget * { return new QCalendarWidget(p); },
     [](tKovBaseProperty *p, QWidget *w) {
         // The date property has two ways to be bound: the calendar goes through SetEditor, the
         // time button through SetTimeEditor. Both cases use the same Date property.
         static_cast<tKovDateTimeProperty *>(p)->SetEditor(static_cast<QCalendarWidget *>(w));
     },
     [](QWidget *w) { static_cast<QCalendarWidget *>(w)->setSelectedDate(QDate(2024, 2, 3)); },
     [](QWidget *w) {
         // Same form as the property's text, so that Shown can be compared with Initial and Edited
         // directly.
         return static_cast<QCalendarWidget *>(w)->selectedDate().toString(QStringLiteral("dd/MM/yyyy"));
     }},
    {"Memo", StockSlot<ceChange>, StockSender, false, 1, "abc\ndef", "abc\ndefg", [](tTypedDocument &d) -> tKovBaseProperty * { return d.Notes; },
     [](tKovBaseProperty *p, const QString &v) { static_cast<tMemoProperty *>(p)->AssignFrom(v.split('\n')); },
     [](tKovBaseProperty *p) { return static_cast<tMemoProperty *>(p)->Text(); },
     [](QWidget *p) -> QWidget * { return new QPlainTextEdit(p); },
     [](tKovBaseProperty *p, QWidget *w) {
         // Initial is split at its line break when it is assigned and Text() gives it back joined,
         // so "abc\ndef" stands for two lines.
         static_cast<tMemoProperty *>(p)->SetEditor(static_cast<QPlainTextEdit *>(w));
     },
     [](QWidget *w) { TypeAtEnd(w, 'g'); },
     [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }},
    {"SpinEdit", SpinSlot, SpinSender, false, 0, "5", "57",
     [](tTypedDocument &d) -> tKovBaseProperty * { return d.Count; }, PlainValue, PlainText,
     [](QWidget *p) -> QWidget * { return new TKovSpinEdit(p); },
     [](tKovBaseProperty *p, QWidget *w) {
         // The key '7' is typed without moving the caret, so "5" becomes "57" only if the caret
         // stands behind the digit.
         static_cast<tKovIntegerProperty *>(p)->SetEditor(static_cast<TKovSpinEdit *>(w));
     },
     [](QWidget *w) { QTest::keyClick(w, '7'); }, [](QWidget *w) { return static_cast<TKovSpinEdit *>(w)->Text(); }},
    {"TimeSpinButton", SpinSlot, SpinSender, true, 1, "00:00:30", "00:00:31",
     [](tTypedDocument &d) -> tKovBaseProperty * { return d.Date; }, PlainValue, PlainText,
     [](QWidget *p) -> QWidget * { return new TTimeSpinButton(p); },
     [](tKovBaseProperty *p, QWidget *w) {
         // One press of the Up key adds one second, which takes 00:00:30 to 00:00:31.
         static_cast<tKovDateTimeProperty *>(p)->SetTimeEditor(static_cast<TTimeSpinButton *>(w));
     },
     [](QWidget *w) { QTest::keyClick(w, Qt::Key_Up); }, TimeShown},
};

// The document, a window for the controls, the undo records and the messages that the
// exception boundary would have shown.
class BindingFixture {
protected:
    // The message sink comes first, so that messages raised while the document is built are caught
    // too. The recorder comes last and so sees nothing of the building. Derived fixtures must call
    // this before they make controls, which need the window as parent.
    void Start()
    {
        // The sink captures this fixture, so Stop has to remove it before the fixture is
        // destroyed.
        ExceptionBoundary::SetMessageSink([this](const QString &pMessage) { messages.append(pMessage); });
        window = std::make_unique<QWidget>();
        doc = NewRoot<tTypedDocument>();
        doc->SetIsDirty(false);
        recorder = std::make_unique<tTestRecorder>(doc.get());
    }
    // The order matters. The document goes first, while the controls still exist, so the
    // properties end their bindings on live widgets. The window then deletes its child controls.
    // The sink is removed only after both, so a message from either teardown still fails the test.
    void Stop()
    {
        doc.reset();
        window.reset();
        ExceptionBoundary::SetMessageSink(nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
    // Counts only value records of one object from index pFrom on. The total number of records
    // would not do, because one edit may write others as well: a memo edit writes three, of which
    // one holds the value.
    int ValueRecords(const tKovBaseProperty *pObject, size_t pFrom) const
    {
        int count = 0;
        for (size_t i = pFrom; i < recorder->UndoRecords.size(); ++i)
            if (recorder->UndoRecords[i].Object == pObject && recorder->UndoRecords[i].Action == undoValue)
                ++count;
        return count;
    }
    // Counts the calls of a control's own handler and keeps the last sender.
    void GiveOwnHandler(const TEventSlot<tControlNotifyEvent> &pSlot)
    {
        // Must be installed before SetEditor, because the binding keeps the handler it finds in
        // the slot at that moment. The handler captures this fixture and lives in the control,
        // which Stop deletes in time.
        pSlot.Set([this](TObject *pSender) {
            ++ownCalls;
            lastSender = pSender;
        });
    }
    // Shorthand for stock controls; the spin controls need the overload that takes a slot.
    void GiveOwnHandler(QWidget *pControl, tControlEvent pEvent) { GiveOwnHandler(TControlEvents::Slot(pControl, pEvent)); }

    QStringList messages;
    std::unique_ptr<QWidget> window;
    tKovPtr<tTypedDocument> doc;
    std::unique_ptr<tTestRecorder> recorder;
    int ownCalls = 0;
    // Only compared as an address, so it may point to an object that is already gone.
    TObject *lastSender = nullptr;
};

class EditorBinding : public BindingFixture, public ::testing::TestWithParam<BindingCase> {
protected:
    // The value is set before the binding, so the first look at the control shows whether
    // SetEditor filled it. The own handler is installed before SetEditor so that it is the one
    // kept. The counters and the dirty flag are reset last, because setting the value and filling
    // the control may have touched them.
    void SetUp() override
    {
        Start();
        const BindingCase &c = GetParam();
        property = c.Property(*doc);
        c.SetValue(property, c.Initial);
        control = c.MakeControl(window.get());
        GiveOwnHandler(c.Slot(control));
        c.SetEditor(property, control);
        window->show();
        doc->SetIsDirty(false);
        ownCalls = 0;
        lastSender = nullptr;
        from = recorder->UndoRecords.size();
        recorder->Prepares = recorder->Completes = 0;
    }
    void TearDown() override { Stop(); }
    // Asks the live control, so it must not be called once a test has deleted it.
    TObject *Sender() const { return GetParam().Sender(control); }

    tKovBaseProperty *property = nullptr;
    QWidget *control = nullptr;
    // Index of the first undo record written after SetUp; everything before it belongs to the
    // preparation.
    size_t from = 0;
};

// One undo step means one Prepare and one Complete around the records, however many there are;
// only the value record itself is counted.
TEST_P(EditorBinding, AnEditWritesTheValueAsOneUndoStepThenCallsTheKeptHandler)
{
    const BindingCase &c = GetParam();
    EXPECT_EQ(c.Shown(control), c.Initial);
    c.Edit(control);
    EXPECT_EQ(c.ValueText(property), c.Edited);
    EXPECT_EQ(ValueRecords(property, from), 1);
    EXPECT_EQ(recorder->Prepares, 1);
    EXPECT_EQ(recorder->Completes, 1);
    EXPECT_TRUE(property->IsDirty());
    EXPECT_EQ(ownCalls, 1);
    // After a user's edit the kept handler gets the control as sender. After a change by code it
    // gets the property, as the refresh test of TextBinding shows.
    EXPECT_EQ(lastSender, Sender());
}

// Calls the installed handler directly instead of using the control, so the event arrives while
// the control still shows the property's value.
TEST_P(EditorBinding, AnEventWithoutChangeWritesNothing)
{
    const BindingCase &c = GetParam();
    const tControlNotifyEvent handler = c.Slot(control).Get();
    ASSERT_TRUE(handler);
    handler(Sender());
    EXPECT_EQ(c.ValueText(property), c.Initial);
    EXPECT_EQ(recorder->UndoRecords.size(), from);
    EXPECT_EQ(recorder->Prepares, 0);
    EXPECT_FALSE(property->IsDirty());
    EXPECT_EQ(ownCalls, c.KeptCalledOnSameState ? 1 : 0);
}

// The own calls are set to zero after the edit but not between undo and redo, so the last count
// covers both: 1 then 2 for the check box, 0 and 0 for the spin edit.
TEST_P(EditorBinding, UndoAndRedoMoveTheBoundControl)
{
    const BindingCase &c = GetParam();
    c.Edit(control);
    ownCalls = 0;
    recorder->UndoSince(from);
    EXPECT_EQ(c.ValueText(property), c.Initial);
    EXPECT_EQ(c.Shown(control), c.Initial);
    EXPECT_EQ(ownCalls, c.KeptCallsOnUndo); // once for the control's one change
    recorder->RedoAll();
    EXPECT_EQ(c.ValueText(property), c.Edited);
    EXPECT_EQ(c.Shown(control), c.Edited);
    EXPECT_EQ(ownCalls, 2 * c.KeptCallsOnUndo);
}

TEST_P(EditorBinding, LettingGoGivesTheControlItsOwnHandlerBack)
{
    const BindingCase &c = GetParam();
    // Calls whatever the slot holds now and compares with the count just before, so earlier calls
    // do not matter. The null sender is harmless to the counting handler, which only stores it.
    auto ownHandlerIsBack = [&](QWidget *pControl) {
        const int before = ownCalls;
        c.Slot(pControl).Get()(nullptr);
        return ownCalls == before + 1;
    };
    // Binding another control gives the first one its handler back.
    QWidget *second = c.MakeControl(window.get());
    // The second control has no handler of its own, so its slot is filled only while it is bound
    // and must be empty afterwards.
    c.SetEditor(property, second);
    EXPECT_TRUE(ownHandlerIsBack(control));
    EXPECT_TRUE(c.Slot(second).Get());

    // Letting go gives the second one its (empty) handler back.
    c.SetEditor(property, nullptr);
    EXPECT_FALSE(c.Slot(second).Get());
    // An edit in a released control must no longer reach the property, whose value stays at
    // Initial.
    c.Edit(second);
    EXPECT_EQ(c.ValueText(property), c.Initial);

    // Deleting the property lets go as well.
    c.SetEditor(property, control);
    // The property is still read after this, so a deletion with undoDelete2 has to leave the
    // object itself alive.
    doc->Delete(doc->Children()->IndexOf(property), undoDelete2);
    EXPECT_TRUE(ownHandlerIsBack(control));
    c.Edit(control);
    EXPECT_EQ(c.ValueText(property), c.Initial);
}

TEST_P(EditorBinding, AControlDestroyedFirstIsLeftAlone)
{
    const BindingCase &c = GetParam();
    // Deleting the widget also takes it out of the window, so Stop does not delete it a second
    // time. The property must have noticed: the next SetValue would otherwise refresh a dangling
    // pointer.
    delete control;
    c.SetValue(property, c.Edited);
    EXPECT_EQ(c.ValueText(property), c.Edited);
    c.SetEditor(property, nullptr);
}

// Gives test names such as Kinds/EditorBinding.UndoAndRedoMoveTheBoundControl/Memo.
INSTANTIATE_TEST_SUITE_P(Kinds, EditorBinding, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BindingCase> &info) { return info.param.Name; });

// ---------------------------------------------------------------------------------

class TextBinding : public BindingFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        edit = new QLineEdit(window.get());
        other = new QLineEdit(window.get());
    }
    void TearDown() override { Stop(); }
    QLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(TextBinding, OnlyEditControlsAreAccepted)
{
    doc->Name->SetEditor(edit);
    QCheckBox box;
    try {
        // Must throw before the present binding is given up, as the property is expected to hold
        // the line edit still.
        doc->Name->SetEditor(&box);
        ADD_FAILURE() << "a check box was bound";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Editor type not recognised for Name"));
    }
    EXPECT_EQ(doc->Name->Editor(), edit);
}

TEST_F(TextBinding, LineEditFollowsLengthPasswordAndDigitOptions)
{
    doc->Name->SetValue(QStringLiteral("abcdefgh"));
    doc->Name->SetEditor(edit);
    // 32767 is the default maximum length of a QLineEdit.
    EXPECT_EQ(edit->maxLength(), 32767); // 0: no limit
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);

    // A value longer than the limit is shown in full and not cut back.
    const size_t before = recorder->UndoRecords.size();
    // QLineEdit cuts its text when it gets a smaller maximum length. With 8 characters against a
    // limit of 5, the limit must therefore not reach the control yet, or the value would shrink
    // through the binding.
    doc->Name->SetMaxLen(5);
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(recorder->UndoRecords.size(), before);
    doc->Name->SetValue(QString());
    // With the value empty nothing can be cut, so the limit now reaches the control.
    doc->Name->SetMaxLen(5);
    EXPECT_EQ(edit->maxLength(), 5);

    doc->Name->SetPasswordEdit(true);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);

    doc->Name->SetNumericOnly(true);
    // The letters are refused key by key and the digits kept, so "a1b2" leaves "12". Once the
    // option is off, "x" is taken again.
    QTest::keyClicks(edit, QStringLiteral("a1b2"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("12"));
    doc->Name->SetNumericOnly(false);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("12x"));
}

// A value line cannot hold "//": the format would cut the value there when the document is
// read again. Typed or pasted, the edit refuses it; the edit's own rules still hold.
TEST_F(TextBinding, TheEditRefusesDoubleSlashTypedOrPasted)
{
    doc->Name->SetEditor(edit);
    // Only the slash that would complete the pair is refused; the keys after it go in as usual,
    // giving "Hall/East".
    QTest::keyClicks(edit, QStringLiteral("Hall//East"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("Hall/East"));

    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("http://panel/x"));
    // A paste arrives as one piece, so it is refused as a whole and the edit stays empty.
    edit->paste();
    EXPECT_EQ(doc->Name->Value(), QString());

    doc->Name->SetNumericOnly(true);
    QTest::keyClicks(edit, QStringLiteral("1//2a"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("12"));
    doc->Name->SetNumericOnly(false);
    // Typed behind "12": the first slash is taken, the second refused and "x" taken, which gives
    // "12/x".
    QTest::keyClicks(edit, QStringLiteral("//x"));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("12/x"));
}

TEST_F(TextBinding, WithUpdateOnExitTheValueIsWrittenWhenTheControlIsLeft)
{
    doc->Name->SetUpdateOnEditorChange(false);
    doc->Name->SetUpdateOnEditorExit(true);
    // The binding takes over the exit event here, so the own handler has to be in that slot before
    // SetEditor.
    GiveOwnHandler(edit, ceExit);
    doc->Name->SetEditor(edit);
    window->show();
    // Qt sends focus events only within the active window. Without this, setFocus would not make
    // the edit lose its focus and the exit would not happen.
    QApplication::setActiveWindow(window.get());
    edit->setFocus();
    const size_t before = recorder->UndoRecords.size();

    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(doc->Name->Value(), QString());
    other->setFocus();
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("xy"));
    EXPECT_EQ(ValueRecords(doc->Name, before), 1);
    EXPECT_EQ(ownCalls, 1);

    // Leaving again without an edit does nothing.
    edit->setFocus();
    // The kept exit handler is passed the event only when the leaving wrote a value, so its count
    // stays at 1.
    other->setFocus();
    EXPECT_EQ(ValueRecords(doc->Name, before), 1);
    EXPECT_EQ(ownCalls, 1);
}

TEST_F(TextBinding, RefreshCallsTheKeptHandlerWithThePropertyOnlyWhenTheTextMoved)
{
    GiveOwnHandler(edit, ceChange);
    doc->Name->SetEditor(edit);
    ownCalls = 0;
    doc->Name->SetValue(QStringLiteral("set by code"));
    EXPECT_EQ(edit->text(), QStringLiteral("set by code"));
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(lastSender, doc->Name);
    // Refreshes the control as well, but its text stays the same, so the kept handler is not
    // called.
    doc->Name->SetEnabled(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(ownCalls, 1);
}

// ---------------------------------------------------------------------------------

class SpinBinding : public BindingFixture, public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }
};

TEST_F(SpinBinding, IntegerSpinEditTakesTheLimitsAndShowsAnUnreadableValueAsItIs)
{
    auto *spin = new TKovSpinEdit(window.get());
    doc->Count->SetMinVal(1);
    doc->Count->SetMaxVal(10);
    doc->Count->SetValue(QStringLiteral("abc"));
    // Taken after the limits and the value are set: neither the binding nor the later change of
    // the upper limit may add an undo record.
    const size_t before = recorder->UndoRecords.size();
    doc->Count->SetEditor(spin);
    EXPECT_EQ(spin->Text(), QStringLiteral("abc"));
    EXPECT_FALSE(spin->IsValid());
    EXPECT_EQ(spin->MinValue(), 1);
    EXPECT_EQ(spin->MaxValue(), 10);
    doc->Count->SetMaxVal(20);
    EXPECT_EQ(spin->MaxValue(), 20);
    EXPECT_EQ(recorder->UndoRecords.size(), before);

    // 12 lies above the first limit of 10 and below the new one of 20, so its being taken shows
    // that the new limit is in force.
    spin->SetText(QStringLiteral("12"));
    EXPECT_EQ(doc->Count->Value(), QStringLiteral("12"));
    spin->SetText(QStringLiteral("30")); // outside the limits: not taken
    EXPECT_EQ(doc->Count->Value(), QStringLiteral("12"));
    doc->Count->SetValueAsInt(40); // code is not limited
    EXPECT_EQ(spin->Text(), QStringLiteral("40"));

    doc->Count->SetVisible(false);
    // isHidden and not isVisible, because the window is not shown in this test and a child of a
    // hidden window is not visible in any case.
    EXPECT_TRUE(spin->isHidden());
    doc->Count->SetVisible(true);
    EXPECT_FALSE(spin->isHidden());
    doc->Count->SetEnabled(false);
    EXPECT_FALSE(spin->isEnabled());
}

TEST_F(SpinBinding, TimeSpinButtonIgnoresAValueThatIsNoDuration)
{
    auto *button = new TTimeSpinButton(window.get());
    doc->Date->SetValue(QStringLiteral("09/03/2024"));
    const size_t before = recorder->UndoRecords.size();
    doc->Date->SetTimeEditor(button);
    // The button falls back to 0 for a date, but this 0 must not be written back, or binding alone
    // would destroy the value.
    EXPECT_EQ(button->Value(), 0);
    EXPECT_EQ(doc->Date->Value(), QStringLiteral("09/03/2024"));
    EXPECT_EQ(recorder->UndoRecords.size(), before);
    doc->Date->SetValueAsTime(QTime(1, 2, 3));
    // In seconds: 1 * 3600 + 2 * 60 + 3 = 3723. The button's move must not be recorded as a second
    // change.
    EXPECT_EQ(button->Value(), 3723);
    EXPECT_EQ(recorder->UndoRecords.size(), before + 1);
}

// ---------------------------------------------------------------------------------

class MemoBinding : public BindingFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        memo = new QPlainTextEdit(window.get());
        doc->Notes->AssignFrom({QStringLiteral("abc"), QStringLiteral("def")});
        doc->Notes->SetEditor(memo);
        window->show();
    }
    void TearDown() override { Stop(); }
    // Positions count characters, with a line break as one: in "abc\ndef" position 4 is the "d".
    // The caret ends up behind the selection.
    void Select(int pStart, int pLength)
    {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(pStart);
        cursor.setPosition(pStart + pLength, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
    // Gives start and length, the same pair that Select takes; a length of 0 is a bare caret.
    std::pair<int, int> Selection() const
    {
        const QTextCursor cursor = memo->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    QPlainTextEdit *memo = nullptr;
};

TEST_F(MemoBinding, AnEditUndoneRestoresTextAndSelection)
{
    const size_t from = recorder->UndoRecords.size();
    Select(1, 1);
    QTest::keyClicks(memo, QStringLiteral("X")); // replaces "b"
    EXPECT_EQ(doc->Notes->Lines(), (QStringList{QStringLiteral("aXc"), QStringLiteral("def")}));
    // An assertion, because the next line reads the third record by index. That record holds the
    // text from before the edit.
    ASSERT_EQ(recorder->UndoRecords.size(), from + 3);
    EXPECT_EQ(recorder->UndoRecords[from + 2], (Record{doc->Notes, undoValue, QStringLiteral("abc\ndef")}));

    // Selects "ef" in "aXc\ndef", so that the selection present at the undo differs from the one
    // the undo restores.
    Select(5, 2);
    recorder->UndoSince(from);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc\ndef"));
    EXPECT_EQ(doc->Notes->Text(), QStringLiteral("abc\ndef"));
    EXPECT_EQ(Selection(), std::make_pair(2, 0)); // where the edit left the caret

    recorder->RedoAll();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("aXc\ndef"));
    EXPECT_EQ(Selection(), std::make_pair(5, 2)); // as it was when the undo ran
}

TEST_F(MemoBinding, ACodeChangeRefillsTheControlAndIsUndoneWithItsSelection)
{
    // Selects "def", the whole second line. The new text "new" is too short to hold this
    // selection, so the undo has to bring it back from its records.
    Select(4, 3);
    const size_t from = recorder->UndoRecords.size();
    doc->Notes->AssignFrom({QStringLiteral("new")});
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("new"));
    recorder->UndoSince(from);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc\ndef"));
    EXPECT_EQ(Selection(), std::make_pair(4, 3));

    doc->Notes->Add(QStringLiteral("ghi"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc\ndef\nghi"));
    doc->Notes->Clear();
    EXPECT_EQ(memo->toPlainText(), QString());
}

TEST_F(MemoBinding, ReadingTheDocumentRefillsTheControl)
{
    // While the memo is bound its slot holds the property's handler. The binding is therefore
    // ended, the own handler installed and the memo bound again, so that the handler is the one
    // kept.
    doc->Notes->SetEditor(nullptr);
    GiveOwnHandler(memo, ceChange);
    doc->Notes->SetEditor(memo);
    ownCalls = 0;
    // Inside the Memo block the text of a line follows the "//", so the memo reads as the single
    // line "read". The refill must count as one change, come with the property as sender and leave
    // the document not dirty.
    doc->ReadLines({QStringLiteral("File Typed"), QStringLiteral("  Memo Notes"), QStringLiteral("    // read"),
                    QStringLiteral("  End Memo"), QStringLiteral("End File")});
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("read"));
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(lastSender, doc->Notes);
    EXPECT_FALSE(doc->IsDirty());
}

TEST_F(MemoBinding, ADeletedMemoDisablesItsControl)
{
    // Notes is still used after the deletion: the object stays, but it has let go of its control.
    doc->Delete(doc->Children()->IndexOf(doc->Notes), undoDelete2);
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_EQ(doc->Notes->Editor(), nullptr);
}

} // namespace
