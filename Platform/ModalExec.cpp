/*
 * Keeps one program-wide hook that Exec asks before running a dialog for real. Scoped hooks hold
 * the one they replaced, so nested ones must end in reverse order.
 */
#include "Platform/ModalExec.h"

#include <QDialog>

namespace ModalExec {

namespace {
tHook &Hook()
{
    static tHook hook;
    return hook;
}
} // namespace

void SetHook(tHook pHook)
{
    Hook() = std::move(pHook);
}

int Exec(QDialog *pDialog)
{
    if (Hook())
        return Hook()(pDialog);
    return pDialog->exec();
}

TScopedHook::TScopedHook(tHook pHook) : fPrevious(std::move(Hook()))
{
    Hook() = std::move(pHook);
}

TScopedHook::~TScopedHook()
{
    Hook() = std::move(fPrevious);
}

} // namespace ModalExec
