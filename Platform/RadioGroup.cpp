/*
 * Gives each radio button its item's position as its id in the button group, so that the group's
 * checked id is the item index itself, -1 included. SetItems makes the buttons anew, and a click
 * goes from the group through the exception boundary to the OnClick handler.
 */
#include "Platform/RadioGroup.h"

#include "Platform/ExceptionBoundary.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *pParent) : QGroupBox(pParent), fButtons(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    // idClicked comes from the user only; code that checks a button is silent.
    connect(fButtons, &QButtonGroup::idClicked, this, [this](int) {
        // Calls a copy, so that a handler which sets another OnClick does not destroy the function
        // it is running in.
        if (const TNotifyEvent handler = fOnClick)
            ExceptionBoundary::Guarded([&] { handler(this); });
    });
}

void TRadioGroup::SetItems(const QStringList &pItems)
{
    for (QAbstractButton *button : fButtons->buttons()) {
        fButtons->removeButton(button);
        // Deleting the button also takes it out of the layout and out of this widget's children.
        delete button;
    }
    fItems = pItems;
    for (int i = 0; i < fItems.size(); ++i) {
        auto *button = new QRadioButton(fItems.at(i), this);
        fButtons->addButton(button, i);
        layout()->addWidget(button);
    }
}

int TRadioGroup::ItemIndex() const
{
    return fButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int pIndex)
{
    const QSignalBlocker blocker(fButtons);
    if (QAbstractButton *button = fButtons->button(pIndex)) {
        button->setChecked(true);
        return;
    }
    // No button chosen: the group must let go of the checked one first.
    fButtons->setExclusive(false);
    for (QAbstractButton *button : fButtons->buttons())
        button->setChecked(false);
    fButtons->setExclusive(true);
}

QRadioButton *TRadioGroup::Button(int pIndex) const
{
    return qobject_cast<QRadioButton *>(fButtons->button(pIndex));
}
