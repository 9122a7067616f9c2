// The crystal's atom at a view point: the point is moved into the unit cell
// and compared with the atoms of that cell.
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"

namespace {

constexpr double kSameCellAtomPlaceTolerance = 0.001;

} // namespace

bool TQCrystal::findAtomAtOrthoCoordinates(VectorRec point)
{
    const MatrixRec orientation = oriMat();
    MatrixRec inverse = matrixIdentity();
    if (!matrixInverse(orientation, &inverse))
        return false;
    const VectorRec inCell = matrixTimesVector(orientation, wrapVectorIntoCell(matrixTimesVector(inverse, point)));
    const TQAtomArrayRef cellAtoms = arrayOfAtomsInZerothCell();
    if (!cellAtoms)
        return false;
    // The cell's atoms are placed by the present orientation, not by the one
    // they were made under.
    for (const std::shared_ptr<TQAtom> &atom : *cellAtoms) {
        if (atom && vectorDistance(matrixTimesVector(orientation, atom->fracCoordinates()), inCell) <=
                        kSameCellAtomPlaceTolerance)
            return true;
    }
    return false;
}
