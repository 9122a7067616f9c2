#pragma once

#include "structure/TQVisibleObjects.h"

#include <cstddef>
#include <map>
#include <memory>
#include <span>

class TQStructure;

// The picking lists of one scene: for each structure drawn into it, what the
// scene's last frame drew of it (TQVisibleObjects), keyed by the structure. A
// structure shown in two views, or drawn again for a picture of its own, is
// picked in each view from what that view drew. Main thread only.
class TQPickingLists
{
public:
    // The structure's list, made empty the first time it is asked for; null
    // for a structure no shared pointer holds, which could not be told apart
    // from another one once it is gone.
    TQVisibleObjects *listFor(const TQStructure &structure);
    // The structure's list; null when none was made.
    TQVisibleObjects *listOf(const TQStructure &structure);
    const TQVisibleObjects *listOf(const TQStructure &structure) const;
    // Drops the lists of the structures that are not among `structures`, and
    // of those gone.
    void keepOnlyListsOf(std::span<const std::shared_ptr<TQStructure>> structures);
    std::size_t size() const { return m_lists.size(); }

private:
    std::map<std::weak_ptr<const TQStructure>, TQVisibleObjects, std::owner_less<>> m_lists;
};
