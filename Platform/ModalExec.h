#pragma once
// Every modal dialog of the program runs through Exec(), so that tests can answer
// dialogs (print, page set-up, font, message boxes, the program's own forms) without
// blocking: a test installs a hook that sets the dialog up and returns a result.
#include <functional>

class QDialog;

namespace ModalExec {

// Receives the dialog in place of QDialog::exec() and returns its result (for a
// QMessageBox the chosen QMessageBox::StandardButton).
using tHook = std::function<int(QDialog *pDialog)>;

// Installs the hook; an empty one restores the real modal run.
void SetHook(tHook pHook);

// Runs the dialog modally (or hands it to the hook) and returns its result.
int Exec(QDialog *pDialog);

// Installs a hook for its own lifetime and restores the previous one afterwards.
class TScopedHook {
public:
    explicit TScopedHook(tHook pHook);
    ~TScopedHook();
    TScopedHook(const TScopedHook &) = delete;
    TScopedHook &operator=(const TScopedHook &) = delete;

private:
    tHook fPrevious;
};

} // namespace ModalExec
