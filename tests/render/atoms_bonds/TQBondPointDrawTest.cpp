// Line bonds and dotted bonds are drawn as one point per bond in a plain
// draw. Their picture must be the one the same programs give for the records
// drawn as instances of the point prefab, byte for byte, on both paths: the
// line styles of the ball-and-stick model, the wire-frame model's lines in
// one, two and many colours, and plain and lit dotted bonds, in a turned,
// off-centre molecule.
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/engine/EnginePassTestSupport.h"

#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQGraphicsBondShader.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQModelType.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Named apart: the test files of this folder may share one unity batch.
namespace bond_point_draw_test {

// Draws each scene twice into the same small view and compares the pixels: first through the
// manager's own wire and dotted passes, then by replaying the manager's batches as instanced
// draws. The fixture builds a molecule with one bond per style, and the test queues these bonds,
// lets the manager process its lists and takes both pictures. The replay must come second, because
// it relies on the batches and program uniforms that the passes leave behind. A last check looks
// for line pixels at the middle of the unbroken bonds, since two blank pictures would also be
// equal.
constexpr int kBondPointPixels = 128;
constexpr float kBondPointPixelsPerAngstrom = 5.0f;
const VectorRec kBondPointCentre(0.5, -0.75, 0.25);
// The rows are unit vectors at right angles (0.64 + 0.36 = 1 in the first), so this is a pure
// rotation and bond lengths survive it.
const MatrixRec kBondPointOrientation = matrixMake(0.8, -0.6, 0, 0.48, 0.64, -0.6, 0.36, 0.48, 0.8);

// Turns first and then subtracts the centre, so the centre is given in turned coordinates. The
// stored origin lands at (-0.5, 0.75, -0.25). Swapping the two steps would move every expected
// pixel.
VectorRec bondPointViewOf(VectorRec stored)
{
    const VectorRec turned = matrixTimesVector(kBondPointOrientation, stored);
    return VectorRec(turned.x - kBondPointCentre.x, turned.y - kBondPointCentre.y, turned.z - kBondPointCentre.z);
}

// A model type and the bond styles it shows, one bond of each.
struct BondPointScene {
    const char *what;
    // Also decides how the test queues the bonds: as wire bonds for the wire-frame model, through
    // the general call otherwise.
    int modelType;
    std::vector<int> styles;
};

const BondPointScene kBondPointScenes[] = {
    {"line and dotted styles of the ball-and-stick model", kBallAndStickModel, {2, 4, 6, 7, 8, 14, 21, 23, 30}},
    {"the wire-frame model's lines", kWireFrameModel, {9, 10, 11, 3, 13}},
};

class BondPointDraw : public EnginePassTest
{
protected:
    void SetUp() override { start(kBondPointPixels, 1.0); }
    void TearDown() override
    {
        // A failed ASSERT leaves the test before its own reset, so the manager is dropped here as
        // well, before the base class takes down what it set up.
        manager.reset();
        EnginePassTest::TearDown();
    }

    // Fills bondsShown and atoms as a side effect. The test queues and later checks the bonds
    // through bondsShown, so this has to run before either step.
    std::shared_ptr<TQMolecule> moleculeOf(const BondPointScene &scene)
    {
        auto molecule = TQMolecule::create();
        molecule->setVisible(true);
        molecule->setModelType(scene.modelType);
        molecule->setPlotSpecs(plotSpecs);
        // Orientation and centre are the same constants that bondPointViewOf uses. If one is
        // changed here alone, the atoms' ortho coordinates and the expected pixels no longer match
        // the molecule.
        molecule->setOriMat(kBondPointOrientation);
        const GLMatrix4 orientation = glMatrixFromMatrixRec(kBondPointOrientation);
        molecule->setGLMatrices(orientation, orientation);
        molecule->setPlotCentre(kBondPointCentre);
        molecule->setAtomZMin(-6.0);
        molecule->setMaxDim(12.0);
        molecule->setBsSphereRadiusFrac(0.3);
        molecule->setMinBSSphereRadius(0.12);
        molecule->setBondRadiusFrac(0.25);
        molecule->setThinBondRadiusFrac(0.5);
        molecule->setMinBallRadius(0.5);
        molecule->setAtomBondLineWidth(1.5);
        // One bond a row, at a slant, from the left half to the right.
        std::vector<std::shared_ptr<TQBond>> bonds;
        for (std::size_t row = 0; row < scene.styles.size(); ++row) {
            // Rows lie 2 apart in stored y: row 0 starts at -9 and row 8 at 7, each ending 1.5
            // higher. The first atom's depth also grows by 0.3 a row, so the bonds differ in their
            // slant.
            const double y = -9.0 + 2.0 * double(row);
            const auto one = atomAt(VectorRec(-8.0, y, -1.0 + 0.3 * double(row)), ColorRec(0.1, 0.8, 0.2, 1.0));
            const auto two = atomAt(VectorRec(7.0, y + 1.5, 1.0), ColorRec(0.9, 0.2, 0.1, 1.0));
            auto bond = TQBond::create();
            bond->setAtom1(one);
            bond->setAtom2(two);
            bond->setStyle(scene.styles[row]);
            bond->setRadius(0.2);
            bond->setColor1(ColorRec(0.95, 0.9, 0.1, 1.0));
            bond->setColor2(ColorRec(0.6, 0.1, 0.8, 1.0));
            bonds.push_back(bond);
        }
        molecule->setBonds(makeObjectArray(bonds));
        bondsShown = bonds;
        return molecule;
    }

    // Stores the unturned position as frac coordinates and the viewed one as ortho coordinates,
    // and keeps the atom in the fixture, because bonds hold their atoms weakly.
    std::shared_ptr<TQAtom> atomAt(VectorRec stored, ColorRec colour)
    {
        auto atom = TQAtom::create();
        atom->setVisible(true);
        atom->setFracCoordinates(stored);
        atom->setOrthoCoordinates(bondPointViewOf(stored));
        atom->setRadius(0.6);
        atom->setColor(colour);
        atoms.push_back(atom);
        return atom;
    }

    // Gives both pictures the same start. Without the colour clear, a line missing from the second
    // picture would still show from the first. The pure blue is also what isBackground compares
    // with.
    void clearFrame()
    {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    std::vector<unsigned char> picture() const
    {
        // Four bytes a pixel, with the bottom row first as GL reads it. A row is 512 bytes, a
        // multiple of 4, so the default pack alignment adds no padding.
        std::vector<unsigned char> pixels(std::size_t(kBondPointPixels) * kBondPointPixels * 4);
        glReadPixels(0, 0, kBondPointPixels, kBondPointPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The records drawn as the passes drew them before: each batch one
    // instanced draw of the point prefab, with the uniforms the pass left in
    // its program.
    void drawBatchesAsInstances(bool use320)
    {
        // Makes the records advance once per instance rather than once per vertex, as needed when
        // each instance is one bond.
        constexpr auto perInstance = TQGraphicsBondsManager::RecordStep::PerInstance;
        for (const auto &holder : manager->allWireBuffers()) {
            const auto structure = holder->structure();
            ASSERT_TRUE(structure);
            const int modelType = structure->modelType();
            for (const TQGraphicsBondRenderRec &batch : holder->opaqueShaderTable()) {
                // Programs are looked up by the style number written as text, so style 2 is found
                // under "2". Batches that are empty or have no usable entry are skipped.
                const auto entry = manager->wireShaders().value(QString::asprintf("%i", batch.style()));
                if (batch.total() == 0 || !entry || entry->style() == 0)
                    continue;
                // Only makes the program current again and sets no uniforms: the values from the
                // pass must still be in it.
                const GLuint program = engine->setActiveShaderProgram(entry->name());
                // Bound before the records are attached, since vertex attribute settings belong to
                // the vertex array that is bound at the time.
                ASSERT_TRUE(manager->bondPrefab()->bindAtDetail(TQGraphicsCylinder::kLineDetail));
                use320 ? manager->bufferForShader320_modelType_withOffset_buffers(program, modelType, batch.offset(),
                                                                                  *holder, perInstance)
                       : manager->bufferForShader_modelType_withOffset_buffers(program, modelType, batch.offset(),
                                                                               *holder, perInstance);
                manager->bondPrefab()->drawInstancesAtDetail_Shader_instances(TQGraphicsCylinder::kLineDetail,
                                                                              program, GLuint(batch.total()));
            }
        }
        // Dotted bonds come from their own buffers and from the bondShaders table, not
        // wireShaders. They are replayed after the lines, in the order of the two passes.
        for (const auto &holder : manager->allSphereBuffers()) {
            for (const TQGraphicsBondRenderRec &batch : holder->opaqueShaderTable()) {
                const auto entry = manager->bondShaders().value(QString::asprintf("%i", batch.style()));
                if (batch.total() == 0 || !entry || entry->style() == 0)
                    continue;
                const GLuint program = engine->setActiveShaderProgram(entry->name());
                ASSERT_TRUE(manager->spherePrefab()->bindAtDetail(0));
                use320 ? manager->bufferSpheresForShader320_withOffset_buffers(program, batch.offset(), *holder,
                                                                               perInstance)
                       : manager->bufferSpheresForShader_withOffset_buffers(program, batch.offset(), *holder,
                                                                            perInstance);
                // One vertex, repeated total times: a batch of three bonds becomes three instances
                // of a single point.
                glDrawArraysInstanced(GL_POINTS, 0, 1, batch.total());
            }
        }
        glBindVertexArray(0);
    }

    // Maps a view position to its pixel, with the view's origin at the middle of the picture. For
    // (-0.5, 0.75), x is floor(-2.5 + 64) = 61 and y is floor(3.75 + 64) = 67. Both count from the
    // lower left, as the rows of picture() do.
    bool isBackground(const std::vector<unsigned char> &pixels, VectorRec view) const
    {
        const int x = int(std::floor(view.x * kBondPointPixelsPerAngstrom + kBondPointPixels * 0.5));
        const int y = int(std::floor(view.y * kBondPointPixelsPerAngstrom + kBondPointPixels * 0.5));
        EXPECT_TRUE(x >= 0 && x < kBondPointPixels && y >= 0 && y < kBondPointPixels) << x << ", " << y;
        // A failed EXPECT does not stop the function, so the clamp keeps the index inside the
        // pixel array.
        const std::size_t at = (std::size_t(std::clamp(y, 0, kBondPointPixels - 1)) * kBondPointPixels +
                                std::size_t(std::clamp(x, 0, kBondPointPixels - 1))) *
                               4;
        return pixels[at] == 0 && pixels[at + 1] == 0 && pixels[at + 2] == 255;
    }

    std::shared_ptr<TQGraphicsBondsManager> manager;
    // Owns the atoms of the current scene; the bonds alone would not keep them alive.
    std::vector<std::shared_ptr<TQAtom>> atoms;
    std::vector<std::shared_ptr<TQBond>> bondsShown;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondPointDraw, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

TEST_P(BondPointDraw, OnePointPerBondGivesThePictureOfOneInstancePerBond)
{
    const bool use320 = GetParam() == kTQProfile320Core;
    // 128 pixels at 5 a unit show 25.6 units, so half is 12.8. The projection must use this value
    // for the scale in isBackground to hold.
    const float half = kBondPointPixels * 0.5f / kBondPointPixelsPerAngstrom;
    plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-half, half, -half, half, -20.0f, 20.0f));
    // The replay reads only the opaque tables, so the scene is kept opaque.
    plotSpecs->setTransparent(false);
    plotSpecs->setUseDepthFading(false);
    for (const BondPointScene &scene : kBondPointScenes) {
        SCOPED_TRACE(scene.what);
        TQGLErrorWatch watch;
        // A new manager for each scene, so that no queued bonds or batches of the scene before
        // enter the replay.
        manager = TQGraphicsBondsManager::create();
        atoms.clear();
        const std::shared_ptr<TQMolecule> molecule = moleculeOf(scene);
        // The wire-frame model queues every bond as a line.
        for (const std::shared_ptr<TQBond> &bond : bondsShown)
            scene.modelType == kWireFrameModel ? manager->drawWireBond_forStructure(bond, *molecule)
                                               : manager->drawBond_forStructure(bond, *molecule);
        // Has to follow the queueing, as it turns the queued bonds into the buffers that the
        // passes and the replay read.
        manager->processDrawListsWithGraphicsEngine(*engine);
        ASSERT_FALSE(manager->allWireBuffers().empty());
        // The 4.1 path needs this extra step between processing the lists and drawing.
        if (!use320)
            manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);

        clearFrame();
        manager->drawWireBondsWithGraphicsEngine(*engine);
        manager->drawDottedBondsWithGraphicsEngine(*engine);
        const std::vector<unsigned char> points = picture();
        clearFrame();
        drawBatchesAsInstances(use320);
        const std::vector<unsigned char> instances = picture();
        glUseProgram(0);

        EXPECT_TRUE(points == instances) << "the two pictures differ";
        // Not two empty pictures: the unbroken lines cross their middles.
        for (const std::shared_ptr<TQBond> &bond : bondsShown) {
            const int style = bond->style();
            const bool unbroken = style == 2 || (scene.modelType == kWireFrameModel && style != 13);
            if (!unbroken)
                continue;
            const VectorRec one = bond->atom1()->fracCoordinates();
            const VectorRec two = bond->atom2()->fracCoordinates();
            // The midpoint is taken in stored coordinates and then viewed; a turn and a shift keep
            // midpoints. For row 0 it is (-0.5, -8.25, 0).
            const VectorRec middle((one.x + two.x) / 2, (one.y + two.y) / 2, (one.z + two.z) / 2);
            EXPECT_FALSE(isBackground(points, bondPointViewOf(middle))) << "no line at the middle, style " << style;
        }
        // Dropped while the molecule and the error watch of this scene are still in scope.
        manager.reset();
    }
}

} // namespace bond_point_draw_test
