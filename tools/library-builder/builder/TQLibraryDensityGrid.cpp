#include "TQLibraryDensityGrid.h"

#include "TQUnitCellContents.h"

#include <gemmi/elem.hpp>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Source {
    gemmi::Position position;
    double weight;
};

} // namespace

TQLibraryDataset TQLibraryDensityGrid::densityDataset(const TQCrystalInput &input, int pointsPerEdge)
{
    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    const double normalisation = 1.0 / std::pow(2.0 * kPi * kSpread * kSpread, 1.5);
    std::vector<Source> sources;
    for (const TQCellAtom &atom : contents.atoms) {
        const TQCrystalInputSite &site = input.sites[size_t(atom.site)];
        const double weight = site.occupancy * gemmi::Element(site.element).atomic_number() * normalisation;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k)
                    sources.push_back({input.cell.orthogonalize(
                                           gemmi::Fractional(atom.fract.x + i, atom.fract.y + j, atom.fract.z + k)),
                                       weight});
    }
    // Beyond this distance an atom adds less than 1e-6 of its peak.
    const double cutoffSquared = 2.0 * kSpread * kSpread * std::log(1e6);

    TQLibraryDataset dataset;
    dataset.title = QStringLiteral("Electron density (model)");
    dataset.dimensions = intVectorRecMake(pointsPerEdge, pointsPerEdge, pointsPerEdge);
    dataset.values.reserve(size_t(pointsPerEdge) * size_t(pointsPerEdge) * size_t(pointsPerEdge));
    const double step = 1.0 / double(pointsPerEdge - 1);
    for (int x = 0; x < pointsPerEdge; ++x)
        for (int y = 0; y < pointsPerEdge; ++y)
            for (int z = 0; z < pointsPerEdge; ++z) {
                const gemmi::Position point = input.cell.orthogonalize(gemmi::Fractional(x * step, y * step, z * step));
                double value = 0.0;
                for (const Source &source : sources) {
                    const double squared = point.dist_sq(source.position);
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
