// The program's start and its opening of a structure, as the user meets them:
// from the process's start to the main window's first paint, each further
// launch of the delegate to the first paint, and from opening the largest
// bundled document from the browser (what a double-click on its grid item
// does) to the viewer's first frame of it.
//
// Needs a display:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/tq_bench_MainWindow
#include <epoxy/gl.h>

#include "app/TQAppController.h"
#include "app/TQWindowController.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "library/TQLibraryObject.h"
#include "model/TQAtom.h"
#include "structure/TQStructure.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// Seconds from this process's start to now, from the kernel's records.
double secondsSinceProcessStart()
{
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the command name's closing parenthesis; start time is the 22nd field.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0.0;
    uptimeFile >> uptime;
    return uptime - std::stod(field) / double(sysconf(_SC_CLK_TCK));
}

QApplication &mainWindowBenchApplication()
{
    static int argc = 1;
    static char name[] = "tq_bench_MainWindow";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics may be gone before a static
    // application object would be.
    static QApplication &application =
        *new QApplication((QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), argc), argv);
    static QTemporaryDir settings;
    static const bool isolated = [] {
        TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("ShowStructureOfTheDay"));
        return true;
    }();
    (void)isolated;
    return application;
}

// Runs the event loop until the condition holds; NO after the time-out.
bool mainWindowBenchWaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Watches a widget for its first paint.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// The delegate's start, up to the main window's first paint.
struct Launch {
    std::unique_ptr<TQAppController> controller;

    bool startAndWaitForPaint()
    {
        TQAppController::initialize();
        controller = std::make_unique<TQAppController>();
        if (!controller->init())
            return false;
        controller->applicationDidFinishLaunching();
        QMainWindow *window = controller->windowController()->window();
        FirstPaintWatch watch(window);
        return mainWindowBenchWaitFor([&watch] { return watch.painted; }, 30000);
    }

    ~Launch()
    {
        if (!controller)
            return;
        struct GraphicsRelease {
            ~GraphicsRelease() { TQAppController::releaseMasterGraphics(); }
        } releaseAfterTheWindows;
        if (const auto library = controller->libraryController())
            library->waitForBackgroundLoading();
        controller->applicationShouldTerminate();
        controller->setWindowController(nullptr);
        controller->setLibraryController(nullptr);
        controller.reset();
    }
};

TQLibraryObjectRef largestBundledDocument()
{
    QDirIterator files(TQResources::pathForResource(QStringLiteral("Base.lproj")),
                       {QStringLiteral("*.tqdx"), QStringLiteral("*.tqdz")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QString largest;
    qint64 largestSize = -1;
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFileInfo(path).size() > largestSize) {
            largestSize = QFileInfo(path).size();
            largest = path;
        }
    }
    return largest.isEmpty() ? nullptr : TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(largest));
}

void BM_LaunchToFirstPaintedWindow(benchmark::State &state)
{
    mainWindowBenchApplication();
    static double fromProcessStart = 0.0;
    for (auto _ : state) {
        auto launch = std::make_unique<Launch>();
        if (!launch->startAndWaitForPaint()) {
            state.SkipWithError("the main window never painted");
            return;
        }
        if (fromProcessStart == 0.0)
            fromProcessStart = secondsSinceProcessStart();
        state.PauseTiming();
        launch.reset();
        state.ResumeTiming();
    }
    state.counters["processStartToFirstPaint_ms"] = fromProcessStart * 1000.0;
}

void BM_OpenLargestDocumentToFirstFrame(benchmark::State &state)
{
    mainWindowBenchApplication();
    Launch launch;
    if (!launch.startAndWaitForPaint()) {
        state.SkipWithError("the main window never painted");
        return;
    }
    const std::shared_ptr<TQWindowController> window = launch.controller->windowController();
    // Opening here, not in a sibling program.
    TQUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("OpenInVellorantide"));
    const TQLibraryObjectRef document = largestBundledDocument();
    if (!document) {
        state.SkipWithError("no bundled document");
        return;
    }
    int redraws = 0;
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    const TQNotificationObservation watch(
        center, center.addObserver(QStringLiteral("GraphViewRedrawn"), nullptr, [&redraws](const TQNotification &) {
            ++redraws;
        }));
    for (auto _ : state) {
        redraws = 0;
        window->browserController()->openLibraryObject(document);
        if (!mainWindowBenchWaitFor([&redraws] { return redraws > 0; }, 60000)) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        state.PauseTiming();
        window->hideViewer(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(QFileInfo(document->fileURL().toLocalFile()).fileName().toStdString());
    state.counters["atoms"] = window->viewerController()->curStructure() &&
                                      window->viewerController()->curStructure()->atoms()
                                  ? double(window->viewerController()->curStructure()->atoms()->size())
                                  : 0.0;
}

} // namespace

BENCHMARK(BM_LaunchToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLargestDocumentToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
