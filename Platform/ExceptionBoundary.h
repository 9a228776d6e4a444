#pragma once
// The boundary between Qt's event handlers and code that raises EKovError: a handler runs
// its work through Guarded(), which catches every exception and shows its message in a
// message box with a stop icon (the platform's default handler of the original design).
#include "Platform/KovError.h"

#include <QString>
#include <functional>

namespace ExceptionBoundary {

using tMessageSink = std::function<void(const QString &pMessage)>;

// Replaces the message box (tests capture the messages); an empty sink restores it.
void SetMessageSink(tMessageSink pSink);

// Shows pMessage as an error with a stop icon (or hands it to the sink).
void ShowError(const QString &pMessage);
// Shows pMessage with a warning icon (or hands it to the sink): the work was done, with
// something the user must know.
void ShowWarning(const QString &pMessage);

template <class F>
void Guarded(F &&pWork) noexcept
{
    try {
        pWork();
    } catch (const EKovError &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
}

} // namespace ExceptionBoundary
