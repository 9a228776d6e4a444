#pragma once
// Paths stored by the Windows-era program carry "\" as separator and any letter case,
// which Linux file systems do not ignore. Every stored path is opened through here.
#include <QString>

namespace PathHelper {

// The path with every "\" turned into "/".
QString Normalised(const QString &pStoredPath);

// The path to open for pStoredPath: separators turned; a relative path taken from
// pBaseFolder (when given); and where a part of the path does not exist as written, the
// entry of its folder whose name matches ignoring letter case (the first in name order).
// When nothing matches, the turned path itself, so that opening it fails plainly.
QString Resolve(const QString &pStoredPath, const QString &pBaseFolder = QString());

} // namespace PathHelper
