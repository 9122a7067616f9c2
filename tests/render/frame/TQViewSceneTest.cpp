/*
 * Runs a view scene through a small 8 by 8 test view and checks how elements travel from a
 * structure into the scene that draws them. A structure pushes its elements into whatever sink it
 * is handed, and the sink passes them to the intake registered for their kind. Swapping in a
 * recording intake therefore shows which scene a drawing reached. Picking is checked the same way,
 * by drawing one structure into two scenes and comparing the lists each keeps. The tests share the
 * process-wide master graphics, which has to exist before a view is built on its context and is
 * released after the view is gone.
 */
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQFrameScene.h"
#include "render/frame/TQMasterGraphics.h"
#include "render/engine/TQSceneIntake.h"
#include "render/frame/TQViewScene.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/scene/TQGraphicsSurfaceManager.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "structure/TQStructure.h"
#include "structure/TQStructureArrays.h"
#include "structure/TQVisibleObjects.h"

#include <gtest/gtest.h>

namespace {

// Keeps the atoms themselves rather than a bare count, so a test can check both how many arrived
// and that the very same object came through.
class CountingAtomIntake : public TQSceneIntake
{
public:
    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &) override { atoms.push_back(atom); }
    std::vector<std::shared_ptr<TQAtom>> atoms;
};

// Builds a fresh master engine and view for each test. A failed assertion in SetUp skips the test
// body but still runs TearDown, which copes with a view that was never made, since resetting an
// empty pointer does nothing.
class ViewSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops any master graphics still held from earlier, so that the creation below starts
        // from none.
        TQMasterGraphics::releaseMasterGraphics();
        ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
        view = std::make_unique<TQTestGraphView>(TQMasterGraphics::masterContext(), 8, 8);
        ASSERT_TRUE(view->isReady());
        view->createEngine();
    }
    void TearDown() override
    {
        // The view was built on the master context, so it goes first.
        view.reset();
        TQMasterGraphics::releaseMasterGraphics();
    }

    static std::shared_ptr<TQStructure> structureWithOneAtom()
    {
        auto structure = TQStructure::create();
        structure->setVisible(true);
        structure->setModelType(1);
        structure->plotSpecs()->setUseDepthFading(false);
        auto atom = TQAtom::create();
        atom->setVisible(true);
        atom->setRadius(1.0);
        structure->setAtoms(makeObjectArray<TQAtom>({atom}));
        return structure;
    }

    // These three are built with the fixture, before SetUp runs, and destroyed after TearDown, so
    // they span both the creation and the release of the engine.
    ScopedUserDefaults defaults;
    TQTestLogCapture log;
    TQAlertCapture alerts;
    std::unique_ptr<TQTestGraphView> view;
};

// The view's scene lists its managers in frame order (atoms first, so they
// draw before bonds and the rest) and each takes its own kind of element.
TEST_F(ViewSceneTest, ListsItsManagersInFrameOrderEachTheIntakeOfItsKind)
{
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    TQViewScene *scene = TQViewScene::ofEngine(*engine);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(engine->scene().get(), scene);

    using Kind = TQSceneIntake::Kind;
    // Each pair holds one manager twice, once through each base type, because the scene's list and
    // its lookup by kind return different pointer types.
    const std::vector<std::pair<std::shared_ptr<TQSceneManager>, std::shared_ptr<TQSceneIntake>>> inOrder = {
        {scene->atomsManager(), scene->atomsManager()},
        {scene->bondsManager(), scene->bondsManager()},
        {scene->polyhedraManager(), scene->polyhedraManager()},
        {scene->surfaceManager(), scene->surfaceManager()},
        {scene->unitCellManager(), scene->unitCellManager()},
        {scene->latticePlaneManager(), scene->latticePlaneManager()},
        {scene->volumeManager(), scene->volumeManager()},
    };
    const auto &listed = scene->sceneManagers().managers();
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(listed.size(), inOrder.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        // Without this, a missing manager would match a null entry in the list and pass.
        ASSERT_NE(inOrder[i].first, nullptr) << i;
        EXPECT_EQ(listed[i], inOrder[i].first) << i;
    }
    // Shares its index with inOrder, so a new kind has to go at the same position in both.
    const std::vector<Kind> kinds = {Kind::Atoms,    Kind::Bonds,         Kind::Polyhedra, Kind::Surfaces,
                                     Kind::UnitCell, Kind::LatticePlanes, Kind::Volumes};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(scene->sceneIntakeForKind(kinds[i]), inOrder[i].second) << i;
    // The grid manager has no entry in inOrder, so it is only checked for being there.
    EXPECT_NE(scene->gridManager(), nullptr);
}

// A structure queues into the sink it is handed; a frame hands it the scene
// the engine was given, so its atoms reach that scene's atom intake.
TEST_F(ViewSceneTest, AFrameQueuesItsStructuresIntoTheSceneItWasGiven)
{
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    auto structure = structureWithOneAtom();

    auto intake = std::make_shared<CountingAtomIntake>();
    // Replaces the atom intake of the engine's present scene, so the direct drawing below is
    // recorded instead of reaching the atoms manager.
    engine->scene()->setSceneIntake_forKind(intake, TQSceneIntake::Kind::Atoms);
    structure->drawInView(*engine->scene());
    ASSERT_EQ(intake->atoms.size(), 1u);
    EXPECT_EQ(intake->atoms.front(), structure->atoms()->front());

    auto given = std::make_shared<TQFrameScene>(*engine);
    auto givenIntake = std::make_shared<CountingAtomIntake>();
    given->setSceneIntake_forKind(givenIntake, TQSceneIntake::Kind::Atoms);
    // From here the engine's frames go to the new scene, while the old intake still holds its one
    // atom from the direct drawing.
    engine->setScene(given);
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(1.0);
    ASSERT_TRUE(engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {structure}, true, true));
    EXPECT_EQ(givenIntake->atoms.size(), 1u);
    // Still the one atom from drawInView; a frame that also reached the old scene would make it
    // two.
    EXPECT_EQ(intake->atoms.size(), 1u) << "the scene the engine no longer draws takes nothing";
}

// Two views showing one structure each keep what their own frames drew of it:
// a scene that drew only part of the structure since, or drew it for a
// thumbnail, leaves what the other picks as it was.
TEST_F(ViewSceneTest, TwoScenesDrawingOneStructureEachPickFromWhatTheyDrew)
{
    auto other = std::make_unique<TQTestGraphView>(TQMasterGraphics::masterContext(), 8, 8);
    ASSERT_TRUE(other->isReady());
    other->createEngine();
    TQViewScene &first = *TQViewScene::ofEngine(*view->graphicsEngine());
    TQViewScene &second = *TQViewScene::ofEngine(*other->graphicsEngine());

    auto structure = structureWithOneAtom();
    const std::shared_ptr<TQAtom> left = structure->atoms()->front();
    auto right = TQAtom::create();
    right->setVisible(true);
    right->setRadius(1.0);
    // With radius 1.0 the atoms span at most x = -4 to -2 and x = 2 to 4, so a pick at one centre
    // cannot hit the other atom.
    left->setOrthoCoordinates(VectorRec(-3.0, 0.0, 0.0));
    right->setOrthoCoordinates(VectorRec(3.0, 0.0, 0.0));
    structure->setAtoms(makeObjectArray<TQAtom>({left, right}));
    structure->setBonds(makeObjectArray<TQBond>({}));
    structure->setBsSphereRadiusFrac(0.5);
    structure->setMinBSSphereRadius(0.2);
    structure->setPlotCentre(VectorRec(0.0, 0.0, 0.0));
    structure->setMaxDim(20.0);
    structure->setAtomZMax(0.0);
    structure->drawInView(first);

    // The second view draws the structure with its right atom hidden, then a
    // thumbnail of it with every atom.
    right->setVisible(false);
    structure->drawInView(second);
    right->setVisible(true);
    // With recording off, the drawing of both atoms must leave the second scene's list at the
    // single atom it held before.
    second.setRecordsPicking(false);
    structure->drawInView(second);
    second.setRecordsPicking(true);
    // The plot bounds are the structure's own, left by its last drawing.
    structure->setPlotBounds(QRectF(-10.0, -10.0, 20.0, 20.0));

    TQVisibleObjects *firstDrew = first.pickingListOf(*structure);
    TQVisibleObjects *secondDrew = second.pickingListOf(*structure);
    ASSERT_NE(firstDrew, nullptr);
    ASSERT_NE(secondDrew, nullptr);
    EXPECT_NE(firstDrew, secondDrew);
    EXPECT_EQ(firstDrew->size(), 2u);
    EXPECT_EQ(secondDrew->size(), 1u);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(*firstDrew, 3.0, 0.0, 0.0), right);
    // The right atom is visible again by now, yet the pick finds nothing, because the answer comes
    // from the list passed in and not from the atom's present state.
    EXPECT_EQ(structure->atomAtPoint_viewDistance(*secondDrew, 3.0, 0.0, 0.0), nullptr);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(*firstDrew, -3.0, 0.0, 0.0), left);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(*secondDrew, -3.0, 0.0, 0.0), left);

    // The structure leaves the second view only.
    second.keepPickingListsOnlyOf({});
    EXPECT_EQ(second.pickingListOf(*structure), nullptr);
    // The same pointer as before, so the first scene's list was neither dropped nor rebuilt when
    // the second let go of its own.
    EXPECT_EQ(first.pickingListOf(*structure), firstDrew);
    // Ends the second view while the master graphics still exists; the reference second must not
    // be used after this.
    other.reset();
}

} // namespace
