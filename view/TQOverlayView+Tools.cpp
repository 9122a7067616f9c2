// The overlay's further tools: free distances and angles, bond distances and
// torsion angles between atoms, the puff, and hit tests of the highlights.
#include "view/TQOverlayView.h"

#include "foundation/Geometry2D.h"
#include "model/TQAtom.h"
#include "view/TQOverlayPuffAnimation.h"
#include "view/TQOverlayViewAngle.h"
#include "view/TQOverlayViewAtom.h"
#include "view/TQOverlayViewBondDistance.h"
#include "view/TQOverlayViewDistance.h"
#include "view/TQOverlayViewPolygon.h"
#include "view/TQOverlayViewTorsionAngle.h"

// Starts a ruler with both ends on one point, so it has no length until
// updateDistanceToPoint_useDots() moves end B.
void TQOverlayView::highlightDistanceFromPoint_withColor(QPointF point, const QColor &color)
{
    auto item = makeItem<TQOverlayViewDistance>(color);
    item->setPtA(point);
    item->setPtB(point);
    appendObject(item);
}

// Moves the free end of the newest ruler and labels it with its length. At 40 points per Angstrom,
// a ruler from (10, 10) to (40, 50) is 50 points long, which gives 1.25 and the label "1.250 Å".
double TQOverlayView::updateDistanceToPoint_useDots(QPointF point, bool dots)
{
    const auto item = lastObjectOfType<TQOverlayViewDistance>();
    if (!item)
        return 0.0;
    item->setPtB(point);
    item->setDotted(dots);
    // Without a scale there is no length to give (rather than an infinite one).
    const double perAngstrom = pixelsPerAngstrom();
    double length = 0.0;
    if (perAngstrom > 0.0) {
        length = distance2D(item->ptA(), item->ptB()) / perAngstrom;
        item->setLabel(QString::asprintf("%.3f Å", length));
    } else {
        // Clears the label, which could otherwise still show a length from an earlier call that
        // had a scale.
        item->setLabel(QString());
    }
    update();
    return length;
}

// Starts a free angle with all three points together. Next updateAngleThroughPoint_useDots()
// places the vertex B, then updateAngleToPoint_useDots() the end C.
void TQOverlayView::highlightAngleWithColor_fromPoint(const QColor &color, QPointF point)
{
    auto item = makeItem<TQOverlayViewAngle>(color);
    item->setPtA(point);
    item->setPtB(point);
    item->setPtC(point);
    appendObject(item);
}

void TQOverlayView::updateAngleThroughPoint_useDots(QPointF point, bool dots)
{
    const auto item = lastObjectOfType<TQOverlayViewAngle>();
    if (!item)
        return;
    item->setPtB(point);
    // C travels with the vertex, so the second leg has no length while B is still being placed.
    item->setPtC(point);
    item->setDotted(dots);
    update();
}

// Moves only C, so the vertex stays where updateAngleThroughPoint_useDots() last put it. The angle
// is returned to the caller and not written into the item as a label; without an angle item the
// result is 0.
double TQOverlayView::updateAngleToPoint_useDots(QPointF point, bool dots)
{
    const auto item = lastObjectOfType<TQOverlayViewAngle>();
    if (!item)
        return 0.0;
    item->setPtC(point);
    item->setDotted(dots);
    update();
    return angleBetween2D(item->ptA(), item->ptB(), item->ptC());
}

// Starts a bond distance with only end A set;
// updateBondDistanceWithLabel_dots_toAtom_atPoint_withLabel_radius() supplies the other end. Each
// call with an atom adds another item, even for an atom already measured.
void TQOverlayView::highlightBondDistanceWithColor_fromAtom_atPoint_withLabel_radius(
    const QColor &color, const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius)
{
    if (!atom)
        return;
    auto item = makeItem<TQOverlayViewBondDistance>(color);
    item->setObjectA(atom);
    item->setPtA(point);
    item->setLabelA(label);
    item->setRadiusA(radius);
    appendObject(item);
}

// Completes the newest bond distance, and may be called again as the pointer passes over other
// atoms: end B and the distance label are overwritten, end A is left alone. With a null atom the
// last complete state stays on show.
void TQOverlayView::updateBondDistanceWithLabel_dots_toAtom_atPoint_withLabel_radius(
    const QString &distanceLabel, bool dots, const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label,
    double radius)
{
    const auto item = lastObjectOfType<TQOverlayViewBondDistance>();
    if (!atom || !item)
        return;
    item->setLabelAB(distanceLabel);
    item->setUseDots(dots);
    item->setObjectB(atom);
    item->setPtB(point);
    item->setLabelB(label);
    item->setRadiusB(radius);
    update();
}

// First of four steps that build a torsion angle. This sets corner A on a new item; the three
// update methods then add B, C and D as corners 1, 2 and 3 and must be called in that order, since
// each also labels the leg leading to its corner.
void TQOverlayView::highlightTorsionAngleWithColor_firstAtom_atPoint_withLabel_radius(
    const QColor &color, const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius)
{
    if (!atom)
        return;
    auto item = makeItem<TQOverlayViewTorsionAngle>(color);
    item->setObjectA(atom);
    item->setPtA(point);
    item->setRadiusA(radius);
    item->setLabelA(label);
    appendObject(item);
}

namespace {

// Sets one further corner of the newest torsion item; none without an atom
// or an item.
std::shared_ptr<TQOverlayViewTorsionAngle> setTorsionCorner(const std::shared_ptr<TQOverlayViewTorsionAngle> &item,
                                                            int corner, const std::shared_ptr<TQAtom> &atom,
                                                            QPointF point, const QString &label, double radius)
{
    // Null tells the caller that nothing was changed, so one test lets it skip both the leg's
    // labels and the repaint.
    if (!atom || !item)
        return nullptr;
    item->setObjectAt(corner, atom);
    item->setPointAt(corner, point);
    item->setRadiusAt(corner, radius);
    item->setLabelAt(corner, label);
    return item;
}

} // namespace

// Corner 1 is B, so the distance and the dots belong to leg A-B.
void TQOverlayView::updateTorsionAngleWithSecondAtom_atPoint_withLabel_radius_distanceLabel_dots(
    const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
    const QString &distanceLabel, bool dots)
{
    if (auto item = setTorsionCorner(lastObjectOfType<TQOverlayViewTorsionAngle>(), 1, atom, point, label, radius)) {
        item->setLabelAB(distanceLabel);
        item->setDotAB(dots);
        update();
    }
}

// Corner 2 is C. The distance and dots go to leg B-C, and leg A-B is left as the second atom set
// it.
void TQOverlayView::updateTorsionAngleWithThirdAtom_atPoint_withLabel_radius_distanceLabel_dots(
    const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
    const QString &distanceLabel, bool dots)
{
    if (auto item = setTorsionCorner(lastObjectOfType<TQOverlayViewTorsionAngle>(), 2, atom, point, label, radius)) {
        item->setLabelBC(distanceLabel);
        item->setDotBC(dots);
        update();
    }
}

// Corner 3 is D, which completes the four atoms, so the torsion label for the whole item arrives
// here together with leg C-D.
void TQOverlayView::updateTorsionAngleWithFourthAtom_atPoint_withLabel_radius_distanceLabel_dots_torsionLabel(
    const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
    const QString &distanceLabel, bool dots, const QString &torsionLabel)
{
    // The fourth atom sets only its own leg; the B-C leg keeps what the third
    // atom gave it.
    if (auto item = setTorsionCorner(lastObjectOfType<TQOverlayViewTorsionAngle>(), 3, atom, point, label, radius)) {
        item->setLabelCD(distanceLabel);
        item->setLabelABCD(torsionLabel);
        item->setDotCD(dots);
        update();
    }
}

void TQOverlayView::showPuffAnimationAtPoint(QPointF point)
{
    // The point has to be turned to y down before mapToGlobal(), which works in Qt's widget
    // coordinates. The puff is placed by whole screen coordinates, hence the rounding by
    // toPoint().
    TQOverlayPuffAnimation::showAtGlobalPoint(mapToGlobal(widgetPointForViewPoint(point)).toPoint());
}

// Takes away atom circles and polygons, subclasses included, while bonds, distances and angles
// stay. clearHighlights() is the one that drops every item.
void TQOverlayView::clearAtomHighlights()
{
    m_objects.removeIf([](const std::shared_ptr<TQOverlayViewObject> &object) {
        return std::dynamic_pointer_cast<TQOverlayViewAtom>(object) || std::dynamic_pointer_cast<TQOverlayViewPolygon>(object);
    });
    update();
}

// Asks every item on the overlay, whatever its class, and stops at the first hit; which kinds
// respond is decided by their own containsPoint(). The point is in overlay coordinates, with y
// upwards.
bool TQOverlayView::mouseInAtomOrPolyhedralHighlight(QPointF point) const
{
    for (const auto &object : m_objects) {
        if (object->containsPoint(point))
            return true;
    }
    return false;
}

// Looks only at atom items, so a point that lies in a polygon but in no atom's mark gives false.
bool TQOverlayView::mouseInAtomHighlight(QPointF point) const
{
    for (const auto &item : objectsOfType<TQOverlayViewAtom>()) {
        if (item->containsPoint(point))
            return true;
    }
    return false;
}
