// Replays every saved input of every fuzz target (the seed corpus and the inputs that once
// failed) through the target's entry, so the sanitizer test build catches a regression in
// seconds. A fault stops the process with the sanitizer's report; the file in hand is
// printed before it is run.
#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main()
{
    int files = 0;
    for (const Fuzz::tTarget &target : Fuzz::Targets()) {
        for (const char *kind : {"corpus", "regressions"}) {
            const QDir folder(QStringLiteral(BRELM_FUZZ_INPUTS "/%1/%2").arg(QLatin1String(kind), QLatin1String(target.fName)));
            for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name)) {
                QFile file(info.filePath());
                if (!file.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", qPrintable(info.filePath()));
                    return 1;
                }
                const QByteArray bytes = file.readAll();
                std::fprintf(stderr, "%s: %s\n", target.fName, qPrintable(info.fileName()));
                target.fEntry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
                ++files;
            }
        }
    }
    std::printf("%d inputs of %zu targets replayed\n", files, Fuzz::Targets().size());
    return files > 0 ? 0 : 1;
}
