/*
 * Hands out shared looks: a request tries the last look, then the filed looks under the same hash,
 * and only then makes a new one. A hash match is just a hint; holdsAppearance_ofAtom has the final
 * say.
 */
#include "render/engine/cards/TQAtomCardLooks.h"

#include "model/TQAtomAppearance.h"

#include <bit>
#include <cstdint>

namespace {

std::size_t atomCardLooksMix(std::size_t hash, uint64_t value)
{
    return (hash ^ std::size_t(value)) * 0x100000001B3ull;
}

// The shown values a look holds, apart from the occupants (compared on a
// match only: atoms of one look mostly have the same occupants).
std::size_t atomCardLooksHash(const TQAtomAppearance &shown)
{
    std::size_t hash = 0xCBF29CE484222325ull;
    hash = atomCardLooksMix(hash, uint32_t(shown.sphereStyle));
    hash = atomCardLooksMix(hash, uint32_t(shown.ellipsoidStyle));
    hash = atomCardLooksMix(hash, uint32_t(shown.polyStyle));
    // Narrowed to float like the look's own radius, so that values a look holds also hash to its
    // key.
    hash = atomCardLooksMix(hash, std::bit_cast<uint32_t>(float(shown.radius)));
    for (double component : shown.color.components)
        hash = atomCardLooksMix(hash, std::bit_cast<uint64_t>(component));
    const unsigned flags = (shown.plotEllipsoidAsSphere ? 1u : 0u) | (shown.selected ? 2u : 0u) |
                           (shown.visible ? 4u : 0u);
    return atomCardLooksMix(hash, flags);
}

} // namespace

TQAtomCardLooks::LookRef TQAtomCardLooks::lookOf(const TQAtomAppearance &shown, const TQAtom &atom)
{
    ++m_asked;
    if (m_last && m_last->holdsAppearance_ofAtom(shown, atom))
        return m_last;
    const std::size_t hash = atomCardLooksHash(shown);
    // Different looks may share a hash, hence the multimap and the check of each entry in the
    // range.
    const auto [first, last] = m_looks.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second->holdsAppearance_ofAtom(shown, atom)) {
            m_last = entry->second;
            return m_last;
        }
    }
    // The new look is remembered as the last one even when it is not filed, so a run of like atoms
    // still shares it.
    m_last = LookRef(new TQAtomCardLook(shown, atom));
    if (isWorthFiling())
        m_looks.emplace(hash, m_last);
    return m_last;
}

bool TQAtomCardLooks::isWorthFiling() const
{
    constexpr std::size_t kAlwaysFiled = 1024;
    // Beyond 1024 looks, filing goes on only while requests, this one included, number more than
    // twice the filed looks: with 1024 filed, the 2048th request files nothing and the 2049th may.
    return m_looks.size() < kAlwaysFiled || 2 * m_looks.size() < m_asked;
}
