#pragma once

#include "foundation/GLMatrix4.h"

#include <QSizeF>

#include <array>
#include <vector>

// The fixed numbers of the single-bond style previews: projections, radii,
// placements and the turn that lays the unit cylinder along a bond.
class TQGraphicsCylinderPreview
{
public:
    using Point = std::array<float, 3>;

    // One cylinder of a bond-style preview: its offset in the picture and its
    // two ends on the x axis.
    struct Segment {
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float fromX = 0.0f;
        float toX = 0.0f;
    };

    // Orthographic box x in [-2, 2], y in [-1, 1], z in [-2, 2].
    static GLMatrix4 previewProjection();
    // Orthographic box of half height 2 (half width 2 when taller than wide),
    // widened to the preview's aspect.
    static GLMatrix4 polyPreviewProjection(QSizeF previewSize);
    // Cylinder radius of a style in the picture; double and triple styles are
    // drawn thinner so that their cylinders fit side by side.
    static float previewRadiusForStyle(int style);
    // The outline picture's radius: only the plain double and triple styles
    // are special.
    static float outlineRadiusForStyle(int style);
    // Ry(0.35) x T(offset): the single cylinder's placement.
    static GLMatrix4 previewRotationForOffset(float offsetX, float offsetY);
    // T(0, v, 0) x Ry(0.35) x Rz(pi/2): lays the unit cylinder's axis along -x,
    // turned a little towards the viewer, lifted by v.
    static GLMatrix4 outlineBaseTransform(float verticalOffset);
    // The cylinders of a bond-style preview; none for the dotted styles.
    static std::vector<Segment> segmentsForStyle(int style);
    // Heights along the bond (from 1.75 down to -1.75) of the rings drawn on
    // an outline picture.
    static std::vector<float> ringPositionsForStyle(int style);
    // Turns the unit cylinder (axis y) onto the direction from one end to the
    // other; the identity when that direction is along y or the ends coincide.
    static GLMatrix4 bondRotationFromPoint_toPoint(Point from, Point to);
    // The corners of the preview tetrahedron, in drawing order.
    static std::array<Point, 4> polyPreviewCorners();
};
