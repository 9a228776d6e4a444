#include "Lib/Property/TypingSteps.h"

#include "Lib/Property/FileProperty.h"
#include "Lib/Property/UndoRedo.h"

#include <memory>
#include <utility>

namespace {

// The typed edit under way: what it is typed into, the history it records in, where that
// history stood when it began, and what takes it back.
struct tTypedEdit {
    const tKovBaseProperty *Target = nullptr;
    const tKovBaseProperty *Document = nullptr;
    tUndoRedo *History = nullptr;
    tUndoRedo::tMark Start;
    std::unique_ptr<tEditTakeBack> TakeBack;
};

tTypedEdit &TypedEdit()
{
    static tTypedEdit edit;
    return edit;
}

} // namespace

tUndoEditSteps &TypingSteps()
{
    static tUndoEditSteps steps;
    return steps;
}

void TypedChange(const tKovBaseProperty *pTarget, const std::function<void()> &pChange)
{
    const tKovBaseProperty *document = pTarget ? pTarget->GetOwnerOfType<tKovFileProperty>() : nullptr;
    if (!document)
        document = pTarget;
    tUndoRedo *history = UndoHistoryOf(document);
    tTypedEdit &edit = TypedEdit();
    if (!edit.TakeBack || edit.Target != pTarget || edit.History != history)
        edit = {pTarget, document, history, history ? history->Mark() : tUndoRedo::tMark(),
                std::make_unique<tEditTakeBack>()};
    edit.TakeBack->Change([&] { TypingSteps().Change(history, pTarget, pChange); });
}

void EndTyping()
{
    TypingSteps().End();
    const tTypedEdit edit = std::exchange(TypedEdit(), {});
    // The history is the document's still (neither went meanwhile).
    if (edit.TakeBack && edit.History && UndoHistoryOf(edit.Document) == edit.History && edit.TakeBack->Recorded() &&
        edit.History->HoldsWhatItHeld(edit.Start))
        edit.TakeBack->TakeBack();
}
