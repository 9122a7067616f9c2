/*
 * Builds polyhedra around atoms, either again for one given atom or for the atoms that do not host
 * one yet. Both ways ask for the atom's primary neighbours, need at least three of them, and build
 * faces under the structure's concavity setting and out-of-plane tolerance. A polyhedron is styled
 * only once its faces have been made. The result is gathered in a new list that replaces the
 * structure's list through setPolyhedra, so the old list is not edited in place.
 */
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQPolyhedron.h"

#include <atomic>
#include <unordered_set>

// Coordination polyhedra built from the primary bonds: the hull of each
// host's primary neighbours.

namespace {

// A generated polyhedron takes the structure's material and frame style and
// the polyhedron style of the host's site (or of the host without one).
void styleGeneratedPolyhedron(TQPolyhedron &polyhedron, const TQAtom &host, const TQStructure &structure)
{
    const std::shared_ptr<TQReflectivity> material = structure.polyReflectivity();
    polyhedron.setReflectivity(material ? material->reflectivityRec() : ReflectivityRec{});
    polyhedron.setFrameStyle(structure.polyFrameStyle());
    const std::shared_ptr<TQSite> site = host.site();
    polyhedron.setStyle(site ? site->polyStyle() : host.polyStyle());
}

TQAtomList atomListOf(const TQAtomArrayRef &atoms)
{
    return atoms ? TQAtomList(atoms->begin(), atoms->end()) : TQAtomList();
}

} // namespace

// Returns false in two different states. With fewer than three neighbours the list is left
// untouched, old polyhedron included; when the hull cannot be built, the atom's old polyhedron has
// already been left out of the new list.
bool TQStructure::updatePolyhedronForAtom(const std::shared_ptr<TQAtom> &atom)
{
    const TQAtomArrayRef neighbours = primaryBondedNeighboursForAtom(atom.get());
    if (!atom || !neighbours || neighbours->size() < 3)
        return false;
    TQObjectArray<TQPolyhedron> kept;
    if (const TQPolyhedronArrayRef all = polyhedra()) {
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *all) {
            // Hosts are compared by identity, so every polyhedron of this very atom is dropped.
            if (polyhedron->hostAtom() != atom)
                kept.push_back(polyhedron);
        }
    }
    const auto polyhedron = TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(
        atom, atomListOf(neighbours), allowConcavePolyhedra(), maxPolyhedralOutOfPlaneTolerance());
    if (polyhedron) {
        styleGeneratedPolyhedron(*polyhedron, *atom, *this);
        kept.push_back(polyhedron);
    }
    setPolyhedra(makeObjectArray(std::move(kept)));
    return polyhedron != nullptr;
}

// Atoms that already host a polyhedron are passed over, so calling this again does not add a
// second one to them.
void TQStructure::generatePolyhedra()
{
    const TQPolyhedronArrayRef existing = polyhedra();
    std::unordered_set<const TQAtom *> hosts;
    if (existing) {
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *existing)
            hosts.insert(polyhedron->hostAtom().get());
    }

    const bool isCrystal = !isMolecule();
    TQObjectArray<TQPolyhedron> made;
    std::vector<TQAtomList> neighboursOfMade;
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (hosts.count(atom.get()))
                continue;
            const TQAtomArrayRef neighbours = primaryBondedNeighboursForAtom(atom.get());
            if (!neighbours || neighbours->size() < 3)
                continue;
            const std::shared_ptr<TQSite> site = atom->site();
            // In a crystal an atom with a site must have its full coordination: with a
            // coordination number of 6, four neighbours are too few and six or more will do. In a
            // molecule, or without a site, three are enough.
            if (isCrystal && site && qint64(neighbours->size()) < site->coordNum())
                continue;
            made.push_back(TQPolyhedron::createEmptyWithHostAtom(atom));
            // Entry i here belongs to entry i of made; the parallel loop relies on the two lists
            // growing together.
            neighboursOfMade.push_back(atomListOf(neighbours));
        }
    }

    const bool concavity = allowConcavePolyhedra();
    const double tolerance = maxPolyhedralOutOfPlaneTolerance();
    std::atomic<bool> someFailed{false};
    // Each pass changes only its own polyhedron, and the one flag they share is atomic. The
    // structure's settings were read beforehand, so all passes use the same values.
    TQConcurrent::concurrentFor(made.size(), [&](size_t i) {
        TQPolyhedron &polyhedron = *made[i];
        if (polyhedron.generateFacesWithVertices_concavity_tolerance(neighboursOfMade[i], concavity, tolerance))
            styleGeneratedPolyhedron(polyhedron, *polyhedron.hostAtom(), *this);
        else
            someFailed.store(true);
    });

    TQObjectArray<TQPolyhedron> result;
    result.reserve(made.size() + objectArrayCount(existing));
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : made) {
        // The faces are looked at only if some build failed; then the polyhedra without faces are
        // left out and the others are kept.
        if (!someFailed.load() || polyhedron->faces())
            result.push_back(polyhedron);
    }
    if (existing)
        result.insert(result.end(), existing->begin(), existing->end());
    setPolyhedra(makeObjectArray(std::move(result)));
}
