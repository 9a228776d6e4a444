#pragma once
// The program's rules for input that cut across all its controls, kept in one place (an
// event filter on the application) instead of in each window:
// - the mouse wheel changes a value only in a control the user has clicked or tabbed into
//   (spin edits, combo boxes, date edits, calendars, a grid's live control); over any other
//   it scrolls the page or list under the pointer, and it never gives a control the focus;
// - Tab leaves a memo (a multi-line text box) like any other field: no tab character is
//   typed into an address or a note;
// - typing ends one edit when the focus moves or Enter is pressed, so that the changes a
//   text control makes at every key form one undo step per edit (TypingSteps()).
class QWidget;

namespace InputRules {

// Applies the rules to every window of the run from now on (once; later calls do nothing).
void Install();

// The control whose value the wheel over pWidget would change (pWidget or the spin edit,
// combo box or calendar it is part of); nullptr when the wheel over it changes no value.
QWidget *ValueControlAt(QWidget *pWidget);

} // namespace InputRules
