// Automatic label placement: each label goes to the widest arc round its atom
// that no visible bonded neighbour blocks on the screen, and labels of atoms
// inside polyhedra are lifted to their polyhedra's front.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "model/TQAtom.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/atoms_bonds/TQLabelPlacement.h"
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cmath>

namespace {

// The holder's records mapped for reading and writing while the body runs;
// nothing runs when the buffer cannot be mapped.
template <typename Body>
bool withMappedLabelRecords(GLuint buffer, unsigned total, Body body)
{
    // glIsBuffer is false for a name that was generated but not yet bound, so such a buffer is
    // refused before it is bound and mapped.
    if (buffer == 0 || total == 0 || glIsBuffer(buffer) == GL_FALSE)
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The read bit lets the body see the records already in the buffer, and without an invalidate
    // bit the bytes it does not write keep their values. The bodies below rely on this, since each
    // changes a single field of a record.
    void *bytes = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(total) * GLsizeiptr(sizeof(AtomLabelInstanceRec)),
                                   GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    if (bytes == nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return false;
    }
    // The span points into mapped memory and is dead once glUnmapBuffer runs, so a body must not
    // keep it.
    body(std::span<AtomLabelInstanceRec>(static_cast<AtomLabelInstanceRec *>(bytes), total));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace

// cards[k] and records[k] must belong to the same atom. A structure without atoms counts as done
// and gives true; false means that there are fewer records than cards, and then nothing has been
// written.
bool TQGraphicsAtomsManager::placeLabels_inStructure_records(const LabelCards &cards, TQStructure *structure,
                                                             std::span<AtomLabelInstanceRec> records)
{
    if (structure == nullptr || !structure->atoms() || structure->atoms()->empty())
        return true;
    if (records.size() < cards.size())
        return false;

    const TQLabelPlacement::Settings settings{structure->modelType(), structure->bondRadiusFrac(),
                                              structure->minBSSphereRadius()};
    // Used for a label the placer cannot place: the structure's fixed position, where 4, for
    // example, gives (1, 1).
    const std::array<float, 2> fallback = positionVectorForAtomLabelPosition(structure->atomLabelPosition());
    std::vector<TQLabelPlacement::Neighbour> neighbours;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::shared_ptr<TQAtom> &atom = cards[k] ? cards[k]->atom() : nullptr;
        if (!atom)
            continue;
        neighbours.clear();
        // Hidden neighbours are left out, so they block no arc. Without a bonded list the placer
        // still runs, with an empty neighbour list.
        if (const TQAtomArrayRef bonded = structure->bondedNeighboursForAtom(atom.get())) {
            for (const auto &neighbour : *bonded) {
                if (neighbour && neighbour->visible())
                    neighbours.push_back({neighbour->orthoCoordinates(), neighbour->radius()});
            }
        }
        const TQLabelPlacement::Placement placement = TQLabelPlacement::placeLabel(
            atom->orthoCoordinates(), atom->radius(), neighbours, atom->labelBearing(), settings);
        const std::array<float, 2> direction = placement.placed ? placement.direction : fallback;
        // Only a successful placement is stored on the atom. The stored bearing is passed to
        // placeLabel on the next run, and writeLabelRecords turns it into a direction when it
        // rebuilds an automatic label; after a failed placement the atom keeps its former bearing.
        if (placement.placed)
            atom->setLabelBearing(placement.bearing);
        // The record's position, offset and texture corners stay as they were, and a card without
        // an atom leaves its whole record alone.
        records[k].labelDirection[0] = direction[0];
        records[k].labelDirection[1] = direction[1];
    }
    return true;
}

bool TQGraphicsAtomsManager::autoPositionLabels_withStructure_buffers(const LabelCards &cards, TQStructure *structure,
                                                                      TQGraphicsAtomLabelBuffers &buffers)
{
    if (structure == nullptr || !structure->atoms() || structure->atoms()->empty())
        return true;
    if (buffers.total() < cards.size())
        return false;
    bool placed = true;
    // The flag starts as true and changes only if the body runs, so a buffer that cannot be mapped
    // also gives true; false comes from the record count alone.
    withMappedLabelRecords(buffers.recordBuffer(), buffers.total(), [&](std::span<AtomLabelInstanceRec> records) {
        placed = placeLabels_inStructure_records(cards, structure, records);
    });
    return placed;
}

// Replaces atomRadius by the z distance from the atom to its frontmost bonded neighbour. With the
// atom at z = 1.0 and neighbours at 0.5 and 3.0, front becomes 3.0 and the record gets 2.0. Atoms
// without a polyhedron style or without bonded neighbours keep their radius.
void TQGraphicsAtomsManager::updateDepthRadiusForPolyhedralLabels_withStructure_records(
    const LabelCards &cards, TQStructure &structure, std::span<AtomLabelInstanceRec> records)
{
    for (std::size_t k = 0; k < cards.size() && k < records.size(); ++k) {
        const std::shared_ptr<TQAtom> &atom = cards[k] ? cards[k]->atom() : nullptr;
        if (!atom || !TQGraphicsPolyhedraManager::polyStyleHasPoly(atom->polyStyle()))
            continue;
        const TQAtomArrayRef bonded = structure.bondedNeighboursForAtom(atom.get());
        if (!bonded || bonded->empty())
            continue;
        // Lies below any real coordinate, so the first neighbour with a usable z replaces it.
        // Hidden neighbours count here too, unlike in the label placement above.
        double front = -9.0e99;
        for (const auto &neighbour : *bonded) {
            // A null entry counts as a neighbour at z = 0: after one at -1.5 it lifts front to 0,
            // while a front of 2.0 stays.
            if (neighbour)
                front = std::max(front, neighbour->orthoCoordinates().z);
            else if (front < 0.0)
                front = 0.0;
        }
        // The absolute value keeps the depth positive when even the frontmost neighbour lies
        // behind the atom: a front of -2.0 and an atom at 1.0 give 3.0.
        const double depth = std::fabs(front - atom->orthoCoordinates().z);
        // No finite depth: the record keeps the atom's radius.
        if (std::isfinite(float(depth)))
            records[k].atomRadius = float(depth);
    }
}

// Has to follow processLabels_forStructure_withBuffers, which uploads records holding the plain
// atom radius and so would overwrite the depths.
void TQGraphicsAtomsManager::updateDepthRadiusForPolyhedralLabels_withStructure_buffers(
    const LabelCards &cards, TQStructure &structure, TQGraphicsAtomLabelBuffers &buffers)
{
    withMappedLabelRecords(buffers.recordBuffer(), buffers.total(), [&](std::span<AtomLabelInstanceRec> records) {
        updateDepthRadiusForPolyhedralLabels_withStructure_records(cards, structure, records);
    });
}

float TQGraphicsAtomsManager::GetVectorBearing_xoB(std::array<float, 2> from, std::array<float, 2> to)
{
    return TQLabelPlacement::vectorBearing(from[0], from[1], to[0], to[1]);
}

// The ring must hold as many bytes as TQLabelPlacement::Ring has slots, since that many are
// copied. When the result is false, start and end keep their values.
bool TQGraphicsAtomsManager::GetMaxFreeSector_startAngle_endAngle(const std::uint8_t *ring, std::int16_t *start,
                                                                  std::int16_t *end)
{
    if (ring == nullptr)
        return false;
    TQLabelPlacement::Ring ringSlots;
    std::copy_n(ring, ringSlots.size(), ringSlots.begin());
    const auto sector = TQLabelPlacement::maxFreeSector(ringSlots);
    if (!sector)
        return false;
    *start = std::int16_t(sector->start);
    *end = std::int16_t(sector->end);
    return true;
}

// The ring's length and the untouched outputs on false follow the same rules as for the free
// sector above.
bool TQGraphicsAtomsManager::GetSectorForBearing_bearing_sectorStart_sectorEnd(const std::uint8_t *ring, int bearing,
                                                                               std::int16_t *start, std::int16_t *end)
{
    if (ring == nullptr)
        return false;
    TQLabelPlacement::Ring ringSlots;
    std::copy_n(ring, ringSlots.size(), ringSlots.begin());
    const auto sector = TQLabelPlacement::sectorForBearing(ringSlots, bearing);
    if (!sector)
        return false;
    *start = std::int16_t(sector->start);
    *end = std::int16_t(sector->end);
    return true;
}

bool TQGraphicsAtomsManager::BearingLiesInSector_sectorStart_sectorEnd(int bearing, int start, int end)
{
    return TQLabelPlacement::bearingLiesInSector(bearing, start, end);
}

void TQGraphicsAtomsManager::BringBearingIntoRange(std::int16_t *bearing)
{
    *bearing = std::int16_t(TQLabelPlacement::bringBearingIntoRange(*bearing));
}

float TQGraphicsAtomsManager::radiusForEllipsoidWithAxes_inDirection(const MatrixRec &axes, VectorRec direction)
{
    return TQLabelPlacement::radiusForEllipsoid(axes, direction);
}

// The rows of axes are vectors measured from the ellipsoid's centre. TQAtom's orthoAxes gives the
// axis ends instead, so the label clearance code subtracts the centre before it asks for this
// radius.
float TQGraphicsAtomsManager::GetBoundaryEllipseRadiusForAxes_uvw(const MatrixRec &axes, VectorRec uvw)
{
    return TQLabelPlacement::boundaryEllipseRadius(axes, uvw);
}
