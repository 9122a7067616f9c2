/*
 * Captures an atom's shown values and compares them in two ways: holdsAppearance_ofAtom matches
 * bits against a live atom, to decide whether a look can be shared, while isEqual compares two
 * finished looks by value. A field added to the look belongs in the constructor and in both
 * comparisons.
 */
#include "render/engine/cards/TQAtomCardLook.h"

#include "model/TQAtom.h"
#include "model/TQAtomAppearance.h"
#include "render/engine/cards/TQCardComparisons.h"

#include <bit>
#include <cstring>

TQAtomCardLook::TQAtomCardLook(const TQAtomAppearance &shown, const TQAtom &atom)
    : style(shown.sphereStyle), ellipsoidStyle(shown.ellipsoidStyle), polyStyle(shown.polyStyle),
      radius(float(shown.radius)), plotEllipsoidAsSphere(shown.plotEllipsoidAsSphere), selected(shown.selected),
      visible(shown.visible), color(shown.color)
{
    occupancy.captureOccupantsOfAtom(atom);
}

const TQAtomCardLook &TQAtomCardLook::none()
{
    // Made on the first call and kept in static storage, so a counting pointer must not take
    // ownership of it.
    static const TQAtomCardLook empty;
    return empty;
}

bool TQAtomCardLook::holdsAppearance_ofAtom(const TQAtomAppearance &shown, const TQAtom &atom) const
{
    // The radius is narrowed to float first, as the constructor does; a double such as 0.1 would
    // otherwise never match its own look. Compared as bits, a NaN matches itself, and 0.0 differs
    // from -0.0.
    return style == shown.sphereStyle && ellipsoidStyle == shown.ellipsoidStyle && polyStyle == shown.polyStyle &&
           std::bit_cast<uint32_t>(radius) == std::bit_cast<uint32_t>(float(shown.radius)) &&
           plotEllipsoidAsSphere == shown.plotEllipsoidAsSphere && selected == shown.selected &&
           visible == shown.visible && std::memcmp(&color, &shown.color, sizeof color) == 0 &&
           occupancy.capturesOccupantsOfAtom(atom);
}

bool TQAtomCardLook::isEqual(const TQAtomCardLook &other) const
{
    return style == other.style && ellipsoidStyle == other.ellipsoidStyle &&
           plotEllipsoidAsSphere == other.plotEllipsoidAsSphere && polyStyle == other.polyStyle &&
           sameColorRGB(color, other.color) && radius == other.radius && selected == other.selected &&
           visible == other.visible && occupancy.isEqual(other.occupancy);
}
