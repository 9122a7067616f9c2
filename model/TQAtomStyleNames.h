#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Display names of the atom styles, as users see them in menus, legends and
// previews: the 31 sphere styles (AtomSphereStyle 1..31) followed in one list
// by the 26 ellipsoid styles (AtomEllipsoidStyle 1..26). The renderer's style
// tables and the atom's style texts read the same list.
class TQAtomStyleNames
{
public:
    static constexpr int32_t kSphereStyleCount = 31;
    static constexpr int32_t kEllipsoidStyleCount = 26;

    // All 57 names, sphere styles first.
    static const QStringList &styleNames();
    // "Sphere Style: Blank" for a code outside 1..31.
    static QString sphereStyleName(int32_t style);
    // "Ellipsoid Style: Blank" for a code outside 1..26.
    static QString ellipsoidStyleName(int32_t style);
};
