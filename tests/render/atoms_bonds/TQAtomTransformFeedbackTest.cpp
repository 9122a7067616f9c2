// Atom records on the GPU in both paths: as built on 3.2, completed by the
// capture on 4.1, compared with the processor's own arithmetic.
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQSiteOccupant.h"
#include "render/atoms_bonds/TQCaptureWindow.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsElbowBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "structure/TQStructure.h"
#include "render/engine/TQClientMemoryStore.h"
#include "tests/render/TQClientMemorySwitchScope.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/engine/EnginePassTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

class AtomRecordsGL : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(16, 1.0);
        manager = TQGraphicsAtomsManager::create();
        structure = TQStructure::create();
        structure->setVisible(true);
        structure->setModelType(1);
        // A turn about (1, 1, 1) with a stretch, and a plot centre off the origin.
        const GLMatrix4 turn = glMatrixMakeRotation(0.7f, 1.0f, 1.0f, 1.0f);
        MatrixRec orientation;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                orientation.m[row][column] = double(turn.at(row, column)) * (column == 1 ? 1.5 : 1.0);
        structure->setOriMat(orientation);
        structure->updateGLMatrices();
        structure->setPlotCentre({0.7, -0.4, 1.3});
        const VectorRec positions[] = {{0.1, 0.2, 0.3}, {0.9, -0.5, 0.25}, {-0.3, 0.6, 0.8}};
        for (const VectorRec &frac : positions) {
            auto atom = TQAtom::create();
            atom->setVisible(true);
            atom->setSphereStyle(14);
            atom->setEllipsoidStyle(15);
            atom->setRadius(0.5);
            atom->setFracCoordinates(frac);
            atom->setOrthoCoordinates(matrixTimesVector(orientation, frac));
            atom->setXpa(MatrixRec(frac.x + 0.2, frac.y, frac.z, frac.x, frac.y + 0.3, frac.z, frac.x, frac.y,
                                   frac.z + 0.1));
            atoms.push_back(atom);
        }
    }
    void TearDown() override
    {
        manager.reset();
        EnginePassTest::TearDown();
    }

    static std::vector<AtomInstanceRec> readRecords(GLuint buffer, std::size_t count)
    {
        std::vector<AtomInstanceRec> records(count);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * sizeof(AtomInstanceRec)), records.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return records;
    }

    std::shared_ptr<TQGraphicsAtomBuffers> processAtoms()
    {
        for (const auto &atom : atoms)
            manager->drawAtom_forStructure(atom, *structure);
        manager->processDrawListsWithGraphicsEngine(*engine);
        return manager->allSingleColorAtomBuffers().size() == 1 ? manager->allSingleColorAtomBuffers().front()
                                                                : nullptr;
    }

    std::shared_ptr<TQGraphicsAtomsManager> manager;
    std::shared_ptr<TQStructure> structure;
    std::vector<std::shared_ptr<TQAtom>> atoms;
};

} // namespace

// The records on the GPU are the processor's records byte for byte; only the
// 4.1 path has a capture window, and it holds no copy before a capture.
TEST_P(AtomRecordsGL, UploadedRecordsAreTheBuiltRecordsByteForByte)
{
    TQGLErrorWatch watch;
    const auto holder = processAtoms();
    ASSERT_NE(holder, nullptr);
    std::vector<AtomInstanceRec> expected(atoms.size());
    TQGraphicsAtomsManager::writeSingleColoredAtomRecords(atoms, *structure, {}, expected);
    const auto uploaded = readRecords(holder->atomDataBufferOne(), atoms.size());
    EXPECT_EQ(std::memcmp(uploaded.data(), expected.data(), expected.size() * sizeof(AtomInstanceRec)), 0);
    EXPECT_EQ(holder->atomDataBufferTwo() != 0, !TQDrawingPath::use320Profile());
    EXPECT_FALSE(holder->atomDataBufferTwo() != 0 && glIsBuffer(holder->atomDataBufferTwo()));
    EXPECT_EQ(holder->opaqueAtomShaderTable(), (std::vector<TQGraphicsAtomRenderRec>{{0, 14, 3}}));
}

// Records written into a store of our own memory and ordered there hold the
// bytes and batches of records written into an array and uploaded into a
// store of the GL's own; the styles make the order move them.
TEST_P(AtomRecordsGL, RecordsWrittenIntoOurMemoryAreThoseOfTheGLsOwnStore)
{
    TQGLErrorWatch watch;
    const int styles[] = {6, 14, 9};
    for (std::size_t i = 0; i < atoms.size(); ++i)
        atoms[i]->setSphereStyle(styles[i]);
    std::vector<AtomInstanceRec> stored[2];
    std::vector<TQGraphicsAtomRenderRec> batches[2];
    for (const bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "our memory" : "the GL's own");
        const TQClientMemorySwitchScope stores(ours);
        manager = TQGraphicsAtomsManager::create();
        const auto holder = processAtoms();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(engine->glNames().clientMemoryStore().memoryOf(holder->atomDataBufferOne()) != nullptr, ours);
        stored[ours] = readRecords(holder->atomDataBufferOne(), atoms.size());
        batches[ours] = holder->opaqueAtomShaderTable();
    }
    EXPECT_EQ(std::memcmp(stored[true].data(), stored[false].data(), atoms.size() * sizeof(AtomInstanceRec)), 0);
    EXPECT_EQ(batches[true], batches[false]);
    EXPECT_EQ(batches[false].size(), 3u);
}

// The store made while the records are written, then filled, holds what one
// upload would; a store made for another count is made anew with the records.
TEST_P(AtomRecordsGL, AStoreMadeBeforehandHoldsTheRecordsOfOneUpload)
{
    TQGLErrorWatch watch;
    std::vector<AtomInstanceRec> records(atoms.size());
    TQGraphicsAtomsManager::writeSingleColoredAtomRecords(atoms, *structure, {}, records);
    for (const std::size_t madeFor : {records.size(), records.size() + 5, std::size_t(1)}) {
        SCOPED_TRACE(madeFor);
        const auto holder = TQGraphicsAtomBuffers::create();
        holder->makeRecordStore_count_usage(madeFor, GL_DYNAMIC_COPY);
        holder->fillRecordStore(records);
        GLint64 size = 0;
        glBindBuffer(GL_COPY_READ_BUFFER, holder->atomDataBufferOne());
        glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        EXPECT_EQ(size, GLint64(records.size() * sizeof(AtomInstanceRec)));
        const auto stored = readRecords(holder->atomDataBufferOne(), records.size());
        EXPECT_EQ(std::memcmp(stored.data(), records.data(), records.size() * sizeof(AtomInstanceRec)), 0);
    }
}

TEST_P(AtomRecordsGL, CapturedLocationsAndAxesEqualTheCPUsForARotatedOffCentreCrystal)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    const auto holder = processAtoms();
    ASSERT_NE(holder, nullptr);
    const auto built = readRecords(holder->atomDataBufferOne(), atoms.size());
    // Twice: the second frame captures over the first frame's output.
    for (int frame = 0; frame < 2; ++frame) {
        manager->drawAtomsForTransformFeedbackWithGraphicsEngine(*engine);
        const auto captured = readRecords(holder->atomDataBufferOne(), atoms.size());
        const MatrixRec orientation = structure->oriMat();
        const VectorRec centre = structure->plotCentre();
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            // Everything before the captured fields is the record as built.
            EXPECT_EQ(std::memcmp(&captured[i], &built[i], offsetof(AtomInstanceRec, depthAlpha)), 0) << i;
            const VectorRec view = vectorSubtract(matrixTimesVector(orientation, atoms[i]->fracCoordinates()), centre);
            EXPECT_NEAR(captured[i].atomOrigin[0], view.x, 1e-4) << i;
            EXPECT_NEAR(captured[i].atomOrigin[1], view.y, 1e-4) << i;
            EXPECT_NEAR(captured[i].atomOrigin[2], view.z, 1e-4) << i;
            const MatrixRec ends = atoms[i]->xpa();
            for (int k = 0; k < 3; ++k) {
                const VectorRec axis = matrixTimesVector(
                    orientation, vectorSubtract(ends.row[k], atoms[i]->fracCoordinates()));
                EXPECT_NEAR(captured[i].viewAxes[3 * k + 0], axis.x, 1e-4) << i << " " << k;
                EXPECT_NEAR(captured[i].viewAxes[3 * k + 1], axis.y, 1e-4) << i << " " << k;
                EXPECT_NEAR(captured[i].viewAxes[3 * k + 2], axis.z, 1e-4) << i << " " << k;
            }
            EXPECT_FLOAT_EQ(captured[i].depthAlpha, 1.0f) << i;
            EXPECT_EQ(captured[i].depthStyle, 0) << i;
        }
    }
    // The window holds these few records once, not a second full copy.
    GLint windowBytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, holder->atomDataBufferTwo());
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &windowBytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(windowBytes, GLint(atoms.size() * sizeof(AtomInstanceRec)));
}

// More records than a capture window holds are captured run by run, each
// into its own place: the last run partly full, the window one run long.
TEST_P(AtomRecordsGL, ACaptureOfManyWindowsPlacesEveryRecord)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    const std::size_t perWindow = TQCaptureWindow::recordsPerWindow(sizeof(AtomInstanceRec), SIZE_MAX);
    const std::size_t count = 2 * perWindow + perWindow / 3;
    atoms.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto atom = TQAtom::create();
        atom->setVisible(true);
        atom->setSphereStyle(14);
        atom->setRadius(0.2);
        const VectorRec frac(double(i % 13) * 0.1, double(i % 7) * 0.15, double(i) * 0.001);
        atom->setFracCoordinates(frac);
        atom->setXpa(MatrixRec(frac.x, frac.y, frac.z, frac.x, frac.y, frac.z, frac.x, frac.y, frac.z));
        atoms.push_back(atom);
    }
    const auto holder = processAtoms();
    ASSERT_NE(holder, nullptr);
    const auto built = readRecords(holder->atomDataBufferOne(), count);
    manager->drawAtomsForTransformFeedbackWithGraphicsEngine(*engine);
    const auto captured = readRecords(holder->atomDataBufferOne(), count);
    const MatrixRec orientation = structure->oriMat();
    const VectorRec centre = structure->plotCentre();
    int misplaced = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const VectorRec view = vectorSubtract(matrixTimesVector(orientation, atoms[i]->fracCoordinates()), centre);
        const bool placed = std::memcmp(&captured[i], &built[i], offsetof(AtomInstanceRec, depthAlpha)) == 0 &&
                            std::abs(captured[i].atomOrigin[0] - view.x) < 1e-4 &&
                            std::abs(captured[i].atomOrigin[1] - view.y) < 1e-4 &&
                            std::abs(captured[i].atomOrigin[2] - view.z) < 1e-4 && captured[i].depthAlpha == 1.0f;
        misplaced += placed ? 0 : 1;
    }
    EXPECT_EQ(misplaced, 0);
    GLint windowBytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, holder->atomDataBufferTwo());
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &windowBytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(windowBytes, GLint(perWindow * sizeof(AtomInstanceRec)));
}

// Depth fading reads a record's depth in the structure's view coordinates,
// where its depth range lies, not from the plot centre: a linear profile
// gives each atom its own depth fraction as opacity.
TEST_P(AtomRecordsGL, CapturedFadingUsesTheDepthRangeOfTheViewCoordinates)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    plotSpecs->setUseDepthFading(true);
    float *profile = plotSpecs->pointerToDepthProfile();
    for (int i = 0; i < 6; ++i) {
        profile[2 * i] = float(i) / 5.0f;
        profile[2 * i + 1] = float(i) / 5.0f;
    }
    double nearest = -1e9;
    double furthest = 1e9;
    for (const auto &atom : atoms) {
        nearest = std::max(nearest, atom->orthoCoordinates().z);
        furthest = std::min(furthest, atom->orthoCoordinates().z);
    }
    structure->setAtomZMin(furthest - 0.25);
    structure->setMaxDim(nearest - furthest + 0.5);
    const auto holder = processAtoms();
    ASSERT_NE(holder, nullptr);
    manager->drawAtomsForTransformFeedbackWithGraphicsEngine(*engine);
    const auto captured = readRecords(holder->atomDataBufferOne(), atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const double fraction = (atoms[i]->orthoCoordinates().z - structure->atomZMin()) / structure->maxDim();
        EXPECT_NEAR(captured[i].depthAlpha, fraction, 1e-4) << i;
        EXPECT_EQ(captured[i].depthStyle, 1) << i;
    }
}

// Faded frames reorder buffer One by depth, which a turn changes: after
// turns away and back the records (captured fields included) and batches are
// byte for byte what a fresh build captured at that view holds, and a plain
// frame finds the build order again.
TEST_P(AtomRecordsGL, FadedFramesAfterTurnsHoldWhatAFreshBuildHolds)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    // More atoms of one style along a diagonal, so turns trade their places.
    for (int i = 0; i < 5; ++i) {
        auto atom = TQAtom::create();
        atom->setVisible(true);
        atom->setSphereStyle(14);
        atom->setRadius(0.4);
        const VectorRec frac(0.2 * i - 0.4, 0.5 - 0.25 * i, 0.1 * i);
        atom->setFracCoordinates(frac);
        atom->setOrthoCoordinates(matrixTimesVector(structure->oriMat(), frac));
        atom->setXpa(MatrixRec(frac.x + 0.1, frac.y, frac.z, frac.x, frac.y + 0.1, frac.z, frac.x, frac.y, frac.z + 0.1));
        atoms.push_back(atom);
    }
    plotSpecs->setUseDepthFading(true);
    const float halfFaded[12] = {0, 0.3f, 0.2f, 0.6f, 0.5f, 1.0f, 0.6f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f};
    std::copy(std::begin(halfFaded), std::end(halfFaded), plotSpecs->pointerToDepthProfile());
    structure->setAtomZMin(-2.0);
    structure->setMaxDim(4.0);
    const MatrixRec start = structure->oriMat();
    const auto turnTo = [&](const MatrixRec &orientation) {
        structure->setOriMat(orientation);
        structure->updateGLMatrices();
    };
    const auto capturedRecords = [&](const TQGraphicsAtomBuffers &holder) {
        manager->drawAtomsForTransformFeedbackWithGraphicsEngine(*engine);
        return readRecords(holder.atomDataBufferOne(), atoms.size());
    };
    const auto expectSame = [](const std::vector<AtomInstanceRec> &a, const std::vector<AtomInstanceRec> &b) {
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(AtomInstanceRec)), 0);
    };

    const auto holder = processAtoms();
    ASSERT_NE(holder, nullptr);
    const auto built = readRecords(holder->atomDataBufferOne(), atoms.size());
    const auto fresh = capturedRecords(*holder);
    const auto freshTransparent = holder->transparentAtomShaderTable();
    const auto freshOpaque = holder->opaqueAtomShaderTable();
    EXPECT_FALSE(freshTransparent.empty());
    EXPECT_FALSE(freshOpaque.empty());
    for (const auto &turn : {std::array<double, 3>{0, 60, 0}, {40, 0, 0}, {0, -60, 0}, {0, 0, 0}}) {
        turnTo(matrixMultiply(rotationMatrixFromAngles(turn[0], turn[1], turn[2]), start));
        capturedRecords(*holder);
    }
    expectSame(capturedRecords(*holder), fresh);
    EXPECT_EQ(holder->transparentAtomShaderTable(), freshTransparent);
    EXPECT_EQ(holder->opaqueAtomShaderTable(), freshOpaque);

    manager = TQGraphicsAtomsManager::create();
    const auto rebuilt = processAtoms();
    ASSERT_NE(rebuilt, nullptr);
    expectSame(capturedRecords(*rebuilt), fresh);

    turnTo(matrixMultiply(rotationMatrixFromAngles(0, 60, 0), start));
    capturedRecords(*rebuilt);
    plotSpecs->setUseDepthFading(false);
    const auto plain = capturedRecords(*rebuilt);
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(std::memcmp(&plain[i], &built[i], offsetof(AtomInstanceRec, depthAlpha)), 0) << i;
    EXPECT_TRUE(rebuilt->recordOrder().isBuildOrder());
    EXPECT_TRUE(rebuilt->transparentAtomShaderTable().empty());
    turnTo(start);
}

// An unchanged replot rebuilds nothing; a new sphere translucency rebuilds.
TEST_P(AtomRecordsGL, OnlyAChangedStructureIsRebuilt)
{
    TQGLErrorWatch watch;
    const auto first = processAtoms();
    ASSERT_NE(first, nullptr);
    manager->clearDrawLists();
    EXPECT_EQ(processAtoms(), first);
    manager->clearDrawLists();
    structure->setSphereTranslucency(0.25);
    const auto rebuilt = processAtoms();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(first->atomDataBufferOne(), 0u); // the old holder handed its buffers back
    manager->clearDrawLists();
    manager->processDrawListsWithGraphicsEngine(*engine);
    EXPECT_TRUE(manager->allSingleColorAtomBuffers().empty());
}

// The queued cards decide alone whether a structure's records are rebuilt:
// what the records do not show keeps them, anything they show rebuilds them,
// and a card that equals nothing (a NaN) rebuilds at every replot.
TEST_P(AtomRecordsGL, AChangedAtomRebuildsItsStructureAndAnUnchangedOneKeepsIt)
{
    TQGLErrorWatch watch;
    struct RebuildCase {
        const char *name;
        std::function<void(TQAtom &)> change;
        bool rebuilt;
        unsigned records;
    };
    const auto occupy = [](TQAtom &atom, double occupancy) {
        auto occupants = std::make_shared<TQOccupantList>();
        occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), occupancy));
        atom.setOccupants(occupants);
    };
    const RebuildCase cases[] = {
        {"a turn of the view", [](TQAtom &a) { a.setOrthoCoordinates({4.0, -1.0, 2.0}); }, false, 3},
        {"the colour's alpha", [](TQAtom &a) { a.setColor({0.5, 0.5, 0.5, 0.2}); }, false, 3},
        {"another occupancy", [&](TQAtom &a) { occupy(a, 0.5); }, true, 3},
        {"a hidden atom", [](TQAtom &a) { a.setVisible(false); }, true, 2},
        {"a NaN radius", [](TQAtom &a) { a.setRadius(std::nan("")); }, true, 3},
    };
    for (const RebuildCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        manager = TQGraphicsAtomsManager::create();
        for (const auto &atom : atoms) {
            atom->setVisible(true);
            atom->setRadius(0.5);
            atom->setColor({0.5, 0.5, 0.5, 1.0});
            occupy(*atom, 1.0);
        }
        const auto first = processAtoms();
        ASSERT_NE(first, nullptr);
        entry.change(*atoms[1]);
        manager->clearDrawLists();
        const auto second = processAtoms();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second != first, entry.rebuilt);
        EXPECT_EQ(second->total(), entry.records);
        // Queued again unchanged: kept, unless a card equals nothing.
        manager->clearDrawLists();
        const auto third = processAtoms();
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third != second, std::isnan(atoms[1]->radius()));
        // Processed again without a replot: nothing was queued anew, so the
        // records stay whatever the cards hold.
        manager->processDrawListsWithGraphicsEngine(*engine);
        EXPECT_EQ(manager->allSingleColorAtomBuffers().front(), third);
    }
}

// Joints, pie-chart atoms and vectors are in draw order when built: without
// depth fading no frame moves, sorts or recuts them; a vector holder keeps
// an untouched copy only on the 4.1 path, and refills its drawn records
// from it once a depth sort has reordered them.
TEST_P(AtomRecordsGL, HoldersAreBuiltInDrawOrderAndNeedNoPerFrameCopy)
{
    TQGLErrorWatch watch;
    auto bond = TQBond::create();
    bond->setStyle(9);
    TQGraphicsAtomsManager::ElbowJointList joints;
    for (const auto &atom : atoms)
        joints.push_back(TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, bond, 0.5f));
    const auto elbows = manager->processElbowJoints_forStructure_plain(joints, *structure, true);
    ASSERT_NE(elbows, nullptr);
    const auto jointRecords = elbows->atomBuffers();
    EXPECT_FALSE(jointRecords->isDepthFeedbackWaiting());
    EXPECT_EQ(jointRecords->combinedAtomShaderTable(), (std::vector<TQGraphicsAtomRenderRec>{{0, 6, 3}}));
    EXPECT_FALSE(jointRecords->needsBuildOrderRestored_depthFading(false));
    EXPECT_FALSE(jointRecords->needsBuildOrderRestored_depthFading(true));

    for (std::size_t i = 0; i < atoms.size(); ++i)
        atoms[i]->setSphereStyle(i == 1 ? 31 : 30);
    manager->clearDrawLists();
    processAtoms();
    ASSERT_EQ(manager->allMultiColorAtomBuffers().size(), 1u);
    const auto pieCharts = manager->allMultiColorAtomBuffers().front();
    EXPECT_FALSE(pieCharts->isDepthFeedbackWaiting());
    EXPECT_EQ(pieCharts->transparentAtomShaderTable(),
              (std::vector<TQGraphicsAtomRenderRec>{{0, 30, 2}, {2, 31, 1}}));
    EXPECT_EQ(pieCharts->transparent(), 3u);

    std::vector<std::shared_ptr<TQAtomVector>> vectors;
    for (const auto &atom : atoms) {
        auto vector = TQAtomVector::create();
        vector->setHostAtom(atom);
        vector->setFracCoordinates(vectorAdd(atom->fracCoordinates(), VectorRec(0.0, 0.0, 1.0)));
        vector->setLength(1.0);
        vectors.push_back(vector);
    }
    const auto arrows = manager->processAtomVectors_forStructure(vectors, *structure);
    ASSERT_NE(arrows, nullptr);
    EXPECT_NE(arrows->vectorDataBufferOne(), 0u);
    EXPECT_EQ(arrows->vectorDataBufferTwo() != 0, !TQDrawingPath::use320Profile());
    EXPECT_FALSE(arrows->needsBuildRecordsCopied_depthFading(false));
    arrows->sortForDepthFading();
    EXPECT_TRUE(arrows->needsBuildRecordsCopied_depthFading(false));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, AtomRecordsGL, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);
