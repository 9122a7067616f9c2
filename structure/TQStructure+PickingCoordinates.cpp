// Between the plane of the view and the structure's view coordinates, with
// perspective; the atom at a view point; stored coordinates from view ones.
#include "structure/TQStructure.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "structure/TQPickingPerspective.h"

namespace {

// Two atoms this close (A) stand at the same place.
constexpr double kSameAtomPlaceTolerance = 0.001;

} // namespace

// The factor TQPickingPerspective gives at this height. Picking takes a factor of zero or less to
// mean at or behind the eye, so a caller that divides by it or scales with it has to expect such
// values.
double TQStructure::relativeScaleAtHeight_viewDistance(double height, double viewDistance) const
{
    return TQPickingPerspective(plotCentre(), maxDim(), viewDistance).factorAtHeight(height);
}

QPointF TQStructure::screenPointForCoordinates_viewDistance(VectorRec point, double viewDistance) const
{
    return TQPickingPerspective(plotCentre(), maxDim(), viewDistance).screenPointFor(point);
}

// Goes from the plane of the view back to the structure: x and y are moved to where that point
// lies at the given height, and the height is handed back unchanged as z.
VectorRec TQStructure::coordinatesForScreenPoint_height_viewDistance(double x, double y, double height,
                                                                    double viewDistance) const
{
    const QPointF viewPoint = TQPickingPerspective(plotCentre(), maxDim(), viewDistance).viewPointAt(x, y, height);
    return VectorRec(viewPoint.x(), viewPoint.y(), height);
}

// Hidden atoms count as well, and a distance of exactly the tolerance is still a match.
bool TQStructure::findAtomAtOrthoCoordinates(VectorRec point)
{
    const TQAtomArrayRef atomList = atoms();
    if (!atomList)
        return false;
    for (const std::shared_ptr<TQAtom> &atom : *atomList) {
        if (atom && vectorDistance(atom->orthoCoordinates(), point) <= kSameAtomPlaceTolerance)
            return true;
    }
    return false;
}

// With the identity, fractional and orthogonal coordinates are the same numbers.
MatrixRec TQStructure::fracToOrthoTransformationMatrix() const
{
    return matrixIdentity();
}

void TQStructure::updateFractionalFromOrthogonalCoordinates()
{
    MatrixRec inverse = matrixIdentity();
    // A matrix with no inverse leaves the fractional coordinates of every atom as they were.
    if (!matrixInverse(oriMat(), &inverse))
        return;
    const TQAtomArrayRef atomList = atoms();
    if (!atomList)
        return;
    for (const std::shared_ptr<TQAtom> &atom : *atomList) {
        // Undoes the orientation matrix: if that only doubled lengths, a view position of (4, 0,
        // 0) would be stored as (2, 0, 0).
        if (atom)
            atom->setFracCoordinates(matrixTimesVector(inverse, atom->orthoCoordinates()));
    }
}
