#pragma once
// Walks what a window shows and lists what a person could not read: a tab strip drawn with
// no height or width, a label lying over another control, a caption, title or picture cut
// short (a button, check box, label, group box, header section, tab or the cells of a grid),
// a text cut by its field (a line, a box's choice or a list entry wider than what shows it),
// a page control's tabs behind its scroll arrows,
// a button with nothing on it, a control cut off by the edge of what holds it, a row of a
// scroll box cut by a box squeezed a little short of its form, a form that has to be
// scrolled sideways, and Tab that jumps back up a form.
#include <QString>
#include <QStringList>

class QWidget;

namespace LayoutCheck {

// The faults of the window as it stands, one line each naming the widget and the fault.
QStringList Faults(QWidget *pWindow);

// Of those faults, the texts cut by their fields and the page tabs behind scroll arrows
// below pScope, judged whatever the screen (Faults judges them on a laptop's screen and
// larger only).
QStringList CutTexts(QWidget *pScope);

// Every page and sheet of the window, as a person opens them: each tab of every tab widget
// shown, nested tab widgets in turn, is clicked and the window checked; a tab strip of its
// own (a node's, a loop's, a mode's) has each of its tabs clicked and the rest of its page
// walked under each. Each fault is listed once, after the tab path where it showed first
// ("Node View/[3]East Wing/Loops/Loop 2: ...").
QStringList WalkPages(QWidget *pWindow);

} // namespace LayoutCheck
