// The sphere pass draws each atom as one point of a plain draw. Its picture
// must be the one the same programs give for the records drawn as instances
// of the point prefab, byte for byte, on both paths: overlapping atoms of
// several styles, sizes and depths, a selected one among them, in a turned,
// off-centre molecule.
#include "render/engine/TQProgramForms.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/render/engine/PrefabGLTestSupport.h"

#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQModelType.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Named apart: the test files of this folder may share one unity batch.
namespace sphere_point_draw_test {

// 96 pixels at 4 pixels per angstrom show 24 angstroms, 12 to either side of the middle. The
// farthest atom lies about 9.6 from the molecule's origin and the centre shifts x by 0.75, so all
// atoms stay inside; a longer spiral or a larger scale has to keep that.
constexpr int kPointDrawPixels = 96;
constexpr float kPointDrawPixelsPerAngstrom = 4.0f;
const VectorRec kPointDrawCentre(0.75, -0.5, 0.25);
const MatrixRec kPointDrawOrientation = matrixMake(0.8, -0.6, 0, 0.48, 0.64, -0.6, 0.36, 0.48, 0.8);

// Plain white, hollow, filled, inset, two-tone, rendered, hollow dashed, smiley.
constexpr int kPointDrawStyles[] = {1, 3, 6, 7, 10, 14, 16, 26};

// Turns first and subtracts the centre afterwards, because the centre is given in turned
// coordinates. The test uses it again at the end to find each atom's pixel.
VectorRec pointDrawViewOf(VectorRec stored)
{
    const VectorRec turned = matrixTimesVector(kPointDrawOrientation, stored);
    return VectorRec(turned.x - kPointDrawCentre.x, turned.y - kPointDrawCentre.y, turned.z - kPointDrawCentre.z);
}

// Atoms on a loose spiral, so that neighbours overlap at different depths.
std::vector<std::shared_ptr<TQAtom>> pointDrawAtoms()
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    // 24 atoms over 8 styles give three atoms to a style. The radius follows i % 4 and so is fixed
    // by the style, while the depth repeats after 5: atoms 0, 8 and 16 share style 1 and radius
    // 0.9 but have a stored z of -1.0, 0.2 and -0.6.
    for (int i = 0; i < 24; ++i) {
        auto atom = TQAtom::create();
        const double turn = 0.55 * i;
        // Atoms 0 and 1 end up about 1.05 apart with radii 0.9 and 1.05, so they cut into each
        // other; farther out the steps grow longer than two radii.
        const double reach = 1.5 + 0.35 * i;
        const VectorRec stored(std::cos(turn) * reach, std::sin(turn) * reach, 0.4 * (i % 5) - 1.0);
        atom->setFracCoordinates(stored);
        atom->setOrthoCoordinates(pointDrawViewOf(stored));
        atom->setRadius(0.9 + 0.15 * (i % 4));
        // Each atom has its own colour, red rising to 0.89 and green falling to 0.21, so a record
        // read from the wrong place can show in the picture.
        atom->setColor(ColorRec(0.2 + 0.03 * i, 0.9 - 0.03 * i, 0.5, 1.0));
        atom->setSphereStyle(kPointDrawStyles[i % std::size(kPointDrawStyles)]);
        atom->setSelected(i == 7);
        atom->setVisible(true);
        atoms.push_back(atom);
    }
    return atoms;
}

std::shared_ptr<TQMolecule> pointDrawMolecule()
{
    auto molecule = TQMolecule::create();
    molecule->setModelType(kSpaceFillingModel);
    molecule->setOriMat(kPointDrawOrientation);
    const GLMatrix4 orientation = glMatrixFromMatrixRec(kPointDrawOrientation);
    molecule->setGLMatrices(orientation, orientation);
    molecule->setPlotCentre(kPointDrawCentre);
    molecule->setAtomBondLineWidth(1.5);
    return molecule;
}

std::vector<unsigned char> pointDrawPixels()
{
    std::vector<unsigned char> pixels(std::size_t(kPointDrawPixels) * kPointDrawPixels * 4);
    // Four bytes a pixel, 36864 in all. Row 0 is the bottom of the picture, so the check at the
    // end needs no flip of y.
    glReadPixels(0, 0, kPointDrawPixels, kPointDrawPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Both pictures have to start from this same state: depth left over from the first would decide
// which fragments of the second get through.
void clearPointDrawFrame()
{
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

// The records drawn as the pass drew them before: each batch one instanced
// draw of the point prefab, with the uniforms the pass left in its program
// (the opaque call's form of the style).
void drawBatchesAsInstances(TQGraphicsAtomsManager &manager, TQGraphicsEngine &engine, bool use320)
{
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : manager.allSingleColorAtomBuffers()) {
        for (const TQGraphicsAtomRenderRec &batch : holder->opaqueAtomShaderTable()) {
            if (batch.total() == 0)
                continue;
            const auto record = manager.atomShaders().value(QString::number(batch.style()));
            ASSERT_TRUE(record);
            // Uniforms live in the program object and none are set here, so the pass must have
            // drawn with the same program beforehand.
            const GLuint program = engine.setActiveShaderProgram(TQProgramForms::opaqueCallFormOf(record->name()));
            ASSERT_NE(program, 0u);
            manager.spherePrefab()->bindAtDetail(0);
            ASSERT_TRUE(use320 ? manager.bufferForShader320_withOffset_buffers(program, batch.offset(), *holder)
                               : manager.bufferForShader_withOffset_buffers(program, batch.offset(), *holder));
            // A batch of 3 records becomes 3 instances of a one-vertex draw, where the pass has
            // one draw of 3 vertices.
            glDrawArraysInstanced(GL_POINTS, 0, 1, batch.total());
        }
    }
    glBindVertexArray(0);
}

class SpherePointDraw : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SpherePointDraw, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path320" : "Path410"; });

TEST_P(SpherePointDraw, OnePointPerAtomGivesThePictureOfOneInstancePerAtom)
{
    const bool use320 = GetParam() == kTQProfile320Core;
    ScopedUserDefaults defaults;
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    ASSERT_NE(engine, nullptr);
    engine->setViewportWidth_height(kPointDrawPixels, kPointDrawPixels);
    engine->getBusyLock();
    std::vector<unsigned char> pointPicture;
    std::vector<unsigned char> instancePicture;
    const std::vector<std::shared_ptr<TQAtom>> atoms = pointDrawAtoms();
    {
        TQGLErrorWatch watch;
        auto plotSpecs = TQPlotSpecs::create();
        // Half is 96 * 0.5 / 4 = 12. The depth range of 20 either way leaves room for the whole
        // turned spiral, so no sphere is clipped.
        const float half = kPointDrawPixels * 0.5f / kPointDrawPixelsPerAngstrom;
        plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-half, half, -half, half, -20.0f, 20.0f));
        plotSpecs->setTransparent(false);
        plotSpecs->setUseDepthFading(false);
        engine->setActivePlotSpecs(plotSpecs);

        auto molecule = pointDrawMolecule();
        auto manager = TQGraphicsAtomsManager::create();
        for (const std::shared_ptr<TQAtom> &atom : atoms)
            manager->drawAtom_forStructure(atom, *molecule);
        manager->processAtomLists();
        // One molecule gives one holder. More than one batch in it means that some batch starts at
        // an offset other than 0, which both ways of drawing have to respect.
        ASSERT_EQ(manager->allSingleColorAtomBuffers().size(), 1u);
        ASSERT_GT(manager->allSingleColorAtomBuffers().front()->opaqueAtomShaderTable().size(), 1u);
        // On the 4.1 path the capture completes the records in the buffer, so it has to run before
        // either picture is drawn.
        if (!use320)
            manager->drawAtomsForTransformFeedbackWithGraphicsEngine(*engine);

        TestFramebuffer framebuffer(kPointDrawPixels);
        ASSERT_TRUE(framebuffer.isComplete());
        clearPointDrawFrame();
        use320 ? manager->drawAtoms320WithGraphicsEngine(*engine) : manager->drawAtoms410WithGraphicsEngine(*engine);
        pointPicture = pointDrawPixels();
        clearPointDrawFrame();
        drawBatchesAsInstances(*manager, *engine, use320);
        instancePicture = pointDrawPixels();
        glDisable(GL_DEPTH_TEST);
        glUseProgram(0);
    }
    engine->releaseBusyLock();

    EXPECT_TRUE(pointPicture == instancePicture) << "the two pictures differ";
    // Not two empty pictures: every atom's centre is covered by a sphere.
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        // Atom 0, stored at (1.5, 0, -1), turns to x 1.2 and y 1.32 and lies at 0.45, 1.82 from
        // the centre: pixel 49, 55, whose bytes start at (55 * 96 + 49) * 4 = 21316.
        const VectorRec centre = pointDrawViewOf(atom->fracCoordinates());
        const int x = int(std::floor(centre.x * kPointDrawPixelsPerAngstrom + kPointDrawPixels * 0.5));
        const int y = int(std::floor(centre.y * kPointDrawPixelsPerAngstrom + kPointDrawPixels * 0.5));
        ASSERT_TRUE(x >= 0 && x < kPointDrawPixels && y >= 0 && y < kPointDrawPixels);
        const std::size_t at = (std::size_t(y) * kPointDrawPixels + std::size_t(x)) * 4;
        // A nearer atom may cover this centre, so the pixel only has to differ from the blue of
        // the clear, not show a certain colour.
        const bool background = pointPicture[at] == 0 && pointPicture[at + 1] == 0 && pointPicture[at + 2] == 255;
        EXPECT_FALSE(background) << "no sphere at the centre of the atom at " << x << ", " << y;
    }
}

} // namespace sphere_point_draw_test
