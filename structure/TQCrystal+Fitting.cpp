// The crystal's depth-fading range: besides its atoms, the unit-cell block
// that is shown and the box its datasets fill.
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "model/TQUnitCellFrame.h"

#include <algorithm>
#include <limits>

namespace {

// The largest view z of the eight corners of the box (cell fractions).
double frontOfBox(const MatrixRec &orientation, VectorRec low, VectorRec high)
{
    double front = std::numeric_limits<double>::lowest();
    for (int corner = 0; corner < 8; ++corner) {
        const VectorRec point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                              (corner & 4) ? high.z : low.z);
        front = std::max(front, matrixTimesVector(orientation, point).z);
    }
    return front;
}

VectorRec vectorOfInts(IntVectorRec v)
{
    return VectorRec(double(v.x), double(v.y), double(v.z));
}

} // namespace

void TQCrystal::updateDepthFadingRange()
{
    TQStructure::updateDepthFadingRange();
    const MatrixRec orientation = oriMat();
    double front = atomZMax();
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && unitCellVisible()) {
        // The block as the frame last computed it.
        const VectorRec low = vectorOfInts(frame->getCellMin());
        const VectorRec count = vectorOfInts(frame->getNumCells());
        const VectorRec high(low.x + count.x, low.y + count.y, low.z + count.z);
        front = std::max(front, frontOfBox(orientation, low, high));
    }
    if (objectArrayCount(datasets()) > 0)
        front = std::max(front, frontOfBox(orientation, rangeMin(), rangeMax()));
    double back = front - maxDim();
    if (back == front) {
        front += 0.1;
        back -= 0.1;
    }
    setAtomZMax(front);
    setAtomZMin(back);
}
