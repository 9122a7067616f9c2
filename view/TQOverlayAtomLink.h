#pragma once

#include <QHash>
#include <QPointF>

#include <memory>

class TQAtom;

// Screen points of atoms, keyed by the atom's identity: what the 3-D view
// hands the overlay after every frame.
using TQOverlayPointTable = QHash<const TQAtom *, QPointF>;

// An item's weak link to one atom. The item never keeps its atom alive; once
// the atom is destroyed, or an update's point table no longer holds it, the
// link counts as lost and the item goes from the overlay rather than drawing
// at a stale place.
class TQOverlayAtomLink
{
public:
    void setAtom(const std::shared_ptr<TQAtom> &atom);
    std::shared_ptr<TQAtom> atom() const { return m_atom.lock(); }
    bool isSet() const { return !m_atom.expired(); }
    // Whether an atom was ever given (it may be gone since).
    bool wasGiven() const { return m_given; }
    // Lets the atom go, as an update that no longer finds it does.
    void drop();
    // An atom was given and is gone: destroyed, or dropped by an update.
    bool isLost() const;

    // Moves `point` to the atom's point in the table and scales `radius` (when
    // given) by the factor; without the atom in the table, drops the atom and
    // puts the point at the origin. Nothing for a link without an atom.
    void followTable(const TQOverlayPointTable &table, double factor, QPointF &point, double *radius = nullptr);

private:
    std::weak_ptr<TQAtom> m_atom;
    bool m_given = false;
    bool m_dropped = false;
};
