#include "Lib/Controls/PaletteButton.h"

#include <QButtonGroup>

TPaletteButton::TPaletteButton(QWidget *pParent) : QToolButton(pParent)
{
    setCheckable(true);
}

void TPaletteButton::focusInEvent(QFocusEvent *pEvent)
{
    QToolButton::focusInEvent(pEvent);
    // The focus taken away the other buttons of the group as Tab stops: they are given back.
    if (const QButtonGroup *palette = group())
        for (QAbstractButton *button : palette->buttons())
            if (!(button->focusPolicy() & Qt::TabFocus))
                button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus));
}
