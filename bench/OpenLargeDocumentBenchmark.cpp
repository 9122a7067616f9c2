// Opening large documents as the viewer opens them: read on a thread of its
// own while the main thread goes on (TQWorkWithProgress), from a file.
//
// - BM_OpenWhileTheWindowRuns: a generated crystal of 10^6 atoms; reported
//   are the seconds to open it, the longest the main thread's 10 ms timer
//   waited between two ticks meanwhile (what a user would feel as a frozen
//   window), and the peak resident memory of the open.
// - BM_OpenTenMillionAtomsWithin: a crystal of 216^3 (10,077,696) atoms,
//   about 1.4 GB on disc, opened with the process's address space limited to
//   8 and to 4 GiB, as on machines short of memory. The import either opens
//   it or gives up for want of memory; the process goes on either way, and a
//   second open with the limit lifted shows it can. Reported: opened (1 or
//   0), whether it gave up for memory, its seconds and peak resident memory.
//
// The documents are written once to $TQ_BENCH_DOCUMENTS (default /tmp) and
// reused while their size is right:
//
//   build/bench/tq_bench_OpenLargeDocument --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQGridCrystalDocument.h"
#include "document/TQFileImporter.h"
#include "platform/TQReadOnlyFile.h"
#include "structure/TQStructure.h"
#include "view/TQWorkWithProgress.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <malloc.h>

namespace {

QString openLargeDocumentPath(int edge)
{
    const QString folder = qEnvironmentVariable("TQ_BENCH_DOCUMENTS", QStringLiteral("/tmp"));
    const QString path = QDir(folder).filePath(QStringLiteral("tq-bench-grid-%1.tqdx").arg(edge));
    QFile file(path);
    const QString sizePath = path + QStringLiteral(".size");
    QFile size(sizePath);
    if (file.exists() && size.open(QIODevice::ReadOnly) && size.readAll().toLongLong() == file.size())
        return path;
    qint64 written = 0;
    {
        const QByteArray document = TQGridCrystalDocument::document(TQGridCrystalOptions{edge, 1, true, kPolyhedralModel});
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document) != document.size())
            return QString();
        written = document.size();
    }
    file.close();
    malloc_trim(0);
    QFile record(sizePath);
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(QByteArray::number(written));
    return path;
}

// The peak resident memory from here on.
void openLargeDocumentResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct OpenedDocument {
    bool opened = false;
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
    std::size_t atoms = 0;
};

// Opens the file the way the viewer does and lets it go again.
OpenedDocument openLargeDocument(const QString &path)
{
    OpenedDocument result;
    TQWorkWithProgress::runWork_label_parent(
        [&] {
            const std::shared_ptr<TQFileImporter> importer =
                TQFileImporter::importerForURL_readFailure(QUrl::fromLocalFile(path), &result.failure);
            if (!importer)
                return;
            importer->setHideErrors(true);
            result.opened = importer->importData() && !importer->structures().empty();
            result.failure = importer->readFailure();
            if (result.opened) {
                const TQAtomArrayRef atoms = importer->structures().front()->atoms();
                result.atoms = atoms ? atoms->size() : 0;
            }
        },
        QStringLiteral("Opening"), nullptr);
    return result;
}

void BM_OpenWhileTheWindowRuns(benchmark::State &state)
{
    TQBenchApplication::startWidgets("tq_bench_OpenLargeDocument");
    const QString path = openLargeDocumentPath(100);
    if (path.isEmpty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    double longestStall = 0.0;
    double peak = 0.0;
    OpenedDocument opened;
    for (auto _ : state) {
        openLargeDocumentResetPeak();
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(sinceTick.restart()));
        });
        ticker.start();
        opened = openLargeDocument(path);
        ticker.stop();
        peak = std::max(peak, double(TQBenchApplication::peakResidentBytes()));
        // Freed pages handed back, so the next run's growth is its own.
        malloc_trim(0);
    }
    if (!opened.opened)
        state.SkipWithError("the document did not open");
    state.counters["atoms"] = double(opened.atoms);
    state.counters["longest stall ms"] = longestStall;
    state.counters["peak MB"] = peak / 1e6;
}

void BM_OpenTenMillionAtomsWithin(benchmark::State &state)
{
    TQBenchApplication::startWidgets("tq_bench_OpenLargeDocument");
    const QString path = openLargeDocumentPath(216);
    if (path.isEmpty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    OpenedDocument limited;
    OpenedDocument unlimited;
    double peak = 0.0;
    for (auto _ : state) {
        openLargeDocumentResetPeak();
        rlimit before{};
        getrlimit(RLIMIT_AS, &before);
        rlimit limit = before;
        limit.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(state.range(0)) << 30);
        setrlimit(RLIMIT_AS, &limit);
        limited = openLargeDocument(path);
        setrlimit(RLIMIT_AS, &before);
        malloc_trim(0);
        peak = double(TQBenchApplication::peakResidentBytes());
        state.PauseTiming();
        unlimited = openLargeDocument(path);
        state.ResumeTiming();
    }
    state.counters["atoms"] = double(limited.atoms);
    state.counters["opened"] = limited.opened ? 1.0 : 0.0;
    state.counters["gave up for memory"] = limited.failure == TQReadOnlyFile::Failure::NoMemory ? 1.0 : 0.0;
    state.counters["peak MB"] = peak / 1e6;
    state.counters["then opened"] = unlimited.opened ? 1.0 : 0.0;
}

BENCHMARK(BM_OpenWhileTheWindowRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The address space in GiB.
BENCHMARK(BM_OpenTenMillionAtomsWithin)->ArgName("GiB")->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
