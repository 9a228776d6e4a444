#pragma once
// A call made in a state that does not allow it (a programming error of the caller),
// reported with the module that checked it.
#include "Platform/KovError.h"

class EAssertionFailed : public EKovError {
public:
    using EKovError::EKovError;
};

// Raises EAssertionFailed with "<message> (<module>)" unless pCondition holds.
inline void PrintAssert(bool pCondition, const QString &pMessage, const char *pModule)
{
    if (!pCondition)
        throw EAssertionFailed(pMessage + QStringLiteral(" (") + QString::fromLatin1(pModule) +
                               QLatin1Char(')'));
}
