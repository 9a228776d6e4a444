/*
 * Keeps values as text and converts them to and from booleans, numbers, dates, times and file
 * paths. The classes with an editor tie a control to the value through a Binding: SetEditor shows
 * the value first and then takes over the control's event, and unbinding gives the event back. An
 * edit goes from the control's event through a handler to SetValue; a changed value goes through
 * RefreshEditor to the control. Both ways compare control and value first, so that a change does
 * not run in circles. Paths are expanded when loaded and made relative just while they are
 * written.
 */
#include "Lib/Property/TypedProperties.h"

#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/TimeSpinButton.h"
#include "Lib/Controls/ValueLineGuard.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/TypingSteps.h"
#include "Platform/KovError.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The change event of one of the program's spin edits.
template <class C>
TEventSlot<tControlNotifyEvent> SpinChangeSlot(C *pControl)
{
    return EventSlot(pControl, &C::OnChange, &C::SetOnChange);
}

// A whole number of 1 to pMaxDigits digits (no sign, no blanks).
bool ReadDigits(const QString &pText, int pMaxDigits, int &pValue)
{
    // The length is tested before the conversion, so with the limits of 2 and 4 used here the
    // number cannot overflow. pValue stays as it was when the text is refused.
    if (pText.isEmpty() || pText.size() > pMaxDigits)
        return false;
    for (const QChar c : pText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    pValue = pText.toInt();
    return true;
}

// "h:m" or "h:m:s", one or two digits each, in 24-hour form.
bool ReadTime(const QString &pText, QTime &pTime)
{
    const QStringList parts = pText.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, m = 0, s = 0;
    // Seconds left out count as 0: "7:5" reads as 07:05:00.
    if (!ReadDigits(parts[0], 2, h) || !ReadDigits(parts[1], 2, m) || (parts.size() == 3 && !ReadDigits(parts[2], 2, s)))
        return false;
    // Two digits still allow "24:10" or "12:75"; QTime finds such a time invalid.
    pTime = QTime(h, m, s);
    return pTime.isValid();
}

// Two-digit years fall in the fifty years either side of the current one.
int FullYear(int pYear, int pDigits)
{
    if (pDigits > 2)
        return pYear;
    // If the current year is 2025, base is 1975 and its century 1900: 75 gives 1975 and stays,
    // while 74 gives 1974, which lies below base and becomes 2074.
    const int base = QDate::currentDate().year() - 50;
    int year = pYear + base / 100 * 100;
    if (year < base)
        year += 100;
    return year;
}

// "d/m/y" with an optional time after a blank.
bool ReadDateTime(const QString &pText, QDateTime &pValue)
{
    const QString text = pText.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? text : text.left(blank);
    const QString timePart = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    const QStringList parts = datePart.split(QLatin1Char('/'));
    int d = 0, m = 0, y = 0;
    if (parts.size() != 3 || !ReadDigits(parts[0], 2, d) || !ReadDigits(parts[1], 2, m) || !ReadDigits(parts[2], 4, y))
        return false;
    // The number of digits goes along because the number alone does not tell "24" from "0024".
    const QDate date(FullYear(y, int(parts[2].size())), m, d);
    // Without a time the value stands for midnight; a time that is there but does not read fails
    // the whole text.
    QTime time(0, 0);
    if (!date.isValid() || (!timePart.isEmpty() && !ReadTime(timePart, time)))
        return false;
    pValue = QDateTime(date, time);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// tKovTextProperty

struct tKovTextProperty::Binding {
    // A control destroyed elsewhere turns this to null, so Editor() then answers as if none were
    // bound.
    QPointer<QWidget> Edit;
    TEventLink<tControlNotifyEvent> ChangeLink;
    TEventLink<tControlNotifyEvent> ExitLink;
    // The validator made by this property, remembered so that one set by other code is left alone.
    QPointer<QValidator> DigitsOnly;
    // True while the property itself writes to the control; EditorEdited then ignores the event.
    bool SettingText = false;
};

void tKovTextProperty::BindingDeleter::operator()(Binding *pBinding) const
{
    delete pBinding;
}

tKovTextProperty::~tKovTextProperty()
{
    // The handlers put on the control capture this, so the control must have its own back before
    // the property is gone.
    Unbind();
}

QWidget *tKovTextProperty::Editor() const
{
    return fBinding ? fBinding->Edit.data() : nullptr;
}

void tKovTextProperty::SetEditor(QWidget *pEditor)
{
    // Tested before anything changes, so a refused control leaves the present binding as it is.
    if (pEditor && pEditor != Editor() && !qobject_cast<QLineEdit *>(pEditor) && !qobject_cast<QPlainTextEdit *>(pEditor))
        throw EKovError(QStringLiteral("Editor type not recognised for ") + PropertyName());
    if (!pEditor && !fBinding)
        return;
    Binding &bound = fBinding.Make();
    // Past this line bound.Edit is used unchecked: RebindEditor may return true only with a
    // control in place.
    if (!RebindEditor(bound.Edit, pEditor, [this] { Unbind(); }))
        return;
    ApplyLineEditOptions();
    bound.Edit->setEnabled(Enabled());
    {
        // The shown text is not an edit: it is set before the events are taken over.
        QScopedValueRollback<bool> setting(bound.SettingText, true);
        SetEditorText(TranslateValue(Value()));
    }
    if (UpdateOnEditorChange())
        bound.ChangeLink.Take(TControlEvents::Slot(pEditor, ceChange), [this](TObject *pSender) { EditChange(pSender); });
    if (UpdateOnEditorExit())
        bound.ExitLink.Take(TControlEvents::Slot(pEditor, ceExit), [this](TObject *pSender) { EditExit(pSender); });
}

void tKovTextProperty::Unbind()
{
    if (!fBinding)
        return;
    Binding &bound = *fBinding;
    bound.ChangeLink.GiveBack();
    bound.ExitLink.GiveBack();
    // The validator is taken off only while the line still uses it. This comes before Edit is
    // cleared, because the test needs the control.
    if (auto *line = qobject_cast<QLineEdit *>(bound.Edit); line && bound.DigitsOnly && ValueLine::Inner(line) == bound.DigitsOnly)
        ValueLine::SetInner(line, nullptr);
    delete bound.DigitsOnly;
    bound.Edit = nullptr;
}

void tKovTextProperty::ReleaseEditors()
{
    Unbind();
}

// Without a line edit bound, only the field changes, and SetEditor applies it later. The two
// setters below work the same way.
void tKovTextProperty::SetMaxLen(int pMaxLen)
{
    fMaxLen = pMaxLen;
    ApplyLineEditOptions();
}

void tKovTextProperty::SetPasswordEdit(bool pPasswordEdit)
{
    fPasswordEdit = pPasswordEdit;
    ApplyLineEditOptions();
}

void tKovTextProperty::SetNumericOnly(bool pNumericOnly)
{
    fNumericOnly = pNumericOnly;
    ApplyLineEditOptions();
}

void tKovTextProperty::ApplyLineEditOptions()
{
    auto *line = qobject_cast<QLineEdit *>(Editor());
    if (!line)
        return;
    QPointer<QValidator> &digitsOnly = fBinding->DigitsOnly;
    // Qt's limit of 0 allows nothing, and a shorter limit would cut a longer value that
    // is only being shown; 0 here means no limit (Qt's default limit).
    constexpr int noLimit = 32767;
    // With fMaxLen 10 and a shown text of 14 characters the limit becomes 14.
    line->setMaxLength(fMaxLen > 0 ? std::max(fMaxLen, int(line->text().size())) : noLimit);
    line->setEchoMode(fPasswordEdit ? QLineEdit::Password : QLineEdit::Normal);
    ValueLine::Guard(line);
    if (fNumericOnly && !digitsOnly) {
        digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line);
        ValueLine::SetInner(line, digitsOnly);
    } else if (!fNumericOnly && digitsOnly) {
        if (ValueLine::Inner(line) == digitsOnly)
            ValueLine::SetInner(line, nullptr);
        delete digitsOnly;
    }
}

QString tKovTextProperty::EditorText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(Editor()))
        return line->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(Editor()))
        return memo->toPlainText();
    // Without a control the value itself is the answer, so a comparison with Value() finds no
    // difference.
    return Value();
}

void tKovTextProperty::SetEditorText(const QString &pText)
{
    if (auto *line = qobject_cast<QLineEdit *>(Editor())) {
        // setText would cut the text at the limit, and the cut text could then be written back as
        // an edit.
        if (fMaxLen > 0 && pText.size() > line->maxLength())
            line->setMaxLength(int(pText.size()));
        line->setText(pText);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Editor())) {
        memo->setPlainText(pText);
    }
}

void tKovTextProperty::EditorEdited(TObject *Sender, const TEventLink<tControlNotifyEvent> &pLink)
{
    if (!Editor() || fBinding->SettingText)
        return;
    const QString text = EditorText();
    if (text == Value())
        return;
    // What each key typed changes joins one undo step of the edit.
    if (&pLink == &fBinding->ChangeLink)
        TypedChange(this, [&] { SetValue(text); });
    else
        SetValue(text);
    // Called after SetValue, so the control's former handler finds the new value in the property.
    pLink.CallKept(Sender);
}

void tKovTextProperty::EditChange(TObject *Sender)
{
    if (fBinding)
        EditorEdited(Sender, fBinding->ChangeLink);
}

void tKovTextProperty::EditExit(TObject *Sender)
{
    if (fBinding)
        EditorEdited(Sender, fBinding->ExitLink);
}

void tKovTextProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    QWidget *edit = Editor();
    if (!edit)
        return;
    edit->setEnabled(Enabled());
    // After typing, the control shows the value already; setting the text again would move the
    // cursor to the end.
    if (EditorText() == Value())
        return;
    {
        QScopedValueRollback<bool> setting(fBinding->SettingText, true);
        SetEditorText(Value());
    }
    // EditorEdited ignored the change made above and did not pass it on, so the former handler is
    // called from here, with the property as sender.
    fBinding->ChangeLink.CallKept(this);
}

// ---------------------------------------------------------------------------------
// tKovBooleanProperty

struct tKovBooleanProperty::Binding {
    // No flag for the property's own writes is needed here: EditClick writes only when box and
    // value differ.
    QPointer<QCheckBox> Edit;
    TEventLink<tControlNotifyEvent> ClickLink;
};

void tKovBooleanProperty::BindingDeleter::operator()(Binding *pBinding) const
{
    delete pBinding;
}

tKovBooleanProperty::~tKovBooleanProperty()
{
    Unbind();
}

QCheckBox *tKovBooleanProperty::Editor() const
{
    return fBinding ? fBinding->Edit.data() : nullptr;
}

bool tKovBooleanProperty::ValueAsBool() const
{
    // An exact match: "true", "1" and an empty value read as false.
    return Value() == QLatin1String("TRUE");
}

void tKovBooleanProperty::SetValueAsBool(bool pValue)
{
    SetValue(pValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void tKovBooleanProperty::SetEditor(QCheckBox *pEditor)
{
    if (!pEditor && !fBinding)
        return;
    Binding &bound = fBinding.Make();
    if (!RebindEditor(bound.Edit, pEditor, [this] { Unbind(); }))
        return;
    bound.Edit->setChecked(ValueAsBool());
    bound.Edit->setEnabled(Enabled());
    bound.ClickLink.Take(TControlEvents::Slot(pEditor, ceClick), [this](TObject *pSender) { EditClick(pSender); });
}

void tKovBooleanProperty::Unbind()
{
    if (!fBinding)
        return;
    fBinding->ClickLink.GiveBack();
    fBinding->Edit = nullptr;
}

void tKovBooleanProperty::ReleaseEditors()
{
    Unbind();
}

void tKovBooleanProperty::EditClick(TObject *Sender)
{
    QCheckBox *edit = Editor();
    if (!edit)
        return;
    if (edit->isChecked() != ValueAsBool())
        SetValueAsBool(edit->isChecked());
    // Passed on for each click on the bound box, even when the value did not change.
    fBinding->ClickLink.CallKept(Sender);
}

void tKovBooleanProperty::Clear()
{
    SetValueAsBool(false);
}

void tKovBooleanProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    QCheckBox *edit = Editor();
    if (!edit)
        return;
    edit->setEnabled(Enabled());
    // When the change came from a click, box and value agree already and EditClick calls the
    // former handler; going on here would call it twice.
    if (edit->isChecked() == ValueAsBool())
        return;
    edit->setChecked(ValueAsBool());
    fBinding->ClickLink.CallKept(this);
}

// ---------------------------------------------------------------------------------
// tKovBaseIntegerProperty, tKovIntegerProperty

int tKovBaseIntegerProperty::DecimalValue(const QString &pText)
{
    int value = 0;
    if (SharedTexts::ReadNumber(pText, value)) // the plain form that nearly every value has
        return value;
    bool ok = false;
    // Blanks around the number are allowed; "0x10", "3000000000" (more than an int holds) and an
    // empty text are refused.
    value = pText.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EKovError(QLatin1Char('\'') + pText + QStringLiteral("' is not a valid integer value"));
    return value;
}

int tKovBaseIntegerProperty::ValueAsInt() const
{
    // Most values are a plain number (a shared text): read in place, without copying it.
    if (int number = 0; SharedTexts::ReadNumber(StoredValue(), number))
        return number;
    // An empty value counts as 0 here, while DecimalValue would raise an error for it.
    const QString value = Value();
    return value.isEmpty() ? 0 : DecimalValue(value);
}

void tKovBaseIntegerProperty::SetValueAsInt(int pValue)
{
    SetValue(SharedTexts::Number(pValue));
}

QString tKovBaseIntegerProperty::ValueToText(int pValue) const
{
    return SharedTexts::Number(pValue);
}

int tKovBaseIntegerProperty::TextToValue(const QString &pText) const
{
    return pText.isEmpty() ? 0 : DecimalValue(pText);
}

bool tKovBaseIntegerProperty::ReadsAsInteger(const QString &pText, int &pValue)
{
    if (SharedTexts::ReadNumber(pText, pValue))
        return true;
    if (pText.isEmpty()) {
        pValue = 0;
        return true;
    }
    bool ok = false;
    // Same rules as DecimalValue, with false in place of an exception; a failed conversion leaves
    // 0 in pValue.
    pValue = QStringView(pText).trimmed().toInt(&ok, 10);
    return ok;
}

bool tKovBaseIntegerProperty::TakesText(const QString &pText) const
{
    int value = 0;
    // With limits 1 to 10 in force, an empty text reads as 0 and is refused, as is "11".
    return ReadsAsInteger(pText, value) && TakesNumber(value);
}

bool tKovBaseIntegerProperty::TakesNumber(int pValue) const
{
    return !LimitsHold() || (pValue >= MinVal() && pValue <= MaxVal());
}

bool tKovBaseIntegerProperty::ReadValue(int &pValue) const
{
    try {
        // When the reading raises an error, pValue keeps what the caller put there.
        pValue = ValueAsInt();
        return true;
    } catch (const EKovError &) {
        return false;
    }
}

void tKovBaseIntegerProperty::Clear()
{
    SetValueAsInt(0);
}

QString tKovIntegerProperty::Comment() const
{
    // A stored comment wins; otherwise the text form of the value takes its place, and a value
    // whose text form is the value itself gets none.
    const QString stored = tKovBaseIntegerProperty::Comment();
    if (!stored.isEmpty())
        return stored;
    // Written while saving: a value that does not read has no text form, and the line is
    // still written.
    try {
        const QString text = ValueAsText();
        return text != Value() ? text : QString();
    } catch (const EKovError &) {
        return QString();
    }
}

void tKovIntegerProperty::Clear()
{
    tKovBaseIntegerProperty::Clear();
    SetVisible(true);
}

struct tKovIntegerProperty::Binding {
    QPointer<TKovSpinEdit> SpinEdit;
    TEventLink<tControlNotifyEvent> ChangeLink;
};

void tKovIntegerProperty::BindingDeleter::operator()(Binding *pBinding) const
{
    delete pBinding;
}

tKovIntegerProperty::~tKovIntegerProperty()
{
    Unbind();
}

TKovSpinEdit *tKovIntegerProperty::Editor() const
{
    return fBinding ? fBinding->SpinEdit.data() : nullptr;
}

void tKovIntegerProperty::SetEditor(TKovSpinEdit *pEditor)
{
    if (!pEditor && !fBinding)
        return;
    Binding &bound = fBinding.Make();
    if (!RebindEditor(bound.SpinEdit, pEditor, [this] { Unbind(); }))
        return;
    // Limits and value go in before the event is taken over, so that filling the control is not
    // taken for an edit.
    bound.SpinEdit->SetMinValue(MinVal());
    bound.SpinEdit->SetMaxValue(MaxVal());
    ShowValue();
    bound.ChangeLink.Take(SpinChangeSlot(pEditor), [this](TObject *pSender) { SpinChange(pSender); });
    bound.SpinEdit->setEnabled(Enabled());
}

void tKovIntegerProperty::Unbind()
{
    if (!fBinding)
        return;
    fBinding->ChangeLink.GiveBack();
    fBinding->SpinEdit = nullptr;
}

void tKovIntegerProperty::ReleaseEditors()
{
    Unbind();
}

void tKovIntegerProperty::ShowValue()
{
    // Callers make sure that a control is bound. A value that is no number appears as its raw
    // text; a valid text already standing for the value is left as typed.
    TKovSpinEdit *spin = Editor();
    int value = 0;
    if (!ReadValue(value))
        spin->SetText(Value());
    else if (!spin->IsValid() || spin->Value() != value)
        spin->SetValue(value);
}

void tKovIntegerProperty::SpinChange(TObject *Sender)
{
    TKovSpinEdit *spin = Editor();
    // Half-typed or otherwise invalid text leaves the value untouched.
    if (!spin || !spin->IsValid())
        return;
    // Read before the former handler runs, so the number written is the one shown when the event
    // came.
    const int shown = spin->Value();
    int value = 0;
    if (ReadValue(value) && value == shown)
        return;
    // Here the former handler runs before the value is written and still finds the old one, unlike
    // in the text and boolean properties.
    fBinding->ChangeLink.CallKept(Sender);
    // What each key typed changes joins one undo step of the edit.
    TypedChange(this, [&] { SetValueAsInt(shown); });
}

void tKovIntegerProperty::SetMaxVal(int pMaxVal)
{
    tKovBaseIntegerProperty::SetMaxVal(pMaxVal);
    if (TKovSpinEdit *spin = Editor())
        spin->SetMaxValue(pMaxVal);
}

void tKovIntegerProperty::SetMinVal(int pMinVal)
{
    tKovBaseIntegerProperty::SetMinVal(pMinVal);
    if (TKovSpinEdit *spin = Editor())
        spin->SetMinValue(pMinVal);
}

void tKovIntegerProperty::RefreshEditor()
{
    tKovBaseIntegerProperty::RefreshEditor();
    TKovSpinEdit *spin = Editor();
    if (!spin)
        return;
    // Equal means a mismatch, as one flag says hidden and the other visible. isHidden tells the
    // control's own state even while its window is not shown, which isVisible would not.
    if (spin->isHidden() == OwnVisibleFlag())
        spin->setVisible(OwnVisibleFlag());
    // A hidden control is not kept up to date; the refresh that shows it again also sets its
    // value.
    if (!OwnVisibleFlag())
        return;
    ShowValue();
    if (spin->isEnabled() != Enabled())
        spin->setEnabled(Enabled());
}

// ---------------------------------------------------------------------------------
// tKovDateTimeProperty

struct tKovDateTimeProperty::Binding {
    // Calendar and time control share this Binding but have a link each, so one can be unbound
    // without the other.
    QPointer<QCalendarWidget> Editor;
    TEventLink<tControlNotifyEvent> CalendarLink;
    QPointer<TTimeSpinButton> TimeEditor;
    TEventLink<tControlNotifyEvent> TimeLink;
    // True while ShowTime sets the control, so that TimeEditorChange does not write the value.
    bool SettingTime = false;
};

void tKovDateTimeProperty::BindingDeleter::operator()(Binding *pBinding) const
{
    delete pBinding;
}

tKovDateTimeProperty::~tKovDateTimeProperty()
{
    UnbindCalendar();
    UnbindTimeEditor();
}

QCalendarWidget *tKovDateTimeProperty::Editor() const
{
    return fBinding ? fBinding->Editor.data() : nullptr;
}

TTimeSpinButton *tKovDateTimeProperty::TimeEditor() const
{
    return fBinding ? fBinding->TimeEditor.data() : nullptr;
}

const QString &tKovDateTimeProperty::ShortDateFormat()
{
    static const QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

const QString &tKovDateTimeProperty::LongTimeFormat()
{
    static const QString format = QStringLiteral("HH:mm:ss");
    return format;
}

bool tKovDateTimeProperty::ReadDateTime(QDateTime &pValue) const
{
    // The leading colons pick the function at the top of this source instead of this method.
    return ::ReadDateTime(Value(), pValue);
}

QDateTime tKovDateTimeProperty::ValueAsDateTime() const
{
    QDateTime value;
    if (!ReadDateTime(value))
        throw EKovError(QLatin1Char('\'') + Value() + QStringLiteral("' is not a valid date and time"));
    return value;
}

void tKovDateTimeProperty::SetValueAsDateTime(const QDateTime &pValue)
{
    // Only the date is written, so the value reads back as midnight of that day. The C locale
    // keeps to the digits 0 to 9, which ReadDigits insists on, whatever the user's language.
    SetValue(QLocale::c().toString(pValue.date(), ShortDateFormat()));
}

QTime tKovDateTimeProperty::ValueAsTime() const
{
    QTime time;
    // Takes a bare time: a value with a date before the time raises the error.
    if (!ReadTime(Value().trimmed(), time))
        throw EKovError(QLatin1Char('\'') + Value() + QStringLiteral("' is not a valid time"));
    return time;
}

void tKovDateTimeProperty::SetValueAsTime(const QTime &pValue)
{
    SetValue(QLocale::c().toString(pValue, LongTimeFormat()));
}

void tKovDateTimeProperty::Clear()
{
    SetValueAsDateTime(QDateTime::currentDateTime());
}

void tKovDateTimeProperty::SetEditor(QCalendarWidget *pEditor)
{
    if (!pEditor && !fBinding)
        return;
    Binding &bound = fBinding.Make();
    if (!RebindEditor(bound.Editor, pEditor, [this] { UnbindCalendar(); }))
        return;
    QDateTime value;
    if (ReadDateTime(value))
        bound.Editor->setSelectedDate(value.date());
    bound.CalendarLink.Take(TControlEvents::Slot(pEditor, ceChange),
                            [this](TObject *pSender) { CalendarChange(pSender); });
    // Runs the former handler once for the new binding, whether or not the date above changed.
    bound.CalendarLink.CallKept(this);
}

void tKovDateTimeProperty::UnbindCalendar()
{
    if (!fBinding)
        return;
    fBinding->CalendarLink.GiveBack();
    fBinding->Editor = nullptr;
}

void tKovDateTimeProperty::ReleaseEditors()
{
    UnbindCalendar();
    UnbindTimeEditor();
}

void tKovDateTimeProperty::SetTimeEditor(TTimeSpinButton *pEditor)
{
    if (!pEditor && !fBinding)
        return;
    Binding &bound = fBinding.Make();
    if (!RebindEditor(bound.TimeEditor, pEditor, [this] { UnbindTimeEditor(); }))
        return;
    ShowTime();
    bound.TimeLink.Take(SpinChangeSlot(pEditor), [this](TObject *pSender) { TimeEditorChange(pSender); });
    bound.TimeLink.CallKept(this);
}

void tKovDateTimeProperty::UnbindTimeEditor()
{
    if (!fBinding)
        return;
    fBinding->TimeLink.GiveBack();
    fBinding->TimeEditor = nullptr;
}

void tKovDateTimeProperty::ShowTime()
{
    // A value that does not read as a duration (a date) leaves the control as it is.
    TTimeSpinButton *time = TimeEditor();
    int seconds = 0;
    if (!time || !TryDecodeDurationText(Value(), seconds) || time->Value() == seconds)
        return;
    // Without the flag, merely showing a value could rewrite it in the two-digit form that
    // TimeEditorChange builds.
    QScopedValueRollback<bool> setting(fBinding->SettingTime, true);
    time->SetValue(seconds);
}

void tKovDateTimeProperty::TimeEditorChange(TObject *Sender)
{
    TTimeSpinButton *time = TimeEditor();
    if (!time)
        return;
    // One hour and five minutes give "01:05:00", the form of LongTimeFormat.
    const QString shown = QStringLiteral("%1:%2:%3")
                              .arg(time->Hours(), 2, 10, QLatin1Char('0'))
                              .arg(time->Minutes(), 2, 10, QLatin1Char('0'))
                              .arg(time->Seconds(), 2, 10, QLatin1Char('0'));
    // What the property itself shows is not written back.
    if (shown != Value() && !fBinding->SettingTime)
        SetValue(shown);
    // The former handler hears of the property's own changes too, since just the write above
    // depends on SettingTime.
    fBinding->TimeLink.CallKept(Sender);
}

void tKovDateTimeProperty::CalendarChange(TObject *Sender)
{
    QCalendarWidget *calendar = Editor();
    if (!calendar)
        return;
    QDateTime value;
    const QDate shown = calendar->selectedDate();
    // Picking the day the value already holds writes nothing, so a time after the date stays.
    if (!ReadDateTime(value) || value.date() != shown)
        SetValueAsDate(shown);
    fBinding->CalendarLink.CallKept(Sender);
}

void tKovDateTimeProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    QDateTime value;
    // A value that does not read leaves the calendar as it is.
    QCalendarWidget *calendar = Editor();
    if (calendar && ReadDateTime(value) && calendar->selectedDate() != value.date())
        calendar->setSelectedDate(value.date());
    ShowTime();
}

// ---------------------------------------------------------------------------------
// tKovRelativeFileProperty

namespace {
bool HasDrive(const QString &pPath)
{
    // Qt counts "C:/a.png" as absolute on Windows only, so drive paths are recognised by their
    // form.
    return pPath.size() >= 2 && pPath[1] == QLatin1Char(':') && pPath[0].isLetter();
}
} // namespace

QString tKovRelativeFileProperty::RelativeTo(const QString &pFolder, const QString &pPath)
{
    if (pFolder.isEmpty() || !QDir::isAbsolutePath(pPath) || HasDrive(pPath))
        return pPath;
    // From the folder /docs/site, the path /docs/img/a.png becomes ../img/a.png.
    return QDir(pFolder).relativeFilePath(pPath);
}

QString tKovRelativeFileProperty::ExpandFrom(const QString &pFolder, const QString &pPath)
{
    QString path = pPath;
    // Done first, since outside Windows Qt takes just the slash as separator. With the folder
    // /docs/site, ..\img\a.png becomes /docs/img/a.png.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (pFolder.isEmpty() || path.isEmpty() || QDir::isAbsolutePath(path) || HasDrive(path))
        return path;
    return QDir::cleanPath(pFolder + QLatin1Char('/') + path);
}

QString tKovRelativeFileProperty::DocumentFolder() const
{
    tKovFileProperty *document = OwnerFile();
    // A document that has no file name yet gives no folder, and paths are then neither shortened
    // nor expanded.
    if (!document || document->FileInHand().isEmpty())
        return QString();
    return QFileInfo(document->FileInHand()).absolutePath();
}

// Runs pWrite while the property briefly holds the relative path, so that the base class writes
// that one; the path held before is back afterwards.
template <class W>
void tKovRelativeFileProperty::WithRelativeValue(W &&pWrite)
{
    const QString stored = StoredValue();
    // Most are empty (a device without custom image): the folder is looked for only for a path.
    const QString folder = stored.isEmpty() ? QString() : DocumentFolder();
    if (folder.isEmpty()) {
        pWrite();
        return;
    }
    // Both swaps use the silent setter, as the value is the same again once the writing is done.
    SetValueSilently(RelativeTo(folder, stored));
    // A destructor restores the path, so it comes back even when pWrite throws.
    struct Restore {
        tKovRelativeFileProperty *self;
        QString value;
        ~Restore() { self->SetValueSilently(value); }
    } restore{this, stored};
    pWrite();
}

void tKovRelativeFileProperty::Save(QStringList &pSaveFile, bool pShortFormat, int pIndent)
{
    WithRelativeValue([&] { tKovSimpleProperty::Save(pSaveFile, pShortFormat, pIndent); });
}

void tKovRelativeFileProperty::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    WithRelativeValue([&] { tKovSimpleProperty::CopyToClipboard(pClipboard, pShortFormat, pIndent); });
}

void tKovRelativeFileProperty::ExpandValue()
{
    if (!Value().isEmpty())
        SetValue(ExpandFrom(DocumentFolder(), Value()));
}

bool tKovRelativeFileProperty::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                                    tErrorList *pErrors)
{
    // ExpandValue works on the value the property already holds, so the path must be set before
    // Load is called.
    ExpandValue();
    return tKovSimpleProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
}

bool tKovRelativeFileProperty::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    ExpandValue();
    return tKovSimpleProperty::PasteFromClipboard(pClipboard, pLine, pErrors);
}

tKovRelativeFilePropertyList::tKovRelativeFilePropertyList(const QString &pPropertyName,
                                                           tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tKovRelativeFileProperty>())
{
}

tKovRelativeFilePropertyList::tKovRelativeFilePropertyList(const QString &pPropertyName, const QString &pIndex,
                                                           tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pIndex, pOwner, &KovClassOf<tKovRelativeFileProperty>())
{
}

tKovRelativeFileProperty *tKovRelativeFilePropertyList::Item(int i) const
{
    // Null for an item of another class.
    return dynamic_cast<tKovRelativeFileProperty *>(GetItem(i));
}
