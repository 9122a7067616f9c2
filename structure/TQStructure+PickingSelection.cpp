// Whether anything of the structure is selected.
#include "structure/TQStructure.h"

#include "display/TQVolumetricDataset.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"

#include <algorithm>

namespace {

// A missing list, an empty list and null items all count as nothing selected; the search stops at
// the first item that passes the test.
template <typename T, typename Test> bool anyOfSelectionList(const TQObjectArrayRef<T> &list, const Test &test)
{
    return list && std::any_of(list->begin(), list->end(),
                               [&test](const std::shared_ptr<T> &item) { return item && test(*item); });
}

} // namespace

bool TQStructure::hasSelection() const
{
    return hasSelectedAtoms() || hasSelectedBonds() || hasSelectedAtomVectors() || hasSelectedAnnotations() ||
           hasSelectedVoxels();
}

bool TQStructure::hasSelectedAtoms() const
{
    return anyOfSelectionList(atoms(), [](const TQAtom &atom) { return atom.visible() && atom.selected(); });
}

// The bond's own flag decides alone; visibility is not asked for, as it is for atoms.
bool TQStructure::hasSelectedBonds() const
{
    return anyOfSelectionList(bonds(), [](const TQBond &bond) { return bond.selected(); });
}

// A vector counts only through its host: one that is selected but has no host atom, or a hidden
// one, does not make a selection.
bool TQStructure::hasSelectedAtomVectors() const
{
    return anyOfSelectionList(atomVectors(), [](const TQAtomVector &vector) {
        const std::shared_ptr<TQAtom> host = vector.hostAtom();
        return host && host->visible() && vector.selected();
    });
}

// Selected voxels in a hidden dataset do not count.
bool TQStructure::hasSelectedVoxels() const
{
    return anyOfSelectionList(datasets(), [](const TQVolumetricDataset &dataset) {
        return dataset.visible() && dataset.hasSelectedVoxels();
    });
}
