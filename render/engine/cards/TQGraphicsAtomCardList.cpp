#include "render/engine/cards/TQGraphicsAtomCardList.h"

#include "model/TQAtom.h"
#include "platform/TQConcurrent.h"

#include <algorithm>

namespace {

// How far past the expected place a queued atom is looked for before the
// longer search: hidden atoms are skipped by the queue.
constexpr std::size_t kAtomCardListLookAhead = 64;

// A run of places carded on all cores goes in chunks of this many, each with
// looks of its own (atoms of a site share one look per chunk).
constexpr std::size_t kAtomCardListRunChunk = 16384;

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

// Each chunk of the run writes the cards it keeps at the front of its own
// stretch of the list (room for a card of every place), so no card is made
// twice in memory; the stretches are then closed up in order.
bool TQGraphicsAtomCardList::appendRunOfArray_places_where(const TQAtomArrayRef &atoms,
                                                           std::span<const uint32_t> places, const RunFilter &shows)
{
    if (places.empty())
        return true;
    if (!m_contents || !m_contents->takesRunOfArray_places(atoms, places))
        return false;
    Contents &contents = ownContents();
    const TQObjectArray<TQAtom> &array = *atoms;
    const std::size_t first = contents.cards.size();
    contents.cards.resize(first + places.size());
    contents.atomPlaces.resize(first + places.size());
    std::vector<std::size_t> kept(TQConcurrent::chunkCount(places.size(), kAtomCardListRunChunk), 0);
    TQConcurrent::concurrentForChunksOf(
        places.size(), kAtomCardListRunChunk, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            TQAtomCardLooks looks;
            std::size_t at = first + begin;
            for (std::size_t index = begin; index < end; ++index) {
                const TQAtom *atom = array[places[index]].get();
                if (!atom)
                    continue;
                const TQAtomAppearance shown = atom->appearance();
                if (!shows(index, *atom, shown))
                    continue;
                contents.cards[at].initWithAtom_look(*atom, looks.lookOf(shown, *atom));
                contents.atomPlaces[at] = places[index];
                ++at;
            }
            kept[chunk] = at - (first + begin);
        });
    std::size_t total = first;
    for (std::size_t chunk = 0; chunk < kept.size(); ++chunk) {
        const std::size_t from = first + chunk * kAtomCardListRunChunk;
        if (from != total) {
            std::move(contents.cards.begin() + std::ptrdiff_t(from),
                      contents.cards.begin() + std::ptrdiff_t(from + kept[chunk]),
                      contents.cards.begin() + std::ptrdiff_t(total));
            std::copy_n(contents.atomPlaces.begin() + std::ptrdiff_t(from), kept[chunk],
                        contents.atomPlaces.begin() + std::ptrdiff_t(total));
        }
        total += kept[chunk];
    }
    contents.cards.resize(total);
    contents.atomPlaces.resize(total);
    countRunPlacesFrom(first);
    return true;
}

// The cursor, search budget and cards at their own index, as the one-by-one
// queue of the cards from `first` on would have left them.
void TQGraphicsAtomCardList::countRunPlacesFrom(std::size_t first)
{
    Contents &contents = *m_contents;
    for (std::size_t index = first; index < contents.atomPlaces.size(); ++index) {
        const uint32_t place = contents.atomPlaces[index];
        contents.searchBudget -= contents.searchUseOfPlace_after(place, contents.arrayCursor);
        contents.arrayCursor = std::size_t(place) + 1;
        contents.cardsAtOwnIndex += place == index ? 1 : 0;
    }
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

// A run is found at its own places by the one-by-one search when it ascends
// from the cursor and the search budget covers the rest of the array.
bool TQGraphicsAtomCardList::Contents::takesRunOfArray_places(const TQAtomArrayRef &atoms,
                                                             std::span<const uint32_t> places) const
{
    if (!atoms || atoms != atomArray || atoms->size() > kOtherAtom)
        return false;
    const std::size_t count = atoms->size();
    if (places.front() < arrayCursor || places.back() >= count || searchBudget < count - arrayCursor)
        return false;
    return std::adjacent_find(places.begin(), places.end(), std::greater_equal<uint32_t>()) == places.end();
}

// What holdAtom takes from the search budget to find the atom at `place`
// with the cursor at `cursor` (and no like atom before it).
std::size_t TQGraphicsAtomCardList::Contents::searchUseOfPlace_after(uint32_t place, std::size_t cursor) const
{
    const std::size_t nearEnd = std::min(atomArray->size(), cursor + kAtomCardListLookAhead);
    return place < nearEnd ? 0 : place + 1 - nearEnd;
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
