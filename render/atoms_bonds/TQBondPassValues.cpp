/*
 * Turns a structure's settings and the engine's drawing state into the radii, scales, line widths
 * and pixel sizes of the bond programs. The functions keep no state and do not depend on one
 * another, so they can be called in any order.
 */
#include "render/atoms_bonds/TQBondPassValues.h"

#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

// A size of zero or less gives 0 instead of a division by zero.
float bondPassPixelFraction(double pixels, int size)
{
    return size > 0 ? float(pixels / double(size)) : 0.0f;
}

} // namespace

TQBondPassValues::StructureValues TQBondPassValues::valuesForStructure(const TQStructure &structure)
{
    const int modelType = structure.modelType();
    const double ball = structure.minBallRadius();
    const double sphereFraction = structure.bsSphereRadiusFrac();
    const double smallestSphere = structure.minBSSphereRadius();
    StructureValues values;
    values.bondRadius =
        float((modelType == kStickModel ? structure.stickRadiusFrac() : structure.bondRadiusFrac()) * ball);

    // Sticks get 0 here and for the minimum radius, so no sphere shortens their cylinders.
    values.atomScale = float(sphereFraction);
    if (modelType == kStickModel)
        values.atomScale = 0.0f;
    else if (modelType == kThermalEllipsoidModel)
        values.atomScale = 1.0f;
    values.minimumRadius = float(smallestSphere);
    if (modelType == kPolyhedralModel || modelType == kStickModel)
        values.minimumRadius = 0.0f;
    else if (modelType == kThermalEllipsoidModel)
        values.minimumRadius = 0.1f;

    const bool lines = modelType == kWireFrameModel || modelType == kStickModel;
    values.wireAtomScale = lines ? 0.0f : float(sphereFraction);
    // The condition covers polyhedral, wire frame and stick models; thermal ellipsoids carry their
    // 0.1 over.
    values.wireMinimumRadius = modelType == kPolyhedralModel || lines ? 0.0f : values.minimumRadius;

    values.dotRadius = float(structure.bondRadiusFrac() * structure.thinBondRadiusFrac() * ball);
    return values;
}

float TQBondPassValues::outlineLineWidth(const TQStructure &structure, const EngineState &state)
{
    // Backing scale 2, line width 1.5 and export scale 4 give 3 pixels, or 12 while exporting.
    double width = double(state.backingScaleFactor) * structure.atomBondLineWidth();
    if (state.exporting)
        width *= double(state.exportScale);
    return float(width);
}

float TQBondPassValues::wireLineWidth(const TQStructure &structure, const EngineState &state)
{
    // The same numbers give 3 pixels here, but 6 while exporting.
    const double scale = state.exporting ? double(state.exportScale) : double(state.backingScaleFactor);
    return float(structure.atomBondLineWidth() * scale);
}

std::array<float, 2> TQBondPassValues::outlinePixelSize(const EngineState &state)
{
    if (state.exporting)
        return {bondPassPixelFraction(1.0, state.exportSectionWidth),
                bondPassPixelFraction(1.0, state.exportSectionHeight)};
    // An oversize amount of 2 at width 800 gives 0.0025 instead of 0.00125; negative amounts count
    // as 0.
    const double k = state.drawOversized ? std::max(state.oversizeAmount, 0.0) : 1.0;
    return {bondPassPixelFraction(k, state.viewportWidth), bondPassPixelFraction(k, state.viewportHeight)};
}
