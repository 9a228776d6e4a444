#pragma once
// Tab follows a form as it is laid out: top to bottom through each layout (a grid layout by
// its rows, a form layout row by row, label before field), into group boxes, tab pages and
// scroll boxes in turn, whatever order the controls were made in.
class QWidget;

namespace TabOrder {

// Sets the Tab order of every control below pRoot to the order of its layouts.
void FollowLayout(QWidget *pRoot);

// Sets the order now and again each time controls have been added below pRoot (rows built
// when an object is chosen, buttons made for a class), once the event loop is back, so that
// controls made after the window keep to its layouts too. Ends with pRoot.
void KeepFollowingLayout(QWidget *pRoot);

} // namespace TabOrder
