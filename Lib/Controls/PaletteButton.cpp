#include "Lib/Controls/PaletteButton.h"

#include <QButtonGroup>

TPaletteButton::TPaletteButton(QWidget *pParent) : QToolButton(pParent)
{
    setCheckable(true);
}

void TPaletteButton::focusInEvent(QFocusEvent *pEvent)
{
    QToolButton::focusInEvent(pEvent);
    // Taking the focus took the Tab stop from the group's other buttons (one stop per group,
    // as Qt has it): each is given its stop back.
    if (const QButtonGroup *palette = group())
        for (QAbstractButton *button : palette->buttons())
            if (!(button->focusPolicy() & Qt::TabFocus))
                button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus));
}
