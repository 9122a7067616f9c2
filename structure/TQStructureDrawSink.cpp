/*
 * Draws a run as one virtual one-element call per place, in the order given, so a sink that
 * overrides only the one-element operations still receives whole runs.
 */
#include "structure/TQStructureDrawSink.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"

void TQStructureDrawSink::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                                 TQStructure &structure)
{
    // Unless the run is empty, the list must be present and each place below its size.
    for (const uint32_t place : places)
        drawAtom_forStructure((*list)[place], structure);
}

void TQStructureDrawSink::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                                 TQStructure &structure)
{
    for (const uint32_t place : places)
        drawBond_forStructure((*list)[place], structure);
}
