// Pie-chart atoms: ordinary atom records plus one slice per occupant in
// eight parallel buffers, so the programs can colour each share of the
// sphere with its element.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "foundation/MatrixMath.h"
#include "foundation/RecordConversions.h"
#include "model/TQAtom.h"
#include "model/TQElementLookup.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQPieChartSlices.h"
#include "structure/TQStructure.h"

#include <cstdint>
#include <vector>

namespace {

// The atom's occupants, or its site's when it has none of its own, into a
// list the caller reuses from atom to atom (no allocation per atom).
void pieChartOccupantsOfAtom(const TQAtom &atom, std::vector<TQPieChartSlices::Occupant> &occupants)
{
    occupants.clear();
    TQOccupantListRef list = atom.occupants();
    // The site is asked only when the atom's own list is missing or empty, so an atom's own
    // occupants replace those of its site and are not mixed with them.
    if ((!list || list->empty()) && atom.site())
        list = atom.site()->occupants();
    if (!list)
        return;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : *list) {
        if (!occupant)
            continue;
        occupants.push_back(
            {colorRecFromColor(TQElementLookup::colorForElement(occupant->symbol())), occupant->occupancy()});
    }
}

std::array<double, 9> pieChartInverseOriMat(const TQStructure &structure)
{
    MatrixRec inverse = matrixIdentity();
    matrixInverse(structure.oriMat(), &inverse);
    std::array<double, 9> flat{};
    // Row by row, so the element in row 1 and column 2 lands at index 5. The record writer copies
    // the nine values back into a matrix in the same order.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            flat[3 * row + column] = inverse.m[row][column];
    return flat;
}

} // namespace

// Builds records and slices as parallel arrays: slices[i] belongs to records[i], and both must be
// uploaded in that order because the draw steps through them together. The atoms must not be null.
void TQGraphicsAtomsManager::processMultiColoredAtoms_forStructure_withBuffers(
    const std::vector<std::shared_ptr<TQAtom>> &atoms, TQStructure &structure,
    TQGraphicsMultiColoredAtomBuffers &buffers)
{
    const LabelCoordsLookup labelCoords = labelCoordsLookupForStructure(structure);
    const std::array<double, 9> inverseOriMat = pieChartInverseOriMat(structure);
    std::vector<AtomInstanceRec> records(atoms.size(), AtomInstanceRec{});
    std::vector<TQPieChartSlices> slices(atoms.size());
    std::vector<TQPieChartSlices::Occupant> occupants;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const TQAtom &atom = *atoms[i];
        AtomInstanceRec &record = records[i];
        // Fills the whole record as for a single-colour atom, so the overrides must come after it.
        // Position, radius, selection, label corners and polyhedron style are kept from this call.
        writeSingleColoredAtomRecord(atom, structure, inverseOriMat, labelCoords(atom), record);
        // The colours come from the slices; full opacity until transform
        // feedback fades it.
        std::fill(std::begin(record.axes), std::end(record.axes), 0.0f);
        std::fill(std::begin(record.atomColor), std::end(record.atomColor), 0.0f);
        record.zScale = 1.0f;
        record.depthAlpha = 1.0f;
        record.depthStyle = 0;
        pieChartOccupantsOfAtom(atom, occupants);
        // Assigned even when the occupant list is empty, so the slices stay in step with the
        // records.
        slices[i] = TQPieChartSlices::forOccupants(occupants);
    }
    buffers.uploadRecords_usage(records, GL_DYNAMIC_COPY);
    buffers.uploadSlices(slices);
    buffers.setTotal(unsigned(records.size()));
    buffers.cutShaderTablesFromBuiltRecords(records);
}

// Attaches the slice buffers to the bound vertex array. The offset counts atoms, not bytes, so
// that a batch can start in the middle of the buffers.
void TQGraphicsAtomsManager::bufferColorsForShader_withOffset_buffers(
    GLuint, int offset, const TQGraphicsMultiColoredAtomBuffers &buffers) const
{
    constexpr GLuint kFirstSliceLocation = 8;
    // The stride of 0 below means tightly packed groups of four floats, so a Slice has to be
    // exactly that, 16 bytes; an offset of 10 atoms then starts at byte 160.
    const auto start = std::uintptr_t(offset) * sizeof(TQPieChartSlices::Slice);
    for (int j = 0; j < TQGraphicsMultiColoredAtomBuffers::kColorBufferCount; ++j) {
        const GLuint location = kFirstSliceLocation + GLuint(j);
        // glVertexAttribPointer records the buffer bound at the time of the call, so each buffer
        // is bound just before its pointer is set. The unbind after the loop does not detach them.
        glBindBuffer(GL_ARRAY_BUFFER, buffers.colorBuffers()[j]);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void *>(start));
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances the attribute once per instance, so the vertices of one sphere
        // share the slices of their atom.
        glVertexAttribDivisor(location, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
