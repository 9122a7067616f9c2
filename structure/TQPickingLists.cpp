/*
 * Keeps one picking list per structure in a map ordered by ownership, so a key keeps its place
 * after its structure is gone. Only listFor adds entries, and keepOnlyListsOf removes them.
 */
#include "structure/TQPickingLists.h"

#include "structure/TQStructure.h"

#include <algorithm>

TQVisibleObjects *TQPickingLists::listFor(const TQStructure &structure)
{
    std::weak_ptr<const TQStructure> key = structure.weak_from_this();
    // Unowned structures all give equal, empty keys and would share one list.
    if (key.expired())
        return nullptr;
    return &m_lists[std::move(key)];
}

TQVisibleObjects *TQPickingLists::listOf(const TQStructure &structure)
{
    const auto found = m_lists.find(structure.weak_from_this());
    return found == m_lists.end() ? nullptr : &found->second;
}

const TQVisibleObjects *TQPickingLists::listOf(const TQStructure &structure) const
{
    const auto found = m_lists.find(structure.weak_from_this());
    return found == m_lists.end() ? nullptr : &found->second;
}

void TQPickingLists::keepOnlyListsOf(std::span<const std::shared_ptr<TQStructure>> structures)
{
    std::erase_if(m_lists, [structures](const auto &entry) {
        // Locking fails for a structure already destroyed, which drops its entry.
        const std::shared_ptr<const TQStructure> structure = entry.first.lock();
        return !structure || std::find(structures.begin(), structures.end(), structure) == structures.end();
    });
}
