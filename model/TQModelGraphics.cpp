/*
 * Both functions delegate to TQInstalledHook instantiated for this interface, so the installed
 * implementation is held there, not here.
 */
#include "model/TQModelGraphics.h"

#include "foundation/TQInstalledHook.h"

std::shared_ptr<TQModelGraphics> TQModelGraphics::installed()
{
    return TQInstalledHook<TQModelGraphics>::installed();
}

std::shared_ptr<TQModelGraphics> TQModelGraphics::install(std::shared_ptr<TQModelGraphics> graphics)
{
    return TQInstalledHook<TQModelGraphics>::install(std::move(graphics));
}
