#pragma once

#include "render/atoms_bonds/TQBondEndValues.h"

#include <array>
#include <cstddef>
#include <cstdint>

class TQAtom;

// The values of the atoms one thread met last at the ends of the bonds it
// writes, by the atom's address. The bonds of an atom and of its neighbours
// come close together in a run, so an atom that ends some six bonds is read
// from the model about twice rather than six times; a newcomer takes the
// place of the atom in its place. A shared table of every atom was tried and
// is slower: a lookup there is a miss in memory far from what the thread
// touches anyway, while reading the atom again touches the atom the bond has
// just reached. The atoms must outlive the memory.
class TQRecentBondEnds
{
public:
    TQRecentBondEnds() { m_atoms.fill(nullptr); }

    // The atom's values, read with `read(atom)` unless met last in its place.
    template <typename Read>
    const TQBondEndValues &valuesOf(const TQAtom *atom, Read read)
    {
        const std::size_t place = placeFor(atom);
        if (m_atoms[place] != atom) {
            m_values[place] = read(atom);
            m_atoms[place] = atom;
        }
        return m_values[place];
    }

private:
    // 512 places: some thirty kilobytes, small enough for a thread's stack.
    static constexpr unsigned kPlaceBits = 9;
    static constexpr std::size_t kSize = std::size_t(1) << kPlaceBits;

    static std::size_t placeFor(const TQAtom *atom)
    {
        // Atoms sit a few hundred bytes apart: mix the address and keep the
        // top bits of the product.
        const std::uint64_t hash = std::uint64_t(reinterpret_cast<std::uintptr_t>(atom) >> 4) * 0x9E3779B97F4A7C15ull;
        return std::size_t(hash >> (64 - kPlaceBits));
    }

    std::array<const TQAtom *, kSize> m_atoms;
    std::array<TQBondEndValues, kSize> m_values;
};
