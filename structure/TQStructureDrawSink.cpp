#include "structure/TQStructureDrawSink.h"

#include "foundation/TQInstalledHook.h"

std::shared_ptr<TQStructureDrawSink> TQStructureDrawSink::sinkForView(TQDrawingView *view)
{
    const auto resolver = TQStructureDrawSinkResolver::installedResolver();
    return resolver ? resolver->sinkForView(view) : nullptr;
}

std::shared_ptr<TQStructureDrawSinkResolver> TQStructureDrawSinkResolver::installedResolver()
{
    return TQInstalledHook<TQStructureDrawSinkResolver>::installed();
}

std::shared_ptr<TQStructureDrawSinkResolver>
TQStructureDrawSinkResolver::installResolver(std::shared_ptr<TQStructureDrawSinkResolver> resolver)
{
    return TQInstalledHook<TQStructureDrawSinkResolver>::install(std::move(resolver));
}
