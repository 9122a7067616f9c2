// The viewer's file strip for a folder of 500 documents: the strip's lists
// built from the browser's objects, its frame laid out and its first paint
// of what the pane shows, against painting the same visible thumbnails
// directly (the floor any strip pays).
//
// Run from a Release build under a display:
//       xvfb-run -a build/bench/tq_bench_Viewer --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "library/TQLibraryObject.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQStructure.h"
#include "view/TQImageStripView.h"
#include "view/TQViewerBrowser.h"
#include "view/TQViewerController.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kViewerBenchWidth = 1200;
constexpr int kViewerBenchHeight = 800;

void startViewerBench()
{
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "tq_bench_Viewer";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    static QTemporaryDir settings;
    TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQStructure::factoryDefaults());
    TQBenchApplication::startWithGraphics("tq_bench_Viewer");
}

class ViewerBenchBrowser : public TQViewerBrowser
{
public:
    TQLibraryObjectList libraryObjects() const override { return objects; }
    TQLibraryObjectRef firstStructureObject() const override { return objects.front(); }
    TQLibraryObjectRef lastStructureObject() const override { return objects.back(); }
    TQLibraryObjectRef firstSelectedStructureObject() const override { return nullptr; }
    TQLibraryObjectRef structureObjectBefore(const TQLibraryObjectRef &) const override { return nullptr; }
    TQLibraryObjectRef structureObjectAfter(const TQLibraryObjectRef &) const override { return nullptr; }
    bool hasSearchField() const override { return false; }
    void focusSearchField() override {}
    TQLibraryObjectList objects;
};

// Documents with stored previews of 240 x 180 points, as the library gives
// them once loaded; every tenth a multi-structure file of four previews.
TQLibraryObjectList viewerBenchDocuments(int count)
{
    TQLibraryObjectList objects;
    for (int i = 0; i < count; ++i) {
        QImage preview(240, 180, QImage::Format_ARGB32_Premultiplied);
        preview.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        auto object = TQLibraryObject::createWithFileURL(
            QUrl::fromLocalFile(QStringLiteral("/library/Document %1.tqdx").arg(i)));
        if (i % 10 == 0) {
            object->setIsMultiStructure(true);
            object->setImages(QList<QImage>{preview, preview, preview, preview});
        }
        object->setImage(preview);
        objects.push_back(object);
    }
    return objects;
}

double viewerBenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Paints what of the strip lies inside the pane into an image of the pane.
void viewerBenchPaintVisibleStrip(TQImageStripView *strip, QImage &target)
{
    const QRect visible = QRect(QPoint(), target.size()).intersected(strip->geometry());
    strip->render(&target, visible.topLeft(), QRegion(visible.translated(-strip->pos())));
}

// Args: documents, case (0 the strip, 1 the floor).
void BM_FileStripBuildAndFirstShow(benchmark::State &state)
{
    startViewerBench();
    const int count = int(state.range(0));
    const bool floor = state.range(1) != 0;
    QWidget window;
    window.resize(kViewerBenchWidth, kViewerBenchHeight);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    TQViewerController viewer;
    layout->addWidget(viewer.view());
    ViewerBenchBrowser browser;
    browser.objects = viewerBenchDocuments(count);
    viewer.setBrowserController(&browser);
    window.show();
    QCoreApplication::processEvents();
    const TQLibraryObjectRef current = browser.objects[std::size_t(count / 2)];
    QImage target(viewer.view()->size(), QImage::Format_ARGB32_Premultiplied);
    TQImageStripView *strip = viewer.fileStrip();
    double stripWidth = 0.0;

    for (auto _ : state) {
        target.fill(Qt::transparent);
        const auto start = std::chrono::steady_clock::now();
        if (floor) {
            // The visible thumbnails alone, each drawn once at its size.
            QPainter painter(&target);
            const int shown = kViewerBenchWidth / 79 + 1;
            for (int i = 0; i < shown; ++i)
                painter.drawImage(QRectF(i * 79.0, kViewerBenchHeight - 80.0, 78.0, 58.5),
                                  browser.objects[std::size_t(count / 2 - shown / 2 + i)]->image());
        } else {
            viewer.updateFileStripForLibraryObject(current);
            strip->resetFrame();
            strip->show();
            viewerBenchPaintVisibleStrip(strip, target);
            stripWidth = strip->width();
        }
        state.SetIterationTime(viewerBenchSecondsSince(start));
        benchmark::DoNotOptimize(target.constBits());
        strip->hide();
        strip->setImageArrays({});
    }
    state.counters["thumbnails"] = double(count);
    state.counters["stripWidth"] = stripWidth;
}
BENCHMARK(BM_FileStripBuildAndFirstShow)
    ->ArgsProduct({{500}, {0, 1}})
    ->ArgNames({"documents", "floor"})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
