// The highlights the 3-D view puts on the overlay: atoms, bonds, polyhedra
// and bond angles.
#include "view/TQOverlayView.h"

#include "model/TQAtom.h"
#include "view/TQOverlayViewAtom.h"
#include "view/TQOverlayViewBond.h"
#include "view/TQOverlayViewBondAngle.h"
#include "view/TQOverlayViewPolygon.h"
#include "view/TQOverlayViewSecondaryBond.h"

// Passes false for the crosshairs, so highlighting an atom again through this method also switches
// off crosshairs it had.
void TQOverlayView::highlightAtom_atPoint_withRadius_label_color(const std::shared_ptr<TQAtom> &atom, QPointF point,
                                                                 double radius, const QString &label,
                                                                 const QColor &color)
{
    highlightAtom_atPoint_withRadius_label_color_withCrosshairs(atom, point, radius, label, color, false);
}

// Keeps one item per atom: a second call for the same atom moves and relabels the item found
// instead of stacking another on it. The colour is used only when an item is made; one that is
// already there keeps its own.
void TQOverlayView::highlightAtom_atPoint_withRadius_label_color_withCrosshairs(const std::shared_ptr<TQAtom> &atom,
                                                                                QPointF point, double radius,
                                                                                const QString &label,
                                                                                const QColor &color, bool crosshairs)
{
    std::shared_ptr<TQOverlayViewAtom> item;
    for (const auto &existing : objectsOfType<TQOverlayViewAtom>()) {
        if (existing->matchesAtomID(atom.get())) {
            item = existing;
            break;
        }
    }
    if (!item) {
        item = makeItem<TQOverlayViewAtom>(color);
        // Appended directly rather than through appendObject(), because the update() at the end
        // serves the new and the reused item alike.
        m_objects.append(item);
    }
    item->setAtomID(atom);
    item->setPt(point);
    item->setRadius(radius);
    item->setLabel(label);
    item->setShowCrosshairs(crosshairs);
    update();
}

// Guards both bond highlights against duplicates. The search runs through objectsOfType(), so
// subclasses of TQOverlayViewBond count as well, and it is linear in the number of items.
bool TQOverlayView::bondAlreadyShown(const std::shared_ptr<TQAtom> &atomA, const std::shared_ptr<TQAtom> &atomB) const
{
    for (const auto &bond : objectsOfType<TQOverlayViewBond>()) {
        if (bond->containsAtomID_andAtomID(atomA.get(), atomB.get()))
            return true;
    }
    return false;
}

namespace {

// Shared by both bond highlights. It is a template, so T needs only these setters and no
// particular base class. It neither adds the item nor repaints; the caller does that with
// appendObject().
template <typename T>
void fillOverlayBond(T &bond, const QString &label, bool dots, const std::shared_ptr<TQAtom> &atomA, QPointF pointA,
                     bool arrowA, const std::shared_ptr<TQAtom> &atomB, QPointF pointB, bool arrowB)
{
    bond.setLabel(label);
    bond.setUseDots(dots);
    bond.setObjectA(atomA);
    bond.setPtA(pointA);
    bond.setShowFromArrow(arrowA);
    bond.setObjectB(atomB);
    bond.setPtB(pointB);
    bond.setShowToArrow(arrowB);
}

} // namespace

// Adds a bond between two atoms unless one is shown. In that case the call changes nothing: the
// bond on the overlay keeps its label, dots, arrows and points, and no repaint is asked for. To
// replace it, the old item has to be removed first.
void TQOverlayView::highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
    const QString &label, const QColor &color, bool dots, const std::shared_ptr<TQAtom> &atomA, QPointF pointA,
    bool arrowA, const std::shared_ptr<TQAtom> &atomB, QPointF pointB, bool arrowB)
{
    if (bondAlreadyShown(atomA, atomB))
        return;
    auto bond = makeItem<TQOverlayViewBond>(color);
    fillOverlayBond(*bond, label, dots, atomA, pointA, arrowA, atomB, pointB, arrowB);
    appendObject(bond);
}

void TQOverlayView::highlightSecondaryBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
    const QString &label, const QColor &color, bool dots, const std::shared_ptr<TQAtom> &atomA, QPointF pointA,
    bool arrowA, const std::shared_ptr<TQAtom> &atomB, QPointF pointB, bool arrowB)
{
    // The same test as for the plain bond, so a TQOverlayViewBond between these atoms keeps a
    // secondary one from being added.
    if (bondAlreadyShown(atomA, atomB))
        return;
    auto bond = makeItem<TQOverlayViewSecondaryBond>(color);
    fillOverlayBond(*bond, label, dots, atomA, pointA, arrowA, atomB, pointB, arrowB);
    appendObject(bond);
}

// Shows at most one polygon per host atom. Unlike the atom highlight, which refreshes its item, a
// repeated call returns early and leaves the first polygon's points, label and colour as they
// were.
void TQOverlayView::highlightAtom_inPolygon_withLabel_color(const std::shared_ptr<TQAtom> &hostAtom,
                                                            const QList<QPointF> &polygon, const QString &label,
                                                            const QColor &color)
{
    for (const auto &existing : objectsOfType<TQOverlayViewPolygon>()) {
        if (existing->matchesAtomID(hostAtom.get()))
            return;
    }
    auto item = makeItem<TQOverlayViewPolygon>(color);
    item->setAtomID(hostAtom);
    item->setPoints(polygon);
    item->setLabel(label);
    appendObject(item);
}

// First of three steps that build a bond angle: this adds an item holding only corner A, then the
// two update methods fill in B and C. There is no duplicate check, so starting twice at one atom
// gives two items, and the later steps go to the newer.
void TQOverlayView::highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(const QColor &color,
                                                                                  const std::shared_ptr<TQAtom> &atom,
                                                                                  QPointF point, const QString &label,
                                                                                  double radius)
{
    if (!atom)
        return;
    auto item = makeItem<TQOverlayViewBondAngle>(color);
    item->setObjectA(atom);
    item->setPtA(point);
    item->setRadiusA(radius);
    item->setLabelA(label);
    appendObject(item);
}

void TQOverlayView::updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius(
    const QString &, bool dots, const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label,
    double radius)
{
    // The angle in progress is simply the last one in the list: with angle, atom, angle it is the
    // third item. No handle is kept between the steps, so starting another angle leaves the
    // earlier one as it stands.
    const auto item = lastObjectOfType<TQOverlayViewBondAngle>();
    // A null atom leaves the item as the previous call set it, and nothing is repainted.
    if (!atom || !item)
        return;
    item->setObjectB(atom);
    item->setPtB(point);
    item->setRadiusB(radius);
    item->setLabelB(label);
    item->setDotAB(dots);
    update();
}

// Last step of the bond angle: sets corner C, the dots of the B-C leg and the label of the whole
// angle. Corner B must have been set before, as this call does not touch it. It can be repeated
// while the end moves from atom to atom, each call overwriting C. The distance label is accepted
// but not used, as in the step before.
void TQOverlayView::updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius(
    const QString &angleLabel, const QString &, bool dots, const std::shared_ptr<TQAtom> &atom, QPointF point,
    const QString &label, double radius)
{
    const auto item = lastObjectOfType<TQOverlayViewBondAngle>();
    if (!atom || !item)
        return;
    item->setObjectC(atom);
    item->setPtC(point);
    item->setRadiusC(radius);
    item->setLabelC(label);
    item->setDotBC(dots);
    item->setLabelABC(angleLabel);
    update();
}
