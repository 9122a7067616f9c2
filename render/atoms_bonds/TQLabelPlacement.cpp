/*
 * Finds where round an atom its label has most room on the screen, and how far an ellipsoid
 * reaches in a screen direction. placeLabel does the first: it starts from a free ring, turns
 * neighbours into bearings and half widths, and clears their slots. chooseSector then picks a run
 * and sectorMiddle and directionForBearing turn it into a direction. boundaryEllipseRadius does
 * the second by sampling radiusForEllipsoid. Nothing is kept between calls, so the caller supplies
 * the current bearing each time.
 */
#include "render/atoms_bonds/TQLabelPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPlacementDegreesPerRadian = 57.2957795131;
constexpr double kPlacementPi = 3.14159265358979323846;
// Space-filling neighbours that do not overlap block this much on each side.
constexpr double kPlacementSpaceFillingHalfWidth = 10.0;
// Hysteresis: a label stays in its sector while the sector is at least this
// wide and no more than kPlacementWidthLead slots narrower than the widest.
constexpr int kPlacementMinimumKeptWidth = 31;
constexpr int kPlacementWidthLead = 15;
// The coarse and fine steps of the outline search (pi/22 and pi/242).
constexpr float kPlacementCoarseStep = 0.14279966f;
constexpr float kPlacementFineStep = 0.012981787f;

int placementWrap(int slot)
{
    slot %= TQLabelPlacement::kSlots;
    return slot < 0 ? slot + TQLabelPlacement::kSlots : slot;
}

double placementLength(VectorRec v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double placementDot(VectorRec a, VectorRec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

// The arctangent sees only the size of the slope, so the signs of dx and dy pick the quadrant: (0,
// 0) to (-1, 1) gives pi/4, returned as 3pi/4. Coincident points give 3pi/2.
float TQLabelPlacement::vectorBearing(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float pi = float(kPlacementPi);
    if (dx == 0.0f)
        return dy > 0.0f ? pi / 2.0f : 3.0f * pi / 2.0f;
    if (dy == 0.0f)
        return dx > 0.0f ? 0.0f : pi;
    const float theta = std::atan(std::fabs(dy / dx));
    if (dx > 0.0f)
        return dy > 0.0f ? theta : 2.0f * pi - theta;
    return dy > 0.0f ? pi - theta : pi + theta;
}

std::optional<TQLabelPlacement::Sector> TQLabelPlacement::maxFreeSector(const Ring &ring)
{
    // The first slot that differs from slot 359 is the head of a run, so a run crossing from 359
    // to 0 is measured whole. With 80..99 blocked the walk starts at 80 and finds the free run
    // 100..79, 340 wide.
    const std::uint8_t last = ring[kSlots - 1];
    int runStart = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (ring[std::size_t(slot)] != last) {
            runStart = slot;
            break;
        }
    }
    if (runStart < 0)
        return std::nullopt;

    const int walkStart = runStart;
    std::optional<Sector> best;
    for (int step = 1; step <= kSlots; ++step) {
        const int slot = placementWrap(walkStart + step);
        const int previous = placementWrap(slot - 1);
        if (ring[std::size_t(slot)] == ring[std::size_t(previous)])
            continue;
        const Sector run{runStart, previous};
        if (ring[std::size_t(previous)] != 0 && (!best || run.width() > best->width()))
            best = run;
        runStart = slot;
    }
    return best;
}

// Steps both ways from the slot until the value changes. The run may be a blocked one, so the
// caller must check the slot's value.
std::optional<TQLabelPlacement::Sector> TQLabelPlacement::sectorForBearing(const Ring &ring, int slot)
{
    slot = placementWrap(slot);
    const std::uint8_t value = ring[std::size_t(slot)];
    std::optional<int> start;
    for (int step = 1; step <= kSlots; ++step) {
        if (ring[std::size_t(placementWrap(slot - step))] != value) {
            start = placementWrap(slot - step + 1);
            break;
        }
    }
    std::optional<int> end;
    for (int step = 1; step <= kSlots; ++step) {
        if (ring[std::size_t(placementWrap(slot + step))] != value) {
            end = placementWrap(slot + step - 1);
            break;
        }
    }
    if (!start || !end)
        return std::nullopt;
    return Sector{*start, *end};
}

bool TQLabelPlacement::bearingLiesInSector(int bearing, int start, int end)
{
    bearing = placementWrap(bearing);
    start = placementWrap(start);
    end = placementWrap(end);
    // Unrolls a wrapped sector past 360 and moves the bearing along with it: for 350..20 and
    // bearing 5 the test becomes 350 <= 365 <= 380.
    if (end < start)
        end += kSlots;
    if (bearing < start && bearing < end)
        bearing += kSlots;
    return start <= bearing && bearing <= end;
}

int TQLabelPlacement::bringBearingIntoRange(double bearing)
{
    if (!std::isfinite(bearing))
        return 0;
    // fmod first: a huge stored bearing must not overflow the integer.
    return placementWrap(int(std::trunc(std::fmod(bearing, double(kSlots)))));
}

int TQLabelPlacement::bondHalfWidthDegrees(double bondRadiusFrac, double minBSSphereRadius, double atomRadius)
{
    double ratio = 1.0;
    if (atomRadius > 0.0)
        ratio = bondRadiusFrac * minBSSphereRadius / atomRadius;
    if (!(ratio > 0.0))
        return 0;
    ratio = std::min(ratio, 1.0);
    // The conversion constant is rounded up slightly, so asin(1) comes out just above 90 and would
    // become 91 without the cap. A ratio of 0.25 gives 14.48 degrees, hence 15.
    return std::min(90, int(std::ceil(std::asin(ratio) * kPlacementDegreesPerRadian)));
}

double TQLabelPlacement::overlapHalfWidthDegrees(double atomRadius, double neighbourRadius, double distance)
{
    if (!(distance < atomRadius + neighbourRadius) || !(neighbourRadius > 0.0) || !(distance > 0.0))
        return kPlacementSpaceFillingHalfWidth;
    // Law of cosines: two unit spheres one unit apart give 0.5, about 60 degrees. When one sphere
    // lies inside the other the quotient leaves -1..1, where acos would return NaN, hence the
    // clamp.
    const double cosine = (neighbourRadius * neighbourRadius + distance * distance - atomRadius * atomRadius) /
                          (2.0 * neighbourRadius * distance);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * kPlacementDegreesPerRadian;
}

void TQLabelPlacement::blockSlots(Ring &ring, double bearingDegrees, int halfWidth)
{
    if (halfWidth <= 0 || !std::isfinite(bearingDegrees))
        return;
    // Half a turn each way is already the whole ring. The blocked range is half-open: bearing 90
    // with half width 15 clears slots 75..104.
    halfWidth = std::min(halfWidth, kSlots / 2);
    const int first = bringBearingIntoRange(bearingDegrees) - halfWidth;
    for (int k = 0; k < 2 * halfWidth; ++k)
        ring[std::size_t(placementWrap(first + k))] = 0;
}

std::optional<TQLabelPlacement::Sector> TQLabelPlacement::chooseSector(const Ring &ring, double currentBearing)
{
    const std::optional<Sector> widest = maxFreeSector(ring);
    if (!widest)
        return std::nullopt;
    const int current = bringBearingIntoRange(currentBearing);
    if (bearingLiesInSector(current, widest->start, widest->end))
        return widest;
    const std::optional<Sector> kept = sectorForBearing(ring, current);
    // sectorForBearing can return a blocked run, hence the test of the slot itself. Against a
    // widest sector of 100 slots, a current one of 86 is kept but one of 85 is given up.
    if (kept && ring[std::size_t(current)] != 0 && kept->width() >= kPlacementMinimumKeptWidth &&
        widest->width() - kept->width() < kPlacementWidthLead)
        return kept;
    return widest;
}

double TQLabelPlacement::sectorMiddle(const Sector &sector)
{
    // A wrapped sector is unrolled before averaging: 350..19 becomes 350..379, whose middle 364.5
    // is brought back to 4.5.
    const int end = sector.start <= sector.end ? sector.end : sector.end + kSlots;
    double middle = (sector.start + end) / 2.0;
    if (middle > kSlots)
        middle -= kSlots;
    return middle;
}

std::array<float, 2> TQLabelPlacement::directionForBearing(double bearingDegrees)
{
    const double radians = bearingDegrees / kPlacementDegreesPerRadian;
    return {float(std::sin(radians)), float(-std::cos(radians))};
}

TQLabelPlacement::Placement TQLabelPlacement::placeLabel(VectorRec atomPosition, double atomRadius,
                                                         const std::vector<Neighbour> &neighbours,
                                                         double currentBearing, const Settings &settings)
{
    const int bondHalfWidth =
        bondHalfWidthDegrees(settings.bondRadiusFrac, settings.minBSSphereRadius, atomRadius);
    Ring ring;
    ring.fill(1);
    for (const Neighbour &neighbour : neighbours) {
        const double dx = neighbour.position.x - atomPosition.x;
        const double dy = neighbour.position.y - atomPosition.y;
        // A neighbour straight behind or in front (or at the same place) has
        // no direction on the screen, so it blocks nothing.
        if (!(dx * dx + dy * dy > 0.0) || !std::isfinite(dx * dx + dy * dy))
            continue;
        const double theta = vectorBearing(float(atomPosition.x), float(atomPosition.y), float(neighbour.position.x),
                                           float(neighbour.position.y));
        // vectorBearing measures from the x axis, while label bearing 0 points along -y, so a
        // quarter turn is added: a neighbour along +x has theta 0 and bearing 90, which
        // directionForBearing maps to (1, 0).
        const double bearing = theta * kPlacementDegreesPerRadian + 90.0;
        double halfWidth = bondHalfWidth;
        if (settings.modelType == 2) {
            // The bearing uses only x and y, but whether the spheres overlap depends on depth too.
            const double distance =
                placementLength(VectorRec(neighbour.position.x - atomPosition.x,
                                          neighbour.position.y - atomPosition.y,
                                          neighbour.position.z - atomPosition.z));
            halfWidth = overlapHalfWidthDegrees(atomRadius, neighbour.radius, distance);
        }
        blockSlots(ring, bearing, int(halfWidth));
    }

    Placement placement;
    const std::optional<Sector> sector = chooseSector(ring, currentBearing);
    // Happens when the ring is all blocked, but also when no neighbour blocked a slot, since
    // maxFreeSector finds no run in a uniform ring.
    if (!sector)
        return placement;
    placement.placed = true;
    placement.bearing = sectorMiddle(*sector);
    placement.direction = directionForBearing(placement.bearing);
    return placement;
}

// For perpendicular axes, a surface point at distance r satisfies that the squares of r * cosine /
// axisLength add up to 1, which gives r. Along an axis of length 2 the sum is 1/4 and the radius
// 2.
float TQLabelPlacement::radiusForEllipsoid(const MatrixRec &axes, VectorRec direction)
{
    const double directionLength = placementLength(direction);
    if (!(directionLength > 0.0) || !std::isfinite(directionLength))
        return 0.0f;
    double sum = 0.0;
    for (const VectorRec &axis : axes.row) {
        const double axisLength = placementLength(axis);
        if (!(axisLength > 0.0) || !std::isfinite(axisLength))
            return 0.0f;
        const double cosine = placementDot(axis, direction) / (axisLength * directionLength);
        sum += (cosine / axisLength) * (cosine / axisLength);
    }
    if (!(sum > 0.0))
        return 0.0f;
    const double radius = 1.0 / std::sqrt(sum);
    return std::isfinite(radius) ? float(radius) : 0.0f;
}

float TQLabelPlacement::boundaryEllipseRadius(const MatrixRec &axes, VectorRec uvw)
{
    const double length = placementLength(uvw);
    if (!(length > 0.0) || !std::isfinite(length))
        return 0.0f;
    const VectorRec u(uvw.x / length, uvw.y / length, uvw.z / length);
    const auto reach = [&](float g) {
        // Tilted from the line of sight (z) towards uvw by g.
        const VectorRec direction(std::sin(g) * u.x, std::sin(g) * u.y, std::sin(g) * u.z + std::cos(g));
        return std::fabs(radiusForEllipsoid(axes, direction) * std::sin(g));
    };
    float best = 0.0f;
    float bestAngle = 0.0f;
    // The coarse tilts end at about 2.86, just short of pi. For a unit sphere the eleventh, near
    // pi/2, wins with a reach of 1.
    for (int k = 1; k <= 20; ++k) {
        const float g = float(k) * kPlacementCoarseStep;
        const float value = reach(g);
        if (value > best) {
            best = value;
            bestAngle = g;
        }
    }
    float fineBest = best;
    for (int k = 1; k <= 20; ++k) {
        // Samples from about 0.13 below to 0.12 above the best coarse tilt, most of the way to its
        // coarse neighbours on both sides.
        const float g = bestAngle - kPlacementCoarseStep + float(k) * kPlacementFineStep;
        fineBest = std::max(fineBest, reach(g));
    }
    return fineBest;
}
