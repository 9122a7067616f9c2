#include "structure/TQStructure.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/MatrixMath.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "tests/structure/TQStructureTestEnvironment.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TQStructureMolecularSurface : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        molecule = TQMolecule::create();
        molecule->setOriMat(matrixIdentity());
    }

    std::shared_ptr<TQAtom> addAtom(VectorRec position, double radius, bool selected = false)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(position);
        atom->setOrthoCoordinates(position);
        atom->setRadius(radius);
        atom->setVisible(true);
        atom->setSelected(selected);
        m_atoms.push_back(atom);
        molecule->setAtoms(makeObjectArray(m_atoms));
        return atom;
    }

    std::shared_ptr<TQVolumetricDataset> surface(double probe, double sampling, bool filled = true,
                                                 bool selectedOnly = false)
    {
        return molecule
            ->visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
                filled, probe, selectedOnly, sampling, false);
    }

    // Every grid point, placed where the dataset itself places its voxels,
    // holds 1 exactly when it lies within a radius of some atom.
    void expectGridMatchesSpheres(const TQVolumetricDataset &dataset, const std::vector<std::pair<VectorRec, double>> &spheres,
                                  double inside = 1.0)
    {
        const IntVectorRec n = dataset.numInputData();
        const VectorRec origin = dataset.voxelOrigin();
        const VectorRec size = dataset.voxelSize();
        int mismatches = 0;
        size_t index = 0;
        for (int i = 0; i < n.x; ++i) {
            for (int j = 0; j < n.y; ++j) {
                for (int k = 0; k < n.z; ++k, ++index) {
                    const VectorRec p(origin.x + i * size.x, origin.y + j * size.y, origin.z + k * size.z);
                    bool within = false;
                    for (const auto &[centre, radius] : spheres)
                        within = within || vectorLength(vectorSubtract(p, centre)) <= radius + 1e-9;
                    mismatches += (dataset.inputData()[index] == inside) != within ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    std::shared_ptr<TQMolecule> molecule;

private:
    TQObjectArray<TQAtom> m_atoms;
};

TEST_F(TQStructureMolecularSurface, SingleAtomWithoutProbeFillsItsSphereOnTheDatasetsOwnGrid)
{
    addAtom(VectorRec(0.3, -0.2, 0.1), 1.5);
    const auto dataset = surface(0.0, 0.2);
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->numInputData().x, 25);
    EXPECT_EQ(dataset->numInputData().z, 25);
    EXPECT_NEAR(dataset->inputPlotRangeMin().x, 0.3 - 2.3, 1e-12);
    EXPECT_NEAR(dataset->inputPlotRangeMax().y, -0.2 + 2.3, 1e-12);
    // The last grid point lies on the box's far corner.
    EXPECT_NEAR(dataset->voxelOrigin().x + 24 * dataset->voxelSize().x, 0.3 + 2.3, 1e-12);
    expectGridMatchesSpheres(*dataset, {{VectorRec(0.3, -0.2, 0.1), 1.5}});
    EXPECT_EQ(dataset->displayMode(), DatasetDisplayModeIsosurfaceColour);
    EXPECT_EQ(dataset->voxelType(), VoxelDataTypeBinary);
    EXPECT_EQ(dataset->threshold().min, 0.5);
    EXPECT_EQ(dataset->threshold().max, 1.0);
    EXPECT_EQ(dataset->inputDataRange().max, 1.0);
    ASSERT_EQ(dataset->voxels().size(), dataset->inputData().size());
    EXPECT_EQ(dataset->voxels()[size_t(12 + 25 * (12 + 25 * 12))].visible, 1);
    EXPECT_EQ(dataset->numVoxels().y, 25);

    // With the filled-space flag off the values are inverted.
    const auto voids = surface(0.0, 0.2, false);
    ASSERT_TRUE(voids);
    expectGridMatchesSpheres(*voids, {{VectorRec(0.3, -0.2, 0.1), 1.5}}, 0.0);
}

TEST_F(TQStructureMolecularSurface, ProbeFillsTheGapAndCropsTheBox)
{
    addAtom(VectorRec(-1.6, 0, 0), 1.5);
    addAtom(VectorRec(1.6, 0, 0), 1.5);
    const auto plain = surface(0.0, 0.2);
    const auto probed = surface(1.4, 0.2);
    ASSERT_TRUE(plain && probed);
    // The middle between the atoms is outside both spheres but too narrow
    // for the probe.
    auto valueAt = [](const TQVolumetricDataset &d, VectorRec point) {
        return d.inputData()[size_t(TQVolumetricDataset::voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(
            point, d.numInputData(), d.inputPlotRangeMin(), d.inputPlotRangeMax()))];
    };
    EXPECT_EQ(valueAt(*plain, VectorRec(0, 0.6, 0)), 0.0);
    EXPECT_EQ(valueAt(*probed, VectorRec(0, 0.6, 0)), 1.0);
    // Higher up the probe reaches between the atoms and carves.
    EXPECT_EQ(valueAt(*probed, VectorRec(0, 1.4, 0)), 0.0);
    // Far outside the atoms nothing is filled, and the box hugs the filled block.
    EXPECT_LT(probed->inputPlotRangeMax().x - probed->inputPlotRangeMin().x,
              (1.6 + 1.5 + 1.4 + 0.8) * 2.0);
    EXPECT_GT(probed->inputPlotRangeMax().x, 1.6 + 1.5);
    // Each atom's own sphere stays filled.
    EXPECT_EQ(valueAt(*probed, VectorRec(1.6, 1.4, 0)), 1.0);
}

TEST_F(TQStructureMolecularSurface, AGridPointExactlyOnTheSphereIsInsideInBothFills)
{
    // Bounded: a box of 2.4 with 25 points steps by 0.1; (2, 12, 12) is at
    // distance 1.0 from the centre.
    std::vector<double> grid(25 * 25 * 25, 0.0);
    const IntVectorRec counts(25, 25, 25);
    molecule->fillSphereAtPoint_radius_withValue_forVoxels_counts_boundingBoxMin_boundingBoxMax(
        VectorRec(0, 0, 0), 1.0, 1.0, grid, counts, VectorRec(-1.2, -1.2, -1.2), VectorRec(1.2, 1.2, 1.2));
    EXPECT_EQ(grid[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(2, 12, 12, counts))], 1.0);
    EXPECT_EQ(grid[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(1, 12, 12, counts))], 0.0);

    // Periodic: the unit cell over 25 points; (15, 10, 10) is 0.2 from (0.4, 0.4, 0.4).
    std::vector<double> cell(25 * 25 * 25, 0.0);
    molecule->periodicFillSphereAtPoint_radius_withValue_forVoxels_counts(VectorRec(0.4, 0.4, 0.4), 0.2, 1.0, cell,
                                                                         counts);
    EXPECT_EQ(cell[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(15, 10, 10, counts))], 1.0);
    EXPECT_EQ(cell[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(16, 10, 10, counts))], 0.0);
    // The sphere wraps around the cell's edges.
    std::vector<double> wrapped(25 * 25 * 25, 0.0);
    molecule->periodicFillSphereAtPoint_radius_withValue_forVoxels_counts(VectorRec(0.0, 0.0, 0.0), 0.1, 1.0, wrapped,
                                                                         counts);
    EXPECT_EQ(wrapped[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(23, 0, 0, counts))], 1.0);
}

TEST_F(TQStructureMolecularSurface, GridCountsAndSamplingAreBounded)
{
    EXPECT_EQ(TQStructure::surfaceGridCountForLength_samplingInterval(60.0, 0.2), 250);
    EXPECT_EQ(TQStructure::surfaceGridCountForLength_samplingInterval(4.6, 0.2), 25);
    EXPECT_EQ(TQStructure::surfaceGridCountForLength_samplingInterval(10.0, 0.2), 50);
    EXPECT_EQ(TQStructure::surfaceGridCountForLength_samplingInterval(10.0, 0.0), 250);
    EXPECT_DOUBLE_EQ(TQStructure::surfaceSamplingIntervalForProbeRadius(1.0), 0.125);
    EXPECT_DOUBLE_EQ(TQStructure::surfaceSamplingIntervalForProbeRadius(2.5), 0.2);
    // A negative stored radius samples as a radius of 0, never at 0 or less.
    EXPECT_DOUBLE_EQ(TQStructure::surfaceSamplingIntervalForProbeRadius(-3.0), 0.05);
    EXPECT_DOUBLE_EQ(TQStructure::surfaceSamplingIntervalForProbeRadius(std::nan("")), 0.05);

    // A large molecule at the finest interval still gets at most 250 points
    // per axis; an interval of 0 or less samples at the finest interval.
    addAtom(VectorRec(-30, 0, 0), 1.5);
    addAtom(VectorRec(30, 0, 0), 1.5);
    const auto finest = surface(0.0, 0.05);
    ASSERT_TRUE(finest);
    EXPECT_EQ(finest->numInputData().x, 250);
    for (double sampling : {0.0, -0.1}) {
        const auto dataset = surface(0.0, sampling);
        ASSERT_TRUE(dataset);
        EXPECT_EQ(dataset->numInputData().x, 250);
        EXPECT_EQ(dataset->numInputData().y, finest->numInputData().y);
    }
}

TEST_F(TQStructureMolecularSurface, TheProbeCarvesTheSameWhateverTheWayItIsCarved)
{
    // A molecule carves by distances to the shell; a crystal of 2 A cubic
    // cells (its orientation doubles lengths) carves probe sphere by probe
    // sphere. The same atoms in both give the same grid point for point.
    auto crystal = TQCrystal::create();
    crystal->setA(2.0);
    crystal->setB(2.0);
    crystal->setC(2.0);
    crystal->setAlpha(90.0);
    crystal->setBeta(90.0);
    crystal->setGamma(90.0);
    crystal->calculateReciprocalCell();
    crystal->calculateMetricTensor();
    crystal->setOriMat(MatrixRec(2, 0, 0, 0, 2, 0, 0, 0, 2));
    TQObjectArray<TQAtom> crystalAtoms;
    const std::vector<std::pair<VectorRec, double>> spheres = {{VectorRec(0, 0, 0), 1.5},    {VectorRec(2.6, 0.4, 0), 1.0},
                                                               {VectorRec(1.2, 2.4, 0.6), 1.5}, {VectorRec(0.4, 1.0, 2.8), 1.0},
                                                               {VectorRec(-2.2, 0.8, 1.0), 1.5}};
    for (const auto &[position, radius] : spheres) {
        addAtom(position, radius);
        auto atom = TQAtom::create();
        atom->setFracCoordinates(vectorScale(position, 0.5));
        atom->setOrthoCoordinates(position);
        atom->setRadius(radius);
        atom->setVisible(true);
        crystalAtoms.push_back(atom);
    }
    crystal->setAtoms(makeObjectArray(crystalAtoms));
    const auto molecular = surface(1.4, 0.15);
    const auto crystalline =
        crystal->visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
            true, 1.4, false, 0.15, false);
    ASSERT_TRUE(molecular && crystalline);
    EXPECT_EQ(molecular->numInputData().x, crystalline->numInputData().x);
    EXPECT_EQ(molecular->numInputData().y, crystalline->numInputData().y);
    EXPECT_EQ(molecular->numInputData().z, crystalline->numInputData().z);
    ASSERT_EQ(molecular->inputData().size(), crystalline->inputData().size());
    size_t carved = 0, differing = 0;
    for (size_t n = 0; n < molecular->inputData().size(); ++n) {
        differing += molecular->inputData()[n] != crystalline->inputData()[n] ? 1 : 0;
        carved += molecular->inputData()[n] == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(carved, 0u);
    // The probe filled the gaps between the atoms: more inside than their spheres.
    size_t inSpheres = 0;
    const IntVectorRec n = molecular->numInputData();
    const VectorRec origin = molecular->voxelOrigin();
    const VectorRec size = molecular->voxelSize();
    for (int i = 0; i < n.x; ++i)
        for (int j = 0; j < n.y; ++j)
            for (int k = 0; k < n.z; ++k) {
                const VectorRec p(origin.x + i * size.x, origin.y + j * size.y, origin.z + k * size.z);
                for (const auto &[centre, radius] : spheres) {
                    if (vectorLength(vectorSubtract(p, centre)) <= radius) {
                        ++inSpheres;
                        break;
                    }
                }
            }
    EXPECT_GT(molecular->inputData().size() - carved, inSpheres);
}

TEST_F(TQStructureMolecularSurface, ANegativeProbeRadiusBuildsThePlainSurface)
{
    // A negative probe would shrink the box below the atoms' spheres and make
    // the probe passes carve inside them; it counts as no probe at all.
    addAtom(VectorRec(0, 0, 0), 1.5);
    addAtom(VectorRec(2.5, 0, 0), 1.0);
    const auto plain = surface(0.0, 0.2);
    ASSERT_TRUE(plain);
    for (double probe : {-1.4, -100.0, -std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(probe);
        const auto dataset = surface(probe, 0.2);
        ASSERT_TRUE(dataset);
        EXPECT_EQ(dataset->numInputData().x, plain->numInputData().x);
        EXPECT_EQ(dataset->inputPlotRangeMin().x, plain->inputPlotRangeMin().x);
        EXPECT_EQ(dataset->inputPlotRangeMax().x, plain->inputPlotRangeMax().x);
        EXPECT_EQ(dataset->inputData(), plain->inputData());
    }
    // The drawing's request for a probe surface with a negative radius: no
    // probe, the finest interval.
    const TQStructure::SurfaceRequest request = TQStructure::surfaceRequestForType_probeRadius(3, -2.0);
    EXPECT_DOUBLE_EQ(request.samplingInterval, 0.05);
    const auto drawn = molecule->visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
        true, request.probeRadius, false, request.samplingInterval, false);
    ASSERT_TRUE(drawn);
    expectGridMatchesSpheres(*drawn, {{VectorRec(0, 0, 0), 1.5}, {VectorRec(2.5, 0, 0), 1.0}});
}

TEST_F(TQStructureMolecularSurface, SelectedAtomsOnly)
{
    EXPECT_FALSE(surface(0.0, 0.2));
    addAtom(VectorRec(0, 0, 0), 1.0);
    EXPECT_FALSE(surface(0.0, 0.2, true, true));
    addAtom(VectorRec(5, 0, 0), 1.0, true);
    const auto dataset = surface(0.0, 0.2, true, true);
    ASSERT_TRUE(dataset);
    EXPECT_GT(dataset->inputPlotRangeMin().x, 2.0);
}

TEST_F(TQStructureMolecularSurface, FailedAllocationGivesNoneInsteadOfCrashing)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator stops the process on a failed
    // allocation instead of throwing, whatever the limit.
    GTEST_SKIP() << "no failed allocations under the address sanitizer";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    addAtom(VectorRec(-30, -30, -30), 1.5);
    addAtom(VectorRec(30, 30, 30), 1.5);
    EXPECT_EXIT(
        {
            // Room for less than one 250^3 grid (125 MB).
            address_space_limit::leaveRoomFor(64ul << 20);
            std::exit(surface(1.4, 0.2) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
