// Where a frame's time goes, by scene manager and stage: every manager of a
// view's engine is wrapped so that each of its stages (process, capture,
// opaque, the peel layers together) is timed in wall and CPU seconds after
// the GPU has finished it (glFinish), and what the frame spent outside the
// managers' stages (the structures queuing their cards, the background,
// composite and copy to the window) is the rest. Waiting for the GPU at every
// stage slows the frame a little; the figures say where its time goes, not
// how long an undisturbed frame takes.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

class TQGraphicsEngine;

class TQBenchFrameStages
{
public:
    struct Span {
        double wallSeconds = 0.0;
        double cpuSeconds = 0.0;
    };

    // Wraps the engine's managers, in their order.
    explicit TQBenchFrameStages(TQGraphicsEngine &engine);

    // A named span of the manager's stage, added to what that stage had.
    void add(const std::string &manager, const std::string &stage, Span span);
    // The draw lists were emptied at this moment: the structures queue their
    // cards from here until the first manager processes them.
    void markCleared(std::chrono::steady_clock::time_point wall, double cpuSeconds);
    // A manager starts processing: ends the queuing, if it is still open.
    void markProcessing(std::chrono::steady_clock::time_point wall, double cpuSeconds);
    // Prints one line per manager and stage that took any time, then the
    // rest of the frame given its whole span.
    void print(std::FILE *out, Span frame) const;

private:
    std::optional<std::pair<std::chrono::steady_clock::time_point, double>> m_cleared;
    std::vector<std::string> m_order;
    std::map<std::string, Span> m_spans;
};
