// The plot's centre and size from what the structure shows, for the
// auto-scale request and the graph view's fitting.
#include "structure/TQStructure.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "platform/TQConcurrent.h"

#include <algorithm>
#include <cmath>
#include <limits>

VectorRec TQStructure::centreOfGravity() const
{
    VectorRec sum(0.0, 0.0, 0.0);
    std::size_t count = 0;
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (!atom->visible())
                continue;
            sum = vectorAdd(sum, atom->orthoCoordinates());
            ++count;
        }
    }
    return count == 0 ? VectorRec(0.0, 0.0, 0.0) : vectorScale(sum, 1.0 / double(count));
}

double TQStructure::fittingReachAboutPoint(const VectorRec &centre) const
{
    double reach = 0.0;
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (atom->visible())
                reach = std::max(reach, vectorDistance(atom->orthoCoordinates(), centre) + atom->radius());
        }
    }
    if (const TQAtomVectorArrayRef vectors = atomVectors()) {
        for (const std::shared_ptr<TQAtomVector> &vector : *vectors) {
            const std::shared_ptr<TQAtom> host = vector->hostAtom();
            if (host && host->visible())
                reach = std::max(reach, vectorDistance(vector->orthoCoordinates(), centre));
        }
    }
    if (const TQVolumetricDatasetArrayRef list = datasets()) {
        const MatrixRec orientation = oriMat();
        for (const std::shared_ptr<TQVolumetricDataset> &dataset : *list) {
            if (dataset && dataset->visible())
                reach = std::max(reach, dataset->maxDistanceFromPoint_orientationMatrix(centre, orientation));
        }
    }
    return reach;
}

void TQStructure::redimensionPlot()
{
    setMaxDim(std::max(1.0, 2.0 * fittingReachAboutPoint(centreOfGravity())));
}

namespace {

// The front of the visible atoms in [begin, end); of equal fronts the first
// is kept, so the fronts of consecutive runs combine in order to that of the
// whole list.
std::optional<double> fittingFrontOfAtomRun(const std::vector<std::shared_ptr<TQAtom>> &atoms, std::size_t begin,
                                            std::size_t end)
{
    std::optional<double> front;
    for (std::size_t index = begin; index < end; ++index) {
        const TQAtom &atom = *atoms[index];
        if (!atom.visible())
            continue;
        const double z = atom.orthoCoordinates().z + atom.radius();
        if (std::isfinite(z))
            front = front ? std::max(*front, z) : z;
    }
    return front;
}

} // namespace

std::optional<double> TQStructure::frontOfVisibleAtoms() const
{
    const TQAtomArrayRef atomList = atoms();
    if (!atomList)
        return std::nullopt;
    // A large list is read on all cores, a run of atoms each.
    constexpr std::size_t kAtomsPerRun = 16384;
    const std::size_t runs = TQConcurrent::evenChunkCount(atomList->size(), kAtomsPerRun, 256);
    std::vector<std::optional<double>> fronts(runs);
    TQConcurrent::concurrentForEvenChunks(atomList->size(), runs, [&](std::size_t run, std::size_t begin, std::size_t end) {
        fronts[run] = fittingFrontOfAtomRun(*atomList, begin, end);
    });
    std::optional<double> front;
    for (const std::optional<double> &runFront : fronts) {
        if (runFront)
            front = front ? std::max(*front, *runFront) : *runFront;
    }
    return front;
}

namespace {

// Depth values the shaders receive as floats must stay within their range.
double withinSinglePrecision(double z)
{
    constexpr double largest = std::numeric_limits<float>::max();
    return std::isfinite(z) ? std::clamp(z, -largest, largest) : 0.0;
}

} // namespace

void TQStructure::setDepthFadingRangeWithFront(std::optional<double> front, bool widenBothWays)
{
    const double fitted = maxDim();
    const double depth = std::isfinite(fitted) && fitted > 0.0 ? fitted : 0.0;
    // Nothing shown: the sphere the fitting keeps about the centre of gravity.
    double zMax = front ? *front : centreOfGravity().z + 0.5 * depth;
    double zMin = zMax - depth;
    if (depth == 0.0) {
        zMin = zMax - 0.1;
        if (widenBothWays)
            zMax += 0.1;
    }
    setAtomZMax(withinSinglePrecision(zMax));
    setAtomZMin(withinSinglePrecision(zMin));
}

void TQStructure::updateDepthFadingRange()
{
    setDepthFadingRangeWithFront(frontOfVisibleAtoms(), false);
}
