// Where a lattice plane lies in the display box: its normal, the body diagonal
// along it, the polygon it cuts from the box, and the measures that place it
// between the two ends of that diagonal.
#include "model/TQLatticePlane.h"

#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/RecordConversions.h"
#include "foundation/VectorMath.h"
#include "platform/TQInternalInconsistency.h"
#include "foundation/TQGraphicsOpacityVector.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>


namespace {

// Serves two measures in segmentPlaneIntersection: projections onto the normal and the fraction t
// along the segment.
constexpr double kSegmentTolerance = 0.00001;
constexpr double kFlatBoxThickness = 0.0001;
// Applied at both ends, so an axis of zero thickness grows to 0.0001, exactly kFlatBoxThickness.
constexpr double kFlatBoxWidening = 0.00005;
constexpr double kRepeatedVertexTolerance = 0.001;
constexpr double kMinimumIndex = 0.001;

// Read afresh at each call, so a change of the setting alters the meaning of position and
// setPosition at once, without moving the plane.
int currentPositionMode()
{
    return int(TQUserDefaults::standardUserDefaults().integerForKey(TQLatticePlane::latticePlanePositionModeKey));
}

// The double at the start of the text, as a number field reads it: "0.25 A"
// gives 0.25, a text without a number 0.
double leadingDoubleValue(const QString &text)
{
    // The exponent is an optional group, so "1.5e3x" gives 1500 and "1.5e" gives 1.5. Being
    // static, the expression is built once.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    // The C locale makes the point the decimal sign whatever the user's language; "0,25" therefore
    // reads as 0.
    return QLocale::c().toDouble(match.captured(1));
}

// The format must hold exactly three floating-point conversions, since h, k and l are passed as
// variadic arguments.
QString indicesText(const QString &format, VectorRec indices)
{
    return QString::asprintf(format.toUtf8().constData(), indices.h, indices.k, indices.l);
}

// A pair of end points; boxEdges uses it for edges as well as bodyDiagonals for diagonals.
struct BodyDiagonal {
    VectorRec first;
    VectorRec second;
};

// The four run from the low z face to the high one, with directions (+,+,+), (+,-,+), (-,-,+) and
// (-,+,+). Together with their reversals they cover the eight octants, so a normal can be matched
// to one by its signs.
std::array<BodyDiagonal, 4> bodyDiagonals(VectorRec min, VectorRec max)
{
    return {{{min, max},
             {VectorRec(min.x, max.y, min.z), VectorRec(max.x, min.y, max.z)},
             {VectorRec(max.x, max.y, min.z), VectorRec(min.x, min.y, max.z)},
             {VectorRec(max.x, min.y, min.z), VectorRec(min.x, max.y, max.z)}}};
}

// The twelve box edges, each from its lower to its upper end: the four along x,
// then y, then z, each group at (min,min), (max,min), (min,max), (max,max) of
// the other two axes.
std::array<BodyDiagonal, 12> boxEdges(VectorRec min, VectorRec max)
{
    std::array<BodyDiagonal, 12> edges;
    size_t index = 0;
    for (int along = 0; along < 3; ++along) {
        // first and second are the two axes other than along, in rising order. The bits of corner
        // select their values: for along 1 and corner 2, x is at its minimum and z at its maximum.
        const int first = along == 0 ? 1 : 0;
        const int second = along == 2 ? 1 : 2;
        for (int corner = 0; corner < 4; ++corner) {
            VectorRec lower = min;
            lower.xyz[first] = (corner & 1) ? max.xyz[first] : min.xyz[first];
            lower.xyz[second] = (corner & 2) ? max.xyz[second] : min.xyz[second];
            VectorRec upper = lower;
            lower.xyz[along] = min.xyz[along];
            upper.xyz[along] = max.xyz[along];
            edges[index++] = {lower, upper};
        }
    }
    return edges;
}

double clampedTo(double value, double low, double high)
{
    // fmax/fmin send a value that is not a number to the lower bound.
    return std::fmin(std::fmax(value, low), high);
}

} // namespace

// Returns 0 for no crossing, 1 for one point and 2 for a segment lying in the plane. The segment
// is written as a + t(b - a) and solved for t. From (0,0,0) to (0,0,2) with normal (0,0,1) and a
// plane at z = 0.5, t is 0.5 / 2 = 0.25 and the crossing is (0,0,0.5).
int segmentPlaneIntersection(VectorRec a, VectorRec b, VectorRec normal, VectorRec planePoint, VectorRec *intersection)
{
    const double planeOffset = vectorDot(planePoint, normal);
    const VectorRec direction = vectorSubtract(b, a);
    const double along = vectorDot(direction, normal);
    const double start = vectorDot(a, normal);
    // A segment parallel to the plane would divide by almost zero below. The intersection is not
    // written in this case, so callers may read it only after a result of 1.
    if (std::fabs(along) < kSegmentTolerance)
        return std::fabs(start - planeOffset) < kSegmentTolerance ? 2 : 0;
    const double t = (planeOffset - start) / along;
    if (intersection != nullptr)
        *intersection = vectorAdd(a, vectorScale(direction, t));
    // The slack at both ends keeps a crossing exactly at a box corner from being lost to rounding.
    // Edges that meet there can then report the same point, which uniqueVerticesInArray_count
    // reduces to one.
    return (t >= -kSegmentTolerance && t <= 1.0 + kSegmentTolerance) ? 1 : 0;
}

void TQLatticePlane::applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(const MatrixRec &metric,
                                                                                         const MatrixRec &orientation,
                                                                                         VectorRec rangeMin,
                                                                                         VectorRec rangeMax)
{
    // The order matters: the end points are chosen by m_fracNormal, and observers told at the end
    // may read sliderFrac or position, which need the normal, the ends and the point together.
    m_fracNormal = latticePlaneNormal(indices(), metric);
    m_orthoNormal = vectorNormalize(matrixTimesVector(orientation, m_fracNormal));
    calculateEndPointsForRangeMin_rangeMax_orientationMatrix(rangeMin, rangeMax, orientation);
    // The polygon itself is not recut here; its existing centroid is carried over with the new
    // orientation.
    if (hasIntercepts())
        setOrthoPointOnPlane(orthoCentroidForOrientationMatrix(orientation));
    announcePositionChanged();
}

void TQLatticePlane::calculateEndPointsForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                                              const MatrixRec &orientation)
{
    const std::array<BodyDiagonal, 4> diagonals = bodyDiagonals(rangeMin, rangeMax);
    m_maxBodyDiagonal = 0.0;
    // Lengths are measured after applying the orientation matrix, since equal fractional steps can
    // differ in real length. The longest is the divisor of position modes 3 and 4.
    for (const BodyDiagonal &diagonal : diagonals) {
        const double length = vectorDistance(matrixTimesVector(orientation, diagonal.second),
                                              matrixTimesVector(orientation, diagonal.first));
        m_maxBodyDiagonal = std::max(m_maxBodyDiagonal, length);
    }

    // The first diagonal that passes a test wins. One taken by the first test keeps its direction,
    // one taken by the second has its ends exchanged, and this decides which end counts as the low
    // one for the slider.
    std::optional<BodyDiagonal> chosen;
    for (const BodyDiagonal &diagonal : diagonals) {
        const VectorRec direction = vectorSubtract(diagonal.second, diagonal.first);
        if (vectorsInSameOrOppositeOctants(m_fracNormal, direction)) {
            chosen = diagonal;
            break;
        }
        if (vectorsOppositeOctants(m_fracNormal, direction)) {
            chosen = BodyDiagonal{diagonal.second, diagonal.first};
            break;
        }
    }
    if (!chosen) {
        TQLog::processLog(indicesText(QStringLiteral("*** failed to find body diagonal for (%.0f %.0f %.0f) vector: "),
                                      indices())
                          + vectorRecDescription(&m_fracNormal) + QStringLiteral(" ***"));
        // A fallback keeps the four end points in step with this range and orientation instead of
        // leaving those of an earlier call.
        chosen = diagonals[3];
    }
    m_fracNormalMin = chosen->first;
    m_fracNormalMax = chosen->second;
    // The fractional ends are kept beside these, so updateWithOrientationMatrix can turn the view
    // without choosing a diagonal again.
    m_orthoNormalMin = matrixTimesVector(orientation, m_fracNormalMin);
    m_orthoNormalMax = matrixTimesVector(orientation, m_fracNormalMax);
}

std::vector<VectorRec> TQLatticePlane::collectOrthoIntercepts(VectorRec orthoPoint, const MatrixRec &orientation,
                                                              VectorRec rangeMin, VectorRec rangeMax) const
{
    std::vector<VectorRec> points;
    // The scan goes on while there are fewer than kMaximumVertices points and one edge adds at
    // most two, so one extra place is enough.
    points.reserve(kMaximumVertices + 1);
    for (const BodyDiagonal &edge : boxEdges(rangeMin, rangeMax)) {
        // The ends are brought into the same space as m_orthoNormal, which must already belong to
        // this orientation.
        const VectorRec lower = matrixTimesVector(orientation, edge.first);
        const VectorRec upper = matrixTimesVector(orientation, edge.second);
        VectorRec crossing;
        switch (segmentPlaneIntersection(lower, upper, m_orthoNormal, orthoPoint, &crossing)) {
        case 1:
            points.push_back(crossing);
            break;
        case 2:
            // The edge lies in the plane: both ends are vertices.
            points.push_back(lower);
            points.push_back(upper);
            break;
        default:
            break;
        }
        if (points.size() >= kMaximumVertices)
            break;
    }
    return points;
}

void TQLatticePlane::calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(VectorRec orthoPoint,
                                                                                        const MatrixRec &orientation,
                                                                                        VectorRec rangeMin,
                                                                                        VectorRec rangeMax)
{
    // In a box without thickness the edges along that axis would have zero length, and
    // segmentPlaneIntersection can treat those just as parallel. The ranges are passed by value,
    // so the caller's box is unchanged.
    for (int axis = 0; axis < 3; ++axis) {
        if (rangeMax.xyz[axis] - rangeMin.xyz[axis] < kFlatBoxThickness) {
            rangeMax.xyz[axis] += kFlatBoxWidening;
            rangeMin.xyz[axis] -= kFlatBoxWidening;
        }
    }
    std::vector<VectorRec> points = collectOrthoIntercepts(orthoPoint, orientation, rangeMin, rangeMax);
    // Cleared before the early returns, so a plane that misses the box, or a matrix without an
    // inverse, leaves no polygon from the previous position.
    clearIntercepts();
    if (points.empty())
        return;

    uint32_t count = uint32_t(points.size());
    std::vector<VectorRec> vertices = uniqueVerticesInArray_count(std::move(points), count);
    // An edge lying in the plane adds two points at once, so the scan can end
    // with one point too many; a plane cuts at most a hexagon from a box.
    count = std::min(count, kMaximumVertices);
    vertices.resize(count);
    // Sorting has to come before the change to fractional coordinates because it compares
    // directions with m_orthoNormal.
    sortOrthoVertices_count(vertices.data(), count);

    MatrixRec inverse;
    if (!matrixInverse(orientation, &inverse)) {
        TQLog::processLog(QStringLiteral("TQLatticePlane cannot build the polygon of a plane: the orientation matrix "
                                         "cannot be inverted"));
        return;
    }
    // Stored fractionally, the polygon stays valid when the view turns; the current orientation is
    // applied again when it is needed.
    for (VectorRec &vertex : vertices)
        vertex = matrixTimesVector(inverse, vertex);
    m_fracVertices = std::move(vertices);
    // The point on the plane becomes the centroid of the polygon, not the orthoPoint passed in.
    setOrthoPointOnPlane(orthoCentroidForOrientationMatrix(orientation));
}

void TQLatticePlane::updateWithOrientationMatrix(const MatrixRec &orientation)
{
    m_orthoNormal = vectorNormalize(matrixTimesVector(orientation, m_fracNormal));
    m_orthoNormalMin = matrixTimesVector(orientation, m_fracNormalMin);
    m_orthoNormalMax = matrixTimesVector(orientation, m_fracNormalMax);
    // Without a polygon (a plane just moved by its slider, waiting for its
    // owner to rebuild it) the point on the plane is the only record of where
    // the plane is, so it turns with the view instead of falling to the origin.
    if (hasIntercepts()) {
        setOrthoPointOnPlane(orthoCentroidForOrientationMatrix(orientation));
    }
}

// Keeps the first of several nearly equal points and the order of the rest. count goes in as the
// number of points to look at, is limited to the vector's size, and comes back as the number kept.
std::vector<VectorRec> TQLatticePlane::uniqueVerticesInArray_count(std::vector<VectorRec> vertices, uint32_t &count)
{
    const size_t available = std::min(vertices.size(), size_t(count));
    std::vector<VectorRec> kept;
    kept.reserve(available);
    for (size_t index = 0; index < available; ++index) {
        const VectorRec point = vertices[index];
        const bool repeated = std::any_of(kept.begin(), kept.end(), [point](VectorRec earlier) {
            return vectorsEqualWithin(point, earlier, kRepeatedVertexTolerance);
        });
        if (!repeated)
            kept.push_back(point);
    }
    count = uint32_t(kept.size());
    return kept;
}

// Puts the vertices in order around their centroid, so that neighbours in the array are neighbours
// on the outline. Vertex 0 stays where it is and the others are sorted by their angle from it.
// Three points or fewer form an outline in any order.
void TQLatticePlane::sortOrthoVertices_count(VectorRec *vertices, uint32_t count) const
{
    if (count == 0 || vertices == nullptr) {
        TQLog::processLog(QStringLiteral("invalid plane detected at sortVertices"));
        return;
    }
    if (count <= 3)
        return;

    const VectorRec centre = pointsCentroid(vertices, int(count));
    const VectorRec r0 = vectorSubtract(vertices[0], centre);
    std::vector<double> angles(count, 0.0);
    for (uint32_t index = 1; index < count; ++index) {
        const VectorRec ri = vectorSubtract(vertices[index], centre);
        const double lengths = vectorLength(ri) * vectorLength(r0);
        // A vertex at the centroid has no direction; a cosine of 1 gives it theta 0 and avoids a
        // division by zero.
        const double cosine = lengths > 0.0 ? vectorDot(r0, ri) / lengths : 1.0;
        double theta = 0.0;
        // Rounding can push the cosine slightly past 1 or -1, where acos gives no number, so
        // values close to the ends are set directly.
        if (cosine > 0.99999)
            theta = 0.0;
        else if (cosine < -0.99999)
            theta = std::numbers::pi;
        else
            theta = std::acos(cosine);

        // The turn from r0 to ri runs against the normal when every clear
        // component of ri x r0 has the opposite sign to the normal's.
        const VectorRec w = vectorCross(ri, r0);
        int clear = 0;
        int opposite = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(w.xyz[axis]) > 1e-7) {
                ++clear;
                if ((w.xyz[axis] < 0.0) != (m_orthoNormal.xyz[axis] < 0.0))
                    ++opposite;
            }
        }
        // acos covers half a turn, and the cross product picks the half. With normal (0,0,1) and
        // r0 (1,0,0), ri (0,1,0) gives w (0,0,-1), hence 270 degrees, while ri (0,-1,0) gives w
        // (0,0,1) and stays at 90. If w has no clear component, both counts are 0 and the first
        // branch applies: 180 degrees stays 180 and 0 becomes 360.
        angles[index] = opposite == clear ? 2.0 * std::numbers::pi - theta : theta;
    }

    // A stable exchange sort of the later vertices: equal angles keep their order.
    for (uint32_t pass = 1; pass < count; ++pass) {
        // Starting at 1 leaves vertex 0 alone. After each pass the largest remaining angle is in
        // place, so the range shrinks: with four vertices, pass 1 compares pairs 1-2 and 2-3, pass
        // 2 only 1-2.
        for (uint32_t index = 1; index + pass < count; ++index) {
            if (angles[index] > angles[index + 1]) {
                std::swap(angles[index], angles[index + 1]);
                std::swap(vertices[index], vertices[index + 1]);
            }
        }
    }
}

void TQLatticePlane::clearIntercepts()
{
    m_fracVertices.clear();
    m_fracVertices.shrink_to_fit();
}

bool TQLatticePlane::hasIntercepts() const
{
    // An empty polygon is the state setSliderFrac and setPosition leave behind, until
    // calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax is run again.
    return !m_fracVertices.empty();
}

void TQLatticePlane::setVertices_count_forOrientationMatrix(std::vector<VectorRec> vertices, uint32_t count,
                                                            const MatrixRec &orientation)
{
    if (count > vertices.size())
        throw TQInternalInconsistency(QStringLiteral("TQLatticePlane was handed %1 vertices but told of %2")
                                          .arg(vertices.size())
                                          .arg(count));
    if (count > kMaximumVertices) {
        // No plane cuts more than a hexagon from a box: such a polygon is
        // dropped, and the owner builds the plane's polygon afresh.
        TQLog::processLog(QStringLiteral("TQLatticePlane ignored a polygon of %1 vertices (at most %2)")
                              .arg(count)
                              .arg(kMaximumVertices));
        clearIntercepts();
        return;
    }
    // Vertices beyond count are dropped. The rest are stored as they come, so they must be
    // fractional and already in outline order.
    vertices.resize(count);
    m_fracVertices = std::move(vertices);
    setOrthoPointOnPlane(orthoCentroidForOrientationMatrix(orientation));
}

const VectorRec *TQLatticePlane::fracVerticesWithCount(uint32_t &count) const
{
    // count is left untouched when there is no polygon. Otherwise the pointer leads into
    // m_fracVertices and holds until the polygon is next changed.
    if (m_fracVertices.empty())
        return nullptr;
    count = uint32_t(m_fracVertices.size());
    return m_fracVertices.data();
}

VectorRec TQLatticePlane::fracCentroid() const
{
    // The zero vector stands in for a missing polygon, so a caller that must keep the plane's
    // position tests hasIntercepts first, as updateWithOrientationMatrix does.
    if (m_fracVertices.empty()) {
        TQLog::processLog(QStringLiteral("-fracCentroid called with no intercepts"));
        return vectorRecZero();
    }
    return pointsCentroid(m_fracVertices.data(), int(m_fracVertices.size()));
}

VectorRec TQLatticePlane::orthoCentroidForOrientationMatrix(const MatrixRec &orientation) const
{
    return matrixTimesVector(orientation, fracCentroid());
}

double TQLatticePlane::signedDistanceToPoint(VectorRec orthoPoint) const
{
    // Positive on the side the normal points to. The result is a true length because m_orthoNormal
    // has been normalised: with normal (0,0,1) and the plane at z = 2, a point at z = 5 gives 3.
    return vectorDot(vectorSubtract(orthoPoint, orthoPointOnPlane()), m_orthoNormal);
}

double TQLatticePlane::distanceToPoint(VectorRec orthoPoint) const
{
    return std::fabs(signedDistanceToPoint(orthoPoint));
}

VectorRec TQLatticePlane::boxCentre() const
{
    // The four body diagonals of a box cross at its centre, so the midpoint does not depend on
    // which one was chosen.
    return vectorMidpoint(m_orthoNormalMin, m_orthoNormalMax);
}

VectorRec TQLatticePlane::extentAlongNormal() const
{
    // The span keeps its sign, so the scaled vector leads from the low end towards the high end
    // even when the normal points the other way. For a diagonal (3,0,4) and normal (0,0,1) it is
    // (0,0,4), of length 4 rather than the diagonal's 5.
    const double span = vectorDot(vectorSubtract(m_orthoNormalMax, m_orthoNormalMin), m_orthoNormal);
    return vectorScale(m_orthoNormal, span);
}

double TQLatticePlane::distance() const
{
    // The sign is turned because the distance is measured from the plane to the centre: with
    // normal (0,0,1), the plane at z = 3 and the centre at z = 1, the inner value is -2 and the
    // result 2.
    return -signedDistanceToPoint(boxCentre());
}

double TQLatticePlane::sliderFrac() const
{
    const double span = std::fabs(vectorDot(vectorSubtract(m_orthoNormalMax, m_orthoNormalMin), m_orthoNormal));
    if (span > 0.0)
        return distanceToPoint(m_orthoNormalMin) / span;
    TQLog::processLog(indicesText(QStringLiteral("Error calculating slider fraction for plane (%.0f %.0f %.0f)"),
                                  indices()));
    return 0.0;
}

void TQLatticePlane::setSliderFrac(double fraction)
{
    const double f = clampedTo(fraction, 0.0, 1.0);
    // The point slides along the body diagonal, not along the normal. Projection onto the normal
    // shrinks the whole diagonal and the part covered alike, so sliderFrac reads the same fraction
    // back.
    setOrthoPointOnPlane(vectorAdd(m_orthoNormalMin, vectorScale(vectorSubtract(m_orthoNormalMax, m_orthoNormalMin), f)));
    clearIntercepts();
}

double TQLatticePlane::position() const
{
    const double span = vectorLength(extentAlongNormal());
    if (span == 0.0) {
        TQLog::processLog(indicesText(QStringLiteral("Error calculating relative position for plane (%.0f %.0f %.0f)"),
                                      indices()));
        return 0.0;
    }
    // Odd modes measure from the low end, even modes from the centre; 1 and 2 are relative to the
    // span, 3 and 4 to the longest body diagonal, 5 and 6 are plain lengths. With a span of 4, a
    // longest diagonal of 6, the normal pointing to the high end and the plane 1 beyond the
    // centre, modes 1 to 6 give 0.75, 0.5, 0.5, 0.333, 3 and 1.
    switch (currentPositionMode()) {
    case 1:
        return distanceToPoint(m_orthoNormalMin) / span;
    case 2:
        return -2.0 * signedDistanceToPoint(boxCentre()) / span;
    case 3:
        return distanceToPoint(m_orthoNormalMin) / m_maxBodyDiagonal;
    case 4:
        return -2.0 * signedDistanceToPoint(boxCentre()) / m_maxBodyDiagonal;
    case 5:
        return distanceToPoint(m_orthoNormalMin);
    case 6:
        return -signedDistanceToPoint(boxCentre());
    default:
        return 0.0;
    }
}

void TQLatticePlane::setPosition(double position)
{
    const VectorRec extent = extentAlongNormal();
    const double span = vectorLength(extent);
    const int mode = currentPositionMode();
    const auto fromLowEnd = [&](double f) {
        // If span is 0, the quotients passed in are infinite or not a number. The clamp makes them
        // finite, and since extent is then zero too, the point stays at the low end.
        setOrthoPointOnPlane(vectorAdd(m_orthoNormalMin, vectorScale(extent, clampedTo(f, 0.0, 1.0))));
    };
    const auto fromCentre = [&](double f) {
        // Half the extent leads from the centre to either end, so -1 and 1 reach the ends. In mode
        // 6 with a span of 4, a position of 1 becomes f = 0.5 and moves the point by a quarter of
        // the extent, which is 1.
        setOrthoPointOnPlane(vectorAdd(boxCentre(), vectorScale(extent, clampedTo(f, -1.0, 1.0) / 2.0)));
    };
    switch (mode) {
    case 1:
        fromLowEnd(position);
        break;
    case 3:
        fromLowEnd(position * m_maxBodyDiagonal / span);
        break;
    case 5:
        fromLowEnd(position / span);
        break;
    case 2:
        fromCentre(position);
        break;
    case 4:
        fromCentre(position * m_maxBodyDiagonal / span);
        break;
    case 6:
        fromCentre(2.0 * position / span);
        break;
    default:
        setOrthoPointOnPlane(boxCentre());
        TQLog::processLog(QString::asprintf("setPosition failed because the position mode was unknown (%d)", mode));
        break;
    }
    // The old polygon belongs to the previous place, so it goes; the new point is then the record
    // from which the owner rebuilds it.
    clearIntercepts();
}

QString TQLatticePlane::positionString() const
{
    const int mode = currentPositionMode();
    // Modes 5 and 6 are lengths and carry a unit. leadingDoubleValue ignores what follows the
    // number, so setPositionString accepts this text back, to the printed precision.
    if (mode == 5 || mode == 6)
        return QString::asprintf("%.2f", position()) + QStringLiteral(" \u00C5");
    return QString::asprintf("%.3f", position());
}

void TQLatticePlane::setPositionString(const QString &text)
{
    // Text without a number counts as 0, which is the low end in the odd modes and the centre in
    // the even ones.
    setPosition(leadingDoubleValue(text));
}

void TQLatticePlane::moveToCentreForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                                        const MatrixRec &orientation)
{
    // Moves only the point; normal, end points and any polygon are left as they were, so the
    // polygon has to be calculated afterwards.
    setOrthoPointOnPlane(matrixTimesVector(orientation, vectorMidpoint(rangeMin, rangeMax)));
}

void TQLatticePlane::moveToInterceptsForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                                            const MatrixRec &orientation)
{
    // The whole-cell corner E of the box and the largest whole number of cells
    // t that fits along every axis.
    VectorRec corner;
    IntVectorRec cells;
    for (int axis = 0; axis < 3; ++axis) {
        const double lower = std::ceil(rangeMin.xyz[axis]);
        const double upper = std::floor(rangeMax.xyz[axis]);
        // Taking the smaller value also covers a box that holds no whole cell. The range -0.5 to
        // 2.5 gives corner 0 and 2 cells; 0.2 to 0.8 rounds to 1 and 0, giving corner 0 and 1
        // cell. The upper clamp keeps the conversion to int32_t within range.
        corner.xyz[axis] = std::min(lower, upper);
        cells.xyz[axis] = int32_t(clampedTo(std::max(lower, upper) - corner.xyz[axis], 0.0, 2147483647.0));
    }
    const double t = intVectorMinComponent(cells);

    const VectorRec hkl = indices();
    std::vector<VectorRec> intercepts;
    VectorRec shift;
    for (int axis = 0; axis < 3; ++axis) {
        const double index = hkl.xyz[axis];
        // A plane with index 0 on an axis runs parallel to it and has no intercept there; the test
        // also avoids dividing by zero.
        if (std::fabs(index) <= kMinimumIndex)
            continue;
        VectorRec intercept = corner;
        intercept.xyz[axis] = corner.xyz[axis] + t / index;
        // A negative index puts the intercept below the corner. The shift by t cells is later
        // added to the other intercepts too, which moves the plane as a whole: for index -1 and t
        // = 2, the intercept at -2 returns to 0.
        if (intercept.xyz[axis] < corner.xyz[axis])
            shift.xyz[axis] = t;
        intercepts.push_back(intercept);
    }
    if (intercepts.empty()) {
        TQLog::processLog(QString::asprintf("error finding intercepts for (%.1f %.1f %.1f) at moveLatticePlaneToIntercepts",
                                            hkl.h, hkl.k, hkl.l));
        return;
    }

    VectorRec sum;
    for (const VectorRec &intercept : intercepts) {
        if (!vectorIsZero(intercept))
            sum = vectorAdd(sum, matrixTimesVector(orientation, vectorAdd(intercept, shift)));
    }
    // For indices (2 1 0), corner (0,0,0) and t = 2 the intercepts are (1,0,0) and (0,2,0), and
    // their mean (0.5,1,0), taken through the orientation matrix, becomes the point on the plane.
    setOrthoPointOnPlane(vectorScale(sum, 1.0 / double(intercepts.size())));
}

std::optional<TQLatticePlane::Stack> TQLatticePlane::stackForOrientationMatrix_dSpacing(const MatrixRec &orientation,
                                                                                       double dSpacing) const
{
    if (!showMultiple())
        return std::nullopt;
    // A spacing that is not a positive number would give a stack without end.
    if (!(dSpacing > 0.0) || !std::isfinite(dSpacing)) {
        const VectorRec hkl = indices();
        TQLog::processLog(QString::asprintf("TQLatticePlane shows no stack for plane (%.0f %.0f %.0f): the spacing %g "
                                            "is not positive",
                                            hkl.h, hkl.k, hkl.l, dSpacing));
        return std::nullopt;
    }
    Stack stack;
    // The stack is built around the centroid of the existing polygon, so the intercepts must have
    // been calculated for this plane beforehand.
    stack.centre = orthoCentroidForOrientationMatrix(orientation);
    VectorRec crossing;
    if (segmentPlaneIntersection(m_orthoNormalMin, m_orthoNormalMax, m_orthoNormal, stack.centre, &crossing) != 1)
        return std::nullopt;
    const VectorRec diagonal = vectorSubtract(m_orthoNormalMax, m_orthoNormalMin);
    stack.step = vectorScale(m_orthoNormal, dSpacing);
    // The step is made to point towards m_orthoNormalMax, so that upper counts members on that
    // side and lower those towards m_orthoNormalMin.
    if (vectorDot(stack.step, diagonal) < 0.0)
        stack.step = vectorScale(stack.step, -1.0);
    // The distances run along the slanted diagonal, so the count can exceed the number of planes
    // that cut the box. A distance of 5.3 with a spacing of 2 gives 2 members on that side.
    const double upper = std::floor(vectorDistance(m_orthoNormalMax, crossing) / dSpacing);
    const double lower = std::floor(vectorDistance(m_orthoNormalMin, crossing) / dSpacing);
    // A tiny spacing can overflow the quotient to infinity, and converting that to int64_t would
    // be undefined.
    if (!std::isfinite(upper) || !std::isfinite(lower))
        return std::nullopt;
    stack.upper = int64_t(upper);
    stack.lower = int64_t(lower);
    return stack;
}

TQLatticePlane::OpacityVectors TQLatticePlane::planeCentresWithNormal_forOrientationMatrix_dSpacing(
    VectorRec &normal, const MatrixRec &orientation, double dSpacing) const
{
    // Written before the stack is tested, so the caller receives the normal even when a single
    // centre is returned.
    normal = vectorNormalize(m_orthoNormal);
    const std::optional<Stack> stack = stackForOrientationMatrix_dSpacing(orientation, dSpacing);
    if (!stack)
        return {TQGraphicsOpacityVector::vectorWithVectorRec(orthoCentroidForOrientationMatrix(orientation))};

    OpacityVectors centres;
    centres.reserve(size_t(1 + stack->upper + stack->lower));
    // The plane itself comes first, then the members towards the high end, then those towards the
    // low end. interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax uses the same order, so
    // equal indices mean the same member.
    centres.push_back(TQGraphicsOpacityVector::vectorWithVectorRec(stack->centre));
    for (int64_t k = 1; k <= stack->upper; ++k)
        centres.push_back(TQGraphicsOpacityVector::vectorWithVectorRec(vectorAdd(stack->centre, vectorScale(stack->step, double(k)))));
    for (int64_t k = 1; k <= stack->lower; ++k)
        centres.push_back(TQGraphicsOpacityVector::vectorWithVectorRec(vectorSubtract(stack->centre, vectorScale(stack->step, double(k)))));
    return centres;
}

std::vector<TQLatticePlane::OpacityVectors> TQLatticePlane::interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(
    const MatrixRec &orientation, double dSpacing, VectorRec rangeMin, VectorRec rangeMax) const
{
    std::vector<OpacityVectors> polygons{fracVerticesAsGraphicsOpacityVectors()};
    const std::optional<Stack> stack = stackForOrientationMatrix_dSpacing(orientation, dSpacing);
    if (!stack)
        return polygons;

    // Cutting a polygon overwrites the vertices and the point of the object it runs on, so a
    // scratch plane does the work and this one stays unchanged.
    TQLatticePlane member;
    member.initWithLatticePlane(*this);
    member.setShowMultiple(false);
    member.calculateEndPointsForRangeMin_rangeMax_orientationMatrix(rangeMin, rangeMax, orientation);
    const auto addMember = [&](VectorRec point) {
        member.calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(point, orientation, rangeMin, rangeMax);
        // A member that misses the box adds an empty polygon, which keeps the indices in step with
        // the centres.
        polygons.push_back(member.fracVerticesAsGraphicsOpacityVectors());
    };
    polygons.reserve(size_t(1 + stack->upper + stack->lower));
    for (int64_t k = 1; k <= stack->upper; ++k)
        addMember(vectorAdd(stack->centre, vectorScale(stack->step, double(k))));
    for (int64_t k = 1; k <= stack->lower; ++k)
        addMember(vectorSubtract(stack->centre, vectorScale(stack->step, double(k))));
    return polygons;
}

TQLatticePlane::OpacityVectors TQLatticePlane::fracVerticesAsGraphicsOpacityVectors() const
{
    OpacityVectors vectors;
    vectors.reserve(m_fracVertices.size());
    // These are fractional coordinates, unlike the centres from
    // planeCentresWithNormal_forOrientationMatrix_dSpacing, which already have the orientation
    // applied.
    for (const VectorRec &vertex : m_fracVertices)
        vectors.push_back(TQGraphicsOpacityVector::vectorWithVectorRec(vertex));
    return vectors;
}

void TQLatticePlane::announcePositionChanged() const
{
    if (!m_keyChangeObserver)
        return;
    // Both keys are reported because both values are derived from the same point, normal and end
    // points.
    m_keyChangeObserver(QStringLiteral("sliderFrac"));
    m_keyChangeObserver(QStringLiteral("position"));
}
