// Speed and memory of a document of the size of a large site (nested compounds and arrays
// of typed values, about 210,000 and 1,000,000 lines), against a bare baseline that does
// the least any reader or writer of the file must do:
//   read baseline:  read the file, split it into lines and cut each line at "=" (two texts);
//   write baseline: write the lines that the read baseline kept, CR LF after each.
// Counters (medians of the repetitions):
//   read_x, write_x  CPU time of Open (tKovFileProperty::Load) and Save As over the baselines;
//   free_x           time of freeing the read tree over the read baseline;
//   B_per_line       heap that the read tree keeps, per line of the file;
//   peak_read_x      peak memory of a read (resident set above that before it) over the
//                    file size, measured in a fresh process (this program re-run with
//                    --peak); peak_write_x the same for Save As of the read document.
#include "bench/SiteDocumentBench.h"
#include "bench/BenchSupport.h"

#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/TypedProperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <climits>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

namespace {

// A device: eight typed fields and a two-item array (15 lines).
class tSiteDevice : public tKovCompoundProperty {
public:
    tSiteDevice(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        Type = NewChild<tKovTextProperty>(QStringLiteral("Type"), this);
        Address = NewChild<tKovIntegerProperty>(QStringLiteral("Address"), this);
        Zone = NewChild<tKovIntegerProperty>(QStringLiteral("Zone"), this);
        Text = NewChild<tKovTextProperty>(QStringLiteral("Location Text"), this);
        Disabled = NewChild<tKovBooleanProperty>(QStringLiteral("Disabled"), this);
        Sensitivity = NewChild<tKovIntegerProperty>(QStringLiteral("Sensitivity"), this);
        NewChild<tKovSimpleProperty>(QStringLiteral("Mode"), this);
        NewChild<tKovSimpleProperty>(QStringLiteral("Notes"), this);
        Levels = NewChild<tKovArrayProperty>(QStringLiteral("Levels"), this);
    }
    tKovTextProperty *Type, *Text;
    tKovIntegerProperty *Address, *Zone, *Sensitivity;
    tKovBooleanProperty *Disabled;
    tKovArrayProperty *Levels;
};

class tSiteLoop : public tKovCompoundProperty {
public:
    tSiteLoop(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        Name = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
        Devices = NewChild<tKovObjectArray>(QStringLiteral("Devices"), this, &KovClassOf<tSiteDevice>());
    }
    tKovTextProperty *Name;
    tKovObjectArray *Devices;
};

class tSitePanelOptions : public tKovCompoundProperty {
public:
    tSitePanelOptions(const QString &pName, tKovCompoundProperty *pOwner) : tKovCompoundProperty(pName, pOwner)
    {
        for (const char *name : {"Day Mode", "Night Mode", "Delay", "Language"})
            NewChild<tKovTextProperty>(QString::fromLatin1(name), this);
    }
};

class tSitePanel : public tKovCompoundProperty {
public:
    tSitePanel(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        Name = NewChild<tKovTextProperty>(QStringLiteral("Name"), this);
        NewChild<tKovIntegerProperty>(QStringLiteral("Node"), this);
        NewChild<tKovBooleanProperty>(QStringLiteral("Repeater"), this);
        NewChild<tSitePanelOptions>(QStringLiteral("Options"), this);
        Loops = NewChild<tKovObjectArray>(QStringLiteral("Loops"), this, &KovClassOf<tSiteLoop>());
    }
    tKovTextProperty *Name;
    tKovObjectArray *Loops;
};

class tSiteDocument : public tKovFileProperty {
public:
    tSiteDocument() : tKovFileProperty(QStringLiteral("Site"))
    {
        NewChild<tKovTextProperty>(QStringLiteral("Site Name"), this);
        Panels = NewChild<tKovObjectArray>(QStringLiteral("Panels"), this, &KovClassOf<tSitePanel>());
    }
    tKovObjectArray *Panels;
};

constexpr int cLoopsPerPanel = 8;
constexpr int cDevicesPerLoop = 200;
constexpr int cLinesPerDevice = 15;
constexpr int cLargestSite = 1000000; // lines

// The site with enough panels for about pLines lines, written to pFileName.
void WriteSite(int pLines, const QString &pFileName)
{
    constexpr int linesPerPanel = cLoopsPerPanel * cDevicesPerLoop * cLinesPerDevice;
    const int panels = std::max(1, (pLines + linesPerPanel / 2) / linesPerPanel);
    auto doc = NewRoot<tSiteDocument>();
    doc->Panels->SetMax(panels - 1);
    int serial = 0;
    for (int p = 0; p < panels; ++p) {
        auto *panel = static_cast<tSitePanel *>(doc->Panels->GetItem(p));
        panel->Name->SetValue(QStringLiteral("Panel %1").arg(p + 1));
        panel->Loops->SetMax(cLoopsPerPanel - 1);
        for (int l = 0; l < cLoopsPerPanel; ++l) {
            auto *loop = static_cast<tSiteLoop *>(panel->Loops->GetItem(l));
            loop->Name->SetValue(QStringLiteral("Loop %1").arg(l + 1));
            loop->Devices->SetMax(cDevicesPerLoop - 1);
            for (int d = 0; d < cDevicesPerLoop; ++d) {
                auto *device = static_cast<tSiteDevice *>(loop->Devices->GetItem(d));
                device->Type->SetValue(d % 3 ? QStringLiteral("Optical Smoke") : QStringLiteral("Call Point"));
                device->Address->SetValueAsInt(d + 1);
                device->Zone->SetValueAsInt(d / 20 + 1);
                device->Text->SetValue(QStringLiteral("Floor %1 Room %2").arg(l).arg(++serial));
                device->Disabled->SetValueAsBool(d % 17 == 0);
                device->Sensitivity->SetValueAsInt(d % 4);
                device->Levels->SetMax(1);
                device->Levels->GetEntry(0)->SetValue(QString::number(d % 7));
                device->Levels->GetEntry(1)->SetValue(QString::number(d % 5));
            }
        }
    }
    doc->SaveAs(pFileName, false);
}

// CPU time of the work (the machine may be shared, which stretches wall time). The heap
// is left as the work before left it, as in a program that opens and saves in turn.
template <class W>
double Seconds(W &&pWork)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    pWork();
    return now() - start;
}

// The read baseline: the lines, each cut into the text before and after its "=".
struct tBareLine {
    QString Name;
    QString Value;
};

std::vector<tBareLine> BareRead(const QString &pFileName)
{
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    std::vector<tBareLine> lines;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            lines.push_back({line, QString()});
        else
            lines.push_back({line.left(equals), line.mid(equals + 1)});
    }
    return lines;
}

// The write baseline: the kept lines written back, CR LF after each.
void BareWrite(const std::vector<tBareLine> &pLines, const QString &pFileName)
{
    QFile file(pFileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const tBareLine &line : pLines) {
        file.write(line.Name.toLatin1());
        if (!line.Value.isNull()) {
            file.write("=", 1);
            file.write(line.Value.toLatin1());
        }
        file.write("\r\n", 2);
    }
}

bool SameBytes(const QString &pFirst, const QString &pSecond)
{
    QFile first(pFirst), second(pSecond);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

// The documents written so far, one for each size, in a folder removed at exit.
struct tSiteFiles {
    QTemporaryDir Folder;
    std::map<int, QString> Files;

    const QString &FileFor(int pLines)
    {
        auto it = Files.find(pLines);
        if (it == Files.end()) {
            const QString name = Folder.filePath(QStringLiteral("site%1.txt").arg(pLines));
            WriteSite(pLines, name);
            it = Files.emplace(pLines, name).first;
        }
        return it->second;
    }
};

tSiteFiles &SiteFiles()
{
    static tSiteFiles files;
    return files;
}

// The memory figures of a document, taken once per size in a fresh process.
struct tMemoryFigures {
    double BytesPerLine = 0;
    double PeakRead = 0;
    double PeakWrite = 0;
};

double ChildFigure(const QString &pMode, const QString &pFileName, const char *pKey)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), pMode, pFileName});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(pKey))
            return line.mid(qsizetype(std::strlen(pKey)) + 1).toDouble();
    return -1;
}

const tMemoryFigures &MemoryFigures(int pLines, const QString &pFileName)
{
    static std::map<int, tMemoryFigures> figures;
    auto it = figures.find(pLines);
    if (it == figures.end()) {
        tMemoryFigures f;
        f.BytesPerLine = ChildFigure(QStringLiteral("read"), pFileName, "bytes_per_line");
        f.PeakRead = ChildFigure(QStringLiteral("read"), pFileName, "peak_x");
        f.PeakWrite = ChildFigure(QStringLiteral("write"), pFileName, "peak_x");
        it = figures.emplace(pLines, f).first;
    }
    return it->second;
}


// Lowers the peak resident set to the current one (Linux 4.0 on).
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Every timed step runs on a warm heap: memory freed stays with the process, and the
// largest document is read and freed once before anything is timed. Otherwise a step that
// follows a larger one (the baseline after the tree of the last repetition) would find its
// memory ready while the other pays the system for fresh pages, and the ratios would tell
// more about the order of the steps than about the steps.
void WarmHeap(const QString &pFileName)
{
    static bool warm = false;
    if (warm)
        return;
    warm = true;
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    (void)BareRead(pFileName);
    auto doc = NewRoot<tSiteDocument>();
    doc->Load(pFileName);
}

void BM_SiteDocument(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const QString &fileName = SiteFiles().FileFor(lines);
    const QString copyName = fileName + QStringLiteral(".copy");
    const QString bareName = fileName + QStringLiteral(".bare");
    const double fileSize = double(QFileInfo(fileName).size());
    WarmHeap(SiteFiles().FileFor(cLargestSite));
    for (auto _ : state) {
        std::vector<tBareLine> bare;
        const double bareRead = Seconds([&] { bare = BareRead(fileName); });
        const double bareWrite = Seconds([&] { BareWrite(bare, bareName); });
        state.counters["lines"] = double(bare.size());
        bare = {};
        auto doc = NewRoot<tSiteDocument>();
        bool readOk = false, written = false;
        const double read = Seconds([&] { readOk = doc->Load(fileName); });
        const double write = Seconds([&] { written = doc->SaveAs(copyName, false); });
        if (!readOk || doc->ErrorList()->Count() != 0 || !written || !SameBytes(fileName, copyName)) {
            state.SkipWithError("the document did not read back as it was written");
            break;
        }
        const double free = Seconds([&] { doc.reset(); });
        state.SetIterationTime(read);
        state.counters["read_x"] = read / bareRead;
        state.counters["write_x"] = write / bareWrite;
        state.counters["free_x"] = free / bareRead;
        state.counters["free_of_read"] = free / read;
        state.counters["bare_read_ms"] = bareRead * 1e3;
        state.counters["bare_write_ms"] = bareWrite * 1e3;
        state.counters["read_ms"] = read * 1e3;
        state.counters["write_ms"] = write * 1e3;
        state.counters["free_ms"] = free * 1e3;
    }
    const tMemoryFigures &memory = MemoryFigures(lines, fileName);
    state.counters["B_per_line"] = memory.BytesPerLine;
    state.counters["peak_read_x"] = memory.PeakRead;
    state.counters["peak_write_x"] = memory.PeakWrite;
    state.counters["MB"] = fileSize / 1e6;
}
BENCHMARK(BM_SiteDocument)
    ->Arg(210000)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteDocument)
    ->Arg(cLargestSite)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int RunPeakChild(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString fileName = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("make") && argc > 4) { // a document to profile with
        WriteSite(QByteArray(argv[4]).toInt(), fileName);
        return 0;
    }
    if (mode == QLatin1String("bare")) { // the baselines alone, to profile with
        BareWrite(BareRead(fileName), fileName + QStringLiteral(".bare"));
        return 0;
    }
    double fileSize = 0, lines = 0;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = file.readAll();
        fileSize = double(bytes.size());
        lines = double(bytes.count('\n'));
    }
    malloc_trim(0);
    auto doc = NewRoot<tSiteDocument>();
    if (mode == QLatin1String("write")) {
        doc->Load(fileName);
        malloc_trim(0);
    }
    if (!ResetPeak())
        return 3;
    const long before = StatusKb("VmRSS");
    const size_t heapBefore = HeapInUse();
    if (mode == QLatin1String("write"))
        doc->SaveAs(fileName + QStringLiteral(".peak"), false);
    else
        doc->Load(fileName);
    const long peak = StatusKb("VmHWM");
    const size_t heapAfter = HeapInUse();
    std::printf("peak_x %.3f\n", double(peak - before) * 1024.0 / fileSize);
    if (mode == QLatin1String("read"))
        std::printf("bytes_per_line %.1f\n", (double(heapAfter) - double(heapBefore)) / lines);
    std::fflush(stdout);
    // Freeing is timed by the benchmark itself; the process ends without it.
    (void)doc.release();
    return 0;
}
