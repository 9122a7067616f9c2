// The crystal's extent: its atoms, the block of unit cells the frame covers
// when it is shown, and the visible voxels of its visible datasets.
#include "structure/TQCrystal.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQUnitCellFrame.h"

#include <algorithm>

namespace {

// Turning the crystal can bring the block's low corner beyond its high corner along a view axis,
// so the two ends are put in order first.
RangeRec orderedRange(double a, double b)
{
    return RangeRec{std::min(a, b), std::max(a, b)};
}

// Widens the first range to cover the second. It also works on the inverted range that
// foundOrthoXRange_yRange_zRange starts from.
void mergeRange(RangeRec &into, const RangeRec &other)
{
    into.min = std::min(into.min, other.min);
    into.max = std::max(into.max, other.max);
}

} // namespace

// Takes the plain mean of the visible atoms' positions, with equal weight for each. Without a
// visible atom it returns false and leaves the centre as the caller set it.
bool TQCrystal::hasVisibleAtomsCentredAt(VectorRec &centre) const
{
    VectorRec sum(0.0, 0.0, 0.0);
    std::size_t count = 0;
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (atom && atom->visible()) {
                sum = vectorAdd(sum, atom->orthoCoordinates());
                ++count;
            }
        }
    }
    if (count == 0)
        return false;
    centre = vectorScale(sum, 1.0 / double(count));
    return true;
}

// Averages the centres of the visible datasets, not their voxels: a centre at x = 0 from 10 voxels
// and one at x = 4 from 1000 give x = 2. A dataset with a count of zero is left out, so its mean
// does not pull the result.
bool TQCrystal::hasVisibleDatasetsCentredAt(VectorRec &centre) const
{
    const TQVolumetricDatasetArrayRef list = datasets();
    if (!list)
        return false;
    const MatrixRec orientation = oriMat();
    VectorRec sum(0.0, 0.0, 0.0);
    std::size_t contributions = 0;
    for (const std::shared_ptr<TQVolumetricDataset> &dataset : *list) {
        if (!dataset || !dataset->visible())
            continue;
        int64_t count = 0;
        const VectorRec mean = dataset->centreOfGravityForOrientationMatrix_count(orientation, count);
        if (count > 0) {
            sum = vectorAdd(sum, mean);
            ++contributions;
        }
    }
    if (contributions == 0)
        return false;
    centre = vectorScale(sum, 1.0 / double(contributions));
    return true;
}

// The sources are tried in a fixed order: visible atoms, the shown unit-cell block, visible
// datasets, then the origin. The first one found decides alone, so a shown frame does not shift
// the centre while an atom is visible.
VectorRec TQCrystal::centreOfGravity() const
{
    VectorRec centre(0.0, 0.0, 0.0);
    if (hasVisibleAtomsCentredAt(centre))
        return centre;
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && frame->show()) {
        // The frame's block is brought up to date with the displayed range before its centre is
        // asked for. This changes the frame object although the method is const.
        frame->calculateOriginForRangeMin_rangeMax(rangeMin(), rangeMax());
        return frame->centreOfGravityWithOrientationMatrix(oriMat());
    }
    if (hasVisibleDatasetsCentredAt(centre))
        return centre;
    return VectorRec(0.0, 0.0, 0.0);
}

// Lets the base class set the size first and then widens it until the shown block of cells fits
// around the centre. The size is not reduced below what the base class found.
void TQCrystal::redimensionPlot()
{
    TQStructure::redimensionPlot();
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (!frame || !frame->show())
        return;
    const VectorRec centre = centreOfGravity();
    // Needed even after centreOfGravity, which returns before it reaches the frame when there are
    // visible atoms. The two corner distances below would otherwise use an outdated block.
    frame->calculateOriginForRangeMin_rangeMax(rangeMin(), rangeMax());
    const MatrixRec orientation = oriMat();
    // Works with half sizes, since the distances run from the centre outwards. With a maxDim of 10
    // and corners 7 and 6 away, the reach is 7 and the new maxDim 14.
    const double reach = std::max({0.5 * maxDim(),
                                   vectorDistance(centre, frame->originMinWithOrientationMatrix(orientation)),
                                   vectorDistance(centre, frame->originMaxWithOrientationMatrix(orientation))});
    setMaxDim(std::max(1.0, 2.0 * reach));
}

bool TQCrystal::foundOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const
{
    // The ranges start inverted so that the first merge replaces both ends: merging 2 to 5 gives
    // exactly 2 to 5. If nothing is found they stay inverted, so a caller must look at the
    // returned flag before using them.
    x = y = z = RangeRec{9.99e99, -9.99e99};
    bool found = false;
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && frame->show()) {
        const MatrixRec orientation = oriMat();
        // The corners come from the block the frame holds; unlike redimensionPlot, this method
        // does not ask the frame to calculate it from the displayed range first.
        const VectorRec low = frame->originMinWithOrientationMatrix(orientation);
        const VectorRec high = frame->originMaxWithOrientationMatrix(orientation);
        x = orderedRange(low.x, high.x);
        y = orderedRange(low.y, high.y);
        z = orderedRange(low.z, high.z);
        found = true;
    }
    RangeRec atomsX, atomsY, atomsZ;
    if (foundVisibleAtomsInXRange_yRange_zRange(atomsX, atomsY, atomsZ)) {
        mergeRange(x, atomsX);
        mergeRange(y, atomsY);
        mergeRange(z, atomsZ);
        found = true;
    }
    if (const TQVolumetricDatasetArrayRef list = datasets()) {
        const MatrixRec orientation = oriMat();
        for (const std::shared_ptr<TQVolumetricDataset> &dataset : *list) {
            RangeRec voxelsX, voxelsY, voxelsZ;
            // The tests run from left to right, so the dataset is not used when it is null, and
            // its ranges are merged only if it reports visible voxels.
            if (!dataset || !dataset->visible() ||
                !dataset->foundVisibleVoxelsInXRange_yRange_zRange_orientationMatrix(voxelsX, voxelsY, voxelsZ,
                                                                                     orientation))
                continue;
            mergeRange(x, voxelsX);
            mergeRange(y, voxelsY);
            mergeRange(z, voxelsZ);
            found = true;
        }
    }
    return found;
}
