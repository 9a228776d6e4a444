#include "Lib/Property/TypingSteps.h"

#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/UndoRedo.h"

#include <QHash>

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

// Whether the records of pHistory above pStart only set values (or a memo's selection) and
// each value now holds again what it held before the first of them.
bool GivesBackWhatWas(const tUndoRedo &pHistory, const tUndoRedo::tMark &pStart)
{
    const tUndoRedoStack &records = pHistory.UndoStack();
    QHash<const tKovBaseProperty *, QString> before;
    for (int i = pStart.Records; i < records.Count(); ++i) {
        const tUndoRedoRec &record = records.At(i);
        if (record.UndoAction() == undoSelPos || record.UndoAction() == undoSelLen)
            continue;
        const tKovBaseProperty *object = record.UndoObject();
        if (record.UndoAction() != undoValue || !object)
            return false;
        if (!before.contains(object))
            before.insert(object, record.UndoString());
    }
    for (auto value = before.cbegin(); value != before.cend(); ++value) {
        // A memo records its lines as one text.
        const auto *memo = dynamic_cast<const tMemoProperty *>(value.key());
        if ((memo ? memo->Text() : value.key()->Value()) != value.value())
            return false;
    }
    return !before.isEmpty();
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
        GivesBackWhatWas(*edit.History, edit.Start))
        edit.TakeBack->TakeBack();
}
