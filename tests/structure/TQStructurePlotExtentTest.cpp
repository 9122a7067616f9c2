#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/MatrixMath.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "tests/structure/TQCrystalTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TQStructurePlotExtentTest : public TQCrystalTestEnvironment
{
protected:
    static std::shared_ptr<TQAtom> shownAtom(VectorRec at, double radius, bool visible = true)
    {
        auto atom = atomAt(QStringLiteral("O"), at.x, at.y, at.z);
        atom->setRadius(radius);
        atom->setPlotRadius(radius);
        atom->setVisible(visible);
        return atom;
    }

    // A crystal of 2 A cubic cells whose frame covers the block from (0,0,0)
    // to (1,1,2) cells, with no atom shown.
    static std::shared_ptr<TQCrystal> crystalWithFrame(bool show)
    {
        auto crystal = TQCrystal::create();
        crystal->setOriMat(MatrixRec(2, 0, 0, 0, 2, 0, 0, 0, 2));
        crystal->setRangeMin(VectorRec(0, 0, 0));
        crystal->setRangeMax(VectorRec(1, 1, 2));
        crystal->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(9, 9, 9), 1.0, false)}));
        crystal->cellFrame()->setShow(show);
        crystal->cellFrame()->setSingle(false);
        crystal->cellFrame()->calculateOriginForRangeMin_rangeMax(crystal->rangeMin(), crystal->rangeMax());
        return crystal;
    }

    // A 2x2x2 voxel grid over the fractional box (0.5..1.5) on every axis
    // (voxel step 1), so with the crystal's orientation 2*I its voxels stand
    // at view 1 and 3 per axis around (2, 2, 2); hidden voxels are listed by
    // number.
    static std::shared_ptr<TQVolumetricDataset> voxelBlock(bool visible, std::vector<int> hiddenVoxels = {})
    {
        auto dataset = std::make_shared<TQVolumetricDataset>();
        dataset->setVisible(visible);
        dataset->setNumInputData(IntVectorRec(2, 2, 2));
        dataset->setInputPlotRangeMin(VectorRec(0.5, 0.5, 0.5));
        dataset->setInputPlotRangeMax(VectorRec(1.5, 1.5, 1.5));
        dataset->setNumVoxels(IntVectorRec(2, 2, 2));
        std::vector<VoxelRec> voxels(8, VoxelRec{1.0f, 1, 0, {0, 0}});
        for (int n : hiddenVoxels)
            voxels[size_t(n)].visible = 0;
        dataset->setVoxels(std::move(voxels));
        return dataset;
    }

    // The depth profile's mapped half as the camera fills it: the six
    // normalised depths mapped onto atomZMin..atomZMax in double, kept as floats.
    static bool mapsToFiniteFloats(const TQStructure &structure)
    {
        const double zMin = structure.atomZMin();
        const double zMax = structure.atomZMax();
        for (double depth : {0.0, 0.1, 0.3, 0.7, 0.9, 1.0}) {
            const float mapped = float(zMin + depth * (zMax - zMin));
            if (!std::isfinite(mapped))
                return false;
        }
        return zMin <= zMax;
    }
};

TEST_F(TQStructurePlotExtentTest, TheFittingSizeHoldsTheVisibleAtomsAndNeverDropsBelowOne)
{
    auto molecule = TQMolecule::create();
    auto centre = shownAtom(VectorRec(0, 0, 0), 0.3);
    molecule->setAtoms(makeObjectArray<TQAtom>({centre}));
    molecule->redimensionPlot();
    EXPECT_DOUBLE_EQ(molecule->maxDim(), 1.0);
    centre->setRadius(0.8);
    molecule->redimensionPlot();
    EXPECT_DOUBLE_EQ(molecule->maxDim(), 1.6);

    // A vector on a hidden host changes neither the size nor the bounds.
    auto hiddenHost = shownAtom(VectorRec(0, 0, 0), 0.1, false);
    auto vector = vectorOn(hiddenHost);
    vector->setOrthoCoordinates(VectorRec(50, 0, 0));
    molecule->setAtoms(makeObjectArray<TQAtom>({centre, hiddenHost}));
    molecule->setAtomVectors(makeObjectArray<TQAtomVector>({vector}));
    molecule->redimensionPlot();
    molecule->calculatePlotBounds();
    EXPECT_DOUBLE_EQ(molecule->maxDim(), 1.6);
    EXPECT_EQ(molecule->plotBounds(), QRectF(-0.3, -0.3, 0.6, 0.6)) << "the disc of the plot radius";

    vector->setHostAtom(centre);
    molecule->calculatePlotBounds();
    EXPECT_EQ(molecule->plotBounds(), QRectF(-0.3, -0.3, 50.3, 0.6));
}

TEST_F(TQStructurePlotExtentTest, NothingVisibleGivesAnEmptyBoxAndNoRanges)
{
    auto structure = TQStructure::create();
    structure->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(1, 2, 3), 1.0, false)}));
    structure->calculatePlotBounds();
    EXPECT_LT(structure->plotBounds().width(), 0.0);
    EXPECT_FALSE(structure->plotBounds().isValid()) << "QRectF::contains would normalise it: test validity first";
    RangeRec x{7, 8}, y{7, 8}, z{7, 8};
    EXPECT_FALSE(structure->foundOrthoXRange_yRange_zRange(x, y, z));
    EXPECT_EQ(x.min, 7.0) << "untouched";
    EXPECT_EQ(structure->centreOfBounds().x, 0.0);
}

TEST_F(TQStructurePlotExtentTest, ACrystalCentresOnItsShownCellBlockWithoutVisibleAtoms)
{
    auto shown = crystalWithFrame(true);
    const VectorRec centre = shown->centreOfGravity();
    EXPECT_DOUBLE_EQ(centre.x, 1.0);
    EXPECT_DOUBLE_EQ(centre.y, 1.0);
    EXPECT_DOUBLE_EQ(centre.z, 2.0);
    VectorRec atomsCentre;
    EXPECT_FALSE(shown->hasVisibleAtomsCentredAt(atomsCentre));

    auto hidden = crystalWithFrame(false);
    const VectorRec origin = hidden->centreOfGravity();
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.z, 0.0);
}

TEST_F(TQStructurePlotExtentTest, ACrystalFitsItsCellBlockAndItsAtoms)
{
    auto crystal = crystalWithFrame(true);
    auto atom = shownAtom(VectorRec(-3, 1, 1), 0.5);
    crystal->setAtoms(makeObjectArray<TQAtom>({atom}));
    RangeRec x, y, z;
    ASSERT_TRUE(crystal->foundOrthoXRange_yRange_zRange(x, y, z));
    EXPECT_DOUBLE_EQ(x.min, -3.0);
    EXPECT_DOUBLE_EQ(x.max, 2.0);
    EXPECT_DOUBLE_EQ(z.min, 0.0);
    EXPECT_DOUBLE_EQ(z.max, 4.0);
    const VectorRec centre = crystal->centreOfBounds();
    EXPECT_DOUBLE_EQ(centre.x, -0.5);

    // Centred on the atom, the far block corner (2, 2, 4) is sqrt(35) away.
    crystal->redimensionPlot();
    EXPECT_NEAR(crystal->maxDim(), 2.0 * std::sqrt(25.0 + 1.0 + 9.0), 1e-12);
}

TEST_F(TQStructurePlotExtentTest, VisibleDatasetsWidenTheFitTheCentreAndTheRanges)
{
    // No visible atom and the frame hidden: the datasets decide.
    auto crystal = crystalWithFrame(false);
    crystal->setDatasets(makeObjectArray<TQVolumetricDataset>({voxelBlock(true)}));
    VectorRec centre(7, 7, 7);
    ASSERT_TRUE(crystal->hasVisibleDatasetsCentredAt(centre));
    EXPECT_DOUBLE_EQ(centre.x, 2.0);
    const VectorRec gravity = crystal->centreOfGravity();
    EXPECT_DOUBLE_EQ(gravity.x, 2.0);
    EXPECT_DOUBLE_EQ(gravity.z, 2.0);
    RangeRec x, y, z;
    ASSERT_TRUE(crystal->foundOrthoXRange_yRange_zRange(x, y, z));
    EXPECT_DOUBLE_EQ(x.min, 1.0);
    EXPECT_DOUBLE_EQ(x.max, 3.0);
    EXPECT_DOUBLE_EQ(z.max, 3.0);
    crystal->redimensionPlot();
    EXPECT_NEAR(crystal->maxDim(), 2.0 * std::sqrt(3.0), 1e-12) << "the corner voxels about the centre";

    // The mean of the centres of the datasets with visible voxels: the second
    // shows only voxel 7 at (3, 3, 3); a third shows none and does not count.
    crystal->setDatasets(makeObjectArray<TQVolumetricDataset>(
        {voxelBlock(true), voxelBlock(true, {0, 1, 2, 3, 4, 5, 6}), voxelBlock(true, {0, 1, 2, 3, 4, 5, 6, 7})}));
    ASSERT_TRUE(crystal->hasVisibleDatasetsCentredAt(centre));
    EXPECT_DOUBLE_EQ(centre.x, 2.5);

    // Hidden datasets count for nothing: back to the origin and no ranges.
    crystal->setDatasets(makeObjectArray<TQVolumetricDataset>({voxelBlock(false)}));
    centre = VectorRec(7, 7, 7);
    EXPECT_FALSE(crystal->hasVisibleDatasetsCentredAt(centre));
    EXPECT_EQ(centre.x, 7.0) << "untouched";
    EXPECT_EQ(crystal->centreOfGravity().x, 0.0);
    EXPECT_FALSE(crystal->foundOrthoXRange_yRange_zRange(x, y, z));
    crystal->redimensionPlot();
    EXPECT_DOUBLE_EQ(crystal->maxDim(), 1.0);

    // Visible atoms stay the centre; a dataset reaching further widens the
    // ranges they give and the fit about them.
    auto atom = shownAtom(VectorRec(0, 0, 0), 0.5);
    crystal->setAtoms(makeObjectArray<TQAtom>({atom}));
    crystal->setDatasets(makeObjectArray<TQVolumetricDataset>({voxelBlock(true)}));
    EXPECT_EQ(crystal->centreOfGravity().x, 0.0);
    ASSERT_TRUE(crystal->foundOrthoXRange_yRange_zRange(x, y, z));
    EXPECT_DOUBLE_EQ(x.min, 0.0);
    EXPECT_DOUBLE_EQ(x.max, 3.0);
    crystal->redimensionPlot();
    EXPECT_NEAR(crystal->maxDim(), 2.0 * std::sqrt(27.0), 1e-12);

    // A molecule's fit takes in its visible datasets too.
    auto molecule = TQMolecule::create();
    molecule->setOriMat(MatrixRec(2, 0, 0, 0, 2, 0, 0, 0, 2));
    molecule->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(0, 0, 0), 0.5)}));
    molecule->setDatasets(makeObjectArray<TQVolumetricDataset>({voxelBlock(true)}));
    molecule->redimensionPlot();
    EXPECT_NEAR(molecule->maxDim(), 2.0 * std::sqrt(27.0), 1e-12);
}

TEST_F(TQStructurePlotExtentTest, ARangeIncludesItsOwnBounds)
{
    auto crystal = crystalWithFrame(false);
    EXPECT_TRUE(crystal->rangeIncludesPoint(VectorRec(1, 1, 2)));
    EXPECT_FALSE(crystal->rangeIncludesPoint(VectorRec(1, 1, 2.000001)));
}

TEST_F(TQStructurePlotExtentTest, TheDepthRangeStaysFiniteWithNothingShown)
{
    // Before, the front of nothing was the lowest double, and the profile
    // mapped onto it became minus infinity as floats.
    auto structure = TQStructure::create();
    structure->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(0, 0, 5), 1.0, false)}));
    for (double maxDim : {0.0, 3.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        structure->setMaxDim(maxDim);
        structure->updateDepthFadingRange();
        EXPECT_TRUE(mapsToFiniteFloats(*structure)) << maxDim;
    }
    structure->setMaxDim(3.0);
    structure->updateDepthFadingRange();
    EXPECT_DOUBLE_EQ(structure->atomZMax(), 1.5) << "the fitting sphere about the origin";
    EXPECT_DOUBLE_EQ(structure->atomZMin(), -1.5);

    auto crystal = crystalWithFrame(false);
    crystal->setMaxDim(0.0);
    crystal->updateDepthFadingRange();
    EXPECT_TRUE(mapsToFiniteFloats(*crystal));
    EXPECT_DOUBLE_EQ(crystal->atomZMax(), 0.1);
    EXPECT_DOUBLE_EQ(crystal->atomZMin(), -0.1);

    // Coordinates beyond single precision are held to it.
    auto far = TQStructure::create();
    far->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(0, 0, 1e300), 1.0)}));
    far->setMaxDim(1.0);
    far->updateDepthFadingRange();
    EXPECT_TRUE(mapsToFiniteFloats(*far));
}

TEST_F(TQStructurePlotExtentTest, ShowAllShowsEveryAtomAndRefits)
{
    auto structure = TQStructure::create();
    auto hidden = shownAtom(VectorRec(3, 0, 0), 0.5, false);
    structure->setAtoms(makeObjectArray<TQAtom>({shownAtom(VectorRec(-3, 0, 0), 0.5), hidden}));
    TQNoticeCounter replots(TQStructure::requiresReplotNotification, structure.get());
    structure->showAll();
    EXPECT_TRUE(hidden->visible());
    EXPECT_DOUBLE_EQ(structure->maxDim(), 7.0);
    EXPECT_EQ(replots.count(), 1);
    EXPECT_FALSE(structure->unitCellVisible());
}

} // namespace

// Many atoms are measured in chunks: the box is the one a single pass over
// the discs gives, hidden atoms and a position that is not a number left out.
TEST_F(TQStructurePlotExtentTest, TheBoxOfManyAtomsIsTheBoxOfOnePass)
{
    TQObjectArray<TQAtom> atoms;
    for (int i = 0; i < 30000; ++i) {
        const double x = std::sin(0.37 * i) * (1.0 + i / 3000.0);
        const double y = std::cos(0.11 * i) * (1.0 + (30000 - i) / 2000.0);
        auto atom = shownAtom(VectorRec(x, y, 0.0), 0.5 + (i % 7) * 0.1, i % 5 != 3);
        atom->setOrthoCoordinates(VectorRec(x, y, 0.0));
        atoms.push_back(i == 12345 ? nullptr : atom);
    }
    atoms[777]->setOrthoCoordinates(VectorRec(std::nan(""), std::nan(""), 0.0));
    atoms[20001]->setOrthoCoordinates(VectorRec(500.0, -500.0, 0.0));
    atoms[20001]->setVisible(false);
    auto structure = TQStructure::create();
    structure->setAtoms(makeObjectArray<TQAtom>(atoms));
    structure->calculatePlotBounds();

    double left = 9.99e99, right = -9.99e99, bottom = 9.99e99, top = -9.99e99;
    for (const auto &atom : atoms) {
        if (!atom || !atom->visible())
            continue;
        const QRectF disc = atom->bounds();
        left = std::min(std::min(left, disc.x()), disc.x() + disc.width());
        right = std::max(std::max(right, disc.x()), disc.x() + disc.width());
        bottom = std::min(std::min(bottom, disc.y()), disc.y() + disc.height());
        top = std::max(std::max(top, disc.y()), disc.y() + disc.height());
    }
    const QRectF box = structure->plotBounds();
    EXPECT_EQ(box.x(), left);
    EXPECT_EQ(box.y(), bottom);
    EXPECT_EQ(box.x() + box.width(), left + (right - left));
    EXPECT_EQ(box.y() + box.height(), bottom + (top - bottom));
    EXPECT_LT(right, 500.0) << "the hidden atom far out is left out";
}
