#pragma once

#include <array>

class TQPassContext;

// What the ellipsoid passes decide before they touch GL: which structures
// and draw-batch tables a call draws, which prefab detail a style needs, and
// the sizes in pixels the programs receive while drawing, exporting tiles or
// drawing oversized.
class TQEllipsoidPassRules
{
public:
    enum class BatchTable { None, Transparent, Opaque, Combined };
    // The decoration passes: principal axes, equator bands and outlines.
    enum class Decoration { Axes, Equators, Outline };

    // Ellipsoids belong to the ellipsoid model, and to polyhedral structures
    // that ask for them.
    static bool drawsEllipsoids(int modelType, bool useEllipsoidsInPolyhedra);
    // The bodies' table: on the 3.2 path with depth fading every body goes
    // through the transparent calls (the processor has no faded opacity).
    static BatchTable bodyTable(bool use320, bool transparentCall, bool depthFading);
    // The decorations' table follows the call on both paths.
    static BatchTable decorationTable(bool transparentCall);
    // 2: the octahedron or mesh with its cut-out octant; 1: the whole one.
    static int bodyDetail(int ellipsoidStyle);

    // The engine's drawing sizes a pass reads.
    struct Drawing {
        int viewportWidth = 0;
        int viewportHeight = 0;
        bool exporting = false;
        int exportSectionWidth = 0;
        int exportSectionHeight = 0;
        float exportScale = 1.0f;
        bool oversized = false;
        double oversizeAmount = 1.0;
        float backingScaleFactor = 1.0f;
    };

    static Drawing drawingOf(const TQPassContext &engine);

    // The structure's line width in pixels: axes and equators grow with the
    // export scale and the oversize amount, outlines with the export scale only.
    static float lineWidth(Decoration decoration, double atomBondLineWidth, const Drawing &drawing);
    // Half the drawn size in pixels: the export tile's, else the viewport's
    // (shrunk by the oversize amount when drawing oversized).
    static std::array<float, 2> pixelScale(const Drawing &drawing);
    // Stripe width of the bodies: the 4.1 bodies grow with the export scale,
    // the 3.2 ones do not.
    static float stripeScale(bool use320, double atomBondLineWidth, const Drawing &drawing);
    // The export tile's size while exporting, else the viewport's.
    static std::array<float, 2> drawnSize(const Drawing &drawing);
    // The outline's pixel size: the oversize amount over the drawn size.
    static std::array<float, 2> outlinePixelSize(const Drawing &drawing);
    // The outline's "scale": the plot scale over 2.5 backing pixels.
    static float outlineScale(double plotScale, float backingScaleFactor);
    // The bodies' finest refinement: finer while exporting.
    static int bodyMaxDetail(bool exporting);
};
