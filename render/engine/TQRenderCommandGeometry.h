#pragma once

#include "foundation/ValueRecords.h"

#include <optional>
#include <vector>

// Vertices of the overlay shapes that model objects ask the renderer for, in
// the structure's oriented frame: four floats per vertex, positions
// (x, y, z, 1) and, for surfaces, normals (nx, ny, nz, 1). GL-free.
class TQRenderCommandGeometry
{
public:
    struct Mesh {
        std::vector<float> positions;
        std::vector<float> normals;
        int vertexCount() const { return int(positions.size() / 4); }
    };

    // Sides of a round shape of that radius (angstroms) at that scale (pixels
    // per angstrom): a quarter of its circumference in pixels, 6 to 64.
    static int segmentsForRadius_scale(double radius, double scale);

    // A sphere as separate triangles (latitude bands of the given segments
    // around and half as many from pole to pole), normals outwards.
    static Mesh sphere(VectorRec centre, double radius, double scale);
    // The unit sphere carried onto the ellipsoid whose three semi-axes end at
    // the rows of axisEnds (points, not directions), with its normals.
    static Mesh ellipsoid(VectorRec centre, const MatrixRec &axisEnds, double scale);

    // Points of an ellipse outline in the view plane (z of the centre) with
    // semi-axes towards the two end points (their z ignored), starting on
    // the first: 4 x (m / 2) of them, m = (integer scale) x (integer longer
    // semi-axis + 1). Empty when a semi-axis has no length.
    static std::vector<VectorRec> ellipseOutline(VectorRec centre, VectorRec axis1End, VectorRec axis2End,
                                                 double scale);
    // The normal of a polygon: of its first two points and the first later
    // point not in line with them; none with fewer than three points or all
    // in line.
    static std::optional<VectorRec> polygonNormal(const std::vector<VectorRec> &points);

    // A segment lengthened at both ends by half a line width of that many
    // pixels (scale in pixels per angstrom).
    static std::vector<VectorRec> lineEnds(VectorRec from, VectorRec to, double widthPixels, double scale);
    // Pairs of end points, one pair per dash, for dashes and gaps measured in
    // pixels; the first dash starts half a line width before the start.
    static std::vector<VectorRec> dashEnds(VectorRec from, VectorRec to, double widthPixels, double dashPixels,
                                           double scale);
    // Evenly spaced dots from the start, with the end point last; wider dots
    // stand closer together (gaps of 2.5 rather than 4 widths).
    static std::vector<VectorRec> dotPoints(VectorRec from, VectorRec to, double width, double backing,
                                            double scale);
    // A round tube from one point to the other as separate triangles, with
    // its two end discs when asked; normals outwards.
    static Mesh cylinder(VectorRec from, VectorRec to, double radius, bool caps, double scale);
    // A cone from a round base to the apex, with the base disc.
    static Mesh cone(VectorRec base, VectorRec apex, double radius, double scale);

    // Four floats per point: (x, y, z, 1), or the same vector with w 1 for normals.
    static std::vector<float> homogeneous(const std::vector<VectorRec> &points);
};
