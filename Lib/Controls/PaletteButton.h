#pragma once
// A button of a palette of choices (node types, device types): checkable, shown with its
// picture, and a Tab stop of its own. Qt lets Tab stop at one button of a button group
// and leaves the others to the arrow keys; in a palette each choice is reached by Tab.
#include <QToolButton>

class TPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit TPaletteButton(QWidget *pParent = nullptr);

protected:
    void focusInEvent(QFocusEvent *pEvent) override;
};
