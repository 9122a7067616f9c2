// One frame of 1920 x 1080 pixels: empty, and with 1,000 translucent and
// opaque render commands, as a whole and split by pass. The view is 960 x 540,
// the largest window still drawn oversized: at backing scale 1 it is drawn at
// twice its size and down-sampled, at backing scale 2 (a high-density screen)
// it is drawn as it is, with the same number of pixels. Each measurement waits for
// the GPU (glFinish), so the times are the renderer's, not the queueing.
// The software renderer's threads follow LP_NUM_THREADS: run once with
// LP_NUM_THREADS=1 and once without it for one core and all cores.
//
//   build/bench/tq_bench_Frame --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "display/TQPlotSpecs.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// A window of the benchmark's size at the given backing scale, showing
// plain settings at 10 pixels an Angstrom.
std::unique_ptr<TQBenchGraphView> frameBenchView(double backingScale)
{
    auto view = std::make_unique<TQBenchGraphView>(QSize(kWidth, kHeight), backingScale);
    view->setPlotSpecs(TQBenchGraphView::plainPlotSpecs(10.0));
    return view;
}

// Small squares over the view at staggered depths; every third translucent.
void queueCommands(TQGraphicsEngine &engine, int count)
{
    engine.getBusyLock();
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 40) * 2.0f - 40.0f;
        const float y = float(i / 40) * 2.0f - 25.0f;
        const float z = float(i % 7) - 3.0f;
        auto command = TQGraphicsRenderCommand::create();
        command->addVertexBuffer({x, y, z, 1, x + 3, y, z, 1, x + 3, y + 3, z, 1, x, y, z, 1, x + 3, y + 3, z, 1, x,
                                  y + 3, z, 1});
        glBindVertexArray(0);
        command->setMode(GL_TRIANGLES);
        command->setNumberOfElements(6);
        command->setStyle(TQGraphicsRenderCommand::FlatColor);
        command->setColor(colorRecMake(0.2, 0.5, 0.8, i % 3 == 0 ? 0.5 : 1.0));
        engine.renderCommandQueue().queueRenderCommand(std::move(command));
    }
    engine.releaseBusyLock();
}

// Args: render commands, oversized (backing scale 1) or not (backing scale 2).
void BM_Frame(benchmark::State &state)
{
    TQBenchApplication::startWithGraphics("tq_bench_Frame");
    const auto view = frameBenchView(state.range(1) != 0 ? 1.0 : 2.0);
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    const auto plotSpecs = view->plotSpecs();
    auto structure = TQStructure::create();
    structure->setVisible(true);
    structure->setMaxDim(20.0);
    for (auto _ : state) {
        state.PauseTiming();
        queueCommands(*engine, int(state.range(0)));
        state.ResumeTiming();
        engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure}, true, true);
        glFinish();
    }
    state.counters["oversized"] = engine->canDrawOversized() ? 1 : 0;
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{0, 1000}, {0, 1}})
    ->ArgNames({"commands", "oversized"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

enum Pass { Background, Opaque, Transparent, Composite, DownSample };

// One pass of a frame, timed alone; the passes before it run untimed so each
// starts from the targets a frame gives it.
void BM_FramePass(benchmark::State &state)
{
    TQBenchApplication::startWithGraphics("tq_bench_Frame");
    const auto pass = Pass(state.range(0));
    const int backingScale = state.range(2) != 0 ? 1 : 2;
    const auto view = frameBenchView(backingScale);
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    auto structure = TQStructure::create();
    structure->setVisible(true);
    structure->setMaxDim(20.0);
    // One whole frame first, so the engine knows the structure whose extra
    // elements (the commands) the opaque and transparent passes draw.
    engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*TQBenchGraphView::plainPlotSpecs(10.0),
                                                                      {structure}, false, true);
    queueCommands(*engine, int(state.range(1)));

    engine->getBusyLock();
    auto plotSpecs = TQBenchGraphView::plainPlotSpecs(10.0);
    plotSpecs->setScale(plotSpecs->scale() * (engine->canDrawOversized() ? engine->oversizeAmount() : 1.0));
    engine->setActivePlotSpecs(plotSpecs);
    const ScreenBuffers buffers = engine->displayBuffers();
    const auto width = GLsizei(buffers.size[0]);
    const auto height = GLsizei(buffers.size[1]);
    const std::vector<std::pair<Pass, std::function<void()>>> passes = {
        {Background, [&] { engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers); }},
        {Opaque, [&] { engine->drawOpaqueObjectsWithScreenBuffers(buffers); }},
        {Transparent, [&] { engine->drawTransparentObjectsWithScreenBuffers(buffers); }},
        {Composite, [&] { engine->drawComposite_layers(buffers, engine->peeledLayers()); }},
        {DownSample,
         [&] {
             glViewport(0, 0, kWidth * backingScale, kHeight * backingScale);
             ScreenBuffers set = buffers;
             engine->drawResizedScreen(&set);
             glViewport(0, 0, width, height);
         }},
    };
    glViewport(0, 0, width, height);
    engine->setViewForStructures({structure});
    for (auto _ : state) {
        for (const auto &[which, run] : passes) {
            if (which == pass) {
                glFinish(); // the passes before it finish outside the timing
                const auto start = std::chrono::steady_clock::now();
                run();
                glFinish();
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            } else {
                run();
            }
            engine->releaseAllTextureUnits();
        }
        glFinish();
    }
    engine->releaseBusyLock();
    state.counters["oversized"] = engine->canDrawOversized() ? 1 : 0;
}
BENCHMARK(BM_FramePass)
    ->ArgsProduct({{Background, Opaque, Transparent, Composite, DownSample}, {0, 1000}, {0, 1}})
    ->ArgNames({"pass", "commands", "oversized"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
