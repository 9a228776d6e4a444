// The program's own costs against the least the platform needs for the same work:
// - "startup_ratio": the main window made, shown (offscreen) and its first showing done,
//   over an empty QMainWindow made and shown;
// - "load_save_ratio": the largest site the definitions allow (one node at every panel
//   address) read and saved, over reading the same file's lines and splitting each line.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_BENCH=ON -DBRELM_TESTS=OFF
//   cmake --build build-bench --target MainWindowBench && build-bench/bench/MainWindowBench
#include "bench/BenchSupport.h"
#include "App/Main/FormMain.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/TextFile.h"
#include "Site/BrelmNodeList.h"
#include "Site/RecordLines.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A folder of the run with a copy of the shipped definitions and their icons.
struct tBenchFolder {
    tBenchFolder()
    {
        definitions = CopyDefinitions(QStringLiteral(BRELM_DEFINITION_DOCUMENT), QDir(folder.path()));
    }
    QTemporaryDir folder;
    QString definitions;
};

tBenchFolder &Folder()
{
    static tBenchFolder folder;
    return folder;
}

template <class W>
qint64 Timed(W &&pWork)
{
    QElapsedTimer clock;
    clock.start();
    pWork();
    return clock.nsecsElapsed();
}

void ShowAndSettle(QWidget &pWindow)
{
    pWindow.show();
    QCoreApplication::processEvents();
}

void BM_StartUpToShownMainWindow(benchmark::State &state)
{
    qint64 program = 0;
    qint64 empty = 0;
    for (auto _ : state) {
        program += Timed([] {
            TFormMain window(tMainWindowStart{Folder().definitions, QString()});
            ShowAndSettle(window);
        });
        empty += Timed([] {
            QMainWindow window;
            ShowAndSettle(window);
        });
    }
    state.counters["startup_ratio"] = benchmark::Counter(empty > 0 ? double(program) / double(empty) : 0.0);
}

void BM_LoadAndSaveLargestSite(benchmark::State &state)
{
    tUndoRedo undo;
    TFormMain window(tMainWindowStart{Folder().definitions, QString()}); // the definitions of the run
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    const int panels = PgmCfg()->MaxPanelsInSystem();
    for (int address = 1; address <= panels; ++address)
        if (!site->NodeList()->NodeWithID(address))
            site->NodeList()->CreatePanelNode(address);
    const QString file = Folder().folder.filePath(QStringLiteral("Largest.brelm"));
    site->SaveAs(file, false);
    const QString copy = Folder().folder.filePath(QStringLiteral("Largest copy.brelm"));

    qint64 program = 0;
    qint64 lines = 0;
    int count = 0;
    for (auto _ : state) {
        program += Timed([&] {
            site->Load(file);
            site->SaveAs(copy, false);
        });
        lines += Timed([&] {
            QStringList read;
            TextFile::ReadLines(file, read);
            tInfiniteStringList fields;
            for (const QString &line : read)
                SplitRecordLine(line, fields);
            count = int(read.size());
        });
    }
    state.counters["nodes"] = benchmark::Counter(site->NodeList()->NodeCount());
    state.counters["lines"] = benchmark::Counter(count);
    state.counters["load_save_ratio"] = benchmark::Counter(lines > 0 ? double(program) / double(lines) : 0.0);
}

BENCHMARK(BM_StartUpToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadAndSaveLargestSite)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its settings: keep them out of the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(TKovRegistry::SettingsOrganisation());
    QCoreApplication::setApplicationName(TKovRegistry::SettingsApplication());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
