#include "render/engine/cards/TQGraphicsAtomCard.h"

#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"

static_assert(sizeof(TQGraphicsAtomCard) <= 40, "a crystal holds a card of every atom");

namespace {

// Cards taken one by one on a thread mostly follow the atoms of a site (the
// ends of a stretch of bonds, the hosts of polyhedra): the last look taken
// on the thread is shared while it holds the same values. The thread's own
// reference keeps a shared look from ever being changed in place.
TQGraphicsAtomCard::LookRef atomCardLookOf(const TQAtomAppearance &shown, const TQAtom &atom)
{
    thread_local TQGraphicsAtomCard::LookRef last;
    if (!last || !last->holdsAppearance_ofAtom(shown, atom))
        last = TQGraphicsAtomCard::LookRef(new TQAtomCardLook(shown, atom));
    return last;
}

} // namespace

void TQGraphicsAtomCard::initWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    if (!atom) {
        *this = TQGraphicsAtomCard();
        return;
    }
    // The styles, colour, radius and flags are one record of the atom: one
    // read under its lock gives them all, as consistent as the atom holds them.
    initWithAtom_appearance(atom, atom->appearance());
}

void TQGraphicsAtomCard::initWithAtom_appearance(const std::shared_ptr<TQAtom> &atom, const TQAtomAppearance &shown)
{
    if (!atom) {
        *this = TQGraphicsAtomCard();
        return;
    }
    initWithAtom_look(*atom, atomCardLookOf(shown, *atom));
}

void TQGraphicsAtomCard::initWithAtom_look(const TQAtom &atom, LookRef look)
{
    m_atom = &atom;
    m_fracCoordinates = atom.fracCoordinates();
    m_look = std::move(look);
}

std::shared_ptr<TQGraphicsAtomCard> TQGraphicsAtomCard::createWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    auto card = std::make_shared<TQGraphicsAtomCard>();
    card->initWithAtom(atom);
    return card;
}

bool TQGraphicsAtomCard::isSameAtomAtSamePlaceAs(const TQGraphicsAtomCard &other) const
{
    return m_atom == other.m_atom && sameVector(m_fracCoordinates, other.m_fracCoordinates);
}

bool TQGraphicsAtomCard::isEqual(const TQGraphicsAtomCard &other) const
{
    return isSameAtomAtSamePlaceAs(other) && look().isEqual(other.look());
}

TQAtomCardLook &TQGraphicsAtomCard::ownLook()
{
    if (!m_look)
        m_look = LookRef(new TQAtomCardLook());
    else
        m_look.detach();
    return *m_look;
}
