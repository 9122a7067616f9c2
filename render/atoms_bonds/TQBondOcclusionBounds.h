#pragma once

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/BondInstanceRec.h"
#include "render/atoms_bonds/TQOcclusionTiles.h"

class TQStructure;

// Where a solid bond record drawn as built (the 3.2 programs, and the 4.1
// path's view-facing strips) can put vertices: the programs' placement of
// the piece between the atoms' spheres, worked out on the processor, and
// widened to a capsule in eye coordinates that holds the prism of any side
// count and the view-facing strip alike.
class TQBondOcclusionBounds
{
public:
    using Record = BondInstanceRec;

    // What the programs read besides the record, for one structure's frame.
    struct Frame {
        // As the programs apply them: column-major, so at(row, column).
        GLMatrix4 orientation = glMatrixIdentity();
        GLMatrix4 rotation = glMatrixIdentity();
        std::array<float, 3> centre{};
        float atomScale = 0.0f;
        float minimumRadius = 0.0f;
        bool ellipsoidRadii = false;
    };
    static Frame frameForStructure(const TQStructure &structure, bool ellipsoidRadii);

    static TQOcclusionTiles::EyeCapsule capsuleOfRecord(const BondInstanceRec &record, const Frame &frame);
};
