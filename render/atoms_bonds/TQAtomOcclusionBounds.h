#pragma once

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/TQOcclusionTiles.h"

class TQStructure;

// Where an atom's sphere impostor can put fragments, worked out on the
// processor. Every sphere style draws through the same geometry stage: a
// square facing the viewer at the centre's depth, reaching the drawn radius
// from the centre along the view's x and y; its fragment stage keeps the
// points of the unit disc and writes the depth of the sphere's front there,
// the centre moved by a unit normal times the radius. Both lie in the cube of
// that radius round the centre, so the capsule with both ends at the centre
// and the drawn radius holds every fragment, at no nearer a depth.
class TQAtomOcclusionBounds
{
public:
    using Record = AtomInstanceRec;

    // The radius rule of a structure's model type, as the sphere programs
    // get it: max(atomRadius x atomScale, minimumRadius), or the one radius
    // of an ellipsoid model's spheres.
    struct SphereRadii {
        float atomScale = 0.0f;
        float minimumRadius = 0.0f;
        bool ellipsoidSpheres = false;
        float ellipsoidSphereRadius = 0.0f;
    };
    static SphereRadii sphereRadiiForStructure(const TQStructure &structure);

    // What the programs read besides the record, for one structure's frame.
    struct Frame {
        // As the 3.2 program applies it: column-major, so at(row, column).
        GLMatrix4 orientation = glMatrixIdentity();
        std::array<float, 3> centre{};
        SphereRadii radii;
        // The 4.1 path draws from the centres its capture wrote into the
        // records, already in eye coordinates.
        bool capturedCentres = false;
    };
    static Frame frameForStructure(const TQStructure &structure, bool capturedCentres);

    // The drawn radius of a record (the programs draw nothing for one not
    // above zero).
    static float drawnRadius(const AtomInstanceRec &record, const SphereRadii &radii);
    static TQOcclusionTiles::EyeCapsule capsuleOfRecord(const AtomInstanceRec &record, const Frame &frame);
};
