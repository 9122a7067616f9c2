#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/cards/TQCardOccupancy.h"

#include <QSharedData>

#include <cstdint>

class TQAtom;
struct TQAtomAppearance;

// The shown values of an atom that its card compares, apart from the atom
// itself and its position: styles, flags, colour, radius and occupants. The
// atoms of a site mostly show alike, so the cards of a list share one look of
// each; a look is never changed once shared (a card detaches it first).
class TQAtomCardLook : public QSharedData
{
public:
    TQAtomCardLook() = default;
    TQAtomCardLook(const TQAtomAppearance &shown, const TQAtom &atom);

    // The look of no atom: every value zero.
    static const TQAtomCardLook &none();

    // Whether a look taken of the atom now, with these shown values, would be
    // this one bit for bit, so that sharing this one changes nothing a card
    // shows (occupants given as text never are).
    bool holdsAppearance_ofAtom(const TQAtomAppearance &shown, const TQAtom &atom) const;

    // Styles, flags, RGB colour, radius and occupancy text, compared exactly:
    // a NaN equals nothing, not even the look that holds it.
    bool isEqual(const TQAtomCardLook &other) const;

    int32_t style = 0;
    int32_t ellipsoidStyle = 0;
    int32_t polyStyle = 0;
    float radius = 0.0f;
    bool plotEllipsoidAsSphere = false;
    bool selected = false;
    bool visible = false;
    ColorRec color;
    TQCardOccupancy occupancy;
};
