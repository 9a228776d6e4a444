#pragma once
// What several benchmarks share: memory figures of the process and a copy of the shipped
// definitions beside the documents a run makes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fstream>
#include <string>

// A /proc/self/status field in kB; -1 when it is not there.
inline long StatusKb(const char *pField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(pField) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// Copies the definition document pSource and its icons into pFolder; returns the copy's path.
inline QString CopyDefinitions(const QString &pSource, const QDir &pFolder)
{
    const QString definitions = pFolder.filePath(QStringLiteral("BrelmTools.cfg"));
    QFile::copy(pSource, definitions);
    QDir().mkpath(pFolder.filePath(QStringLiteral("Images")));
    const QDir images(QFileInfo(pSource).absoluteDir().filePath(QStringLiteral("Images")));
    for (const QString &icon : images.entryList(QDir::Files))
        QFile::copy(images.filePath(icon), pFolder.filePath(QStringLiteral("Images/") + icon));
    return definitions;
}
