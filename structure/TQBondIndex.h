#pragma once

#include "structure/TQStructureArrays.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The bonded-neighbour index of a structure: every bond of a `bonds` array is
// listed under each of its two atoms, and the atoms are sorted by identity,
// so the bonds of an atom are found by bisection and read as one run.
//
// An entry names a bond by its position in the array the index was built
// from (which the index keeps) and the end it is listed under; the bonds
// themselves are read, never copied. Where an atom is a bond's second atom,
// the entry is "turned": the bond's first atom is the partner.
class TQBondIndex
{
public:
    // nullptr for no array or an array without bonds.
    static std::shared_ptr<const TQBondIndex> indexWithBonds(const TQBondArrayRef &bonds);

    const TQBondArrayRef &bonds() const { return m_bonds; }
    // Two per indexed bond.
    std::size_t entryCount() const { return m_entries.size(); }

    // visit(bond, turned) for each entry of the atom, in index order: the
    // entries under a bond's second atom (turned) before those under its
    // first, each group in `bonds` order.
    template <class Visit>
    void forEachEntryOfAtom(const TQAtom *atom, Visit visit) const
    {
        const auto found = std::lower_bound(m_atoms.begin(), m_atoms.end(), atom, std::less<const TQAtom *>());
        if (found == m_atoms.end() || *found != atom)
            return;
        const std::size_t position = std::size_t(found - m_atoms.begin());
        for (std::uint32_t e = m_firstEntries[position]; e < m_firstEntries[position + 1]; ++e) {
            const std::uint32_t entry = m_entries[e];
            visit((*m_bonds)[entry >> 1], (entry & 1u) != 0);
        }
    }

private:
    TQBondArrayRef m_bonds;
    // The atoms that have bonds, ascending by identity.
    std::vector<const TQAtom *> m_atoms;
    // m_atoms.size() + 1 offsets: atom i's entries are [m_firstEntries[i], m_firstEntries[i + 1]).
    std::vector<std::uint32_t> m_firstEntries;
    // Position in `bonds` times two, plus one for a turned entry.
    std::vector<std::uint32_t> m_entries;
};
