#include "Lib/Property/TypedProperties.h"

#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/TimeSpinButton.h"
#include "Lib/Property/FileProperty.h"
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
    if (!ReadDigits(parts[0], 2, h) || !ReadDigits(parts[1], 2, m) || (parts.size() == 3 && !ReadDigits(parts[2], 2, s)))
        return false;
    pTime = QTime(h, m, s);
    return pTime.isValid();
}

// Two-digit years fall in the fifty years either side of the current one.
int FullYear(int pYear, int pDigits)
{
    if (pDigits > 2)
        return pYear;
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
    const QDate date(FullYear(y, int(parts[2].size())), m, d);
    QTime time(0, 0);
    if (!date.isValid() || (!timePart.isEmpty() && !ReadTime(timePart, time)))
        return false;
    pValue = QDateTime(date, time);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// tKovTextProperty

tKovTextProperty::~tKovTextProperty()
{
    Unbind();
}

void tKovTextProperty::SetEditor(QWidget *pEditor)
{
    if (pEditor && pEditor != fEdit && !qobject_cast<QLineEdit *>(pEditor) && !qobject_cast<QPlainTextEdit *>(pEditor))
        throw EKovError(QStringLiteral("Editor type not recognised for ") + PropertyName());
    if (!RebindEditor(fEdit, pEditor, [this] { Unbind(); }))
        return;
    ApplyLineEditOptions();
    fEdit->setEnabled(Enabled());
    {
        // The shown text is not an edit: it is set before the events are taken over.
        QScopedValueRollback<bool> setting(fSettingText, true);
        SetEditorText(TranslateValue(Value()));
    }
    if (UpdateOnEditorChange())
        fChangeLink.Take(TControlEvents::Slot(pEditor, ceChange), [this](TObject *pSender) { EditChange(pSender); });
    if (UpdateOnEditorExit())
        fExitLink.Take(TControlEvents::Slot(pEditor, ceExit), [this](TObject *pSender) { EditExit(pSender); });
}

void tKovTextProperty::Unbind()
{
    fChangeLink.GiveBack();
    fExitLink.GiveBack();
    if (auto *line = qobject_cast<QLineEdit *>(fEdit); line && fDigitsOnly && line->validator() == fDigitsOnly)
        line->setValidator(nullptr);
    delete fDigitsOnly;
    fEdit = nullptr;
}

void tKovTextProperty::ReleaseEditors()
{
    Unbind();
}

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
    auto *line = qobject_cast<QLineEdit *>(fEdit);
    if (!line)
        return;
    // Qt's limit of 0 allows nothing, and a shorter limit would cut a longer value that
    // is only being shown; 0 here means no limit (Qt's default limit).
    constexpr int noLimit = 32767;
    line->setMaxLength(fMaxLen > 0 ? std::max(fMaxLen, int(line->text().size())) : noLimit);
    line->setEchoMode(fPasswordEdit ? QLineEdit::Password : QLineEdit::Normal);
    if (fNumericOnly && !fDigitsOnly) {
        fDigitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line);
        line->setValidator(fDigitsOnly);
    } else if (!fNumericOnly && fDigitsOnly) {
        if (line->validator() == fDigitsOnly)
            line->setValidator(nullptr);
        delete fDigitsOnly;
    }
}

QString tKovTextProperty::EditorText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(fEdit))
        return line->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(fEdit))
        return memo->toPlainText();
    return Value();
}

void tKovTextProperty::SetEditorText(const QString &pText)
{
    if (auto *line = qobject_cast<QLineEdit *>(fEdit)) {
        if (fMaxLen > 0 && pText.size() > line->maxLength())
            line->setMaxLength(int(pText.size()));
        line->setText(pText);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(fEdit)) {
        memo->setPlainText(pText);
    }
}

void tKovTextProperty::EditorEdited(TObject *Sender, const TEventLink<tControlNotifyEvent> &pLink)
{
    if (fSettingText || !fEdit)
        return;
    const QString text = EditorText();
    if (text == Value())
        return;
    SetValue(text);
    pLink.CallKept(Sender);
}

void tKovTextProperty::EditChange(TObject *Sender)
{
    EditorEdited(Sender, fChangeLink);
}

void tKovTextProperty::EditExit(TObject *Sender)
{
    EditorEdited(Sender, fExitLink);
}

void tKovTextProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    if (!fEdit)
        return;
    fEdit->setEnabled(Enabled());
    if (EditorText() == Value())
        return;
    {
        QScopedValueRollback<bool> setting(fSettingText, true);
        SetEditorText(Value());
    }
    fChangeLink.CallKept(this);
}

// ---------------------------------------------------------------------------------
// tKovBooleanProperty

tKovBooleanProperty::~tKovBooleanProperty()
{
    Unbind();
}

bool tKovBooleanProperty::ValueAsBool() const
{
    return Value() == QLatin1String("TRUE");
}

void tKovBooleanProperty::SetValueAsBool(bool pValue)
{
    SetValue(pValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void tKovBooleanProperty::SetEditor(QCheckBox *pEditor)
{
    if (!RebindEditor(fEdit, pEditor, [this] { Unbind(); }))
        return;
    fEdit->setChecked(ValueAsBool());
    fEdit->setEnabled(Enabled());
    fClickLink.Take(TControlEvents::Slot(pEditor, ceClick), [this](TObject *pSender) { EditClick(pSender); });
}

void tKovBooleanProperty::Unbind()
{
    fClickLink.GiveBack();
    fEdit = nullptr;
}

void tKovBooleanProperty::ReleaseEditors()
{
    Unbind();
}

void tKovBooleanProperty::EditClick(TObject *Sender)
{
    if (!fEdit)
        return;
    if (fEdit->isChecked() != ValueAsBool())
        SetValueAsBool(fEdit->isChecked());
    fClickLink.CallKept(Sender);
}

void tKovBooleanProperty::Clear()
{
    SetValueAsBool(false);
}

void tKovBooleanProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    if (!fEdit)
        return;
    fEdit->setEnabled(Enabled());
    if (fEdit->isChecked() == ValueAsBool())
        return;
    fEdit->setChecked(ValueAsBool());
    fClickLink.CallKept(this);
}

// ---------------------------------------------------------------------------------
// tKovBaseIntegerProperty, tKovIntegerProperty

int tKovBaseIntegerProperty::DecimalValue(const QString &pText)
{
    bool ok = false;
    const int value = pText.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EKovError(QLatin1Char('\'') + pText + QStringLiteral("' is not a valid integer value"));
    return value;
}

int tKovBaseIntegerProperty::ValueAsInt() const
{
    const QString value = Value();
    return value.isEmpty() ? 0 : DecimalValue(value);
}

void tKovBaseIntegerProperty::SetValueAsInt(int pValue)
{
    SetValue(QString::number(pValue));
}

QString tKovBaseIntegerProperty::ValueToText(int pValue) const
{
    return QString::number(pValue);
}

int tKovBaseIntegerProperty::TextToValue(const QString &pText) const
{
    return pText.isEmpty() ? 0 : DecimalValue(pText);
}

bool tKovBaseIntegerProperty::ReadValue(int &pValue) const
{
    try {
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

tKovIntegerProperty::~tKovIntegerProperty()
{
    Unbind();
}

void tKovIntegerProperty::SetEditor(TKovSpinEdit *pEditor)
{
    if (!RebindEditor(fSpinEdit, pEditor, [this] { Unbind(); }))
        return;
    fSpinEdit->SetMinValue(MinVal());
    fSpinEdit->SetMaxValue(MaxVal());
    ShowValue();
    fChangeLink.Take(SpinChangeSlot(pEditor), [this](TObject *pSender) { SpinChange(pSender); });
    fSpinEdit->setEnabled(Enabled());
}

void tKovIntegerProperty::Unbind()
{
    fChangeLink.GiveBack();
    fSpinEdit = nullptr;
}

void tKovIntegerProperty::ReleaseEditors()
{
    Unbind();
}

void tKovIntegerProperty::ShowValue()
{
    int value = 0;
    if (!ReadValue(value))
        fSpinEdit->SetText(Value());
    else if (!fSpinEdit->IsValid() || fSpinEdit->Value() != value)
        fSpinEdit->SetValue(value);
}

void tKovIntegerProperty::SpinChange(TObject *Sender)
{
    if (!fSpinEdit || !fSpinEdit->IsValid())
        return;
    const int shown = fSpinEdit->Value();
    int value = 0;
    if (ReadValue(value) && value == shown)
        return;
    fChangeLink.CallKept(Sender);
    SetValueAsInt(shown);
}

void tKovIntegerProperty::SetMaxVal(int pMaxVal)
{
    tKovBaseIntegerProperty::SetMaxVal(pMaxVal);
    if (fSpinEdit)
        fSpinEdit->SetMaxValue(pMaxVal);
}

void tKovIntegerProperty::SetMinVal(int pMinVal)
{
    tKovBaseIntegerProperty::SetMinVal(pMinVal);
    if (fSpinEdit)
        fSpinEdit->SetMinValue(pMinVal);
}

void tKovIntegerProperty::RefreshEditor()
{
    tKovBaseIntegerProperty::RefreshEditor();
    if (!fSpinEdit)
        return;
    if (fSpinEdit->isHidden() == OwnVisibleFlag())
        fSpinEdit->setVisible(OwnVisibleFlag());
    if (!OwnVisibleFlag())
        return;
    ShowValue();
    if (fSpinEdit->isEnabled() != Enabled())
        fSpinEdit->setEnabled(Enabled());
}

// ---------------------------------------------------------------------------------
// tKovDateTimeProperty

tKovDateTimeProperty::~tKovDateTimeProperty()
{
    UnbindCalendar();
    UnbindTimeEditor();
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
    SetValue(QLocale::c().toString(pValue.date(), ShortDateFormat()));
}

QTime tKovDateTimeProperty::ValueAsTime() const
{
    QTime time;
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
    if (!RebindEditor(fEditor, pEditor, [this] { UnbindCalendar(); }))
        return;
    QDateTime value;
    if (ReadDateTime(value))
        fEditor->setSelectedDate(value.date());
    fCalendarLink.Take(TControlEvents::Slot(pEditor, ceChange),
                       [this](TObject *pSender) { CalendarChange(pSender); });
    fCalendarLink.CallKept(this);
}

void tKovDateTimeProperty::UnbindCalendar()
{
    fCalendarLink.GiveBack();
    fEditor = nullptr;
}

void tKovDateTimeProperty::ReleaseEditors()
{
    UnbindCalendar();
    UnbindTimeEditor();
}

void tKovDateTimeProperty::SetTimeEditor(TTimeSpinButton *pEditor)
{
    if (!RebindEditor(fTimeEditor, pEditor, [this] { UnbindTimeEditor(); }))
        return;
    ShowTime();
    fTimeLink.Take(SpinChangeSlot(pEditor), [this](TObject *pSender) { TimeEditorChange(pSender); });
    fTimeLink.CallKept(this);
}

void tKovDateTimeProperty::UnbindTimeEditor()
{
    fTimeLink.GiveBack();
    fTimeEditor = nullptr;
}

void tKovDateTimeProperty::ShowTime()
{
    // A value that does not read as a duration (a date) leaves the control as it is.
    int seconds = 0;
    if (!fTimeEditor || !TryDecodeDurationText(Value(), seconds) || fTimeEditor->Value() == seconds)
        return;
    QScopedValueRollback<bool> setting(fSettingTime, true);
    fTimeEditor->SetValue(seconds);
}

void tKovDateTimeProperty::TimeEditorChange(TObject *Sender)
{
    if (!fTimeEditor)
        return;
    const QString shown = QStringLiteral("%1:%2:%3")
                              .arg(fTimeEditor->Hours(), 2, 10, QLatin1Char('0'))
                              .arg(fTimeEditor->Minutes(), 2, 10, QLatin1Char('0'))
                              .arg(fTimeEditor->Seconds(), 2, 10, QLatin1Char('0'));
    // What the property itself shows is not written back.
    if (shown != Value() && !fSettingTime)
        SetValue(shown);
    fTimeLink.CallKept(Sender);
}

void tKovDateTimeProperty::CalendarChange(TObject *Sender)
{
    if (!fEditor)
        return;
    QDateTime value;
    const QDate shown = fEditor->selectedDate();
    if (!ReadDateTime(value) || value.date() != shown)
        SetValueAsDate(shown);
    fCalendarLink.CallKept(Sender);
}

void tKovDateTimeProperty::RefreshEditor()
{
    tKovSimpleProperty::RefreshEditor();
    QDateTime value;
    // A value that does not read leaves the calendar as it is.
    if (fEditor && ReadDateTime(value) && fEditor->selectedDate() != value.date())
        fEditor->setSelectedDate(value.date());
    ShowTime();
}

// ---------------------------------------------------------------------------------
// tKovRelativeFileProperty

namespace {
bool HasDrive(const QString &pPath)
{
    return pPath.size() >= 2 && pPath[1] == QLatin1Char(':') && pPath[0].isLetter();
}
} // namespace

QString tKovRelativeFileProperty::RelativeTo(const QString &pFolder, const QString &pPath)
{
    if (pFolder.isEmpty() || !QDir::isAbsolutePath(pPath) || HasDrive(pPath))
        return pPath;
    return QDir(pFolder).relativeFilePath(pPath);
}

QString tKovRelativeFileProperty::ExpandFrom(const QString &pFolder, const QString &pPath)
{
    QString path = pPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (pFolder.isEmpty() || path.isEmpty() || QDir::isAbsolutePath(path) || HasDrive(path))
        return path;
    return QDir::cleanPath(pFolder + QLatin1Char('/') + path);
}

QString tKovRelativeFileProperty::DocumentFolder() const
{
    tKovFileProperty *document = OwnerFile();
    if (!document || document->FileInHand().isEmpty())
        return QString();
    return QFileInfo(document->FileInHand()).absolutePath();
}

template <class W>
void tKovRelativeFileProperty::WithRelativeValue(W &&pWrite)
{
    const QString stored = StoredValue();
    const QString folder = DocumentFolder();
    if (stored.isEmpty() || folder.isEmpty()) {
        pWrite();
        return;
    }
    SetValueSilently(RelativeTo(folder, stored));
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
    return dynamic_cast<tKovRelativeFileProperty *>(GetItem(i));
}
