/*
 * Builds a model electron density over one unit cell as a sum of Gaussians, one for each atom. The
 * cell's atoms first become a list of weighted centres, with their images in the neighbouring
 * cells, and each grid point then adds up the centres near it. Centres and grid points go through
 * the same orientation matrix, so distances between them are lengths, not cell fractions.
 */
#include "TQLibraryDensityGrid.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQElementsController.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Source {
    VectorRec position;
    double weight;
};

// Half-open, so an atom at 0 counts and its image at 1 on the far face does not.
bool inCell(VectorRec fractional)
{
    return fractional.x >= 0 && fractional.x < 1 && fractional.y >= 0 && fractional.y < 1 && fractional.z >= 0 &&
           fractional.z < 1;
}

} // namespace

TQLibraryDataset TQLibraryDensityGrid::densityDataset(const TQLibraryStructure &crystal, int pointsPerEdge)
{
    // Makes each Gaussian integrate to one, so an atom's share integrates to its electrons.
    const double normalisation = 1.0 / std::pow(2.0 * kPi * kSpread * kSpread, 1.5);
    std::vector<Source> sources;
    for (const TQLibraryAtom &atom : crystal.atoms) {
        if (!inCell(atom.coordinates))
            continue;
        double electrons = 0.0;
        // Occupancies weight a mixed site: half Cu (29) and half Au (79) give 54 electrons.
        for (const TQLibraryOccupant &occupant : crystal.sites[size_t(atom.site)].occupants)
            electrons += occupant.occupancy * double(TQElementsController::atomicNumberForSymbol(occupant.symbol));
        // The 26 surrounding images carry density across the cell's faces.
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k)
                    sources.push_back({matrixTimesVector(crystal.orientation,
                                                         vectorAdd(atom.coordinates, vectorRecMake(i, j, k))),
                                       electrons * normalisation});
    }
    // Beyond this distance an atom adds less than 1e-6 of its peak.
    const double cutoffSquared = 2.0 * kSpread * kSpread * std::log(1e6);

    TQLibraryDataset dataset;
    dataset.title = QStringLiteral("Electron density (model)");
    dataset.dimensions = intVectorRecMake(pointsPerEdge, pointsPerEdge, pointsPerEdge);
    dataset.values.reserve(size_t(pointsPerEdge) * size_t(pointsPerEdge) * size_t(pointsPerEdge));
    const double step = 1.0 / double(pointsPerEdge);
    // z runs fastest. With 4 points the samples lie at 0, 0.25, 0.5 and 0.75; the far face would
    // repeat the near one.
    for (int x = 0; x < pointsPerEdge; ++x)
        for (int y = 0; y < pointsPerEdge; ++y)
            for (int z = 0; z < pointsPerEdge; ++z) {
                const VectorRec point = matrixTimesVector(crystal.orientation, vectorRecMake(x * step, y * step, z * step));
                double value = 0.0;
                for (const Source &source : sources) {
                    const double squared = vectorDistanceSquared(point, source.position);
                    if (squared < cutoffSquared)
                        value += source.weight * std::exp(-squared / (2.0 * kSpread * kSpread));
                }
                dataset.values.push_back(value);
            }
    dataset.threshold = rangeRecMake(0.05, 1.0);
    dataset.displayMode = 4;
    dataset.colorScale = 1;
    dataset.opacity = 0.6;
    return dataset;
}
