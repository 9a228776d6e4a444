// A save killed at any moment: a child process saves a changed fixture site over the old
// one and is killed after a growing delay, from before the save starts to after it ended.
// Each time the file on disk is the old document or the new one, whole (both of which read).
#include "common/SiteFixture.h"

#include <QElapsedTimer>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class SaveCrashSafety : public SiteTest {
protected:
    // Forks a child that tells it is ready, saves the site into pFile and ends; the child is
    // killed pDelay after it is ready (never, when negative). Returns the child's end status;
    // pTaken receives the time from its being ready to its end.
    int SaveInChild(const QString &pFile, std::chrono::microseconds pDelay, qint64 *pTaken = nullptr)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            const char go = 1;
            (void)!write(ready[1], &go, 1);
            bool ok = true;
            site->WriteFile(nullptr, ok, pFile);
            _exit(ok ? 0 : 1); // no destructors and no leak check in the copy of the process
        }
        close(ready[1]);
        char go = 0;
        (void)!read(ready[0], &go, 1);
        close(ready[0]);
        QElapsedTimer timer;
        timer.start();
        if (pDelay.count() >= 0) {
            std::this_thread::sleep_for(pDelay);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (pTaken)
            *pTaken = timer.nsecsElapsed() / 1000;
        return status;
    }

    // Whether pFile reads as a site without a problem.
    static bool Reads(const QString &pFile)
    {
        tUndoRedo otherUndo;
        auto other = NewBrelmFile(&otherUndo);
        return other->Load(pFile) && other->ErrorList()->Count() == 0;
    }
};

TEST_F(SaveCrashSafety, AKilledSaveLeavesTheOldOrTheNewDocumentWhole)
{
    LoadFixture();
    const QString file = folder.filePath(QStringLiteral("FixtureSite.brelm"));
    const QByteArray oldBytes = SiteFixture::FileBytes(file);
    site->Client()->Name()->SetValue(QStringLiteral("Harbour Offices"));

    // The new document, and how long a child takes here from being ready to its end.
    const QString reference = folder.filePath(QStringLiteral("Reference.brelm"));
    qint64 saveMicroseconds = 0;
    const int status = SaveInChild(reference, std::chrono::microseconds(-1), &saveMicroseconds);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QByteArray newBytes = SiteFixture::FileBytes(reference);
    ASSERT_NE(newBytes, oldBytes);
    // Both read, so a file that holds either of them whole reads.
    ASSERT_TRUE(Reads(file));
    ASSERT_TRUE(Reads(reference));

    // Kill points spread from at once to half again the time a save takes.
    constexpr int cKills = 20;
    for (int i = 0; i < cKills; ++i) {
        SCOPED_TRACE(i);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(SiteFixture::FixtureSiteFile(), file));
        SaveInChild(file, std::chrono::microseconds(saveMicroseconds * 3 * i / (2 * cKills)));
        const QByteArray onDisk = SiteFixture::FileBytes(file);
        ASSERT_TRUE(onDisk == oldBytes || onDisk == newBytes) << onDisk.size() << " bytes on disk";
    }
    // A save that ends leaves the new document.
    ASSERT_TRUE(WIFEXITED(SaveInChild(file, std::chrono::microseconds(-1))));
    EXPECT_EQ(SiteFixture::FileBytes(file), newBytes);
}

} // namespace
