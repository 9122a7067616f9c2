// The bond's geometry, tests, orderings, picking and legend grouping.
#include "model/TQBond.h"

#include "foundation/ColorRecMath.h"
#include "foundation/Comparisons.h"
#include "foundation/Geometry2D.h"
#include "foundation/TextHelpers.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Drops z to project the atom onto the view plane. It takes a reference, so callers check for a
// missing atom first.
QPointF viewPointOf(const TQAtom &atom)
{
    const VectorRec centre = atom.orthoCoordinates();
    return QPointF(centre.x, centre.y);
}

// Object identities in address order, nothing first.
int compareIdentities(const void *mine, const void *theirs)
{
    // std::less gives a consistent order even for pointers to unrelated objects, which the
    // built-in < does not promise.
    const std::less<const void *> before;
    if (before(mine, theirs))
        return -1;
    if (before(theirs, mine))
        return 1;
    return 0;
}

// "O2" sorts before "O12", case-insensitively, in the user's locale.
int compareLabelsInLocale(const QString &mine, const QString &theirs)
{
    // Comparing the result with 0 reduces it to its sign.
    return compareValues(localizedStandardCompare(mine, theirs), 0);
}

// A missing atom gives an empty symbol, so two missing atoms count as the same element.
QString elementOf(const std::shared_ptr<TQAtom> &atom)
{
    return atom ? atom->principalElementSymbol() : QString();
}

ColorRec colorOf(const std::shared_ptr<TQAtom> &atom)
{
    return atom ? atom->color() : ColorRec();
}

// Matching within a tolerance does not carry over: reds of 0.50 and 0.58 match, as do 0.58 and
// 0.66, but 0.50 and 0.66 do not. Legend grouping can therefore depend on which bond is compared.
constexpr double kLegendColorTolerance = 0.1;

bool colorsMatch(ColorRec a, ColorRec b)
{
    return colorRecsEqualWithin(a, b, kLegendColorTolerance);
}

} // namespace

// ---- Geometry and tests ---------------------------------------------------------

double TQBond::length() const
{
    // The local references keep both atoms alive through the calculation. A bond that has lost an
    // atom reports length 0.
    const std::shared_ptr<TQAtom> first = atom1();
    const std::shared_ptr<TQAtom> second = atom2();
    if (!first || !second)
        return 0.0;
    return vectorDistance(first->orthoCoordinates(), second->orthoCoordinates());
}

bool TQBond::hasValidAtoms() const
{
    return atom1() && atom2();
}

bool TQBond::hasVisibleAtoms() const
{
    const std::shared_ptr<TQAtom> first = atom1();
    const std::shared_ptr<TQAtom> second = atom2();
    return first && second && first->visible() && second->visible();
}

bool TQBond::containsAtom(const TQAtom *atom) const
{
    // The null test matters because a lost atom also reads as null; without it, a null argument
    // would match such a bond.
    return atom != nullptr && (atom1().get() == atom || atom2().get() == atom);
}

// Returns null when the atom is not an end of this bond, and also when it is but the other end is
// gone.
std::shared_ptr<TQAtom> TQBond::partnerForAtom(const TQAtom *atom) const
{
    std::shared_ptr<TQAtom> first = atom1();
    std::shared_ptr<TQAtom> second = atom2();
    if (atom != nullptr && first.get() == atom)
        return second;
    if (atom != nullptr && second.get() == atom)
        return first;
    return nullptr;
}

// Sites are compared by identity and in either order, so a bond between sites P and Q answers yes
// to (P, Q) and to (Q, P).
bool TQBond::connectsSite_toSite(const TQSite *siteA, const TQSite *siteB) const
{
    const std::shared_ptr<TQAtom> first = atom1();
    const std::shared_ptr<TQAtom> second = atom2();
    const std::shared_ptr<TQSite> site1 = first ? first->site() : nullptr;
    if (!site1)
        return false;
    const std::shared_ptr<TQSite> site2 = second ? second->site() : nullptr;
    return (siteA == site1.get() && siteB == site2.get()) || (siteB == site1.get() && siteA == site2.get());
}

// Tests run from elements to style to colours, and the first mismatch ends them. The element pair
// has no order, so Si-O and O-Si can share a preview.
bool TQBond::shouldHaveSamePreviewAsBond(const TQBond *other) const
{
    if (other == nullptr)
        return false;
    const std::shared_ptr<TQAtom> mine1 = atom1();
    const std::shared_ptr<TQAtom> mine2 = atom2();
    const std::shared_ptr<TQAtom> theirs1 = other->atom1();
    const std::shared_ptr<TQAtom> theirs2 = other->atom2();

    const QString s1 = elementOf(mine1);
    const QString s2 = elementOf(mine2);
    const QString o1 = elementOf(theirs1);
    const QString o2 = elementOf(theirs2);
    if (!((s1 == o1 && s2 == o2) || (s1 == o2 && s2 == o1)))
        return false;

    const int32_t sharedStyle = style();
    if (sharedStyle != other->style())
        return false;

    // Here the colours come from the atoms, so they too may match straight or crossed. The bond's
    // own colours, below, are compared only in order.
    if (useAtomColorsForStyle(sharedStyle)) {
        const ColorRec c1 = colorOf(mine1);
        const ColorRec c2 = colorOf(mine2);
        const ColorRec k1 = colorOf(theirs1);
        const ColorRec k2 = colorOf(theirs2);
        return (colorsMatch(c1, k1) && colorsMatch(c2, k2)) || (colorsMatch(c1, k2) && colorsMatch(c2, k1));
    }
    if (!colorsMatch(color1(), other->color1()))
        return false;
    // A single-colour style ignores the second colour, so a difference there must not split the
    // legend entry.
    return useSingleColorForStyle(sharedStyle) || colorsMatch(color2(), other->color2());
}

// ---- Ordering -----------------------------------------------------------------------

int TQBond::compareByLength(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    // The arguments are swapped to put longer bonds first: for 1.5 against 2.1 it compares 2.1
    // with 1.5, so the shorter bond sorts later.
    return compareValues(other->length(), length());
}

int TQBond::compareByLengthAscending(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    return compareValues(length(), other->length());
}

int TQBond::compareByAtomLabels(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    const std::shared_ptr<TQAtom> mine1 = atom1();
    const std::shared_ptr<TQAtom> mine2 = atom2();
    const std::shared_ptr<TQAtom> theirs1 = other->atom1();
    const std::shared_ptr<TQAtom> theirs2 = other->atom2();
    if (!mine1 || !mine2 || !theirs1 || !theirs2)
        return 0;
    // The first atoms' labels decide and the second atoms' labels only break a tie: Ca1-O2 comes
    // before Ca1-O12.
    const int first = compareLabelsInLocale(mine1->labelForAtomOrSite(), theirs1->labelForAtomOrSite());
    if (first != 0)
        return first;
    return compareLabelsInLocale(mine2->labelForAtomOrSite(), theirs2->labelForAtomOrSite());
}

int TQBond::compareByAtom1(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    // Address order has no meaning to a user and can differ between runs. It serves to bring bonds
    // with the same first atom together.
    return compareIdentities(atom1().get(), other->atom1().get());
}

int TQBond::compareByAtom2(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    return compareIdentities(atom2().get(), other->atom2().get());
}

int TQBond::compareByBondSpecification(const TQBond *other) const
{
    if (other == nullptr)
        return 1;
    return compareIdentities(spec().get(), other->spec().get());
}

// Puts the atom with the lower address first, so two bonds between the same atoms end up with the
// same atom1 and atom2 whichever way they were made. Equal ends are left alone.
void TQBond::sortAtoms()
{
    if (compareIdentities(atom2().get(), atom1().get()) < 0)
        swapAtoms();
}

void TQBond::swapAtoms()
{
    // Holds the first atom while setAtom1() overwrites it.
    const std::shared_ptr<TQAtom> first = atom1();
    setAtom1(atom2());
    setAtom2(first);
    // With two colours, each colour has to move with its atom so that the halves keep their look.
    // With one colour, color1 is the one that counts, and a swap would bring the unused color2
    // into play.
    if (!useSingleColorForStyle(style())) {
        const ColorRec firstColor = color1();
        setColor1(color2());
        setColor2(firstColor);
    }
}

// ---- Selection ------------------------------------------------------------------------

double TQBond::zOrthoCoordinate() const
{
    return 0.5 * (orthoCoordinatesOf(atom1()).z + orthoCoordinatesOf(atom2()).z);
}

VectorRec TQBond::centroid() const
{
    return vectorMidpoint(orthoCoordinatesOf(atom1()), orthoCoordinatesOf(atom2()));
}

int TQBond::compareByZDescending(const TQSelection *other) const
{
    // The arguments are swapped so that the larger z sorts first; a null selection counts as z =
    // 0.
    return compareValues(other != nullptr ? other->zOrthoCoordinate() : 0.0, zOrthoCoordinate());
}

// Tests the part of the bond between the two atom spheres, seen in the view plane. With atoms at
// (0, 0) and (10, 0), plot radii 1 and 2 and a bond radius of 0.5, that part runs from (1, 0) to
// (8, 0). The point (4, 0.3) passes the box, lies about 3.0 and 4.0 from the ends, both less than
// 7, and is 0.3 from the axis, so it hits.
bool TQBond::containsPoint(double x, double y) const
{
    const std::shared_ptr<TQAtom> first = atom1();
    const std::shared_ptr<TQAtom> second = atom2();
    if (!first || !second || !first->visible() || !second->visible())
        return false;

    const QPointF a = viewPointOf(*first);
    const QPointF b = viewPointOf(*second);
    // This is the length as projected, not length(), which includes z.
    const double axisLength = distance2D(a, b);
    // Seen end-on the bond hides behind its atoms and has no direction.
    if (!(axisLength > 0.0))
        return false;
    const QPointF unit = scale2D(subtract2D(b, a), 1.0 / axisLength);

    // Where the bond leaves the two atom spheres.
    const QPointF e1 = add2D(a, scale2D(unit, first->plotRadius()));
    const QPointF e2 = subtract2D(b, scale2D(unit, second->plotRadius()));

    // The bounding box of the visible part, at least the bond's radius wide
    // and high; it grows from its lower corner. Lower edges are inside,
    // upper edges outside.
    const double r = radius();
    const double left = std::min(e1.x(), e2.x());
    const double bottom = std::min(e1.y(), e2.y());
    // The minimum keeps a horizontal or vertical bond from having a box with no area, which no
    // point could be inside.
    const double width = std::max(std::fabs(e1.x() - e2.x()), r);
    const double height = std::max(std::fabs(e1.y() - e2.y()), r);
    if (!(x >= left && x < left + width && y >= bottom && y < bottom + height))
        return false;

    const QPointF p(x, y);
    const double visibleLength = distance2D(e1, e2);
    // Both distances must be less than the visible length. A point at e2 fails because its
    // distance to e1 equals that length, so toE2 is not zero when it is used as a divisor.
    const double toE1 = distance2D(p, e1);
    const double toE2 = distance2D(p, e2);
    if (!(visibleLength > toE1 && visibleLength > toE2))
        return false;

    // Distance of the point from the axis, from the triangle p-e1-e2. The
    // cosine is held within [-1, 1]: on the axis itself rounding can carry it
    // just past 1, which would leave the angle undefined and miss the bond.
    const double cosine = std::clamp(
        (toE2 * toE2 + visibleLength * visibleLength - toE1 * toE1) / (2.0 * toE2 * visibleLength), -1.0, 1.0);
    // The angle is the one at e2, so toE2 times its sine is the height of the triangle over the
    // axis. In the example above this gives 0.3.
    const double fromAxis = toE2 * std::sin(std::acos(cosine));
    // The comparison is strict: a point exactly one radius from the axis misses.
    return r > fromAxis;
}
