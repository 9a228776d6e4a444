// Records per second of a whole node carried over a connection paced like a line, where the
// panel's answer is read at the next 5 ms poll: a poll-limited transfer moves at most one
// record per poll, 200 records a second. Each figure is also given as a share of that
// ceiling ("of_ceiling"). The send runs through the transfer engine; the retrieve is the
// engine's retrieve loop at transport level (a request, then each line acknowledged in the
// poll that reads it). The memory the transport's send and receive histories hold after a
// whole-node send is given as "history_bytes" (heap in use before and after emptying them).
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_BENCH=ON -DBRELM_TESTS=OFF
//   cmake --build build-bench --target TransferBench && build-bench/bench/TransferBench
#include "Comms/SimulatedConnection.h"
#include "Comms/SimulatedPanel.h"
#include "Transfer/FormASCIITransfer.h"
#include "Transfer/FormLogIn.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ModalExec.h"
#include "Site/BrelmNode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr double cCeiling = 1000.0 / TFormASCIITransfer::cPollInterval;

struct tBenchSite {
    tBenchSite()
    {
        cfg = NewRoot<tSkelt4PgmCfg>();
        cfg->Load(QStringLiteral(BRELM_DEFINITION_DOCUMENT));
        const QString copy = folder.filePath(QStringLiteral("FixtureSite.brelm"));
        QFile::copy(QStringLiteral(BRELM_TEST_FIXTURES "/FixtureSite.brelm"), copy);
        site = NewBrelmFile(&undo);
        site->Load(copy);
    }
    // The node of address 3, with pLines more lines of site notes for a larger node.
    tBrelmNode *Node(int pLines)
    {
        QStringList notes;
        for (int i = 0; i < pLines; ++i)
            notes.append(QStringLiteral("Note %1: sounders of the east wing stair %1 tested and logged").arg(i));
        site->SiteNotes()->AssignFrom(notes);
        return site->NodeList()->NodeWithID(3);
    }

    tKovPtr<tSkelt4PgmCfg> cfg;
    QTemporaryDir folder;
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site;
};

tBenchSite &Site()
{
    static tBenchSite site;
    return site;
}

// Records per second over the time they took, and that as a share of the ceiling.
void SetRates(benchmark::State &state, qint64 pRecords, qint64 pNanoseconds)
{
    const double perSecond = pNanoseconds > 0 ? double(pRecords) * 1e9 / double(pNanoseconds) : 0.0;
    state.counters["records_per_s"] = benchmark::Counter(perSecond);
    state.counters["of_ceiling"] = benchmark::Counter(perSecond / cCeiling);
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Runs the transfer window until it closes; the log-in keypad gets the panel's code.
int Answer(TFormASCIITransfer &pForm, QDialog *pDialog)
{
    if (auto *login = qobject_cast<TFormLogIn *>(pDialog)) {
        for (int digit : {1, 2, 3, 4})
            login->AddDigit(digit);
        return QDialog::Accepted;
    }
    if (pDialog != &pForm)
        return QDialog::Rejected;
    QEventLoop loop;
    QObject::connect(&pForm, &QDialog::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    pForm.show();
    loop.exec();
    return pForm.result();
}

void BM_SendWholeNode(benchmark::State &state)
{
    tBrelmNode *node = Site().Node(int(state.range(0)));
    TFormASCIITransfer form;
    tSimulatedPanel panel;
    panel.SetAccessCode(QStringLiteral("1234"));
    panel.SetIdentity(3, QStringLiteral("9A28"), QString());
    tSimulatedConnection connection(&panel);
    connection.fPaced = true;
    form.ASCIIExtraInfo().AttachConnection(&connection);
    ModalExec::TScopedHook hook([&form](QDialog *pDialog) { return Answer(form, pDialog); });

    tErrorList errors;
    qint64 records = 0;
    qint64 nanoseconds = 0;
    size_t historyBytes = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        form.SendAllData(node, &errors);
        nanoseconds += clock.nsecsElapsed();
        if (form.ModalResult() != QDialog::Accepted) {
            state.SkipWithError("the send did not complete");
            break;
        }
        records += form.ASCIIExtraInfo().SendHistory().Count();
        state.PauseTiming();
        const size_t withHistories = HeapInUse();
        form.ASCIIExtraInfo().Clear();
        historyBytes = withHistories - HeapInUse();
        state.ResumeTiming();
    }
    state.counters["records"] = benchmark::Counter(double(records) / double(state.iterations()));
    SetRates(state, records, nanoseconds);
    state.counters["history_bytes"] = benchmark::Counter(double(historyBytes));
}
BENCHMARK(BM_SendWholeNode)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The node's sets, stored in the panel, fetched one request at a time: each line is
// acknowledged in the poll that reads it, the next request follows the set's END.
void BM_RetrieveWholeNode(benchmark::State &state)
{
    tBrelmNode *node = Site().Node(int(state.range(0)));
    tSimulatedPanel panel;
    QList<int> requests;
    QStringList lines;
    tErrorList errors;
    for (const tSendSet &set : TFormASCIITransfer::NodeSendSets()) {
        if (set.Kind == ssk_TextFile && set.TextFile != stf_SiteNotes)
            continue; // one record number, one stored set
        if (!TFormASCIITransfer::ExportSendSet(set, node, lines, &errors) || lines.isEmpty())
            continue;
        panel.StoreRecordSet(set.Record, lines);
        requests.append(set.Record);
    }
    tSimulatedConnection connection(&panel);
    connection.fPaced = true;
    tASCIIExtraInfo transport;
    transport.UseConnection(&connection);

    qint64 records = 0;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        int next = 0;
        QEventLoop loop;
        transport.SetOnRcvRec([&](const QString &pRec, tASCIIXIRxObject *) {
            ++records;
            if (pRec.section(u',', 1, 1) != QLatin1String("END")) {
                transport.SendNotification(QStringLiteral("ACK"));
                transport.CurrentSendStatus()->SetRetryCount(0);
            } else if (next < requests.size()) {
                transport.SendString(QStringLiteral("%1,REQUEST,3").arg(requests[next++]));
            } else {
                loop.quit();
            }
        });
        QTimer poll;
        poll.setInterval(TFormASCIITransfer::cPollInterval);
        QObject::connect(&poll, &QTimer::timeout, [&transport] { transport.Execute(); });
        transport.Start();
        transport.Clear();
        transport.SendString(QStringLiteral("%1,REQUEST,3").arg(requests[next++]));
        poll.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        transport.Stop();
        nanoseconds += clock.nsecsElapsed();
    }
    state.counters["records"] = benchmark::Counter(double(records) / double(state.iterations()));
    SetRates(state, records, nanoseconds);
}
BENCHMARK(BM_RetrieveWholeNode)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
