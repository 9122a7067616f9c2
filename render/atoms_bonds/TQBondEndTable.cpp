#include "render/atoms_bonds/TQBondEndTable.h"

#include <algorithm>

namespace {

// A third more slots than atoms keeps the probes short.
constexpr std::size_t kBondEndSlotsPerAtomNumerator = 4;
constexpr std::size_t kBondEndSlotsPerAtomDenominator = 3;

} // namespace

TQBondEndTable::TQBondEndTable(std::size_t expectedAtoms)
    : m_capacity(std::max<std::size_t>(1, expectedAtoms * kBondEndSlotsPerAtomNumerator /
                                              kBondEndSlotsPerAtomDenominator + 1)),
      m_keys(new std::atomic<std::uintptr_t>[m_capacity]()),
      // Left unfilled: a slot's values are read only once it is published.
      m_values(new TQBondEndValues[m_capacity])
{
}

std::size_t TQBondEndTable::slotFor(std::uintptr_t key) const
{
    // Atoms sit some hundred bytes apart: mix the address, then scale the
    // 64-bit hash onto the table without a division.
    const std::uint64_t hash = std::uint64_t(key >> 4) * 0x9E3779B97F4A7C15ull;
    return std::size_t((static_cast<unsigned __int128>(hash) * m_capacity) >> 64);
}
