// The crystal's depth-fading range: besides its atoms, the unit-cell block
// that is shown and the box its datasets fill.
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "model/TQUnitCellFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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
    const MatrixRec orientation = oriMat();
    std::optional<double> front = frontOfVisibleAtoms();
    const auto raise = [&front](double z) {
        if (std::isfinite(z))
            front = front ? std::max(*front, z) : z;
    };
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && unitCellVisible()) {
        // The block as the frame last computed it.
        const VectorRec low = vectorOfInts(frame->getCellMin());
        const VectorRec count = vectorOfInts(frame->getNumCells());
        const VectorRec high(low.x + count.x, low.y + count.y, low.z + count.z);
        raise(frontOfBox(orientation, low, high));
    }
    if (objectArrayCount(datasets()) > 0)
        raise(frontOfBox(orientation, rangeMin(), rangeMax()));
    setDepthFadingRangeWithFront(front, true);
}
