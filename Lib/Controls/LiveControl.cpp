/*
 * Makes one widget of a chosen kind, reports its changes to a callback and shows a value's text in
 * it. The widget itself is the only record of its kind: CreateEditor replaces whatever fEditor
 * held, and ShowText later finds the kind again by casting fEditor to one class after another.
 * Widgets with Qt signals and widgets with an event setter are built by two separate helpers, so
 * that CreateEditor can treat both alike. The date functions share one format, which ties what a
 * date picker shows to what ReadDate accepts.
 */
#include "Lib/Controls/LiveControl.h"

#include "Lib/Controls/KovImage.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/ValueLineGuard.h"
#include "Platform/Events.h"
#include "Platform/KovError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
template <class W>
W *As(const QPointer<QWidget> &pControl)
{
    // qobject_cast gives nullptr both for no control and for one of another class, so each
    // accessor below also serves as a test of the kind.
    return qobject_cast<W *>(pControl.data());
}
} // namespace

QLineEdit *TKovLiveControl::EditorAsMaskEdit() const { return As<QLineEdit>(fEditor); }
TKovSpinEdit *TKovLiveControl::EditorAsSpinEdit() const { return As<TKovSpinEdit>(fEditor); }
QComboBox *TKovLiveControl::EditorAsComboBox() const { return As<QComboBox>(fEditor); }
QCheckBox *TKovLiveControl::EditorAsCheckBox() const { return As<QCheckBox>(fEditor); }
QPushButton *TKovLiveControl::EditorAsButton() const { return As<QPushButton>(fEditor); }
TKovImage *TKovLiveControl::EditorAsImage() const { return As<TKovImage>(fEditor); }
QDateEdit *TKovLiveControl::EditorAsDatePicker() const { return As<QDateEdit>(fEditor); }

QString TKovLiveControl::ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A locale's "dd.MM.yy" becomes "dd.MM.yyyy". The test is needed because the replacement would
    // turn an existing "yyyy" into eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString TKovLiveControl::DateText(const QDate &pDate)
{
    return QLocale().toString(pDate, ShortDateFormat());
}

QDate TKovLiveControl::ReadDate(const QString &pText)
{
    // The locale's format is tried first and ISO only when that fails: with "dd.MM.yyyy",
    // "05.03.2024" is read here and "2024-03-05" by the second attempt. Text that fits neither
    // gives an invalid date, which callers have to test for.
    QDate date = QLocale().toDate(pText.trimmed(), ShortDateFormat());
    if (!date.isValid())
        date = QDate::fromString(pText.trimmed(), Qt::ISODate);
    return date;
}

void TKovLiveControl::FreeEditor()
{
    // If the parent has already destroyed the widget, the QPointer is null and the delete does
    // nothing. The delete is immediate, so the old control is gone before CreateEditor builds the
    // next.
    delete fEditor.data();
    fEditor = nullptr;
}

namespace {
// A new control of class W on pParent, set up by pPrepare, whose signal pSignal reports
// its changes from then on.
template <class W, class S, class P = void (*)(W *)>
W *Made(QWidget *pParent, S pSignal, QObject *pContext, const std::function<void()> &pChanged,
        P pPrepare = [](W *) {})
{
    auto *control = new W(pParent);
    // Prepared before connecting, so that changes made by the set-up itself are not reported.
    pPrepare(control);
    QObject::connect(control, pSignal, pContext, pChanged);
    return control;
}

void PrepareCombo(QComboBox *pCombo, bool pEditable)
{
    pCombo->setEditable(pEditable);
    // Without NoInsert, pressing Enter in an editable box would add the typed text to its items.
    pCombo->setInsertPolicy(QComboBox::NoInsert);
}

// A new control of the program's own, whose event (set by pSetEvent) reports its changes.
template <class W>
W *MadeOwn(QWidget *pParent, void (W::*pSetEvent)(TNotifyEvent), const std::function<void()> &pChanged)
{
    // The event's handler holds its own copy of pChanged, as the reference ends with the call, and
    // drops the sender it is given.
    auto *control = new W(pParent);
    (control->*pSetEvent)([pChanged](TObject *) { pChanged(); });
    return control;
}
} // namespace

void TKovLiveControl::CreateEditor(tLiveControlKind pKind, QWidget *pParent, QObject *pContext,
                                   std::function<void()> pChanged)
{
    // Done for each kind, so lcNone simply leaves fEditor null.
    FreeEditor();
    switch (pKind) {
    case lcMaskEdit:
        fEditor = Made<QLineEdit>(pParent, &QLineEdit::textChanged, pContext, pChanged,
                                  [](QLineEdit *pEdit) { ValueLine::Guard(pEdit); });
        break;
    case lcSpinEdit: fEditor = MadeOwn<TKovSpinEdit>(pParent, &TKovSpinEdit::SetOnChange, pChanged); break;
    // An editable box reports its text (typed or picked); a list reports the pick, also
    // between items of one text (an image list's items have none).
    case lcComboBox:
        fEditor = Made<QComboBox>(pParent, &QComboBox::currentTextChanged, pContext, pChanged,
                                  [](QComboBox *pCombo) {
                                      // Must come before the guard: a combo box has no line edit
                                      // until it is editable.
                                      PrepareCombo(pCombo, true);
                                      ValueLine::Guard(pCombo->lineEdit());
                                  });
        break;
    case lcDropDownList:
        fEditor = Made<QComboBox>(pParent, &QComboBox::currentIndexChanged, pContext, pChanged,
                                  [](QComboBox *pCombo) { PrepareCombo(pCombo, false); });
        break;
    case lcCheckBox: fEditor = Made<QCheckBox>(pParent, &QCheckBox::clicked, pContext, pChanged); break;
    case lcButton: fEditor = Made<QPushButton>(pParent, &QPushButton::clicked, pContext, pChanged); break;
    case lcImage: fEditor = MadeOwn<TKovImage>(pParent, &TKovImage::SetOnClick, pChanged); break;
    case lcDatePicker:
        fEditor = Made<QDateEdit>(pParent, &QDateEdit::dateChanged, pContext, pChanged, [](QDateEdit *pPicker) {
            pPicker->setCalendarPopup(true);
            pPicker->setDisplayFormat(ShortDateFormat());
        });
        break;
    case lcNone: break;
    }
}

void TKovLiveControl::ShowText(const QString &pText)
{
    if (!fEditor)
        return;
    // Holds until the function returns or throws, so the error raised for an image cannot leave
    // the control silenced.
    const QSignalBlocker blocker(fEditor);
    if (auto *edit = EditorAsMaskEdit()) {
        // Setting an equal text again would still move the cursor to the end and clear the
        // selection and undo history.
        if (edit->text() != pText)
            edit->setText(pText);
    } else if (auto *spin = EditorAsSpinEdit()) {
        spin->SetText(pText);
    } else if (auto *combo = EditorAsComboBox()) {
        // Matches the whole text: with items "Open" and "Closed", "closed" selects index 1. "Shut"
        // finds none and becomes the edit text, or in a drop-down list leaves the selection alone.
        const int index = combo->findText(pText, Qt::MatchFixedString);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(pText);
    } else if (auto *box = EditorAsCheckBox()) {
        // Text that is neither word leaves the tick unchanged.
        if (pText.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            box->setChecked(true);
        else if (pText.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            box->setChecked(false);
    } else if (auto *button = EditorAsButton()) {
        button->setText(pText);
    } else if (auto *image = EditorAsImage()) {
        // Starts true because empty text skips the conversion and counts as index 0. " 3 " gives
        // 3, while "3a" clears the flag and raises before the image is touched.
        bool ok = true;
        const int index = pText.isEmpty() ? 0 : pText.trimmed().toInt(&ok);
        if (!ok)
            throw EKovError(QStringLiteral("'%1' is not a valid integer value").arg(pText));
        image->SetImageIndex(index);
    } else if (auto *picker = EditorAsDatePicker()) {
        const QDate date = ReadDate(pText);
        if (date.isValid())
            picker->setDate(date);
    }
}
