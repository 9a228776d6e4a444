#pragma once
// The user's typing as undo steps. A control that changes the model at every key typed
// makes its changes through TypedChange: the changes of one object join one undo step while
// nothing else comes between, until the focus moves or Enter is pressed (the input rules
// of Lib/Controls/InputRules.h end the edit then, EndTyping). An edit that leaves its document
// as it was (a text typed back to what it held) leaves no step.
#include <functional>

class tKovBaseProperty;
class tUndoEditSteps;
class tUndoRedo;

// The steps of the typing, shared by every such control.
tUndoEditSteps &TypingSteps();

// The undo history attached to the document pDocument (the one attached last), nullptr
// when none is.
tUndoRedo *UndoHistoryOf(const tKovBaseProperty *pDocument);

// Runs pChange, a change of pTarget that a key typed makes, as part of the edit under way:
// one edit of a text is one undo step in pTarget's document.
void TypedChange(const tKovBaseProperty *pTarget, const std::function<void()> &pChange);

// The edit under way is over: the next change starts a step of its own. When the edit's
// changes only set values that now hold what they held before it, its step is taken back and
// the document keeps the redo history and the dirty flag it had (its title stays).
void EndTyping();
