#include "common/TestSupport.h"

namespace TestSupport {

QStringList Lines(const QString &pText)
{
    QStringList lines = pText.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Joined(const QStringList &pLines)
{
    return pLines.join('\n');
}

} // namespace TestSupport
