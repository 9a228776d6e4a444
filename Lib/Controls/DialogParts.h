#pragma once
// Pieces that the dialogs share: buttons with the platform's icon for their role, and the
// row they stand in.
#include <QStyle>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace DialogParts {

QPushButton *NewButton(QWidget *pParent, const char *pName, const QString &pText, QStyle::StandardPixmap pIcon);

// The buttons side by side, to the right of the row or in its middle.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> pButtons, bool pCentred = false);

} // namespace DialogParts
