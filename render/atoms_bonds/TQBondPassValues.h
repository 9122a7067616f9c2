#pragma once

#include <array>

class TQStructure;

// The values the bond passes hand their programs that depend on the
// structure's model type and settings and on the engine's drawing state,
// worked out without GL so that they are tested without a context.
class TQBondPassValues
{
public:
    // A structure's radii and scales, products formed in double.
    struct StructureValues {
        // Cylinder radius: the stick radius fraction in the stick model, else
        // the bond radius fraction, times the smallest ball radius.
        float bondRadius = 0.0f;
        // Sphere scale and smallest drawn radius at which cylinders end.
        float atomScale = 0.0f;
        float minimumRadius = 0.0f;
        // The same for line bonds, which end at the spheres' surfaces.
        float wireAtomScale = 0.0f;
        float wireMinimumRadius = 0.0f;
        // Radius of the spheres of dotted bonds.
        float dotRadius = 0.0f;
    };
    static StructureValues valuesForStructure(const TQStructure &structure);

    // What the passes read of the engine.
    struct EngineState {
        float backingScaleFactor = 1.0f;
        bool exporting = false;
        float exportScale = 1.0f;
        int exportSectionWidth = 0;
        int exportSectionHeight = 0;
        bool drawOversized = false;
        double oversizeAmount = 1.0;
        int viewportWidth = 0;
        int viewportHeight = 0;
    };
    // Outline, ring and dotted line width in pixels: the backing scale times
    // the structure's line width, times the export scale while exporting.
    static float outlineLineWidth(const TQStructure &structure, const EngineState &state);
    // Line bonds: the export scale replaces the backing scale while exporting.
    static float wireLineWidth(const TQStructure &structure, const EngineState &state);
    // One pixel of the outline passes as a fraction of half the viewport
    // (the export tile's while exporting; oversized frames count their
    // pixels at the window's size).
    static std::array<float, 2> outlinePixelSize(const EngineState &state);
};
