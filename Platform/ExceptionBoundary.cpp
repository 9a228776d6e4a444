/*
 * Sends error and warning texts down one path: to the installed sink if there is one, otherwise to
 * a modal message box over the active window.
 */
#include "Platform/ExceptionBoundary.h"

#include "Platform/ModalExec.h"

#include <QApplication>
#include <QMessageBox>

namespace ExceptionBoundary {

namespace {
// A function-local static is built on first use, so a sink can be set even during static
// initialisation.
tMessageSink &Sink()
{
    static tMessageSink sink;
    return sink;
}
} // namespace

void SetMessageSink(tMessageSink pSink)
{
    Sink() = std::move(pSink);
}

namespace {
void Show(QMessageBox::Icon pIcon, const QString &pMessage)
{
    if (Sink()) {
        Sink()(pMessage);
        return;
    }
    QMessageBox box(pIcon, QApplication::applicationDisplayName(), pMessage, QMessageBox::Ok,
                    QApplication::activeWindow());
    ModalExec::Exec(&box);
}
} // namespace

void ShowError(const QString &pMessage)
{
    Show(QMessageBox::Critical, pMessage);
}

void ShowWarning(const QString &pMessage)
{
    Show(QMessageBox::Warning, pMessage);
}

} // namespace ExceptionBoundary
