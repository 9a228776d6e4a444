#include "common/TestSupport.h"

#include <QApplication>
#include <QWidget>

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

TModalCloser::TModalCloser()
{
    QObject::connect(&fTimer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    fTimer.start(0);
}

} // namespace TestSupport
