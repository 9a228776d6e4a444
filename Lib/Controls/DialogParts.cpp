/*
 * Builds the dialogs' buttons and the row layout that places them by means of stretches.
 */
#include "Lib/Controls/DialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace DialogParts {

QPushButton *NewButton(QWidget *pParent, const char *pName, const QString &pText, QStyle::StandardPixmap pIcon)
{
    auto *button = new QPushButton(pText, pParent);
    button->setObjectName(QLatin1String(pName));
    button->setIcon(pParent->style()->standardIcon(pIcon));
    // In a QDialog push buttons are auto-default, so the focused one would otherwise answer Enter.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> pButtons, bool pCentred)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : pButtons)
        row->addWidget(button);
    // Two equal stretches share the spare width, which centres the buttons.
    if (pCentred)
        row->addStretch();
    return row;
}

} // namespace DialogParts
