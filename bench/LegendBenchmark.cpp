// Legend rebuilds at 10^5: the kinds of atom of a ball-and-stick molecule of
// 100,000 shown atoms (the most the legend lists atom by atom), with the
// viewer's rows of one child per atom, and the kinds of bond of a stick
// model of 100,000 bonds, 24 kinds of which the 16 commonest are kept. The
// bond pictures come from a stand-in source that answers a fixed image, so
// the figures are the legend's own work. Medians of repeated runs, in
// milliseconds.
//
//   build/bench/tq_bench_Legend --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "model/TQAtom.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQPreviewImageSource.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQModelType.h"
#include "structure/TQMolecule.h"
#include "view/TQAtomRow.h"
#include "view/TQLegendView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include <vector>

namespace {

constexpr int kLegendBenchAtoms = 100000;
constexpr int kLegendBenchBonds = 100000;
constexpr int kLegendBenchBondKinds = 24;
const char *const kLegendBenchElements[] = {"C", "H", "N", "O", "S", "Fe"};
constexpr int kLegendBenchShades = 3;

void startLegendBench()
{
    if (QCoreApplication::instance())
        return;
    TQBenchApplication::startWidgets("tq_bench_Legend");
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults(TQAtomDescriptor::factoryDefaults());
    defaults.registerDefaults(TQBond::factoryDefaults());
    TQAtomDescriptor::loadDefaults();
    TQBond::loadDefaults();
}

// Answers every picture with one small image.
class TQLegendBenchPictures : public TQPreviewImageSource
{
public:
    TQLegendBenchPictures() : m_image(336, 96, QImage::Format_ARGB32_Premultiplied) { m_image.fill(Qt::gray); }

    QImage imageForAtom_withReflectivity_size(const TQAtomDescriptor &, ReflectivityRec, QSizeF) override
    {
        return m_image;
    }
    QImage imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t, bool, ColorRec, ReflectivityRec,
                                                                     QSizeF) override
    {
        return m_image;
    }
    QImage imageForBondWithStyle_color1_color2_reflectivity_size(int32_t, ColorRec, ColorRec, ReflectivityRec,
                                                                 QSizeF) override
    {
        return m_image;
    }
    QImage imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(const TQAtomDescriptor &,
                                                                                ReflectivityRec, QSizeF, bool,
                                                                                int32_t) override
    {
        return m_image;
    }

private:
    QImage m_image;
};

// Atom i is of element i % 6 in one of three shades of its colour.
std::vector<std::shared_ptr<TQAtom>> makeLegendBenchAtoms(int count)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    atoms.reserve(size_t(count));
    const int elements = int(std::size(kLegendBenchElements));
    for (int i = 0; i < count; ++i) {
        const QString symbol = QString::fromLatin1(kLegendBenchElements[i % elements]);
        auto atom = TQAtom::create();
        atom->setOccupants(std::make_shared<TQOccupantList>(
            TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(symbol, 1.0)}));
        atom->setLabel(symbol + QString::number(i + 1));
        const double shade = 0.3 * ((i / elements) % kLegendBenchShades);
        atom->setColor(ColorRec(shade, double(i % elements) / elements, 0.5, 1.0));
        atom->setVisible(true);
        atoms.push_back(atom);
    }
    return atoms;
}

// The viewer's rows: one group a element, one child an atom.
TQLegendView::Rows makeLegendBenchViewerRows(const std::vector<std::shared_ptr<TQAtom>> &atoms)
{
    TQLegendView::Rows groups;
    const int elements = int(std::size(kLegendBenchElements));
    for (int e = 0; e < elements; ++e) {
        auto group = TQAtomRow::create();
        group->setLabel(QString::fromLatin1(kLegendBenchElements[e]));
        group->setChildren(std::make_shared<TQAtomRow::Children>());
        groups.append(group);
    }
    for (size_t i = 0; i < atoms.size(); ++i) {
        auto row = TQAtomRow::create();
        row->setDescriptor(atoms[i]);
        row->update();
        groups[qsizetype(i % size_t(elements))]->children()->append(row);
    }
    return groups;
}

// A legend in a window of 1200 x 800 rebuilt for the molecule, timed, with
// the rows it ends with.
void timeLegendBenchRebuilds(benchmark::State &state, const std::shared_ptr<TQMolecule> &molecule,
                             const TQLegendView::Rows &viewerRows)
{
    QWidget parent;
    parent.resize(1200, 800);
    TQLegendView legend(&parent);
    legend.awakeFromNib();
    legend.setParentView(&parent);
    TQLegendBenchPictures pictures;
    for (auto _ : state)
        legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, viewerRows, true, &pictures);
    state.counters["rows"] = double(legend.numRows());
}

void BM_LegendAtomKinds(benchmark::State &state)
{
    startLegendBench();
    const auto atoms = makeLegendBenchAtoms(kLegendBenchAtoms);
    auto molecule = TQMolecule::create();
    molecule->setAtoms(makeObjectArray(atoms));
    molecule->setModelType(kBallAndStickModel);
    const TQLegendView::Rows viewerRows = makeLegendBenchViewerRows(atoms);
    timeLegendBenchRebuilds(state, molecule, viewerRows);
}

void BM_LegendBondKinds(benchmark::State &state)
{
    startLegendBench();
    const auto atoms = makeLegendBenchAtoms(kLegendBenchBonds + 1);
    std::vector<std::shared_ptr<TQBond>> bonds;
    bonds.reserve(kLegendBenchBonds);
    for (int i = 0; i < kLegendBenchBonds; ++i) {
        auto bond = TQBond::create();
        bond->setAtom1(atoms[size_t(i)]);
        bond->setAtom2(atoms[size_t(i) + 1]);
        bond->setStyle(1);
        // Kinds by colour; later kinds are rarer.
        const int kind = (i * i / 7) % kLegendBenchBondKinds;
        const ColorRec color((kind % 6) * 0.2, (kind / 6) * 0.25, 0.5, 1.0);
        bond->setColor1(color);
        bond->setColor2(color);
        bonds.push_back(bond);
    }
    auto molecule = TQMolecule::create();
    molecule->setAtoms(makeObjectArray(atoms));
    molecule->setBonds(makeObjectArray(bonds));
    molecule->setModelType(kStickModel);
    timeLegendBenchRebuilds(state, molecule, {});
}

} // namespace

BENCHMARK(BM_LegendAtomKinds)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LegendBondKinds)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
