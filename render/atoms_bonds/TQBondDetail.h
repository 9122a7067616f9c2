#pragma once

#include "foundation/GLMatrix4.h"

// How many sides a solid bond's cylinder needs for its size on the screen.
// A cylinder of radius r pixels drawn as an n-sided prism strays from the
// true circle by r (1 - cos(pi / n)) at the middle of each side; the chooser
// takes the fewest sides that keep that under a quarter of a pixel, so thin
// bonds far out in a big crystal cost a few vertices each while a bond big
// enough for its facets to show keeps every side it had.
class TQBondDetail
{
public:
    // The 3.2 path's prefab cylinders, which come in even side counts.
    static constexpr int kFewestPrefabSides = 4;
    static constexpr int kFullPrefabSides = 16;
    // The 4.1 path rounds four side patches of a cube; each is divided
    // around the bond into at most this many pieces.
    static constexpr int kFullPatchDivisions = 8;
    // The largest gap, in pixels, allowed between the drawn and the true silhouette.
    static constexpr double kSilhouetteTolerancePixels = 0.25;

    // Pixels on the screen per unit of view length, at most, for points
    // within `reach` of the view's origin projected into a viewport of the
    // given size (the larger of the two axes' figures). Under perspective
    // the nearest such point counts; 0 when a point within reach may lie at
    // or behind the eye, or the figures make no sense, which the choosers
    // take as "draw in full".
    static double pixelsPerUnit(const GLMatrix4 &projection, int viewportWidth, int viewportHeight, double reach);

    // How much a view matrix stretches lengths at most (its longest axis).
    static double largestAxisScale(const GLMatrix4 &matrix);

    // Sides of an n-gon whose silhouette stays within the tolerance of a
    // circle of the given radius in pixels: a multiple of `step`, between
    // `fewest` and `full`; `full` for a radius that is not a positive number.
    static int sidesForRadius(double radiusPixels, int fewest, int full, int step);

    // The prefab detail (its side count) for the 3.2 path.
    static int prefabSidesForRadius(double radiusPixels);
    // The tessellation divisions of each side patch for the 4.1 path.
    static int patchDivisionsForRadius(double radiusPixels);

    // A bond whose radius on the screen is at most this many pixels (a bond
    // two pixels wide) is drawn as a strip facing the viewer: its facets
    // could not show, and the strip covers the pixels its silhouette covers
    // with far fewer vertices than the fewest-sided prism.
    static constexpr double kViewFacingStripRadiusPixels = 1.0;
    static bool drawsAsViewFacingStrip(double radiusPixels);

    // Tests compare a picture against the full-detail one: while set, both
    // choosers answer full detail whatever the radius.
    static bool alwaysFullDetail();
    static void setAlwaysFullDetail(bool full);
};
