#pragma once

#include <functional>

// The GUI thread and the hop onto it. Every view, timer and OpenGL frame runs on
// the GUI thread; background work hands its results back through here.
class TQMainThread
{
public:
    // True on the thread that owns the application object (or when there is
    // none yet, as in command-line tools, where the calling thread stands in).
    static bool isMainThread();

    // Runs the block on the GUI thread and returns after it has run: inline when
    // called on the GUI thread, otherwise a blocking queued call. An empty block
    // is not run. Never call this while holding a lock the GUI thread may wait for.
    static void runBlockOnMainThread(const std::function<void()> &block);

    // Queues the block for the GUI thread and returns at once.
    static void runBlockOnMainThreadLater(std::function<void()> block);
};
