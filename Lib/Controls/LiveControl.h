#pragma once
// The live control of an editor (a grid column's editor, a row of a property page): one
// widget of a chosen kind that the editor makes, shows a value's text in and hears the
// user change. The editors derive from it and free the control in their destructors.
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TKovImage;
class TKovSpinEdit;

enum tLiveControlKind {
    lcNone,
    lcMaskEdit,     // a line edit
    lcSpinEdit,     // a TKovSpinEdit
    lcComboBox,     // an editable combo box that takes no new items
    lcDropDownList, // a combo box whose text is one of its items
    lcCheckBox,
    lcButton,
    lcImage,        // a TKovImage
    lcDatePicker,   // a date edit with a calendar popup, in the locale's short date format
};

class TKovLiveControl {
public:
    // The control (nullptr without one).
    QWidget *Editor() const { return fEditor; }
    QLineEdit *EditorAsMaskEdit() const;
    TKovSpinEdit *EditorAsSpinEdit() const;
    QComboBox *EditorAsComboBox() const;
    QCheckBox *EditorAsCheckBox() const;
    QPushButton *EditorAsButton() const;
    TKovImage *EditorAsImage() const;
    QDateEdit *EditorAsDatePicker() const;

    // The locale's short date format with a four-digit year, so that a date reads back as
    // the same date; a date as such text, and such text (or an ISO date) as a date.
    static QString ShortDateFormat();
    static QString DateText(const QDate &pDate);
    static QDate ReadDate(const QString &pText);

protected:
    TKovLiveControl() = default;
    ~TKovLiveControl() = default;
    TKovLiveControl(const TKovLiveControl &) = delete;
    TKovLiveControl &operator=(const TKovLiveControl &) = delete;

    // Frees the control there was and makes one of pKind on pParent (none for lcNone).
    // pChanged runs, while pContext exists, whenever the text, date or tick of the control
    // changes (for a drop-down list: its item), or the button or image is clicked; changes
    // made by code report too unless the caller keeps them quiet.
    void CreateEditor(tLiveControlKind pKind, QWidget *pParent, QObject *pContext, std::function<void()> pChanged);
    void FreeEditor();
    // Shows pText as code does (Qt's signals blocked): a line edit's or button's text; a
    // spin edit's text; in a combo box the first item equal to it (letter case ignored),
    // else as the edit text of an editable one; a check box ticked for "TRUE" and cleared
    // for "FALSE" (letter case ignored); an image's index ("" is 0, other text that is no
    // number raises EKovError); a date picker's date (text that is no date leaves it).
    void ShowText(const QString &pText);

    QPointer<QWidget> fEditor;
};
