#pragma once

#include "foundation/ValueRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The geometry of automatic atom-label placement, free of GL: a ring of 360
// one-degree slots round an atom, blocked where bonded neighbours lie as seen
// on the screen, and the widest free arc in which the label goes.
//
// A bearing b (degrees) is the screen direction (sin b, -cos b) in view x, y.
//
// Document radii and positions reach these operations unchecked: zero or
// negative radii, coincident atoms and non-finite values are clamped or
// skipped, so every result is a finite number.
class TQLabelPlacement
{
public:
    static constexpr int kSlots = 360;
    // One byte a slot: 1 free, 0 blocked.
    using Ring = std::array<std::uint8_t, kSlots>;

    // A run of equal slots, first and last slot; end < start when it wraps.
    struct Sector {
        int start = 0;
        int end = 0;
        int width() const { return end >= start ? end - start + 1 : end - start + kSlots + 1; }
    };

    // What a label is placed from: the atom's view position and radius and
    // those of its visible bonded neighbours.
    struct Neighbour {
        VectorRec position;
        double radius = 0.0;
    };
    struct Settings {
        int modelType = 1;
        double bondRadiusFrac = 0.0;
        double minBSSphereRadius = 0.0;
    };
    struct Placement {
        // False when no free sector was found: the label takes the default
        // direction and the atom keeps its bearing.
        bool placed = false;
        double bearing = 0.0;
        std::array<float, 2> direction{};
    };

    // The angle (radians, 0 <= theta < 2 pi) of the vector between two points.
    static float vectorBearing(float x1, float y1, float x2, float y2);
    // The widest free sector; the first of equally wide ones wins. None when
    // all slots are alike.
    static std::optional<Sector> maxFreeSector(const Ring &ring);
    // The run of equal slots holding the slot; none when the whole ring is alike.
    static std::optional<Sector> sectorForBearing(const Ring &ring, int slot);
    static bool bearingLiesInSector(int bearing, int start, int end);
    // Any bearing (degrees) as a whole slot 0..359; a non-finite one is 0.
    static int bringBearingIntoRange(double bearing);

    // Half the arc (whole degrees, rounded up) a bond blocks round an atom of
    // the radius: asin(bond radius / atom radius), 90 when the bond is at
    // least as wide as the atom (or the atom has no positive radius).
    static int bondHalfWidthDegrees(double bondRadiusFrac, double minBSSphereRadius, double atomRadius);
    // Half the arc a space-filling neighbour blocks: 10 degrees, or, when the
    // spheres overlap, the angle at the neighbour's centre of the circle where
    // they meet, clamped into 0..180.
    static double overlapHalfWidthDegrees(double atomRadius, double neighbourRadius, double distance);
    // Blocks the 2w slots from slot trunc(b) - w onwards (nothing for w <= 0).
    static void blockSlots(Ring &ring, double bearingDegrees, int halfWidth);

    // The label of one atom: the ring from its neighbours, then the widest
    // free sector, keeping the current one while it is wide enough.
    static Placement placeLabel(VectorRec atomPosition, double atomRadius, const std::vector<Neighbour> &neighbours,
                                double currentBearing, const Settings &settings);
    // The bearing chosen from the ring with hysteresis on the current one.
    static std::optional<Sector> chooseSector(const Ring &ring, double currentBearing);
    // The middle of the sector as a bearing in 0..360.
    static double sectorMiddle(const Sector &sector);
    static std::array<float, 2> directionForBearing(double bearingDegrees);

    // Distance from the centre to the ellipsoid's surface along the direction;
    // the axes are the rows (centre to axis end). 0 for a degenerate ellipsoid
    // or a zero direction.
    static float radiusForEllipsoid(const MatrixRec &axes, VectorRec direction);
    // How far the ellipsoid's outline on the screen reaches in the screen
    // direction uvw; 0 for a zero uvw.
    static float boundaryEllipseRadius(const MatrixRec &axes, VectorRec uvw);
};
