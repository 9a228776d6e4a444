#include "common/TestSupport.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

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

std::string FirstDifference(const QStringList &pExpected, const QStringList &pActual)
{
    for (qsizetype i = 0; i < std::max(pExpected.size(), pActual.size()); ++i) {
        const QString expected = i < pExpected.size() ? pExpected[i] : QStringLiteral("(no line)");
        const QString actual = i < pActual.size() ? pActual[i] : QStringLiteral("(no line)");
        if (expected != actual || i >= pExpected.size() || i >= pActual.size())
            return QStringLiteral("line %1: \"%2\" became \"%3\"").arg(i + 1).arg(expected, actual).toStdString();
    }
    return {};
}

TModalCloser::TModalCloser()
{
    QObject::connect(&fTimer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    fTimer.start(0);
}

} // namespace TestSupport
