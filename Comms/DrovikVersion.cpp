#include "Comms/DrovikVersion.h"

#include "Comms/DecimalText.h"
#include "Platform/KovError.h"

namespace {

[[noreturn]] void IllegalVersion()
{
    throw EKovError(QStringLiteral("Illegal Version"));
}

} // namespace

tDrovikVersion::tDrovikVersion(const QString &pText)
{
    if (pText.trimmed().isEmpty())
        return; // the empty version
    // The text itself is parsed untrimmed: a trailing blank makes the minor unreadable.
    const qsizetype n = pText.size();
    if (n < 4)
        IllegalVersion();
    if (!DecimalText::ToInt(QStringView(pText).right(2), fMinor))
        IllegalVersion();
    fSeparator = pText.at(n - 3);
    if (fSeparator < u'A' || fSeparator > u'Z')
        IllegalVersion();
    if (!DecimalText::ToInt(QStringView(pText).left(n - 3), fMajor))
        IllegalVersion();
}

QString tDrovikVersion::Text() const
{
    const QChar letter = (fSeparator >= u'A' && fSeparator <= u'Z') ? fSeparator : QChar(u'A');
    // At least two digits after the sign, as "%.2d" writes it.
    QString minor = QString::number(qAbs(qint64(fMinor))).rightJustified(2, u'0');
    if (fMinor < 0)
        minor.prepend(u'-');
    return QString::number(fMajor) + letter + minor;
}
