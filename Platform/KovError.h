#pragma once
// The one exception type of the program: it carries a finished, user-readable message
// (already translated where the raiser translates). Nothing throws through a Qt event
// handler: the boundary in Platform/ExceptionBoundary.h catches and shows it.
#include <QString>
#include <stdexcept>

class EKovError : public std::runtime_error {
public:
    explicit EKovError(const QString &pMessage)
        : std::runtime_error(pMessage.toStdString()), fMessage(pMessage) {}

    const QString &Message() const { return fMessage; }

private:
    QString fMessage;
};
