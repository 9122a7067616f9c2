/*
 * Keeps no sink itself: both calls go to the same TQInstalledHook instantiation, so whatever
 * installSink puts there, installedSink returns.
 */
#include "model/TQRenderCommandSink.h"

#include "foundation/TQInstalledHook.h"

std::shared_ptr<TQRenderCommandSink> TQRenderCommandSink::installedSink()
{
    return TQInstalledHook<TQRenderCommandSink>::installed();
}

std::shared_ptr<TQRenderCommandSink> TQRenderCommandSink::installSink(std::shared_ptr<TQRenderCommandSink> sink)
{
    return TQInstalledHook<TQRenderCommandSink>::install(std::move(sink));
}
