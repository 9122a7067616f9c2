#pragma once

#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstddef>
#include <unordered_map>

class TQAtom;
struct TQAtomAppearance;

// The looks of one list's cards, each distinct look once: the atoms of a
// site show alike and share theirs. The last look given is tried first (the
// atoms of a site often come in a run), then the looks whose shown values
// hash alike. Where nearly every atom shows differently (coloured one by
// one), new looks are no longer filed: a search would find nothing.
class TQAtomCardLooks
{
public:
    using LookRef = TQGraphicsAtomCard::LookRef;

    // A look of the atom with these shown values: one given before when it
    // holds them bit for bit, else a new one.
    LookRef lookOf(const TQAtomAppearance &shown, const TQAtom &atom);

    std::size_t size() const { return m_looks.size(); }

private:
    bool isWorthFiling() const;

    std::unordered_multimap<std::size_t, LookRef> m_looks;
    LookRef m_last;
    std::size_t m_asked = 0;
};
