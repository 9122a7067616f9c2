#pragma once

#include "render/atoms_bonds/TQBondEndValues.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class TQAtom;

// The values of the atoms that end a run of bonds, each atom read once while
// the bonds are written on all cores: a crystal's atom ends some six bond
// ends, and reading an atom takes the model's property locks.
//
// A flat table on the atom's address (open addressing, linear probing) that
// threads fill as they meet the atoms: the first thread to claim an atom's
// slot reads it and publishes the values. Whoever finds an atom claimed but
// not yet published, or finds no room, reads the atom itself, so every caller
// gets the same values and none waits. The atoms must outlive the table.
class TQBondEndTable
{
public:
    // Room for about this many distinct atoms; more are read at each end.
    explicit TQBondEndTable(std::size_t expectedAtoms);

    template <typename Read>
    TQBondEndValues valuesOf(const TQAtom *atom, Read read)
    {
        const auto key = reinterpret_cast<std::uintptr_t>(atom);
        std::size_t slot = slotFor(key);
        for (std::size_t probe = 0; probe < kMaximumProbes; ++probe) {
            std::uintptr_t found = m_keys[slot].load(std::memory_order_acquire);
            if (found == 0 && m_keys[slot].compare_exchange_strong(found, key, std::memory_order_acquire,
                                                                   std::memory_order_acquire)) {
                const TQBondEndValues values = read(atom);
                m_values[slot] = values;
                m_keys[slot].store(key | kPublished, std::memory_order_release);
                return values;
            }
            // `found` is what the slot holds now.
            if (found == (key | kPublished))
                return m_values[slot];
            if (found == key)
                break;
            slot = slot + 1 == m_capacity ? 0 : slot + 1;
        }
        return read(atom);
    }

    std::size_t capacity() const { return m_capacity; }

private:
    static constexpr std::uintptr_t kPublished = 1; // atoms are at least 2-aligned
    static constexpr std::size_t kMaximumProbes = 64;

    std::size_t slotFor(std::uintptr_t key) const;

    std::size_t m_capacity = 0;
    std::unique_ptr<std::atomic<std::uintptr_t>[]> m_keys;
    std::unique_ptr<TQBondEndValues[]> m_values;
};
