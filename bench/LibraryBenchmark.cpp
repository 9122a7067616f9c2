// The structure library at scale: a generated library of 10^4 documents in
// 100 folders (written by the test writer into a temporary folder), each a
// small crystal with a formula, a space group and two keywords. Reported: the
// time until the tree stands (the controller's construction), the time until
// "LibraryFinishedLoading" arrives on the main thread with the metadata of
// every document read, and the metadata step alone, each on one thread and on
// all cores, and searches over
// the loaded library by title, keyword and elements.
//
//   build/bench/tq_bench_Library --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "library/TQLibraryController.h"
#include "platform/TQConcurrent.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructure.h"
#include "tests/support/TQTestRecordWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kFolders = 100;
constexpr int kDocumentsPerFolder = 100;
// Also the count that the start-up and metadata benchmarks check their results against.
constexpr int kDocuments = kFolders * kDocumentsPerFolder;

const QStringList &formulae()
{
    static const QStringList list{"Na Cl", "Si O2", "Ca C O3", "Mg2 Si O4", "Al2 O3", "Fe3 O4", "Ti O2", "Zn S"};
    return list;
}

// Every value follows from the index, so each run generates the same library. Index 123 gives
// formula 123 % 8 = 3, "Mg2 Si O4", the keywords "Series 3: Member 4" and "Batch 6", space group
// 124, density 4.3 and volume 223.
QByteArray documentBytes(int index)
{
    TQTestRecordWriter structure;
    structure.addText("TYPE", QStringLiteral("Crystal"));
    structure.addText("CFOR", formulae()[index % formulae().size()]);
    structure.addTextList("KWRD", {QStringLiteral("Series %1: Member %2").arg(index % 10).arg(index % 7),
                                   QStringLiteral("Batch %1").arg(index % 13)});
    // The remainder plus one stays within 1 to 230, the numbers that space groups have.
    structure.addText("SPGR", TQCrystal::spaceGroupSymbolWithNumber(1 + index % 230));
    structure.addDouble("DENS", 2.0 + double(index % 50) / 10.0);
    structure.addDouble("CVOL", 100.0 + double(index % 400));
    TQTestRecordWriter document;
    document.addInt32("FVER", 10);
    document.addBlockList("STRS", {structure.data()});
    return document.data();
}

// A write that takes fewer bytes than given counts as a failure, just as a file that does not
// open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The resources folder of the generated library, written once per process.
const QTemporaryDir &generatedResources()
{
    static QTemporaryDir resources;
    // The initialiser of a static runs once, so later calls return the same folder without writing
    // again.
    static const bool written = [] {
        const QString documentTypes = TQResources::pathForResource(QStringLiteral("DocumentTypes.json"));
        QFile::copy(documentTypes, resources.filePath(QStringLiteral("DocumentTypes.json")));
        const QString library = resources.filePath(QStringLiteral("Base.lproj/Structures"));
        // These folders stay empty, so the documents written below make up the whole count of
        // kDocuments.
        for (const char *personal : {"1 Recents", "2 Favourites", "3 User Files"})
            QDir().mkpath(library + QStringLiteral("/3 Personal/") + QLatin1String(personal));
        bool ok = true;
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString path = library + QStringLiteral("/1 Reference/2 Materials/%1 Family %2").arg(folder).arg(folder);
            QDir().mkpath(path);
            for (int item = 0; item < kDocumentsPerFolder; ++item) {
                // Numbers run on across folders, so no title repeats: folder 42, item 7 is
                // "Structure 4207".
                const int index = folder * kDocumentsPerFolder + item;
                // writeFile stands before "&& ok" so that it is still called after an earlier
                // failure; the other way round, the first failure would stop all further writing.
                ok = writeFile(path + QStringLiteral("/Structure %1.tqdx").arg(index), documentBytes(index)) && ok;
            }
        }
        return ok;
    }();
    if (!written)
        qFatal("the generated library could not be written");
    return resources;
}

void ensureApplication()
{
    TQBenchApplication::start("tq_bench_Library");
    // The defaults and the resources path are set on the first call only, though every benchmark
    // comes through here.
    static const bool libraryDefaults = [] {
        TQUserDefaults::standardUserDefaults().registerDefaults({{"ShowLibraryHighlights", true},
                                                                  {"ShowLibraryQuiz", true},
                                                                  {"ShowUserKeywords", false},
                                                                  {"ShowReferenceKeywords", true},
                                                                  {"AddSymmetryKeywords", true}});
        // The argument is evaluated before the call, so generatedResources() still finds
        // DocumentTypes.json under the former resources path and can copy it. Setting the path
        // first would make it look in the generated folder itself.
        TQResources::setResourcesPath(generatedResources().path());
        return true;
    }();
    (void)libraryDefaults;
}

// Runs the event loop until the library has posted its notice.
bool waitForFinishedLoading(const int &notices)
{
    // Ten minutes, after which the wait gives up and returns false.
    QDeadlineTimer deadline(600000);
    // The counter is raised by the caller's observer while events are processed here, so the
    // observer must be registered before the wait begins. Blocking this thread instead would keep
    // the notice from arriving.
    while (notices == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return notices > 0;
}

int threadsOf(const benchmark::State &state)
{
    // An argument of 0 stands for as many threads as the machine ideally runs.
    return int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
}

std::size_t documentsWithMetadata(const TQLibraryController &controller)
{
    std::size_t count = 0;
    for (const TQLibraryObjectRef &leaf : TQLibraryController::distinctLeavesBelow(controller.rootObject())) {
        // A document counts only when formulae, keywords and space group are all there, so one
        // that was partly read shows up as missing.
        if (leaf->formulaeDictionaries() && leaf->keywords() && leaf->spaceGroupString())
            ++count;
    }
    return count;
}

// One start-up: times the tree (to the controller's return) when timeTreeOnly,
// else everything up to the notice.
void runStartUps(benchmark::State &state, bool timeTreeOnly)
{
    ensureApplication();
    const int threads = threadsOf(state);
    // The limit applies beyond this benchmark, so the former value is put back after the loop,
    // which a failed wait also reaches because it leaves by break.
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    int notices = 0;
    // Registered before any controller exists, so that no notice is missed. It is declared after
    // the counter it refers to and is therefore destroyed before it.
    TQNotificationObservation observation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(TQLibraryController::finishedLoadingNotification, nullptr,
                                                          [&notices](const TQNotification &) { ++notices; }));
    std::size_t leaves = 0;
    std::size_t loaded = 0;
    for (auto _ : state) {
        // Without this reset, the notice of the previous pass would end the next wait at once.
        notices = 0;
        std::shared_ptr<TQLibraryController> controller = TQLibraryController::create();
        // The clock stops here or after the wait, once per pass in either case. The tree-only run
        // still waits, untimed, because the check below needs the metadata and the next pass
        // should not overlap with this one's loading.
        if (timeTreeOnly)
            state.PauseTiming();
        if (!waitForFinishedLoading(notices)) {
            state.SkipWithError("the library never finished loading");
            break;
        }
        if (!timeTreeOnly)
            state.PauseTiming();
        leaves = TQLibraryController::distinctLeavesBelow(controller->rootObject()).size();
        loaded = documentsWithMetadata(*controller);
        // Dropped while the clock is stopped, so that taking down the tree is not part of the
        // figure.
        controller.reset();
        state.ResumeTiming();
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    if (leaves != std::size_t(kDocuments) || loaded != leaves)
        state.SkipWithError("not every document was listed with its metadata");
    state.counters["threads"] = threads;
    // The rate multiplies the value by the iterations and divides by the time: 10,000 documents in
    // 3 passes taking 6 seconds give 5,000 a second.
    state.counters["documents/s"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LibraryTree(benchmark::State &state)
{
    runStartUps(state, true);
}

void BM_LibraryFinishedLoading(benchmark::State &state)
{
    runStartUps(state, false);
}

// The metadata step alone: every document of a built tree read by the
// concurrent loop.
void BM_LibraryMetadata(benchmark::State &state)
{
    ensureApplication();
    const int threads = threadsOf(state);
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    std::size_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TQLibraryController controller;
        TQLibraryObjectRef root = TQLibraryObject::createFolder(QStringLiteral("Collections"));
        controller.setRootObject(root);
        controller.loadStructures();
        state.ResumeTiming();
        // The only call meant to be measured. The documents are counted straight after it, with no
        // event loop in between, so it has to return with the metadata in place.
        TQLibraryController::loadMetadataInContainer(root);
        state.PauseTiming();
        loaded = documentsWithMetadata(controller);
        state.ResumeTiming();
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    if (loaded != std::size_t(kDocuments))
        state.SkipWithError("not every document was read");
    state.counters["threads"] = threads;
    state.counters["documents/s"] = benchmark::Counter(double(kDocuments), benchmark::Counter::kIsIterationInvariantRate);
}

// The loaded library the searches walk, built once.
const TQLibraryController &loadedLibrary()
{
    // Built on the first call and then shared by the searches. The handler given to atFinish
    // empties this same static pointer, so loadedLibrary() must not be called once the application
    // has finished.
    static std::shared_ptr<TQLibraryController> controller = [] {
        ensureApplication();
        int notices = 0;
        TQNotificationObservation observation(
            TQNotificationCenter::defaultCenter(),
            TQNotificationCenter::defaultCenter().addObserver(TQLibraryController::finishedLoadingNotification,
                                                              nullptr, [&notices](const TQNotification &) { ++notices; }));
        auto created = TQLibraryController::create();
        if (!waitForFinishedLoading(notices))
            qFatal("the library never finished loading");
        // The library goes while the application object is still there.
        TQBenchApplication::atFinish([] { controller.reset(); });
        return created;
    }();
    return *controller;
}

template <class Search>
void runSearch(benchmark::State &state, Search search)
{
    // Fetched before the timed loop, so that the first search does not carry the loading of the
    // library.
    const TQLibraryObjectRef root = loadedLibrary().rootObject();
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = search(root);
        benchmark::DoNotOptimize(matches);
    }
    // A search that matches nothing could look fast, so it is reported as an error instead of a
    // time.
    if (matches == 0)
        state.SkipWithError("the search found nothing");
    state.counters["matches"] = double(matches);
    state.counters["documents/s"] = benchmark::Counter(double(kDocuments), benchmark::Counter::kIsIterationInvariantRate);
}

// No list and an empty list both count as 0, which runSearch then reports as an error.
std::size_t sizeOf(const std::optional<TQLibraryObjectList> &list)
{
    return list ? list->size() : 0;
}

void BM_SearchTitles(benchmark::State &state)
{
    runSearch(state, [](const TQLibraryObjectRef &root) {
        // Of the written names, 111 contain this text: number 42 itself, 420 to 429, and 4200 to
        // 4299.
        return sizeOf(root->flatDescendantsWithTitlesContainingString(QStringLiteral("Structure 42")));
    });
}

void BM_SearchKeywords(benchmark::State &state)
{
    runSearch(state, [](const TQLibraryObjectRef &root) {
        // Batches run from 0 to 12, so just one batch name contains this text. It belongs to the
        // indexes with remainder 7 by 13, which are 769 of the 10,000.
        return sizeOf(root->descendantsWithKeywordsContainingString(QStringLiteral("Batch 7")));
    });
}

void BM_SearchElements(benchmark::State &state)
{
    runSearch(state, [](const TQLibraryObjectRef &root) {
        // Only the first of the eight formulae has these elements, so 1,250 documents hold them.
        return sizeOf(root->descendantsWithFormulaMatchingElements({QStringLiteral("Na"), QStringLiteral("Cl")}));
    });
}

} // namespace

// Argument 1 is the single-thread run and 0 the run on all cores. Wall-clock time is used because
// the main thread's CPU time would leave out work done on other threads, and the passes are fixed
// at three since each one goes through the whole library.
BENCHMARK(BM_LibraryTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibraryFinishedLoading)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibraryMetadata)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The searches share one loaded library and set no thread count or number of passes, so the
// benchmark library chooses how often to repeat them.
BENCHMARK(BM_SearchTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchElements)->Unit(benchmark::kMillisecond);
