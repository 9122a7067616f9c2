/*
 * Unrolls a batch into single-element virtual calls, so a manager overriding only those still
 * receives batches.
 */
#include "render/engine/TQSceneIntake.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"

void TQSceneIntake::drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                           TQStructure &structure)
{
    // The index is unchecked: every place must be below the list's size.
    for (const uint32_t place : places)
        drawAtom_forStructure((*list)[place], structure);
}

void TQSceneIntake::drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                           TQStructure &structure)
{
    for (const uint32_t place : places)
        drawBond_forStructure((*list)[place], structure);
}
