#pragma once

#include "render/atoms_bonds/TQGraphicsAtomRenderRec.h"

// A draw batch of ellipsoids: the same run of records, its style an
// ellipsoid style.
class TQGraphicsEllipsoidRenderRec : public TQGraphicsAtomRenderRec
{
public:
    using TQGraphicsAtomRenderRec::TQGraphicsAtomRenderRec;
};
