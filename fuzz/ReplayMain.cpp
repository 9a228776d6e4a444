// Replays every saved input of every fuzz target (the seed corpus and the inputs that once
// failed) through the target's entry, so the sanitizer test build catches a regression in
// seconds. A fault stops the process with the sanitizer's report; the file in hand is
// printed before it is run.
//   FuzzReplay [TARGET...]
// replays the named targets only. With BRELM_TEST_PARTS=n and BRELM_TEST_PART_INDEX=i (from
// 0) it replays every n-th input from the i-th on, so that CTest runs a long target's inputs
// as several entries side by side.
#include "fuzz/FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    const int parts = std::max(1, qEnvironmentVariableIntValue("BRELM_TEST_PARTS"));
    const int part = qEnvironmentVariableIntValue("BRELM_TEST_PART_INDEX");
    if (part < 0 || part >= parts) {
        std::fprintf(stderr, "BRELM_TEST_PART_INDEX %d is not a part of %d\n", part, parts);
        return 1;
    }
    std::vector<const Fuzz::tTarget *> targets;
    for (int i = 1; i < argc; ++i) {
        const Fuzz::tTarget *found = nullptr;
        for (const Fuzz::tTarget &target : Fuzz::Targets())
            if (std::strcmp(target.fName, argv[i]) == 0)
                found = &target;
        if (!found) {
            std::fprintf(stderr, "no fuzz target %s\n", argv[i]);
            return 1;
        }
        targets.push_back(found);
    }
    if (targets.empty())
        for (const Fuzz::tTarget &target : Fuzz::Targets())
            targets.push_back(&target);

    int files = 0;
    int seen = 0;
    for (const Fuzz::tTarget *target : targets) {
        for (const char *kind : {"corpus", "regressions"}) {
            const QDir folder(QStringLiteral(BRELM_FUZZ_INPUTS "/%1/%2").arg(QLatin1String(kind), QLatin1String(target->fName)));
            for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name)) {
                if (seen++ % parts != part)
                    continue;
                QFile file(info.filePath());
                if (!file.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", qPrintable(info.filePath()));
                    return 1;
                }
                const QByteArray bytes = file.readAll();
                std::fprintf(stderr, "%s: %s\n", target->fName, qPrintable(info.fileName()));
                target->fEntry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
                ++files;
            }
        }
    }
    std::printf("%d inputs of %zu targets replayed\n", files, targets.size());
    // The pool's thread joined before the leak check at exit.
    QThreadPool::globalInstance()->waitForDone();
    return files > 0 ? 0 : 1;
}
