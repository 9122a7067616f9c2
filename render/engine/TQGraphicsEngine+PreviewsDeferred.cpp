// Previews asked for inside a locked section of the GUI thread (a frame, an
// export): the busy lock is not re-entrant, so they wait for the event loop.
#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQMainThread.h"
#include "render/engine/TQBusyLock.h"

// ---- Requests inside a locked section --------------------------------------------------------

void TQGraphicsEngine::drawPreview_completion(PreviewDrawing drawing, PreviewCompletion completion)
{
    if (!drawing)
        return;
    if (!TQBusyLock::sharedLock().isHeld()) {
        const QImage image = drawing(*this);
        if (completion)
            completion(image);
        return;
    }
    m_deferredPreviews.push_back({std::move(drawing), std::move(completion)});
    if (m_deferredPreviews.size() == 1)
        scheduleDeferredPreviews();
}

void TQGraphicsEngine::scheduleDeferredPreviews()
{
    TQMainThread::runBlockOnMainThreadLater([engine = weak_from_this()] {
        if (const auto strong = std::static_pointer_cast<TQGraphicsEngine>(engine.lock()))
            strong->runDeferredPreviews();
    });
}

void TQGraphicsEngine::runDeferredPreviews()
{
    if (m_deferredPreviews.empty())
        return;
    if (TQBusyLock::sharedLock().isHeld()) {
        scheduleDeferredPreviews();
        return;
    }
    // A completion may ask for more; those wait for the next turn.
    std::vector<DeferredPreview> due = std::exchange(m_deferredPreviews, {});
    for (DeferredPreview &request : due) {
        const QImage image = request.drawing(*this);
        if (request.completion)
            request.completion(image);
    }
}
