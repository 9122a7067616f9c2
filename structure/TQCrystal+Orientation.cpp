// The crystal's orientation: the cell's shape is part of oriMat, so the pure
// rotation and the recovery of a singular matrix go through the cell's
// default view.
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "model/TQLatticePlane.h"

void TQCrystal::applyOrientationMatrix_updateViewDn(const MatrixRec &orientation, bool updateViewDn)
{
    // The matrix it has already changes nothing, unless that matrix has no
    // inverse: a turn of a singular matrix may give it back unchanged (zero
    // stays zero), and the structure's change must then recover it.
    MatrixRec inverse = matrixIdentity();
    if (matricesEqual(orientation, oriMat()) && matrixInverse(orientation, &inverse))
        return;
    TQStructure::applyOrientationMatrix_updateViewDn(orientation, updateViewDn);
    const MatrixRec applied = oriMat();
    if (const TQLatticePlaneArrayRef planes = latticePlanes()) {
        for (const std::shared_ptr<TQLatticePlane> &plane : *planes) {
            if (plane)
                plane->updateWithOrientationMatrix(applied);
        }
    }
    // Again, now that the planes have moved.
    updateDepthFadingRange();
}

MatrixRec TQCrystal::standardRotationMatrix() const
{
    MatrixRec inverseDefault = matrixIdentity();
    if (!matrixInverse(defaultViewMatrix(directMetricTensor()), &inverseDefault))
        return matrixIdentity();
    return matrixMultiply(oriMat(), inverseDefault);
}

MatrixRec TQCrystal::invertibleOrientationFromMatrix(const MatrixRec &singular) const
{
    const MatrixRec cellView = defaultViewMatrix(directMetricTensor());
    MatrixRec inverseCellView = matrixIdentity();
    if (!matrixInverse(cellView, &inverseCellView)) {
        // A cell without volume has no invertible view of its own.
        return matrixIdentity();
    }
    const MatrixRec rotation = TQStructure::invertibleOrientationFromMatrix(matrixMultiply(singular, inverseCellView));
    return matrixMultiply(rotation, cellView);
}
