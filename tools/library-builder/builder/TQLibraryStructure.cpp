#include "TQLibraryStructure.h"

#include "foundation/VectorMath.h"
#include "structure/TQCrystal.h"

#include <algorithm>

std::shared_ptr<TQCrystal> crystalWithCell(const TQLibraryCell &cell)
{
    const std::shared_ptr<TQCrystal> crystal = TQCrystal::create();
    crystal->setA(cell.a);
    crystal->setB(cell.b);
    crystal->setC(cell.c);
    crystal->setAlpha(cell.alpha);
    crystal->setBeta(cell.beta);
    crystal->setGamma(cell.gamma);
    crystal->calculateReciprocalCell();
    crystal->calculateMetricTensor();
    return crystal;
}

void setViewExtentFromPositions(TQLibraryStructure &structure, const std::vector<VectorRec> &positions)
{
    VectorRec low = positions.empty() ? VectorRec() : positions.front();
    VectorRec high = low;
    for (const VectorRec &position : positions)
        for (int axis = 0; axis < 3; ++axis) {
            low.xyz[axis] = std::min(low.xyz[axis], position.xyz[axis]);
            high.xyz[axis] = std::max(high.xyz[axis], position.xyz[axis]);
        }
    structure.plotCentre = vectorMidpoint(low, high);
    structure.maxDimension = vectorDistance(low, high);
}
