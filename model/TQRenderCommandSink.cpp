#include "model/TQRenderCommandSink.h"

#include <mutex>
#include <utility>

namespace {

// Installed by the renderer at start-up, or by a test around its drawing.
std::mutex &sinkLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TQRenderCommandSink> &currentSink()
{
    static std::shared_ptr<TQRenderCommandSink> sink;
    return sink;
}

} // namespace

std::shared_ptr<TQRenderCommandSink> TQRenderCommandSink::installedSink()
{
    std::lock_guard<std::mutex> guard(sinkLock());
    return currentSink();
}

std::shared_ptr<TQRenderCommandSink> TQRenderCommandSink::installSink(std::shared_ptr<TQRenderCommandSink> sink)
{
    std::lock_guard<std::mutex> guard(sinkLock());
    std::swap(currentSink(), sink);
    return sink;
}
