// What the structure shows, measured in view coordinates: the ranges the
// graph view fits and the view-plane box that picking tests first.
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "platform/TQConcurrent.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr double kEmptyMinimum = 9.99e99;
constexpr double kEmptyMaximum = -9.99e99;
// The plot box is measured in at most this many chunks of at least this many
// atoms each.
constexpr std::size_t kExtentChunks = 64;
constexpr std::size_t kExtentChunkAtoms = 4096;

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

// The box of the visible atoms' discs: the box of each chunk of atoms on all
// cores, then of the chunks in order (the same bits as one pass: the first of
// equal values is kept either way, and a value that is not a number widens
// nothing).
void TQStructure::calculatePlotBounds()
{
    RangeRec x{kEmptyMinimum, kEmptyMaximum};
    RangeRec y = x;
    if (const TQAtomArrayRef atomList = atoms()) {
        const std::size_t count = atomList->size();
        const std::size_t chunks = TQConcurrent::evenChunkCount(count, kExtentChunkAtoms, kExtentChunks);
        std::vector<std::pair<RangeRec, RangeRec>> ofChunk(chunks, {x, y});
        TQConcurrent::concurrentForEvenChunks(count, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            auto &[chunkX, chunkY] = ofChunk[chunk];
            for (std::size_t i = begin; i < end; ++i) {
                const std::shared_ptr<TQAtom> &atom = (*atomList)[i];
                if (!atom || !atom->visible())
                    continue;
                const QRectF disc = atom->bounds();
                widen(chunkX, disc.x());
                widen(chunkX, disc.x() + disc.width());
                widen(chunkY, disc.y());
                widen(chunkY, disc.y() + disc.height());
            }
        });
        for (const auto &[chunkX, chunkY] : ofChunk) {
            x = {std::min(x.min, chunkX.min), std::max(x.max, chunkX.max)};
            y = {std::min(y.min, chunkY.min), std::max(y.max, chunkY.max)};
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
