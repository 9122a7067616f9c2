#include "render/engine/cards/TQGraphicsAtomCardList.h"

#include "model/TQAtom.h"

#include <algorithm>

namespace {

// How far past the expected place a queued atom is looked for before the
// longer search: hidden atoms are skipped by the queue.
constexpr std::size_t kAtomCardListLookAhead = 64;

} // namespace

void TQGraphicsAtomCardList::reserveForAtomsOf(TQAtomArrayRef atoms)
{
    Contents &contents = ownContents();
    if (atoms) {
        contents.cards.reserve(contents.cards.size() + atoms->size());
        contents.atomPlaces.reserve(contents.atomPlaces.size() + atoms->size());
        contents.searchBudget = 2 * atoms->size();
    }
    contents.atomArray = std::move(atoms);
    contents.arrayCursor = 0;
}

void TQGraphicsAtomCardList::appendAtom_appearance(const std::shared_ptr<TQAtom> &atom,
                                                   const TQAtomAppearance &shown)
{
    Contents &contents = ownContents();
    TQGraphicsAtomCard card;
    if (atom)
        card.initWithAtom_look(*atom, contents.looks.lookOf(shown, *atom));
    const uint32_t place = atom ? contents.holdAtom(atom) : kNoAtom;
    if (place == contents.atomPlaces.size())
        ++contents.cardsAtOwnIndex;
    contents.cards.push_back(std::move(card));
    contents.atomPlaces.push_back(place);
}

void TQGraphicsAtomCardList::appendAtom(const std::shared_ptr<TQAtom> &atom)
{
    appendAtom_appearance(atom, atom ? atom->appearance() : TQAtomAppearance());
}

void TQGraphicsAtomCardList::pop_back()
{
    Contents &contents = ownContents();
    const uint32_t place = contents.atomPlaces.back();
    if (place != kNoAtom && (place & kOtherAtom) != 0)
        contents.otherAtoms.pop_back();
    if (place == contents.atomPlaces.size() - 1)
        --contents.cardsAtOwnIndex;
    contents.atomPlaces.pop_back();
    contents.cards.pop_back();
}

const TQGraphicsAtomCardList::Cards &TQGraphicsAtomCardList::cards() const
{
    static const Cards none;
    return m_contents ? m_contents->cards : none;
}

std::shared_ptr<const TQGraphicsAtomCardList::Cards> TQGraphicsAtomCardList::sharedCards() const
{
    if (!m_contents)
        return nullptr;
    return std::shared_ptr<const Cards>(m_contents, &m_contents->cards);
}

const std::shared_ptr<TQAtom> &TQGraphicsAtomCardList::atomAt(std::size_t index) const
{
    static const std::shared_ptr<TQAtom> none;
    const uint32_t place = m_contents->atomPlaces[index];
    if (place == kNoAtom)
        return none;
    if ((place & kOtherAtom) != 0)
        return m_contents->otherAtoms[place & ~kOtherAtom];
    return (*m_contents->atomArray)[place];
}

const TQObjectArray<TQAtom> *TQGraphicsAtomCardList::atomArrayWhenWhole() const
{
    if (!m_contents || !m_contents->atomArray)
        return nullptr;
    const std::size_t count = m_contents->atomArray->size();
    return m_contents->cards.size() == count && m_contents->cardsAtOwnIndex == count ? m_contents->atomArray.get()
                                                                                        : nullptr;
}

bool TQGraphicsAtomCardList::isEqual(const TQGraphicsAtomCardList &other) const
{
    // The very same cards (a queue and the copy its build kept) are equal
    // without a look, NaNs and all: nothing was queued again since.
    if (m_contents == other.m_contents)
        return true;
    const Cards &mine = cards();
    const Cards &theirs = other.cards();
    if (mine.size() != theirs.size())
        return false;
    // Neighbouring cards mostly share their looks: two looks compared once
    // answer for the cards after them that hold the same two.
    const TQAtomCardLook *lastMine = nullptr;
    const TQAtomCardLook *lastTheirs = nullptr;
    bool lastLooksEqual = false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i].isSameAtomAtSamePlaceAs(theirs[i]))
            return false;
        const TQAtomCardLook &myLook = mine[i].look();
        const TQAtomCardLook &theirLook = theirs[i].look();
        if (&myLook != lastMine || &theirLook != lastTheirs) {
            lastLooksEqual = myLook.isEqual(theirLook);
            lastMine = &myLook;
            lastTheirs = &theirLook;
        }
        if (!lastLooksEqual)
            return false;
    }
    return true;
}

TQGraphicsAtomCardList::Contents &TQGraphicsAtomCardList::ownContents()
{
    if (!m_contents)
        m_contents = std::make_shared<Contents>();
    else if (m_contents.use_count() > 1)
        m_contents = std::make_shared<Contents>(*m_contents);
    return *m_contents;
}

// The atom is looked for a little past where the queue is expected in the
// array; if not there, further on while the search budget (twice the array's
// size, for the whole queue) lasts, so a queue in any order costs a short
// look per atom and at most two passes over the array. An atom not found is
// held on its own.
uint32_t TQGraphicsAtomCardList::Contents::holdAtom(const std::shared_ptr<TQAtom> &atom)
{
    if (atomArray) {
        const std::size_t count = atomArray->size();
        const std::size_t nearEnd = std::min(count, arrayCursor + kAtomCardListLookAhead);
        uint32_t place = 0;
        if (findInArrayFrom_to(atom.get(), arrayCursor, nearEnd, place))
            return place;
        const std::size_t farEnd = std::min(count, nearEnd + searchBudget);
        const bool found = findInArrayFrom_to(atom.get(), nearEnd, farEnd, place);
        searchBudget -= (found ? place + 1 : farEnd) - nearEnd;
        if (found)
            return place;
    }
    otherAtoms.push_back(atom);
    return kOtherAtom | uint32_t(otherAtoms.size() - 1);
}

bool TQGraphicsAtomCardList::Contents::findInArrayFrom_to(const TQAtom *atom, std::size_t from, std::size_t to,
                                                          uint32_t &place)
{
    const TQAtomArrayRef::element_type &atoms = *atomArray;
    for (std::size_t index = from; index < to; ++index) {
        if (atoms[index].get() == atom && index < kOtherAtom) {
            place = uint32_t(index);
            arrayCursor = index + 1;
            return true;
        }
    }
    return false;
}
