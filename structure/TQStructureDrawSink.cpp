#include "structure/TQStructureDrawSink.h"

#include "foundation/TQInstalledHook.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"

std::shared_ptr<TQStructureDrawSink> TQStructureDrawSink::sinkForView(TQDrawingView *view)
{
    const auto resolver = TQStructureDrawSinkResolver::installedResolver();
    return resolver ? resolver->sinkForView(view) : nullptr;
}

void TQStructureDrawSink::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                                 TQStructure &structure)
{
    for (const uint32_t place : places)
        drawAtom_forStructure((*list)[place], structure);
}

void TQStructureDrawSink::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                                 TQStructure &structure)
{
    for (const uint32_t place : places)
        drawBond_forStructure((*list)[place], structure);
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
