// The plot's centre and size from what the structure shows, for the
// auto-scale request and the graph view's fitting.
#include "structure/TQStructure.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"

#include <algorithm>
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

void TQStructure::redimensionPlot()
{
    const VectorRec centre = centreOfGravity();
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
    setMaxDim(std::max(1.0, 2.0 * reach));
}

void TQStructure::updateDepthFadingRange()
{
    double front = std::numeric_limits<double>::lowest();
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (atom->visible())
                front = std::max(front, atom->orthoCoordinates().z + atom->radius());
        }
    }
    const double depth = maxDim();
    setAtomZMax(front);
    setAtomZMin(depth == 0.0 ? front - 0.1 : front - depth);
}
