/*
 * Measures a frame by putting a timing wrapper around each scene manager of an engine. A wrapper
 * waits for the GPU, runs the real stage, waits again and adds the difference to a shared table
 * keyed by manager and stage. The gap between the last clearing of draw lists and the first
 * processing is booked separately as the structures' queuing. Printing subtracts all booked spans
 * from the frame time the caller supplies and shows what is left.
 */
#include <epoxy/gl.h>

#include "bench/support/TQBenchFrameStages.h"

#include "bench/support/TQBenchApplication.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/TQSceneManagerList.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

struct FrameStagesInstant {
    std::chrono::steady_clock::time_point wall;
    // Summed over all threads of the process, so a stage that runs in parallel can show more CPU
    // than wall time.
    double cpu = 0.0;

    static FrameStagesInstant afterGPU()
    {
        // GL commands are queued, so without this wait a stage's GPU work would be charged to
        // whatever is timed next.
        glFinish();
        return {std::chrono::steady_clock::now(), TQBenchApplication::processCPUSeconds()};
    }
};

std::string frameStagesClassName(const TQSceneManager &manager)
{
    int status = 0;
    // The demangler returns a malloc'd buffer, or null on failure, when the raw type name is used.
    // The text is copied before the buffer is freed, and freeing null does nothing.
    char *demangled = abi::__cxa_demangle(typeid(manager).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(manager).name();
    std::free(demangled);
    return name;
}

// Forwards every stage to the manager it wraps and times the drawing ones.
class FrameStagesTimedManager final : public TQSceneManager
{
public:
    FrameStagesTimedManager(std::shared_ptr<TQSceneManager> wrapped, TQBenchFrameStages &stages)
        : m_wrapped(std::move(wrapped)), m_name(frameStagesClassName(*m_wrapped)), m_stages(stages)
    {
    }

    void clearDrawLists() override
    {
        m_wrapped->clearDrawLists();
        // Taken after the clearing, so its cost stays out of the queuing span. With several
        // managers each call moves the mark, and the last one counts.
        const FrameStagesInstant cleared = FrameStagesInstant::afterGPU();
        m_stages.markCleared(cleared.wall, cleared.cpu);
    }
    bool hasItemsToRedraw() const override { return m_wrapped->hasItemsToRedraw(); }
    // Timing a frame must not make it peel where it would not.
    bool hasTranslucentContent() const override { return m_wrapped->hasTranslucentContent(); }
    bool drawsOnlyWhatStructuresQueue() const override { return m_wrapped->drawsOnlyWhatStructuresQueue(); }
    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override
    {
        // Closes the queuing span before the stage's own timer starts, so the two don't overlap.
        const FrameStagesInstant start = FrameStagesInstant::afterGPU();
        m_stages.markProcessing(start.wall, start.cpu);
        timed("process", [&] { m_wrapped->processDrawListsWithGraphicsEngine(engine); });
    }
    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine) override
    {
        timed("capture", [&] { m_wrapped->drawForTransformFeedbackWithGraphicsEngine(engine); });
    }
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override
    {
        timed("opaque", [&] { m_wrapped->drawOpaqueWithGraphicsEngine(engine); });
    }
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override
    {
        // The layer number is left out of the key, so peel layers add up: four layers of 2 ms give
        // one entry of 8 ms.
        timed("layers", [&] { m_wrapped->drawTransparentLayer_withGraphicsEngine(layer, engine); });
    }
    void releaseStructure(const TQStructure &structure) override { m_wrapped->releaseStructure(structure); }
    void teardown() override { m_wrapped->teardown(); }

private:
    // The first wait keeps GPU work left over from earlier code out of this stage.
    template <typename Stage>
    void timed(const char *stage, Stage run)
    {
        const FrameStagesInstant start = FrameStagesInstant::afterGPU();
        run();
        const FrameStagesInstant end = FrameStagesInstant::afterGPU();
        m_stages.add(m_name, stage,
                     {std::chrono::duration<double>(end.wall - start.wall).count(), end.cpu - start.cpu});
    }

    // Has to stay declared before m_name, whose initialiser reads the type of *m_wrapped; members
    // are initialised in declaration order.
    std::shared_ptr<TQSceneManager> m_wrapped;
    std::string m_name;
    // Refers to the object that built the wrapper, which must stay alive and in place while the
    // engine uses these managers.
    TQBenchFrameStages &m_stages;
};

} // namespace

TQBenchFrameStages::TQBenchFrameStages(TQGraphicsEngine &engine)
{
    // The new list is filled before it replaces the old one, because the loop is still reading the
    // engine's list. The wrappers share ownership, so the real managers survive the replacement.
    TQSceneManagerList wrapped;
    for (const std::shared_ptr<TQSceneManager> &manager : engine.sceneManagers().managers())
        wrapped.addManager(std::make_shared<FrameStagesTimedManager>(manager, *this));
    engine.sceneManagers() = std::move(wrapped);
}

void TQBenchFrameStages::add(const std::string &manager, const std::string &stage, Span span)
{
    const std::string key = manager + " " + stage;
    // A new key starts at zero and is noted in m_order, which keeps first-use order for printing;
    // the map itself sorts by name.
    auto [entry, inserted] = m_spans.try_emplace(key);
    if (inserted)
        m_order.push_back(key);
    entry->second.wallSeconds += span.wallSeconds;
    entry->second.cpuSeconds += span.cpuSeconds;
}

void TQBenchFrameStages::markCleared(std::chrono::steady_clock::time_point wall, double cpuSeconds)
{
    m_cleared = std::make_pair(wall, cpuSeconds);
}

void TQBenchFrameStages::markProcessing(std::chrono::steady_clock::time_point wall, double cpuSeconds)
{
    // The first manager to process uses up the mark and later ones return here. Cleared at 1.000 s
    // and first processed at 1.004 s books 4 ms once.
    if (!m_cleared)
        return;
    add("structures", "queue cards",
        {std::chrono::duration<double>(wall - m_cleared->first).count(), cpuSeconds - m_cleared->second});
    m_cleared.reset();
}

// Spans accumulate from construction on and are never reset, so the frame span passed in has to
// cover the same drawing.
void TQBenchFrameStages::print(std::FILE *out, Span frame) const
{
    Span rest = frame;
    for (const std::string &key : m_order) {
        const Span &span = m_spans.at(key);
        rest.wallSeconds -= span.wallSeconds;
        rest.cpuSeconds -= span.cpuSeconds;
        // Entries this small would show as 0.000, but they have already been subtracted. A 0.020 s
        // frame with spans of 0.012 and 0.0004 leaves 0.0076 s as the rest.
        if (span.wallSeconds < 0.0005)
            continue;
        std::fprintf(out, "  %-44s %8.3f s wall %8.3f s cpu\n", key.c_str(), span.wallSeconds, span.cpuSeconds);
    }
    std::fprintf(out, "  %-44s %8.3f s wall %8.3f s cpu\n", "rest: settings, fit, background, composite",
                 rest.wallSeconds, rest.cpuSeconds);
}
