// The fixed cost of a window: start the program's graphics, make a view of
// the given size and draw its first frame with nothing in it (the background
// and the grid of the default scene settings). Prints the resident memory
// after the start and after the frame, and the peak.
//
//   xvfb-run -a build/bench/tq_empty_window [--size WxH] [--profile 3.2|4.1]
//
// The default size is 1920 x 1080 at one pixel per point.
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "display/TQPlotSpecs.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"

#include <QRegularExpression>
#include <QSize>
#include <QString>

#include <cstdio>
#include <optional>

namespace {

struct EmptyWindowOptions {
    QSize size{1920, 1080};
    std::optional<bool> use320Path;
};

const char *parseEmptyWindowArguments(int argc, char **argv, EmptyWindowOptions &options)
{
    static const QRegularExpression sizeForm(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (argument == QStringLiteral("--size")) {
            const QRegularExpressionMatch match = sizeForm.match(value);
            options.size = match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
            if (options.size.isEmpty())
                return "--size wants WIDTHxHEIGHT in pixels, for example 1920x1080";
        } else if (argument == QStringLiteral("--profile")) {
            if (value != QStringLiteral("3.2") && value != QStringLiteral("4.1"))
                return "--profile wants 3.2 or 4.1";
            options.use320Path = value == QStringLiteral("3.2");
        } else {
            return "unknown argument";
        }
        ++i;
    }
    return nullptr;
}

void printEmptyWindowMemory(const char *phase)
{
    constexpr double kMegabyte = 1024.0 * 1024.0;
    std::printf("%-12s %8.0f MB resident %8.0f MB peak\n", phase,
                double(TQBenchApplication::residentBytes()) / kMegabyte,
                double(TQBenchApplication::peakResidentBytes()) / kMegabyte);
    std::fflush(stdout);
}

int runEmptyWindow(const EmptyWindowOptions &options)
{
    TQBenchApplication::startProgram("tq_empty_window", options.use320Path);
    int status = 0;
    {
        TQBenchGraphView view(options.size, 1.0);
        view.setPlotSpecs(TQPlotSpecs::create());
        printEmptyWindowMemory("start");
        if (view.drawFrame(true)) {
            glFinish();
            printEmptyWindowMemory("first frame");
        } else {
            std::fprintf(stderr, "tq_empty_window: the engine drew no frame\n");
            status = 1;
        }
    }
    std::printf("%dx%d; drawing path %s\n", options.size.width(), options.size.height(),
                TQDrawingPath::use320Profile() ? "3.2" : "4.1");
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    EmptyWindowOptions options;
    if (const char *problem = parseEmptyWindowArguments(argc, argv, options)) {
        std::fprintf(stderr, "tq_empty_window: %s\nusage: tq_empty_window [--size WxH] [--profile 3.2|4.1]\n",
                     problem);
        return 2;
    }
    const int status = runEmptyWindow(options);
    TQBenchApplication::finish();
    return status;
}
