#pragma once
// Tab follows a form as it is laid out: top to bottom through each layout (a grid layout by
// its rows, a form layout row by row, label before field), into group boxes, tab pages and
// scroll boxes in turn, whatever order the controls were made in.
class QWidget;

namespace TabOrder {

// Sets the Tab order of every control below pRoot to the order of its layouts.
void FollowLayout(QWidget *pRoot);

} // namespace TabOrder
