/*
 * Checks how a view is turned into the sink that receives its drawing, first on a resolver alone,
 * then along the whole path from a structure to an intake. The first test builds its own resolver
 * and needs no master graphics. The second relies on the shared resolver that is installed along
 * with the master graphics, so its fixture releases them on both sides of the test.
 */
#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include "model/TQAtom.h"
#include "render/engine/TQGraphViewDrawSinkResolver.h"
#include "render/engine/TQMasterGraphics.h"
#include "render/engine/TQSceneIntake.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQStructure.h"
#include "structure/TQStructureArrays.h"

#include <gtest/gtest.h>

namespace {

class CountingAtomIntake : public TQSceneIntake
{
public:
    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &) override { atoms.push_back(atom); }
    std::vector<std::shared_ptr<TQAtom>> atoms;
};

// Not a graph view, so the resolver has no engine to answer for it.
class ModelOnlyView : public TQDrawingView
{
public:
    double scale() const override { return 1.0; }
};

TEST(GraphViewDrawSinkResolver, AGraphViewsSinkIsItsEngine)
{
    TQGraphViewDrawSinkResolver resolver;
    TQTestGraphView view{nullptr, 8, 8};
    ASSERT_TRUE(view.isReady());
    // The same resolver is asked again after createEngine(), so a remembered null answer would
    // fail the next check.
    EXPECT_EQ(resolver.sinkForView(&view), nullptr) << "no engine yet";
    view.createEngine();
    EXPECT_EQ(resolver.sinkForView(&view), view.graphicsEngine());
    ModelOnlyView other;
    EXPECT_EQ(resolver.sinkForView(&other), nullptr);
    EXPECT_EQ(resolver.sinkForView(nullptr), nullptr);
}

class DrawSinkAtStartup : public ::testing::Test
{
protected:
    void SetUp() override { TQMasterGraphics::releaseMasterGraphics(); }
    void TearDown() override { TQMasterGraphics::releaseMasterGraphics(); }

    ScopedUserDefaults defaults;
    TQTestLogCapture log;
    TQAlertCapture alerts;
};

// Once the master graphics exist, a structure drawn into a graph view queues
// its atoms with that view's engine, which hands them to its atoms manager.
TEST_F(DrawSinkAtStartup, StructuresQueueIntoTheirViewsEngine)
{
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_NE(std::dynamic_pointer_cast<TQGraphViewDrawSinkResolver>(TQStructureDrawSinkResolver::installedResolver()),
              nullptr);

    TQTestGraphView view{TQMasterGraphics::masterContext(), 8, 8};
    view.createEngine();
    auto intake = std::make_shared<CountingAtomIntake>();
    view.graphicsEngine()->setSceneIntake_forKind(intake, TQSceneIntake::Kind::Atoms);
    auto structure = TQStructure::create();
    structure->setVisible(true);
    structure->setModelType(1);
    structure->plotSpecs()->setUseDepthFading(false);
    auto atom = TQAtom::create();
    atom->setVisible(true);
    atom->setRadius(1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));

    structure->drawInView(&view);
    // Asserted, not just expected, because front() on an empty vector is undefined.
    ASSERT_EQ(intake->atoms.size(), 1u);
    EXPECT_EQ(intake->atoms.front(), atom);

    // Released while the view and its engine still exist; TearDown() then releases a second time,
    // so a repeated release must be harmless.
    TQMasterGraphics::releaseMasterGraphics();
    EXPECT_EQ(TQStructureDrawSinkResolver::installedResolver(), nullptr);
}

} // namespace
