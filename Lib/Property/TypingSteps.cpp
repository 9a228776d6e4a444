#include "Lib/Property/TypingSteps.h"

#include "Lib/Property/FileProperty.h"
#include "Lib/Property/UndoRedo.h"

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
    TypingSteps().Change(UndoHistoryOf(document), pTarget, pChange);
}
