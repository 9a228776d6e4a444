#pragma once
// The "Paste Special" dialog of the cause-and-effect tree: whether pasted inputs and
// outputs count up, how often the paste repeats, and the object at which it stops.
#include "Platform/KovObject.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class TKovSpinEdit;
class TRadioGroup;

// Asks for the stop object: pSelectText is the button's text, both may be changed.
using tOnSelectLimit = std::function<void(QString &pSelectText, TObject *&pSelectObject)>;

class TFormPasteSpecial : public QDialog {
    Q_OBJECT
public:
    // The choices of the repeat group, in order.
    enum tRepeat { rpFixedTimes, rpUntilListExhausted, rpUntilObjectFound };

    explicit TFormPasteSpecial(QWidget *pParent = nullptr);

    // Whether the increments apply to what is pasted: each enables its box.
    bool EnableInputInc() const { return fEnableInputInc; }
    void SetEnableInputInc(bool p);
    bool EnableOutputInc() const { return fEnableOutputInc; }
    void SetEnableOutputInc(bool p);

    // Ticks each box whose increment applies, puts the default select text back with no
    // stop object, chooses a fixed count of 1 and shows the dialog modally; true on OK.
    bool Execute();

    // --- what the tree reads
    bool AutoIncInput() const;
    bool AutoIncOutput() const;
    tRepeat Repeat() const;
    int FixedTimes() const;
    TObject *SelectObject() const { return fSelectObject.Get(); }
    const QString &SelectText() const { return fSelectText; }

    const QString &DefaultSelectText() const { return fDefaultSelectText; }
    void SetDefaultSelectText(const QString &p) { fDefaultSelectText = p; }
    const tOnSelectLimit &OnSelectLimit() const { return fOnSelectLimit; }
    void SetOnSelectLimit(tOnSelectLimit p) { fOnSelectLimit = std::move(p); }

    // --- parts
    QCheckBox *CheckBoxAutoIncInput() const { return fCheckBoxAutoIncInput; }
    QCheckBox *CheckBoxAutoIncOutput() const { return fCheckBoxAutoIncOutput; }
    TRadioGroup *RadioGroupRepeat() const { return fRadioGroupRepeat; }
    TKovSpinEdit *KovSpinEditFixedTimes() const { return fKovSpinEditFixedTimes; }
    QPushButton *BitBtnObject() const { return fBitBtnObject; }
    QPushButton *BitBtnOK() const { return fBitBtnOK; }
    QPushButton *BitBtnCancel() const { return fBitBtnCancel; }

private:
    // The repeat choices and the stop object apply only while something counts up;
    // otherwise the paste is made a fixed number of times.
    void UpdateRepeatEnabling();
    void ObjectClick();

    QCheckBox *fCheckBoxAutoIncInput;
    QCheckBox *fCheckBoxAutoIncOutput;
    TRadioGroup *fRadioGroupRepeat;
    TKovSpinEdit *fKovSpinEditFixedTimes;
    QPushButton *fBitBtnObject;
    QPushButton *fBitBtnOK;
    QPushButton *fBitBtnCancel;
    TWeakRef<TObject> fSelectObject;
    QString fSelectText;
    QString fDefaultSelectText;
    tOnSelectLimit fOnSelectLimit;
    bool fEnableInputInc = false;
    bool fEnableOutputInc = false;
    bool fSelecting = false;
};

// The process's special-paste dialog.
TFormPasteSpecial &FormPasteSpecial();
