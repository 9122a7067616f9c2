/*
 * Couples the shared busy lock with a counted reference to the engine that holds it, so that
 * engine stays alive while it draws. Taking the lock activates the context and publishes the
 * engine; releasing it withdraws the reference. A separate mutex guards the reference alone.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQLog.h"
#include "render/engine/TQBusyLock.h"

namespace {

std::mutex activeEngineMutex;
std::shared_ptr<TQGraphicsEngine> activeEngineReference;

void setActiveEngine(std::shared_ptr<TQGraphicsEngine> engine)
{
    std::shared_ptr<TQGraphicsEngine> previous;
    {
        std::lock_guard guard(activeEngineMutex);
        previous = std::exchange(activeEngineReference, std::move(engine));
    }
    // The previous engine may go here, outside the mutex.
}

} // namespace

void TQGraphicsEngine::getBusyLock()
{
    requireGUIThread("getBusyLock");
    // Taken before the lock: shared_from_this throws if no shared pointer owns the engine, and the
    // lock is then not left held.
    std::shared_ptr<TQGraphicsEngine> self = std::static_pointer_cast<TQGraphicsEngine>(shared_from_this());
    TQBusyLock::sharedLock().acquire(this);
    activateContext();
    setActiveEngine(std::move(self));
}

void TQGraphicsEngine::releaseBusyLock()
{
    TQBusyLock &lock = TQBusyLock::sharedLock();
    // A release by an engine that is not the owner changes nothing.
    if (lock.owner() != this)
        return;
    std::shared_ptr<TQGraphicsEngine> self;
    {
        std::lock_guard guard(activeEngineMutex);
        self = std::move(activeEngineReference);
    }
    lock.release(this);
    // Only now may this engine go, if the active reference was its last.
}

std::shared_ptr<TQGraphicsEngine> TQGraphicsEngine::activeEngine()
{
    std::lock_guard guard(activeEngineMutex);
    return activeEngineReference;
}

bool TQGraphicsEngine::refusePreviewInsideLockedSection(const char *operation)
{
    if (!TQBusyLock::sharedLock().isHeld())
        return false;
    TQLog::processLog(QStringLiteral("TQGraphicsEngine: %1 was asked for while drawing; it is left empty")
                          .arg(QLatin1String(operation)));
    return true;
}
