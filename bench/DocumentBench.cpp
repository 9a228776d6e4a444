// Speed of the indented text format on a large document: writing the tree and reading
// it back into a fresh one. Reading must stay proportional to the number of lines, and
// growing, shrinking, undoing and redoing an array proportional to its items.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_BENCH=ON -DBRELM_TESTS=OFF
//   cmake --build build-bench --target BrelmBench && build-bench/bench/BrelmBench
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/UndoRedo.h"
#include "bench/SiteDocumentBench.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

class tBenchDevice : public tKovCompoundProperty {
public:
    tBenchDevice(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        for (int i = 0; i < 8; ++i)
            NewChild<tKovSimpleProperty>(QStringLiteral("Field %1").arg(i), this);
    }
};

class tBenchLoop : public tKovCompoundProperty {
public:
    tBenchLoop(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
        Devices = NewChild<tKovObjectArray>(QStringLiteral("Devices"), this, &KovClassOf<tBenchDevice>());
    }
    tKovObjectArray *Devices;
};

class tBenchDocument : public tKovFileProperty {
public:
    tBenchDocument() : tKovFileProperty(QStringLiteral("Bench"))
    {
        Loops = NewChild<tKovObjectArray>(QStringLiteral("Loops"), this, &KovClassOf<tBenchLoop>());
    }
    tKovObjectArray *Loops;
};

QStringList MakeDocumentText(int pLoops, int pDevicesPerLoop)
{
    auto doc = NewRoot<tBenchDocument>();
    doc->Loops->SetMax(pLoops - 1);
    for (int l = 0; l < pLoops; ++l) {
        auto *loop = static_cast<tBenchLoop *>(doc->Loops->GetItem(l));
        loop->Devices->SetMax(pDevicesPerLoop - 1);
        for (int d = 0; d < pDevicesPerLoop; ++d)
            loop->Devices->GetItem(d)->SetValue(QStringLiteral("Device %1").arg(d));
    }
    return doc->WriteToLines();
}

void BM_ReadDocument(benchmark::State &state)
{
    const QStringList lines = MakeDocumentText(8, int(state.range(0)));
    for (auto _ : state) {
        auto doc = NewRoot<tBenchDocument>();
        benchmark::DoNotOptimize(doc->ReadLines(lines));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_ReadDocument)->Arg(32)->Arg(128)->Arg(250)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State &state)
{
    auto doc = NewRoot<tBenchDocument>();
    doc->ReadLines(MakeDocumentText(8, int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->WriteToLines());
}
BENCHMARK(BM_WriteDocument)->Arg(250)->Unit(benchmark::kMillisecond);

// A document that sets a large Max and then a small one, state.range(0) times over.
void BM_ReadLargeMaxThenSmall(benchmark::State &state)
{
    QStringList lines{QStringLiteral("File Bench"), QStringLiteral("  ObjectArray Loops")};
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("    Max = 10000") << QStringLiteral("    Max = -1");
    lines << QStringLiteral("  End ObjectArray") << QStringLiteral("End File");
    for (auto _ : state) {
        auto doc = NewRoot<tBenchDocument>();
        benchmark::DoNotOptimize(doc->ReadLines(lines));
    }
}
BENCHMARK(BM_ReadLargeMaxThenSmall)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Undoing and redoing the paste of an array of state.range(0) items.
void BM_UndoRedoPaste(benchmark::State &state)
{
    auto doc = NewRoot<tBenchDocument>();
    tUndoRedo undo;
    undo.Attach(doc.get());
    const QStringList clip{QStringLiteral("ObjectArray Loops"), QStringLiteral("  Max = %1").arg(state.range(0) - 1),
                           QStringLiteral("End ObjectArray")};
    {
        tUndoGroup group(&undo);
        int line = 1;
        doc->Loops->PasteFromClipboard(clip, line, nullptr);
    }
    for (auto _ : state) {
        undo.Undo();
        undo.Redo();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UndoRedoPaste)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--peak") == 0)
        return RunPeakChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
