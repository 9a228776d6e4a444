#include "Platform/ExceptionBoundary.h"

#include "Platform/ModalExec.h"

#include <QApplication>
#include <QMessageBox>

namespace ExceptionBoundary {

namespace {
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

void ShowError(const QString &pMessage)
{
    if (Sink()) {
        Sink()(pMessage);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), pMessage,
                    QMessageBox::Ok, QApplication::activeWindow());
    ModalExec::Exec(&box);
}

} // namespace ExceptionBoundary
