/*
 * Chooses how bonds are drawn from their width in pixels and their number. forHolder measures the
 * width and forRadius decides on it: a strip comes before ray casting, ray casting before a
 * prefab, and tessellated patches are what remains. The patches are the one case that reads
 * captured records.
 */
#include "render/atoms_bonds/TQSolidBondDrawing.h"

#include "render/atoms_bonds/TQBondDetail.h"
#include "structure/TQStructure.h"

#include <algorithm>

TQSolidBondDrawing TQSolidBondDrawing::forRadius(double radiusPixels, bool use320, std::size_t bonds)
{
    TQSolidBondDrawing drawing;
    drawing.radiusPixels = radiusPixels;
    drawing.strip = TQBondDetail::drawsAsViewFacingStrip(radiusPixels);
    drawing.rayCast = !drawing.strip && raysCastForCrowd(radiusPixels, bonds);
    const bool prefab = !drawing.strip && !drawing.rayCast && use320;
    drawing.recordsAsBuilt = drawing.strip || drawing.rayCast || prefab;
    // Ray casting and patches both leave detail at its default, so rayCast has to be checked to
    // tell them apart.
    if (drawing.strip)
        drawing.detail = TQGraphicsCylinder::kViewFacingStripDetail;
    else if (prefab)
        drawing.detail = TQBondDetail::prefabSidesForRadius(radiusPixels);
    return drawing;
}

bool TQSolidBondDrawing::raysCastForCrowd(double radiusPixels, std::size_t bonds)
{
    return !TQBondDetail::alwaysFullDetail() && radiusPixels > 0.0 && bonds >= kFewestBondsRayCast;
}

double TQSolidBondDrawing::widestBondInPixels(float largestBondRadius, const TQStructure &structure, const View &view)
{
    // A radius of 0 also rules out ray casting in raysCastForCrowd, however many bonds there are.
    if (view.exporting)
        return 0.0;
    const GLMatrix4 rotation = structure.glRotationMat();
    const double stretch = std::max(TQBondDetail::largestAxisScale(rotation),
                                    TQBondDetail::largestAxisScale(glMatrixTranspose(rotation)));
    // The plot size is twice the reach of the shown content about its centre.
    const double reach = 0.5 * structure.maxDim() * std::max(stretch, 1.0);
    // The reach never drops below half the plot size: a maxDim of 40 gives 20 at stretch 0.5 and
    // 40 at stretch 2.
    const double pixelsPerUnit =
        TQBondDetail::pixelsPerUnit(view.projection, view.viewportWidth, view.viewportHeight, reach);
    return double(largestBondRadius) * stretch * pixelsPerUnit;
}

TQSolidBondDrawing TQSolidBondDrawing::forHolder(float largestBondRadius, std::size_t bonds,
                                                 const TQStructure &structure, const View &view)
{
    return forRadius(widestBondInPixels(largestBondRadius, structure, view), view.use320, bonds);
}
