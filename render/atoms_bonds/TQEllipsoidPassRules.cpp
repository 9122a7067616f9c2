/*
 * Turns a pass's state into the choices and pixel sizes used for drawing ellipsoids. drawingOf
 * copies the engine's sizes once into a Drawing, and the size methods work from that copy alone,
 * so they give the same answer for the same values and need no engine. Exporting takes precedence
 * over oversized drawing in each size that depends on both. The table and detail choices need no
 * Drawing at all.
 */
#include "render/atoms_bonds/TQEllipsoidPassRules.h"

#include "structure/TQModelType.h"

#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>

namespace {

constexpr int kWholeEllipsoidDetail = 1;
constexpr int kCutoutEllipsoidDetail = 2;

// Exporting switches the oversize amount off: with amount 3 the factor is 3 on screen and 1 in an
// export.
float oversizeFactor(const TQEllipsoidPassRules::Drawing &drawing)
{
    return drawing.oversized && !drawing.exporting ? float(drawing.oversizeAmount) : 1.0f;
}

} // namespace

bool TQEllipsoidPassRules::drawsEllipsoids(int modelType, bool useEllipsoidsInPolyhedra)
{
    return modelType == kThermalEllipsoidModel || (modelType == kPolyhedralModel && useEllipsoidsInPolyhedra);
}

TQEllipsoidPassRules::BatchTable TQEllipsoidPassRules::bodyTable(bool use320, bool transparentCall, bool depthFading)
{
    // None on the opaque call keeps the bodies from being drawn twice, since the transparent call
    // already takes the combined table.
    if (use320 && depthFading)
        return transparentCall ? BatchTable::Combined : BatchTable::None;
    return decorationTable(transparentCall);
}

TQEllipsoidPassRules::BatchTable TQEllipsoidPassRules::decorationTable(bool transparentCall)
{
    return transparentCall ? BatchTable::Transparent : BatchTable::Opaque;
}

int TQEllipsoidPassRules::bodyDetail(int ellipsoidStyle)
{
    return TQGraphicsAtomsManager::doesEllipsoidStyleHaveCutout(ellipsoidStyle) ? kCutoutEllipsoidDetail
                                                                                 : kWholeEllipsoidDetail;
}

TQEllipsoidPassRules::Drawing TQEllipsoidPassRules::drawingOf(const TQPassContext &engine)
{
    Drawing drawing;
    drawing.viewportWidth = engine.viewportWidth();
    drawing.viewportHeight = engine.viewportHeight();
    drawing.exporting = engine.isExportingGraphics();
    drawing.exportSectionWidth = engine.exportSectionWidth();
    drawing.exportSectionHeight = engine.exportSectionHeight();
    drawing.exportScale = engine.exportScale();
    drawing.oversized = engine.drawOversized();
    // pixelScale divides by this amount, so zero or a negative value becomes 1.
    drawing.oversizeAmount = engine.oversizeAmount() > 0.0 ? engine.oversizeAmount() : 1.0;
    drawing.backingScaleFactor = engine.backingScaleFactor();
    return drawing;
}

float TQEllipsoidPassRules::lineWidth(Decoration decoration, double atomBondLineWidth, const Drawing &drawing)
{
    // With width 2, backing factor 2 and oversize amount 3, axes get 2 * 2 * 3 = 12 and outlines
    // 4; exporting at scale 4 gives 16 for either.
    float factor = 1.0f;
    if (drawing.exporting)
        factor = drawing.exportScale;
    else if (decoration != Decoration::Outline)
        factor = oversizeFactor(drawing);
    return float(atomBondLineWidth) * drawing.backingScaleFactor * factor;
}

std::array<float, 2> TQEllipsoidPassRules::pixelScale(const Drawing &drawing)
{
    if (drawing.exporting)
        return {drawing.exportSectionWidth * 0.5f, drawing.exportSectionHeight * 0.5f};
    // An 800 pixel wide viewport with oversize amount 2 gives half = 0.25, so 200 instead of 400.
    const float half = drawing.oversized ? 0.5f / float(drawing.oversizeAmount) : 0.5f;
    return {drawing.viewportWidth * half, drawing.viewportHeight * half};
}

float TQEllipsoidPassRules::stripeScale(bool use320, double atomBondLineWidth, const Drawing &drawing)
{
    // Width 2, export scale 4 and backing factor 1 give 8 on the 4.1 path and 2 on the 3.2 path.
    const float exportFactor = !use320 && drawing.exporting ? drawing.exportScale : 1.0f;
    return float(atomBondLineWidth) * exportFactor * drawing.backingScaleFactor;
}

std::array<float, 2> TQEllipsoidPassRules::drawnSize(const Drawing &drawing)
{
    if (drawing.exporting)
        return {float(drawing.exportSectionWidth), float(drawing.exportSectionHeight)};
    return {float(drawing.viewportWidth), float(drawing.viewportHeight)};
}

std::array<float, 2> TQEllipsoidPassRules::outlinePixelSize(const Drawing &drawing)
{
    const std::array<float, 2> size = drawnSize(drawing);
    const float factor = oversizeFactor(drawing);
    // The floor of 1 avoids dividing by zero while the drawn size is still empty. An 800 pixel
    // width with oversize factor 2 gives 0.0025.
    return {factor / std::max(size[0], 1.0f), factor / std::max(size[1], 1.0f)};
}

float TQEllipsoidPassRules::outlineScale(double plotScale, float backingScaleFactor)
{
    // Plot scale 50 with backing factor 2 gives 50 / 5 = 10.
    return float(plotScale / (double(backingScaleFactor) * 2.5));
}

int TQEllipsoidPassRules::bodyMaxDetail(bool exporting)
{
    return exporting ? 100 : 32;
}
