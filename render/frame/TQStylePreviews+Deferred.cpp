// Previews asked for inside a locked section of the GUI thread (a frame, an
// export): the busy lock is not re-entrant, so they wait for the event loop.
#include "render/frame/TQStylePreviews.h"

#include "platform/TQMainThread.h"
#include "render/engine/TQBusyLock.h"

// ---- Requests inside a locked section --------------------------------------------------------

void TQStylePreviews::drawPreview_completion(PreviewDrawing drawing, PreviewCompletion completion)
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

void TQStylePreviews::scheduleDeferredPreviews()
{
    TQMainThread::runBlockOnMainThreadLater([previews = weak_from_this()] {
        if (const std::shared_ptr<TQStylePreviews> strong = previews.lock())
            strong->runDeferredPreviews();
    });
}

void TQStylePreviews::runDeferredPreviews()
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
