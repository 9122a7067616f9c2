#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"

#include <QSizeF>

#include <array>

// The fixed numbers of the single-atom and single-ellipsoid style previews,
// worked out without a context: the preview projection, which preview axes
// and centre an item gets, and the line widths of its decorations.
class TQSpherePreview
{
public:
    using Point = std::array<float, 3>;
    // A column-major 3x3 matrix: one axis per column.
    using Axes = std::array<float, 9>;

    // Which fixed axis matrix a preview item is drawn with.
    enum class AxesKind { Sphere, PolyhedronCentre, Ellipsoid };

    // The central atom of a polyhedron preview is drawn at this radius, and
    // is recognised by it.
    static constexpr float kPolyhedronCentreRadius = 0.7f;

    // Orthographic: y from -2 to 2 and x widened to the aspect when wider
    // than tall, else x from -2 to 2 and y widened; z from -2 (near) to 2.
    static GLMatrix4 previewProjection(QSizeF previewSize);
    // Sphere flag first, then exactly the polyhedron-centre radius.
    static AxesKind axesKindFor(bool sphere, float radius);
    // The polyhedron-centre radius moves the item to (0.2, -0.4, 0).
    static Point centreForRadius(float radius);
    // Width in pixels of the lines a preview of that size draws: the given
    // number of sixtieths of the width.
    static float lineWidthForWidth_sixtieths(double width, double sixtieths);

    // For an ellipsoid given by its principal axes (one per row): the turn
    // by acos(v.y) about (v.z, 0, -v.x) that carries +y onto v, the
    // normalised first column. Along +y it is the identity, along -y the half
    // turn about x.
    static GLMatrix4 rotationTurningYOnto(const MatrixRec &axes);
    // Each axis (row) turned by the rotation, one per column.
    static Axes axesTurnedBy(const MatrixRec &axes, const GLMatrix4 &rotation);
};
