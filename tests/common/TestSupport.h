#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <ostream>
#include <string>

// Readable failure output for Qt's strings in gtest assertions (found through ADL).
inline void PrintTo(const QString &pText, std::ostream *pOut)
{
    *pOut << '"' << pText.toStdString() << '"';
}
inline void PrintTo(const QStringList &pLines, std::ostream *pOut)
{
    *pOut << '[';
    for (const QString &line : pLines)
        *pOut << "\n  \"" << line.toStdString() << '"';
    *pOut << " ]";
}

namespace TestSupport {

// The lines of a text, split on "\n" (a trailing newline gives no empty last line).
QStringList Lines(const QString &pText);

// The lines joined with "\n", for readable failure output.
QString Joined(const QStringList &pLines);

// Where two texts of many lines (saved documents, record sets) first differ: the line's
// number and both lines; empty when they are the same.
std::string FirstDifference(const QStringList &pExpected, const QStringList &pActual);

// While it exists, closes any window that runs a modal loop of its own, so that a test of
// the modal hook fails instead of waiting.
class TModalCloser {
public:
    TModalCloser();
    // For a test that answers its dialogs itself.
    void Stop() { fTimer.stop(); }

private:
    QTimer fTimer;
};

} // namespace TestSupport
