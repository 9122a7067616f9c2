#pragma once

#include "render/atoms_bonds/TQGraphicsAtomRenderRec.h"

// A draw batch of bonds is the same record as one of atoms: a run of `total`
// records of one bond style from record `offset`, drawn by one instanced call
// with that style's program. Outline batches carry style 0.
using TQGraphicsBondRenderRec = TQGraphicsAtomRenderRec;
