#pragma once
// The typed single-line values: text, Boolean, integer, date and time, and file names kept
// relative to their document. Each converts between its typed view and the text value and
// binds one kind of edit control, which it keeps in step with the value (also after undo
// and redo) and whose edits it writes back.
//
// Binding takes over the control's event through a link (Platform/EventLink.h): the
// handler that was there is kept in the link and called after the property handled the
// event; unbinding, binding another control or deleting the property gives it back.
#include "Lib/Controls/ControlEvents.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Lib/Controls/TimeSpinButton.h"
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/OnDemand.h"
#include "Lib/Property/SimpleProperty.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTime>
#include <QPointer>

class QValidator;

class tKovTextProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    ~tKovTextProperty() override;

    QWidget *Editor() const;
    // A QLineEdit (with or without input mask) or a QPlainTextEdit; nullptr lets go of the
    // bound one. Any other control raises "Editor type not recognised for " + caption.
    void SetEditor(QWidget *pEditor);
    // The longest text a line edit takes; 0 means no limit.
    int MaxLen() const { return fMaxLen; }
    void SetMaxLen(int pMaxLen);
    bool PasswordEdit() const { return fPasswordEdit; }
    void SetPasswordEdit(bool pPasswordEdit);
    bool NumericOnly() const { return fNumericOnly; }
    void SetNumericOnly(bool pNumericOnly);

    // The control's text changed (or the control was left): a text that differs from the
    // value becomes the value, then the kept handler runs. Equal texts do nothing.
    virtual void EditChange(TObject *Sender);
    virtual void EditExit(TObject *Sender);

    void RefreshEditor() override;
    void ReleaseEditors() override;
    bool IsSecret() const override { return fPasswordEdit; }

private:
    // The bound control, its event links and its digits-only validator.
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding *pBinding) const;
    };
    void EditorEdited(TObject *Sender, const TEventLink<tControlNotifyEvent> &pLink);
    QString EditorText() const;
    void SetEditorText(const QString &pText);
    void ApplyLineEditOptions();
    void Unbind();

    tKovOnDemand<Binding, BindingDeleter> fBinding;
    int fMaxLen = 0;
    bool fPasswordEdit = false;
    bool fNumericOnly = false;
};

class tKovBooleanProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    ~tKovBooleanProperty() override;

    // True exactly when the value is "TRUE" (letter case matters).
    virtual bool ValueAsBool() const;
    // Writes "TRUE" or "FALSE" (the bound box follows).
    virtual void SetValueAsBool(bool pValue);

    QCheckBox *Editor() const;
    void SetEditor(QCheckBox *pEditor);
    // The box was clicked: its state becomes the value, then the kept handler runs.
    virtual void EditClick(TObject *Sender);

    void Clear() override;
    void RefreshEditor() override;
    void ReleaseEditors() override;

private:
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding *pBinding) const;
    };
    void Unbind();

    tKovOnDemand<Binding, BindingDeleter> fBinding;
};

// An integer held as decimal text. The limits go to the bound editor; the value itself is
// never clamped.
class tKovBaseIntegerProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;

    // 0 for an empty value; a value that is not a whole number raises EKovError.
    virtual int ValueAsInt() const;
    virtual void SetValueAsInt(int pValue);
    virtual QString ValueToText(int pValue) const;
    // 0 for the empty text; a text that is not a whole number raises EKovError.
    virtual int TextToValue(const QString &pText) const;
    virtual void SetMaxVal(int pMaxVal) { fMaxVal = pMaxVal; }
    virtual void SetMinVal(int pMinVal) { fMinVal = pMinVal; }
    virtual int MinVal() const { return fMinVal; }
    virtual int MaxVal() const { return fMaxVal; }

    QString ValueAsText() const { return ValueToText(ValueAsInt()); }
    void SetValueAsText(const QString &pText) { SetValueAsInt(TextToValue(pText)); }
    // ValueAsInt without raising: false when the value is not a whole number.
    bool ReadValue(int &pValue) const;

    // A document may give a whole number (the empty text reads as 0) that TakesNumber allows.
    bool TakesText(const QString &pText) const override;
    // Whether a document may give pValue: any number, or for a value whose limits hold
    // (HoldLimits) one within MinVal .. MaxVal.
    virtual bool TakesNumber(int pValue) const;
    // From now on a document's value outside MinVal .. MaxVal is refused (the limits are
    // otherwise only the editor's).
    void HoldLimits() { SetLimitsHold(true); }
    // pText read as ValueAsInt reads it (the empty text is 0), without raising.
    static bool ReadsAsInteger(const QString &pText, int &pValue);

    void Clear() override;

    // The decimal reading of the text ("'x' is not a valid integer value" when it is none).
    static int DecimalValue(const QString &pText);

private:
    int fMaxVal = 0;
    int fMinVal = 0;
};

class tKovIntegerProperty : public tKovBaseIntegerProperty {
public:
    using tKovBaseIntegerProperty::tKovBaseIntegerProperty;
    ~tKovIntegerProperty() override;

    // The stored comment, else the text form when it differs from the value text (a value
    // that does not read has none).
    QString Comment() const override;
    // Also makes the object visible again.
    void Clear() override;

    // The bound spin edit takes the limits and shows the value (a value that does not read
    // is shown as it is, in the spin edit's error font).
    TKovSpinEdit *Editor() const;
    void SetEditor(TKovSpinEdit *pEditor);
    // The spin edit changed: a valid number that differs from the value is passed to the
    // kept handler first and then becomes the value.
    virtual void SpinChange(TObject *Sender);

    void SetMaxVal(int pMaxVal) override;
    void SetMinVal(int pMinVal) override;
    // The spin edit follows the own visible flag, the value and the enabled state.
    void RefreshEditor() override;
    void ReleaseEditors() override;

private:
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding *pBinding) const;
    };
    void Unbind();
    void ShowValue();

    tKovOnDemand<Binding, BindingDeleter> fBinding;
};

// A date (and time of day) held as en-GB text, "dd/MM/yyyy" with an optional
// " HH:mm:ss", whatever the machine's locale; or a time of day alone ("HH:mm:ss").
class tKovDateTimeProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    ~tKovDateTimeProperty() override;

    static const QString &ShortDateFormat();
    static const QString &LongTimeFormat();

    // Reads day/month/year with an optional time; text that does not read raises EKovError.
    QDateTime ValueAsDateTime() const;
    // Writes the date only (the time of day is dropped).
    void SetValueAsDateTime(const QDateTime &pValue);
    QDate ValueAsDate() const { return ValueAsDateTime().date(); }
    void SetValueAsDate(const QDate &pValue) { SetValueAsDateTime(QDateTime(pValue, QTime(0, 0))); }
    // Reads and writes hours, minutes and seconds in 24-hour form.
    QTime ValueAsTime() const;
    void SetValueAsTime(const QTime &pValue);
    // The date without raising: false when the value does not read.
    bool ReadDateTime(QDateTime &pValue) const;

    QCalendarWidget *Editor() const;
    void SetEditor(QCalendarWidget *pEditor);
    // The calendar's date changed: a date that differs becomes the value, then the kept
    // handler runs.
    virtual void CalendarChange(TObject *Sender);

    // The time control shows the value read as a duration (hours, minutes, seconds).
    TTimeSpinButton *TimeEditor() const;
    void SetTimeEditor(TTimeSpinButton *pEditor);
    // The time control changed: its time as "hh:mm:ss" becomes the value when it differs,
    // then the kept handler runs.
    virtual void TimeEditorChange(TObject *Sender);

    // Today's date.
    void Clear() override;
    void RefreshEditor() override;
    void ReleaseEditors() override;

private:
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding *pBinding) const;
    };
    void UnbindCalendar();
    void UnbindTimeEditor();
    void ShowTime();

    tKovOnDemand<Binding, BindingDeleter> fBinding;
};

// A file name that the document stores relative to its own folder and that is held as a
// full path while the document is open. Stored Windows names ("\" separators) are read
// with "/"; a name that is absolute (or carries a drive letter) stays as it is.
class tKovRelativeFileProperty : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;

    void Save(QStringList &pSaveFile, bool pShortFormat, int pIndent) override;
    void CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;

    // pPath relative to pFolder when pPath is absolute, else pPath unchanged.
    static QString RelativeTo(const QString &pFolder, const QString &pPath);
    // pPath with "/" separators, joined to pFolder unless it is absolute or has a drive.
    static QString ExpandFrom(const QString &pFolder, const QString &pPath);

private:
    // The folder of the owning document's file (the one being read or written while that
    // runs); empty without document or file name.
    QString DocumentFolder() const;
    void ExpandValue();
    template <class W>
    void WithRelativeValue(W &&pWrite);
};

class tKovRelativeFilePropertyList : public tKovObjectList {
public:
    tKovRelativeFilePropertyList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovRelativeFilePropertyList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovRelativeFileProperty *Item(int i) const;
};
