/*
 * Turns numeric sphere and ellipsoid style codes into display names through one shared list. Each
 * lookup checks the code against the count for its own kind, converts the 1-based code to a
 * 0-based position and reads the list there; ellipsoid codes are also shifted past the sphere
 * names. Position is the only link between a code and its name, so the order of the list and the
 * two counts in the header have to change together.
 */
#include "model/TQAtomStyleNames.h"

// The list is built on the first call and kept for the rest of the run; C++ makes concurrent first
// calls wait for that one build. Callers get a reference to it, not a list of their own.
const QStringList &TQAtomStyleNames::styleNames()
{
    // A name's index is its code less one within its group. The Blank entries for sphere codes 8,
    // 9 and 11 hold their places: dropping one would shift each later sphere name and all the
    // ellipsoid names.
    static const QStringList names = {
        QStringLiteral("Sphere Style: Plain White"),
        QStringLiteral("Sphere Style: Plain Black"),
        QStringLiteral("Sphere Style: Hollow"),
        QStringLiteral("Sphere Style: Hollow Equatorial"),
        QStringLiteral("Sphere Style: Filled Equatorial"),
        QStringLiteral("Sphere Style: Filled"),
        QStringLiteral("Sphere Style: Filled Inset"),
        QStringLiteral("Sphere Style: Blank"),
        QStringLiteral("Sphere Style: Blank"),
        QStringLiteral("Sphere Style: Filled Two Tone"),
        QStringLiteral("Sphere Style: Blank"),
        QStringLiteral("Sphere Style: Random Fill"),
        QStringLiteral("Sphere Style: Rendered Translucent"),
        QStringLiteral("Sphere Style: Rendered"),
        QStringLiteral("Sphere Style: Rendered Two Tone"),
        QStringLiteral("Sphere Style: Hollow Dashed"),
        QStringLiteral("Sphere Style: Hollow Striped"),
        QStringLiteral("Sphere Style: Hollow Hatched"),
        QStringLiteral("Sphere Style: Rendered Beach Ball"),
        QStringLiteral("Sphere Style: Filled Beach Ball"),
        QStringLiteral("Sphere Style: Plain White Vacancy"),
        QStringLiteral("Sphere Style: Plain Black Vacancy"),
        QStringLiteral("Sphere Style: Hollow Vacancy"),
        QStringLiteral("Sphere Style: Hollow Dashed Vacancy"),
        QStringLiteral("Sphere Style: Filled Vacancy"),
        QStringLiteral("Sphere Style: Filled Smiley"),
        QStringLiteral("Sphere Style: Filled Frowny"),
        QStringLiteral("Sphere Style: Filled Fuzzy"),
        QStringLiteral("Sphere Style: Rendered Fuzzy"),
        QStringLiteral("Sphere Style: Filled Pie Chart"),
        QStringLiteral("Sphere Style: Rendered Pie Chart"),
        QStringLiteral("Ellipsoid Style: Plain White"),
        QStringLiteral("Ellipsoid Style: Plain Black"),
        QStringLiteral("Ellipsoid Style: Hollow"),
        QStringLiteral("Ellipsoid Style: Hollow Octant"),
        QStringLiteral("Ellipsoid Style: Hollow Equatorial"),
        QStringLiteral("Ellipsoid Style: Hollow Equatorial Octant"),
        QStringLiteral("Ellipsoid Style: Filled"),
        QStringLiteral("Ellipsoid Style: Filled Octant"),
        QStringLiteral("Ellipsoid Style: Filled Equatorial"),
        QStringLiteral("Ellipsoid Style: Filled Equatorial Octant"),
        QStringLiteral("Ellipsoid Style: Filled Frame"),
        QStringLiteral("Ellipsoid Style: Filled Frame Octant"),
        QStringLiteral("Ellipsoid Style: Filled Frame Equatorial"),
        QStringLiteral("Ellipsoid Style: Filled Frame Equatorial Octant"),
        QStringLiteral("Ellipsoid Style: Rendered"),
        QStringLiteral("Ellipsoid Style: Rendered Octant"),
        QStringLiteral("Ellipsoid Style: Rendered Equatorial"),
        QStringLiteral("Ellipsoid Style: Rendered Equatorial Octant"),
        QStringLiteral("Ellipsoid Style: Rendered Translucent"),
        QStringLiteral("Ellipsoid Style: Rendered Translucent Axes"),
        QStringLiteral("Ellipsoid Style: Rendered Translucent Equatorial"),
        QStringLiteral("Ellipsoid Style: Rendered Translucent Equatorial Axes"),
        QStringLiteral("Ellipsoid Style: Translucent Frame"),
        QStringLiteral("Ellipsoid Style: Translucent Frame Axes"),
        QStringLiteral("Ellipsoid Style: Translucent Frame Equatorial"),
        QStringLiteral("Ellipsoid Style: Translucent Frame Equatorial Axes"),
    };
    return names;
}

QString TQAtomStyleNames::sphereStyleName(int32_t style)
{
    // Code 31 reads index 30, "Rendered Pie Chart", while 0 and 32 fall back to Blank. Codes 8, 9
    // and 11 are also named Blank, so that result does not prove the code was out of range.
    if (style < 1 || style > kSphereStyleCount)
        return QStringLiteral("Sphere Style: Blank");
    return styleNames().at(style - 1);
}

QString TQAtomStyleNames::ellipsoidStyleName(int32_t style)
{
    // Without the lower bound, code 0 would read index 30 and return a sphere name.
    if (style < 1 || style > kEllipsoidStyleCount)
        return QStringLiteral("Ellipsoid Style: Blank");
    // Code 1 reads index 31 + 1 - 1 = 31, the first ellipsoid name, and code 26 reads index 56,
    // the last entry.
    return styleNames().at(kSphereStyleCount + style - 1);
}
