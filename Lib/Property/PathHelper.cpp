/*
 * Turns a stored path into one that opens on a file system that respects letter case. Resolve
 * tries the path as written first, after turning separators and putting the base folder before a
 * relative path. Only when that does not exist does it walk the parts, reading folders from disk.
 */
#include "Lib/Property/PathHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString Join(const QString &pFolder, const QString &pName)
{
    if (pFolder.isEmpty())
        return pName;
    return pFolder.endsWith(QLatin1Char('/')) ? pFolder + pName : pFolder + QLatin1Char('/') + pName;
}

// The entry of pFolder whose name equals pName ignoring letter case; empty when none.
QString MatchIgnoringCase(const QString &pFolder, const QString &pName)
{
    const QDir folder(pFolder.isEmpty() ? QStringLiteral(".") : pFolder);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(pName, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

} // namespace

QString PathHelper::Normalised(const QString &pStoredPath)
{
    QString path = pStoredPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString PathHelper::Resolve(const QString &pStoredPath, const QString &pBaseFolder)
{
    QString path = Normalised(pStoredPath);
    if (path.isEmpty())
        return path;
    if (QDir::isRelativePath(path) && !pBaseFolder.isEmpty())
        path = Join(Normalised(pBaseFolder), path);
    if (QFileInfo::exists(path))
        return path;

    // With /data/maps/A.txt on disk, /data/Maps/a.txt grows from / to /data, then by folder
    // listing to /data/maps and /data/maps/A.txt. A relative path starts empty, and Join then adds
    // no separator.
    QString found = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = Join(found, part);
        // The listing leaves out "." and "..", so searching for them would find nothing.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QString match = MatchIgnoringCase(found, part);
        if (match.isEmpty())
            return path;
        found = Join(found, match);
    }
    return found;
}
