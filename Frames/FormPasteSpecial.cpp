/*
 * Collects the options of a repeated paste: which numbers count up, how often to repeat, and an
 * object at which to stop. The caller first sets which increments are possible, then runs Execute,
 * which resets the options from those flags, and afterwards reads the results. While neither
 * increment box is checked, UpdateRepeatEnabling holds the repeat choice at the fixed number of
 * times. The stop object is picked by a handler of the caller, reached through ObjectClick.
 */
#include "Frames/FormPasteSpecial.h"

#include "Lib/Controls/DialogParts.h"
#include "Lib/Controls/ProcessForm.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"
#include "Platform/RadioGroup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

TFormPasteSpecial &FormPasteSpecial()
{
    return ProcessForm<TFormPasteSpecial>();
}

TFormPasteSpecial::TFormPasteSpecial(QWidget *pParent)
    : QDialog(pParent),
      fCheckBoxAutoIncInput(new QCheckBox(QStringLiteral("Auto Inc Input"), this)),
      fCheckBoxAutoIncOutput(new QCheckBox(QStringLiteral("Auto Inc Output"), this)),
      fRadioGroupRepeat(new TRadioGroup(this)),
      fKovSpinEditFixedTimes(new TKovSpinEdit(this)),
      fBitBtnObject(new QPushButton(this)),
      fBitBtnOK(DialogParts::NewButton(this, "BitBtnOK", QStringLiteral("OK"), QStyle::SP_DialogOkButton)),
      fBitBtnCancel(
          DialogParts::NewButton(this, "BitBtnCancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton)),
      fSelectText(QStringLiteral("<Select>")),
      fDefaultSelectText(QStringLiteral("<Select>"))
{
    setObjectName(QStringLiteral("FormPasteSpecial"));
    setWindowTitle(QStringLiteral("Paste Special"));
    fCheckBoxAutoIncInput->setObjectName(QStringLiteral("CheckBoxAutoIncInput"));
    fCheckBoxAutoIncOutput->setObjectName(QStringLiteral("CheckBoxAutoIncOutput"));
    fRadioGroupRepeat->setObjectName(QStringLiteral("RadioGroupRepeat"));
    fRadioGroupRepeat->setTitle(QStringLiteral("Repeat"));
    // The order must match tRepeat: Repeat() casts the item index to it, and the code selects
    // items by its values.
    fRadioGroupRepeat->SetItems({QStringLiteral("Fixed number of times"), QStringLiteral("Until List Exhausted"),
                                 QStringLiteral("Until Object Found or List Exhausted")});
    fKovSpinEditFixedTimes->setObjectName(QStringLiteral("KovSpinEditFixedTimes"));
    fBitBtnObject->setObjectName(QStringLiteral("BitBtnObject"));
    fBitBtnObject->setText(fSelectText);
    fBitBtnOK->setDefault(true);
    // An auto-default button becomes the default while it has the focus, and Enter would then open
    // the object selection instead of pressing OK.
    fBitBtnObject->setAutoDefault(false);
    fCheckBoxAutoIncInput->setEnabled(false);
    fCheckBoxAutoIncOutput->setEnabled(false);

    connect(fBitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(fBitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox *box : {fCheckBoxAutoIncInput, fCheckBoxAutoIncOutput})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateRepeatEnabling(); });
    // Changing the count implies that the user wants a fixed number of repeats.
    fKovSpinEditFixedTimes->SetOnChange([this](TObject *) { fRadioGroupRepeat->SetItemIndex(rpFixedTimes); });
    // The caller's handler runs inside this click and may raise, which must not pass through Qt's
    // signal delivery.
    connect(fBitBtnObject, &QPushButton::clicked, this,
            [this] { ExceptionBoundary::Guarded([this] { ObjectClick(); }); });

    auto *times = new QHBoxLayout;
    times->addWidget(fKovSpinEditFixedTimes);
    times->addWidget(fBitBtnObject, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fCheckBoxAutoIncInput);
    layout->addWidget(fCheckBoxAutoIncOutput);
    layout->addWidget(fRadioGroupRepeat);
    layout->addLayout(times);
    layout->addStretch();
    layout->addLayout(DialogParts::ButtonRow({fBitBtnOK, fBitBtnCancel}));
    fRadioGroupRepeat->SetItemIndex(rpFixedTimes);
    // The boxes start unchecked and have sent no toggled signal yet, so the first state is set by
    // hand.
    UpdateRepeatEnabling();
}

// Changes only whether the box can be used; its check mark follows at the next Execute, so this
// belongs before that call.
void TFormPasteSpecial::SetEnableInputInc(bool p)
{
    fEnableInputInc = p;
    fCheckBoxAutoIncInput->setEnabled(p);
}

void TFormPasteSpecial::SetEnableOutputInc(bool p)
{
    fEnableOutputInc = p;
    fCheckBoxAutoIncOutput->setEnabled(p);
}

void TFormPasteSpecial::UpdateRepeatEnabling()
{
    // The other two choices need a number that counts up, so without one the group returns to the
    // fixed count before it is disabled.
    const bool counting = AutoIncInput() || AutoIncOutput();
    if (!counting)
        fRadioGroupRepeat->SetItemIndex(rpFixedTimes);
    fRadioGroupRepeat->setEnabled(counting);
    fBitBtnObject->setEnabled(counting);
}

bool TFormPasteSpecial::Execute()
{
    fCheckBoxAutoIncInput->setChecked(fEnableInputInc);
    fCheckBoxAutoIncOutput->setChecked(fEnableOutputInc);
    // setChecked() signals only a change; a box already in the wanted state would leave the
    // enabling untouched.
    UpdateRepeatEnabling();
    // The stop object goes with the text the button shows.
    fSelectText = fDefaultSelectText;
    fSelectObject = TWeakRef<TObject>();
    fBitBtnObject->setText(fSelectText);
    fRadioGroupRepeat->SetItemIndex(rpFixedTimes);
    fKovSpinEditFixedTimes->SetValue(1);
    return ModalExec::Exec(this) == QDialog::Accepted;
}

void TFormPasteSpecial::ObjectClick()
{
    // A second click while the handler is still running, for instance in a modal selection, is
    // ignored, as is a click without a handler.
    if (fSelecting || !fOnSelectLimit)
        return;
    // Resets the flag on leaving, also when the handler raises; otherwise the button would stay
    // dead.
    const QScopedValueRollback<bool> selecting(fSelecting, true);
    fRadioGroupRepeat->SetItemIndex(rpUntilObjectFound);
    TObject *object = fSelectObject.Get();
    fOnSelectLimit(fSelectText, object);
    // Held weakly, so an object freed later reads as none on the next click.
    fSelectObject = TWeakRef<TObject>(object);
    // Without an object the button returns to its default text, whatever the handler left in
    // fSelectText.
    if (!object)
        fSelectText = fDefaultSelectText;
    fBitBtnObject->setText(fSelectText);
}

bool TFormPasteSpecial::AutoIncInput() const
{
    return fCheckBoxAutoIncInput->isChecked();
}

bool TFormPasteSpecial::AutoIncOutput() const
{
    return fCheckBoxAutoIncOutput->isChecked();
}

TFormPasteSpecial::tRepeat TFormPasteSpecial::Repeat() const
{
    const int index = fRadioGroupRepeat->ItemIndex();
    // No selected item gives a negative index, which is no tRepeat value and counts as the fixed
    // number of times.
    return index < 0 ? rpFixedTimes : tRepeat(index);
}

int TFormPasteSpecial::FixedTimes() const
{
    return fKovSpinEditFixedTimes->Value();
}
