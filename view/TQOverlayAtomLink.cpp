/*
 * Follows one atom without owning it. Two flags tell a link that never had an atom from one whose
 * atom is gone, which an empty weak pointer alone could not.
 */
#include "view/TQOverlayAtomLink.h"

#include "model/TQAtom.h"

void TQOverlayAtomLink::setAtom(const std::shared_ptr<TQAtom> &atom)
{
    m_atom = atom;
    m_given = atom != nullptr;
    m_dropped = false;
}

bool TQOverlayAtomLink::isLost() const
{
    return m_given && (m_dropped || m_atom.expired());
}

void TQOverlayAtomLink::drop()
{
    m_atom.reset();
    m_dropped = m_given;
}

void TQOverlayAtomLink::followTable(const TQOverlayPointTable &table, double factor, QPointF &point, double *radius)
{
    if (!m_given || m_dropped)
        return;
    const std::shared_ptr<TQAtom> atom = m_atom.lock();
    // An atom already destroyed takes the same path as one missing from the table.
    const auto found = atom ? table.constFind(atom.get()) : table.constEnd();
    if (found == table.constEnd()) {
        drop();
        point = QPointF(0.0, 0.0);
        return;
    }
    point = found.value();
    if (radius != nullptr)
        *radius *= factor;
}
