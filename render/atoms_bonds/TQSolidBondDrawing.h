#pragma once

#include "foundation/GLMatrix4.h"
#include "render/engine/TQGraphicsCylinder.h"

#include <cstddef>

class TQStructure;

// How a holder's solid bonds are drawn in a frame: the prefab detail, a
// view-facing strip or ray-cast, and whether the programs read the records as
// built (the 3.2 programs, which the 4.1 path borrows for strips and ray
// casting) or as the 4.1 capture wrote them. The passes draw by it, and the
// capture asks it beforehand so that records no draw reads captured are not
// captured.
struct TQSolidBondDrawing {
    // What the choice depends on besides the holder and its structure.
    struct View {
        GLMatrix4 projection;
        int viewportWidth = 0;
        int viewportHeight = 0;
        // Exported pictures are kept at their best: full detail.
        bool exporting = false;
        bool use320 = false;
    };

    int detail = TQGraphicsCylinder::kPatchCylinderDetail;
    bool strip = false;
    // One point a bond, made a quad covering its piece; the fragment stage
    // finds the cylinder and its end discs along each view ray.
    bool rayCast = false;
    bool recordsAsBuilt = false;
    // The holder's widest bond on the screen; 0 asks for full detail.
    double radiusPixels = 0.0;

    // A crowd of this many bonds on the screen is ray-cast on both paths,
    // from the records as built: a bond's vertices (a prefab's dozens, or a
    // tessellated patch, which the software renderer makes on one thread)
    // cost more than its quad's fragments, and the 4.1 capture is left out.
    static constexpr std::size_t kFewestBondsRayCast = 20000;

    static TQSolidBondDrawing forRadius(double radiusPixels, bool use320, std::size_t bonds = 0);
    // Exports (radius 0) and full-detail pictures keep their prefabs and patches.
    static bool raysCastForCrowd(double radiusPixels, std::size_t bonds);
    // The holder's widest bond in pixels at the view's projection and the
    // structure's scale, as near the eye as any part of the structure comes.
    static double widestBondInPixels(float largestBondRadius, const TQStructure &structure, const View &view);
    static TQSolidBondDrawing forHolder(float largestBondRadius, std::size_t bonds, const TQStructure &structure,
                                        const View &view);
};
