// The largest site the definition document allows (bench/Site/SiteGenerator.h) and its
// fractions 1/8, 1/4 and 1/2, each step as a ratio to a baseline measured in the same run
// (bare_s; a read baseline is timed on its second run in a row):
//   open_x    Open of the document (model only) over reading the file, splitting it into
//             lines and cutting each at "=";
//   import_x  every node's record sets read into an empty site over reading and splitting
//             the same record lines;
//   export_x  every node's record sets written in one run over writing the same lines
//             (each converted and written through a buffered file);
//   export_nodes_x  the same sets written node by node (as a send of each node writes them)
//             over writing the same bytes through a temporary file, nothing else timed;
//   save_x    Save As over writing the file's lines (as export_x); save_bytes_x the same
//             over writing the same bytes (as export_nodes_x);
//   BM_PerPanelShares  share sets whose objects each belong to one panel (every ID on
//             every panel), 4 to 64 panels: the time per line is to stay flat;
//   peak_x    peak resident memory of an open over the file size (a fresh process);
//   window steps, in seconds: the document opened in the main window, one eight-loop node's
//   device summary shown, undo of a one-node edit, File > New.
// The argument is the site's node count (8, 16, 32, 64). Generating a site takes a while:
// "--make <file> <nodes>" writes one, and BRELM_SITE_FOLDER names a folder where the sites
// are kept between runs (site<nodes>.brelm). "--export <site> <records> [<rounds>]" and
// "--import <records> <site>" write what the export and the import make, to compare a change
// (with rounds: the export node by node, that many times, to profile it);
// "--window <site> <rounds>" runs the window steps of one site that many times (to profile them).
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_BENCH=ON -DBRELM_TESTS=OFF
//   cmake --build build-bench --target SiteBench -j4 && build-bench/bench/SiteBench --benchmark_filter=/8$
#include "bench/Site/SiteGenerator.h"
#include "bench/BenchSupport.h"

#include "App/Main/FormMain.h"
#include "App/Main/FrameGlobalDevices.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/Registry.h"
#include "Lib/Controls/SaveDialog.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/LoopDevice.h"
#include "Site/LoopDevices.h"
#include "Site/Loops.h"
#include "Site/RecordLines.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

namespace {

// A folder of the run with a copy of the shipped definitions and their icons, and the
// generated sites.
struct tBenchFolder {
    tBenchFolder()
    {
        definitions = CopyDefinitions(QStringLiteral(BRELM_DEFINITION_DOCUMENT), QDir(folder.path()));
        const QString kept = qEnvironmentVariable("BRELM_SITE_FOLDER");
        sites = kept.isEmpty() ? folder.path() : kept;
    }
    QTemporaryDir folder;
    QString definitions;
    QString sites;
};

tBenchFolder &Folder()
{
    static tBenchFolder folder;
    return folder;
}

// The steps give the edited site up without saving, and choose no file.
class tNoSaveChooser : public TKovDialogChooser {
public:
    bool ChooseFile(tFileChoice &) override { return false; }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_No; }
};

// The main window of the run (made once: its definitions are the process's).
TFormMain &Window()
{
    static tNoSaveChooser chooser;
    static TFormMain *window = [] {
        auto *made = new TFormMain(tMainWindowStart{Folder().definitions, QString()});
        made->SaveDialog()->SetChooser(&chooser);
        made->resize(1600, 1000);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *window;
}

double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU time of the work (the machine is shared, which stretches wall time).
template <class W>
double Seconds(W &&pWork)
{
    const double start = CpuNow();
    pWork();
    return CpuNow() - start;
}

// A read baseline's CPU time, taken on its second run in a row. What it reads it keeps in
// many small heap blocks, and its first run pays for the state the step before it left the
// heap in (sorting the free lists of a site just freed, or fresh memory from the system),
// which has nothing to do with the reading. The write baselines keep nothing and run once:
// a second run would find its lines in the cache, where the step's own data is not.
template <class W>
double ReadBaselineSeconds(W &&pWork)
{
    pWork();
    return Seconds(pWork);
}

void MakeSite(const QString &pFileName, int pNodes)
{
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    SiteGenerator::Build(site.get(), pNodes);
    site->SaveAs(pFileName, false);
}

// The site of pNodes nodes, generated at its first use (or kept from an earlier run).
const QString &SiteFile(int pNodes)
{
    static std::map<int, QString> files;
    auto it = files.find(pNodes);
    if (it == files.end()) {
        const QString name = QDir(Folder().sites).filePath(QStringLiteral("site%1.brelm").arg(pNodes));
        if (!QFileInfo::exists(name))
            MakeSite(name, pNodes);
        it = files.emplace(pNodes, name).first;
    }
    return it->second;
}

// The site of pNodes nodes read into a document of its own (kept for the steps that start
// from an open site).
tBrelmFile &OpenSite(int pNodes)
{
    static std::map<int, std::pair<std::unique_ptr<tUndoRedo>, tKovPtr<tBrelmFile>>> sites;
    auto it = sites.find(pNodes);
    if (it == sites.end()) {
        auto undo = std::make_unique<tUndoRedo>();
        tKovPtr<tBrelmFile> site = NewBrelmFile(undo.get());
        undo->Attach(site.get());
        site->Load(SiteFile(pNodes));
        it = sites.emplace(pNodes, std::make_pair(std::move(undo), std::move(site))).first;
    }
    return *it->second.second;
}

// Every node's record sets of the site, exported once.
const QStringList &RecordLines(int pNodes)
{
    static std::map<int, QStringList> lines;
    auto it = lines.find(pNodes);
    if (it == lines.end())
        it = lines.emplace(pNodes, SiteGenerator::ExportAll(&OpenSite(pNodes))).first;
    return it->second;
}

// The read baseline: the lines, each cut into the text before and after its "=".
void ReadAndCut(const QString &pFileName, qsizetype &pLines)
{
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(file.readAll());
    std::vector<std::pair<QString, QString>> cut;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        cut.emplace_back(equals < 0 ? line : line.left(equals), equals < 0 ? QString() : line.mid(equals + 1));
    }
    pLines = qsizetype(cut.size());
}

double BareRead(const QString &pFileName, qsizetype &pLines)
{
    return ReadBaselineSeconds([&] { ReadAndCut(pFileName, pLines); });
}

// The record baseline: the lines of a record file read and each split into its fields.
double BareRecordRead(const QString &pFileName)
{
    return ReadBaselineSeconds([&] {
        QStringList lines;
        TextFile::ReadLines(pFileName, lines);
        std::vector<tInfiniteStringList> fields(size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            SplitRecordLine(lines[i], fields[size_t(i)]);
    });
}

// The write baseline: the lines written, CR LF after each.
double BareWrite(const QStringList &pLines, const QString &pFileName)
{
    return Seconds([&] {
        QFile file(pFileName);
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (const QString &line : pLines) {
            file.write(line.toLatin1());
            file.write("\r\n", 2);
        }
    });
}

QByteArray SiteFileBytes(const QString &pFileName)
{
    QFile file(pFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes baseline: the same bytes written through a temporary file that replaces the
// target, with nothing else timed (the lines encoded before), in the 64 KB pieces in which
// the program's writer hands its bytes over. The time is the median of five writes: the
// time of one write of a few megabytes swings several times over from one write to the
// next, with the state of the page cache.
double BareWriteBytes(const QByteArray &pBytes, const QString &pFileName)
{
    auto write = [&] {
        QSaveFile file(pFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        constexpr qsizetype cPiece = 64 * 1024;
        bool written = true;
        for (qsizetype at = 0; written && at < pBytes.size(); at += cPiece) {
            const qsizetype size = std::min(cPiece, pBytes.size() - at);
            written = file.write(pBytes.constData() + at, size) == size;
        }
        (void)(written && file.commit());
    };
    std::array<double, 5> times{};
    for (double &time : times)
        time = Seconds(write);
    std::nth_element(times.begin(), times.begin() + 2, times.end());
    return times[2];
}

void Sizes(benchmark::internal::Benchmark *pBench)
{
    for (int nodes : {8, 16, 32, 64})
        pBench->Arg(nodes);
    pBench->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void BM_Open(benchmark::State &state)
{
    const QString &file = SiteFile(int(state.range(0)));
    for (auto _ : state) {
        qsizetype lines = 0;
        const double bare = BareRead(file, lines);
        tUndoRedo undo;
        tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
        undo.Attach(site.get());
        bool ok = false;
        const double open = Seconds([&] { ok = site->Load(file); });
        if (!ok) {
            state.SkipWithError("the site did not open");
            break;
        }
        state.SetIterationTime(open);
        state.counters["open_x"] = open / bare;
        state.counters["bare_s"] = bare;
        state.counters["open_s"] = open;
        state.counters["lines"] = double(lines);
        state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    }
}
BENCHMARK(BM_Open)->Apply(Sizes);

// One repetition of an import step: pLines (written to pFile for the baseline) read into an
// empty site, which must then hold pNodes nodes, and with pClean have reported nothing. The
// step's time and the counters every import reports are set; false when it failed.
bool RunImport(benchmark::State &state, const QStringList &pLines, const QString &pFile, int pNodes, bool pClean)
{
    const double bare = BareRecordRead(pFile);
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    tErrorList errors;
    bool ok = false;
    const double import = Seconds([&] { ok = site->ImportRecordSets(pLines, &errors, nullptr); });
    if (!ok || site->NodeList()->NodeCount() != pNodes || (pClean && errors.Count() != 0)) {
        state.SkipWithError("the record sets did not read");
        return false;
    }
    state.SetIterationTime(import);
    state.counters["import_x"] = import / bare;
    state.counters["bare_s"] = bare;
    state.counters["import_s"] = import;
    state.counters["entries"] = double(errors.Count());
    state.counters["lines"] = double(pLines.size());
    state.counters["us_per_line"] = import * 1e6 / double(pLines.size());
    return true;
}

void BM_Import(benchmark::State &state)
{
    const int nodes = int(state.range(0));
    const QStringList &lines = RecordLines(nodes);
    const QString file = QDir(Folder().folder.path()).filePath(QStringLiteral("records%1.csv").arg(nodes));
    TextFile::WriteLines(file, lines);
    for (auto _ : state) {
        if (!RunImport(state, lines, file, nodes, false))
            break;
        // The record files grow faster than the site (a share line names every panel of
        // the object, and each node's set carries the whole tree): the time is to follow
        // the bytes read.
        state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    }
}
BENCHMARK(BM_Import)->Apply(Sizes);

// Share sets whose objects each belong to one panel (every ID repeated on every panel) read
// into an empty site: the time per line is to stay the same as the panels double.
void BM_PerPanelShares(benchmark::State &state)
{
    const int panels = int(state.range(0));
    // A list holds at most 10,000 objects (the most a document's "Max" line names), which
    // 64 panels of 255 IDs each would pass: there each panel holds fewer IDs, still every
    // ID on every panel, so that as many objects share each ID as there are panels.
    const int ids = std::min(255, 10000 / panels);
    const QStringList lines = SiteGenerator::PerPanelShares(panels, ids);
    const QString file = QDir(Folder().folder.path()).filePath(QStringLiteral("shares%1.csv").arg(panels));
    TextFile::WriteLines(file, lines);
    for (auto _ : state) {
        if (!RunImport(state, lines, file, panels, true))
            break;
        state.counters["ids"] = ids;
    }
}
BENCHMARK(BM_PerPanelShares)
    ->RangeMultiplier(2)
    ->Range(4, 64)
    ->ArgName("panels")
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State &state)
{
    const int nodes = int(state.range(0));
    tBrelmFile &site = OpenSite(nodes);
    const QString file = QDir(Folder().folder.path()).filePath(QStringLiteral("export%1.csv").arg(nodes));
    for (auto _ : state) {
        // Each step starts with nothing kept from an earlier run, as the first send after an
        // edit does.
        QStringList lines;
        site.ForgetRunEntries();
        const double exported = Seconds([&] { lines = SiteGenerator::ExportAll(&site); });
        QStringList nodeLines;
        site.ForgetRunEntries();
        const double byNode = Seconds([&] { nodeLines = SiteGenerator::ExportNodeByNode(&site); });
        if (nodeLines != lines) {
            state.SkipWithError("a node's sets on their own differ from those of the run");
            break;
        }
        const double bare = BareWrite(lines, file);
        const double bytes = BareWriteBytes(TextFile::Encode(lines), file);
        state.SetIterationTime(byNode);
        state.counters["export_x"] = exported / bare;
        state.counters["bare_s"] = bare;
        state.counters["export_s"] = exported;
        state.counters["export_nodes_x"] = byNode / bytes;
        state.counters["export_nodes_s"] = byNode;
        state.counters["bytes_s"] = bytes;
        state.counters["lines"] = double(lines.size());
    }
}
BENCHMARK(BM_Export)->Apply(Sizes);

void BM_Save(benchmark::State &state)
{
    const int nodes = int(state.range(0));
    tBrelmFile &site = OpenSite(nodes);
    const QString copy = QDir(Folder().folder.path()).filePath(QStringLiteral("copy%1.brelm").arg(nodes));
    const QString bareCopy = copy + QStringLiteral(".bare");
    QStringList lines;
    TextFile::ReadLines(SiteFile(nodes), lines);
    const QByteArray bytes = TextFile::Encode(lines);
    for (auto _ : state) {
        bool ok = false;
        const double save = Seconds([&] { ok = site.SaveAs(copy, false); });
        const double bare = BareWrite(lines, bareCopy);
        const double bareBytes = BareWriteBytes(bytes, bareCopy);
        if (!ok || SiteFileBytes(copy) != SiteFileBytes(SiteFile(nodes))) {
            state.SkipWithError("the site did not save as it was read");
            break;
        }
        state.SetIterationTime(save);
        state.counters["save_x"] = save / bare;
        state.counters["bare_s"] = bare;
        state.counters["save_bytes_x"] = save / bareBytes;
        state.counters["bytes_s"] = bareBytes;
        state.counters["save_s"] = save;
    }
}
BENCHMARK(BM_Save)->Apply(Sizes);


// The child of the memory step: the peak resident set of an open above the set before it,
// over the file size.
int RunPeakChild(const QString &pFileName)
{
    const double size = double(QFileInfo(pFileName).size());
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    malloc_trim(0);
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long before = StatusKb("VmRSS");
    const double open = Seconds([&] { site->Load(pFileName); });
    const long peak = StatusKb("VmHWM");
    std::printf("peak_x %.3f\nopen_s %.3f\n", double(peak - before) * 1024.0 / size, open);
    std::fflush(stdout);
    (void)site.release(); // the process ends without freeing
    return 0;
}

// The "<name> <value>" pairs that a run of this program as a child prints, or none when it
// failed.
std::map<QByteArray, double> RunChild(const QStringList &pArguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), pArguments);
    std::map<QByteArray, double> printed;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return printed;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
            bool number = false;
            const double value = words[i + 1].toDouble(&number);
            if (number)
                printed[words[i]] = value;
        }
    }
    return printed;
}

// Each in a fresh process, as a person starting the program with the site meets it: the
// read baseline, the model's Open (and its peak memory), and the Open in the main window.
void BM_FreshOpen(benchmark::State &state)
{
    const QString &file = SiteFile(int(state.range(0)));
    for (auto _ : state) {
        std::map<QByteArray, double> bare = RunChild({QStringLiteral("--bare"), file});
        std::map<QByteArray, double> model = RunChild({QStringLiteral("--peak"), file});
        std::map<QByteArray, double> window = RunChild({QStringLiteral("--window"), file, QStringLiteral("1")});
        if (!bare.count("bare_s") || !model.count("open_s") || !window.count("open_window_s")) {
            state.SkipWithError("a child run failed");
            break;
        }
        state.SetIterationTime(model["open_s"]);
        state.counters["peak_x"] = model["peak_x"];
        state.counters["open_x"] = model["open_s"] / bare["bare_s"];
        state.counters["open_window_x"] = window["open_window_s"] / bare["bare_s"];
        state.counters["bare_s"] = bare["bare_s"];
        state.counters["open_s"] = model["open_s"];
        state.counters["open_window_s"] = window["open_window_s"];
        state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    }
}
BENCHMARK(BM_FreshOpen)->Apply(Sizes);

// A step in the window in seconds of CPU time and of wall time. Qt paints large areas on a
// pool of threads, whose waking the process's CPU time counts on top of the work: what a
// person waits for is the wall time, on a quiet machine.
struct tStepSeconds {
    double Cpu = 0;
    double Wall = 0;
};

template <class W>
tStepSeconds StepSeconds(W &&pWork)
{
    QElapsedTimer wall;
    wall.start();
    tStepSeconds step;
    step.Cpu = Seconds(pWork);
    step.Wall = double(wall.nsecsElapsed()) * 1e-9;
    return step;
}

// The steps in the main window: the site opened, node 2 (an eight-loop panel) showing its
// device summary, undo of a rename of one of its devices, and File > New.
struct tWindowSteps {
    tStepSeconds Open;
    tStepSeconds Summary;
    tStepSeconds Undo;
    tStepSeconds Redo;
    tStepSeconds New;
    bool Undone = false;
    bool Redone = false;
};

// Under "perf record --control fifo:<ctl>,<ack> -D -1" with BRELM_PERF_CONTROL=<ctl>, the
// profiler records only the steps that switch it on: File > New (the redo with
// BRELM_PERF_STEP=redo), the rounds of "--export", the save of "--save", the import of "--import".
void ControlProfiler(const char *pCommand)
{
    const QByteArray fifo = qgetenv("BRELM_PERF_CONTROL");
    if (fifo.isEmpty())
        return;
    std::ofstream control(fifo.constData());
    control << pCommand << std::endl;
}

tWindowSteps RunWindowSteps(const QString &pFile)
{
    TFormMain &window = Window();
    tWindowSteps steps;
    steps.Open = StepSeconds([&] {
        window.KovFile()->Load(pFile);
        QCoreApplication::processEvents();
    });
    window.PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window.PageControlPanelView()->setCurrentIndex(TFormMain::npGlobalProperties);
    window.TabControlPanels()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    steps.Summary = StepSeconds([&] {
        window.PageControlPanelView()->setCurrentIndex(TFormMain::npDeviceSummary);
        QCoreApplication::processEvents();
    });
    tLoopDevice *device =
        window.KovFile()->NodeList()->GetNode(1)->LoopList()->LoopAtAddress(1)->LoopDevices()->GetLoopDevice(0);
    {
        const tUndoGroup step(window.UndoRedo());
        device->SetName(QStringLiteral("Renamed"));
    }
    QCoreApplication::processEvents();
    steps.Undo = StepSeconds([&] {
        window.ActionUndo()->trigger();
        QCoreApplication::processEvents();
    });
    // Read before File > New frees the device.
    steps.Undone = device->Name() != QStringLiteral("Renamed");
    const bool profileRedo = qgetenv("BRELM_PERF_STEP") == "redo";
    if (profileRedo)
        ControlProfiler("enable");
    steps.Redo = StepSeconds([&] {
        window.ActionRedo()->trigger();
        QCoreApplication::processEvents();
    });
    if (profileRedo)
        ControlProfiler("disable");
    steps.Redone = device->Name() == QStringLiteral("Renamed");
    if (!profileRedo)
        ControlProfiler("enable");
    steps.New = StepSeconds([&] {
        window.NewClick();
        QCoreApplication::processEvents();
    });
    if (!profileRedo)
        ControlProfiler("disable");
    return steps;
}

void BM_Window(benchmark::State &state)
{
    const QString &file = SiteFile(int(state.range(0)));
    for (auto _ : state) {
        const tWindowSteps steps = RunWindowSteps(file);
        state.SetIterationTime(steps.Open.Cpu);
        state.counters["open_window_s"] = steps.Open.Cpu;
        state.counters["summary_s"] = steps.Summary.Cpu;
        state.counters["undo_s"] = steps.Undo.Cpu;
        state.counters["redo_s"] = steps.Redo.Cpu;
        state.counters["new_s"] = steps.New.Cpu;
        state.counters["open_window_wall_s"] = steps.Open.Wall;
        state.counters["summary_wall_s"] = steps.Summary.Wall;
        state.counters["undo_wall_s"] = steps.Undo.Wall;
        state.counters["redo_wall_s"] = steps.Redo.Wall;
        state.counters["new_wall_s"] = steps.New.Wall;
        state.counters["undone"] = steps.Undone;
        state.counters["redone"] = steps.Redone;
    }
}
BENCHMARK(BM_Window)->Apply(Sizes);

// "--export <site> <records> [<rounds>]": every node's record sets of a site written to a
// file, to compare what a change to the export writes. With rounds the sets are written node
// by node that many times, each round from nothing kept (under the profiler control of the
// window steps, for a profile of the export alone), and the last round is written.
bool ExportSite(const QString &pSiteFile, const QString &pRecordFile, int pRounds)
{
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    if (!site->Load(pSiteFile))
        return false;
    if (pRounds <= 0)
        return TextFile::WriteLines(pRecordFile, SiteGenerator::ExportAll(site.get()));
    QStringList lines;
    ControlProfiler("enable");
    for (int round = 0; round < pRounds; ++round) {
        site->ForgetRunEntries();
        lines = SiteGenerator::ExportNodeByNode(site.get());
    }
    ControlProfiler("disable");
    return TextFile::WriteLines(pRecordFile, lines);
}

// "--import <records> <site>": record sets read into an empty site that is then saved, to
// compare what a change to the import makes.
bool ImportRecords(const QString &pRecordFile, const QString &pSiteFile)
{
    QStringList lines;
    if (!TextFile::ReadLines(pRecordFile, lines))
        return false;
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    tErrorList errors;
    ControlProfiler("enable");
    const bool read = site->ImportRecordSets(lines, &errors, nullptr);
    ControlProfiler("disable");
    for (int i = 0; i < errors.Count(); ++i)
        std::fprintf(stderr, "%s\n", qPrintable(errors.GetError(i)->DetailedErrorText()));
    return read && site->SaveAs(pSiteFile, false);
}

// "--save <site> <copy>": a site opened and saved again, to compare what a change to the
// save writes.
bool ResaveSite(const QString &pSiteFile, const QString &pCopy)
{
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    if (!site->Load(pSiteFile))
        return false;
    ControlProfiler("enable");
    const bool saved = site->SaveAs(pCopy, false);
    ControlProfiler("disable");
    return saved;
}

// "--summaries <site> <file>": every node's device and zonal summaries as the window shows
// them (visibility, row heights and column widths, each cell's text and its row's device),
// to compare what a change to the summaries shows.
bool WriteSummaries(const QString &pSiteFile, const QString &pOutFile)
{
    TFormMain &window = Window();
    if (!window.KovFile()->Load(pSiteFile))
        return false;
    QCoreApplication::processEvents();
    window.PageControlMain()->setCurrentIndex(TFormMain::mpNodeView);
    window.PageControlPanelView()->setCurrentIndex(TFormMain::npDeviceSummary);
    QStringList lines;
    const auto place = [](const TObject *pObject) {
        const auto *device = dynamic_cast<const tLoopDevice *>(pObject);
        if (!device)
            return pObject ? QStringLiteral("?") : QStringLiteral("-");
        const tLoop *loop = device->Loop();
        return QStringLiteral("%1.%2").arg(loop ? loop->LoopAddress() : -1).arg(device->LoopAddress());
    };
    for (int n = 0; n < window.KovFile()->NodeList()->NodeCount(); ++n) {
        window.TabControlPanels()->setCurrentIndex(n);
        QCoreApplication::processEvents();
        TFrameGlobalDevices *frame = window.FrameGlobalDevices();
        // The grid a user sees: the one on top in the middle of the summaries' pages.
        QWidget *pages = frame->DeviceSummary()->parentWidget();
        const QWidget *top = pages->childAt(pages->rect().center());
        while (top && top->parentWidget() != pages)
            top = top->parentWidget();
        lines.append(QStringLiteral("node %1 seen=%2").arg(n).arg(top ? top->objectName() : QStringLiteral("-")));
        // The zonal summary's tab chosen and left again.
        frame->PageControl()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        lines.append(QStringLiteral("node %1 zonal tab: device hidden=%2 visible=%3, zonal hidden=%4 visible=%5")
                         .arg(n)
                         .arg(frame->DeviceSummary()->isHidden())
                         .arg(frame->DeviceSummary()->isVisible())
                         .arg(frame->ZonalSummary()->isHidden())
                         .arg(frame->ZonalSummary()->isVisible()));
        frame->PageControl()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        for (TKovGeneralGrid *grid : {frame->DeviceSummary(), frame->ZonalSummary()}) {
            QStringList sizes;
            for (int c = 0; c < grid->ColCount(); ++c)
                sizes.append(QString::number(grid->ColWidths(c)));
            for (int r = 0; r < grid->RowCount(); ++r)
                sizes.append(QString::number(grid->RowHeights(r)));
            lines.append(QStringLiteral("node %1 %2 hidden=%3 visible=%8 rows=%4 fixed=%5,%6 sizes=%7")
                             .arg(n)
                             .arg(grid->objectName())
                             .arg(grid->isHidden())
                             .arg(grid->RowCount())
                             .arg(grid->FixedCols())
                             .arg(grid->FixedRows())
                             .arg(sizes.join(QLatin1Char(',')))
                             .arg(grid->isVisible()));
            for (int r = 0; r < grid->RowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->ColCount(); ++c)
                    cells.append(grid->Cell(c, r) + QLatin1Char('|') + place(grid->CellObject(c, r)));
                lines.append(cells.join(QLatin1Char('\t')));
            }
        }
    }
    // The nodes again with the zonal summary's tab chosen.
    TFrameGlobalDevices *frame = window.FrameGlobalDevices();
    frame->PageControl()->setCurrentIndex(1);
    for (int n = 0; n < window.KovFile()->NodeList()->NodeCount(); ++n) {
        window.TabControlPanels()->setCurrentIndex(n);
        QCoreApplication::processEvents();
        lines.append(QStringLiteral("node %1 on the zonal tab: device hidden=%2 visible=%3 rows=%4, zonal hidden=%5 "
                                    "visible=%6 rows=%7")
                         .arg(n)
                         .arg(frame->DeviceSummary()->isHidden())
                         .arg(frame->DeviceSummary()->isVisible())
                         .arg(frame->DeviceSummary()->RowCount())
                         .arg(frame->ZonalSummary()->isHidden())
                         .arg(frame->ZonalSummary()->isVisible())
                         .arg(frame->ZonalSummary()->RowCount()));
    }
    frame->PageControl()->setCurrentIndex(0);
    return TextFile::WriteLines(pOutFile, lines);
}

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
    Window(); // the definitions of the run
    if (argc >= 3 && QByteArray(argv[1]) == "--bare") {
        qsizetype lines = 0;
        std::printf("bare_s %.3f\n", Seconds([&] { ReadAndCut(QString::fromLocal8Bit(argv[2]), lines); }));
        return 0;
    }
    if (argc >= 3 && QByteArray(argv[1]) == "--peak")
        return RunPeakChild(QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && QByteArray(argv[1]) == "--make") {
        MakeSite(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--export")
        return ExportSite(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          argc >= 5 ? QByteArray(argv[4]).toInt() : 0)
                   ? 0
                   : 1;
    if (argc >= 4 && QByteArray(argv[1]) == "--save")
        return ResaveSite(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc >= 4 && QByteArray(argv[1]) == "--import")
        return ImportRecords(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc >= 4 && QByteArray(argv[1]) == "--window") {
        for (int round = QByteArray(argv[3]).toInt(); round > 0; --round) {
            const tWindowSteps steps = RunWindowSteps(QString::fromLocal8Bit(argv[2]));
            std::printf("open_window_s %.3f summary_s %.3f undo_s %.3f redo_s %.3f new_s %.3f undone %d redone %d"
                        " (wall %.3f %.3f %.3f %.3f %.3f)\n",
                        steps.Open.Cpu, steps.Summary.Cpu, steps.Undo.Cpu, steps.Redo.Cpu, steps.New.Cpu,
                        int(steps.Undone), int(steps.Redone), steps.Open.Wall, steps.Summary.Wall, steps.Undo.Wall,
                        steps.Redo.Wall, steps.New.Wall);
            std::fflush(stdout);
        }
        return 0;
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--summaries")
        return WriteSummaries(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
