/*
 * Derives geometry from plain structure values: a crystal object with its dependent cell
 * quantities, and the centre and size of a structure in oriented view coordinates. The extent is
 * measured from the atoms, arrows, orientation and displayed range already stored, so those must
 * be filled in first. Only the plot centre and plot size are written back.
 */
#include "TQLibraryStructure.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "structure/TQCrystal.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<TQCrystal> crystalWithCell(const TQLibraryCell &cell)
{
    const std::shared_ptr<TQCrystal> crystal = TQCrystal::create();
    crystal->setA(cell.a);
    crystal->setB(cell.b);
    crystal->setC(cell.c);
    crystal->setAlpha(cell.alpha);
    crystal->setBeta(cell.beta);
    crystal->setGamma(cell.gamma);
    // Both results follow from all six cell values, so they are computed once the last is set.
    crystal->calculateReciprocalCell();
    crystal->calculateMetricTensor();
    return crystal;
}

void setViewExtent(TQLibraryStructure &structure)
{
    std::vector<VectorRec> positions;
    positions.reserve(structure.atoms.size());
    for (const TQLibraryAtom &atom : structure.atoms)
        positions.push_back(matrixTimesVector(structure.orientation, atom.coordinates));
    // Starting from an atom, not from zero, keeps the box from stretching to the origin when the
    // structure lies away from it.
    VectorRec low = positions.empty() ? VectorRec() : positions.front();
    VectorRec high = low;
    for (const VectorRec &position : positions)
        for (int axis = 0; axis < 3; ++axis) {
            low.xyz[axis] = std::min(low.xyz[axis], position.xyz[axis]);
            high.xyz[axis] = std::max(high.xyz[axis], position.xyz[axis]);
        }
    // The middle of the box, not the mean of the atoms: x values 0, 1 and 10 give 5.
    structure.plotCentre = vectorMidpoint(low, high);

    // The reach about the plot centre: each atom's centre distance plus its
    // radius, and each arrow's tip, as the program measures its fitting size.
    double reach = 0.0;
    for (size_t index = 0; index < positions.size(); ++index)
        reach = std::max(reach, vectorDistance(positions[index], structure.plotCentre) +
                                    structure.atoms[index].style.radius);
    for (const TQLibraryAtomVector &vector : structure.atomVectors) {
        if (vector.host < 0 || size_t(vector.host) >= positions.size())
            continue;
        // The direction is normalised after the orientation is applied, so a scale in that matrix
        // cannot change the arrow's length.
        const VectorRec arrow =
            vectorScale(vectorNormalize(matrixTimesVector(structure.orientation, vector.direction)), vector.length);
        reach = std::max(reach, vectorDistance(vectorAdd(positions[size_t(vector.host)], arrow), structure.plotCentre));
    }
    // A crystal's outlined block of cells, corner to corner.
    if (structure.isCrystal && structure.showCellFrame)
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of the corner number pick the high or low end on x, y and z. Ends
            // round outward to whole cells: a range of -0.2 to 1.3 spans -1 to 2.
            VectorRec fractions;
            for (int axis = 0; axis < 3; ++axis)
                fractions.xyz[axis] = (corner >> axis) & 1 ? std::ceil(structure.rangeMax.xyz[axis])
                                                           : std::floor(structure.rangeMin.xyz[axis]);
            reach = std::max(reach, vectorDistance(matrixTimesVector(structure.orientation, fractions),
                                                   structure.plotCentre));
        }
    // The reach is a radius, hence the doubling; the floor of 1 keeps an empty structure from
    // having size zero.
    structure.maxDimension = std::max(1.0, 2.0 * reach);
}
