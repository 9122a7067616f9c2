// What the structure shows, measured in view coordinates: the ranges the
// graph view fits and the view-plane box that picking tests first.
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQAtomVector.h"

#include <algorithm>

namespace {

constexpr double kEmptyMinimum = 9.99e99;
constexpr double kEmptyMaximum = -9.99e99;

void widen(RangeRec &range, double value)
{
    range.min = std::min(range.min, value);
    range.max = std::max(range.max, value);
}

} // namespace

bool TQStructure::foundVisibleAtomsInXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const
{
    RangeRec foundX{kEmptyMinimum, kEmptyMaximum};
    RangeRec foundY = foundX;
    RangeRec foundZ = foundX;
    bool found = false;
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (!atom || !atom->visible())
                continue;
            const VectorRec p = atom->orthoCoordinates();
            widen(foundX, p.x);
            widen(foundY, p.y);
            widen(foundZ, p.z);
            found = true;
        }
    }
    if (found) {
        x = foundX;
        y = foundY;
        z = foundZ;
    }
    return found;
}

bool TQStructure::foundOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const
{
    return foundVisibleAtomsInXRange_yRange_zRange(x, y, z);
}

VectorRec TQStructure::centreOfBounds() const
{
    RangeRec x, y, z;
    if (!foundOrthoXRange_yRange_zRange(x, y, z))
        return VectorRec(0.0, 0.0, 0.0);
    return VectorRec(0.5 * (x.min + x.max), 0.5 * (y.min + y.max), 0.5 * (z.min + z.max));
}

void TQStructure::calculatePlotBounds()
{
    RangeRec x{kEmptyMinimum, kEmptyMaximum};
    RangeRec y = x;
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (!atom || !atom->visible())
                continue;
            const QRectF disc = atom->bounds();
            widen(x, disc.x());
            widen(x, disc.x() + disc.width());
            widen(y, disc.y());
            widen(y, disc.y() + disc.height());
        }
    }
    if (const TQAtomVectorArrayRef vectors = atomVectors()) {
        for (const std::shared_ptr<TQAtomVector> &vector : *vectors) {
            const std::shared_ptr<TQAtom> host = vector ? vector->hostAtom() : nullptr;
            if (!host || !host->visible())
                continue;
            const VectorRec tip = vector->orthoCoordinates();
            widen(x, tip.x);
            widen(y, tip.y);
        }
    }
    // Nothing shown leaves a box of negative size, which holds no point.
    setPlotBounds(QRectF(x.min, y.min, x.max - x.min, y.max - y.min));
}

void TQStructure::showAll()
{
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList) {
            if (atom)
                atom->setVisible(true);
        }
    }
    requestNewSurface();
    redimensionPlot();
    replotAndUpdatePreview();
}
