// A frame peels only when a scene manager holds something a layer can show:
// the unit cell's lines alone are opaque, its labels and filled faces and the
// lattice planes are drawn in the layers. Skipped or not, each scene comes
// out pixel for pixel as the full nine-layer peel draws it, in both paths.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "model/TQLatticePlane.h"
#include "structure/TQStructureArrays.h"

#include <gtest/gtest.h>

#include <functional>

namespace scene_translucency_peel_test {

using namespace cell_planes_grid_test;

constexpr int kPeelSceneSize = 48;

// The parameter is the GL profile, so every test of the fixture runs once for each path.
class SceneTranslucencyPeel : public ::testing::TestWithParam<int>
{
protected:
    SceneTranslucencyPeel() : scene(GetParam(), kPeelSceneSize, kPeelSceneSize)
    {
        crystal = cubicCrystal(scene.plotSpecs, 20.0, -30.0, 5.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        scene.plotSpecs->setScale(3.0);
        // The scene shares the crystal rather than a copy, so changes made through the fixture's
        // pointer show in the next frame.
        scene.structures = {crystal};
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SceneTranslucencyPeel, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(SceneTranslucencyPeel, OnlyContentTheLayersCanShowIsPeeledAndSkippingChangesNoPixel)
{
    struct PeelScene {
        const char *name;
        std::function<void(TQCrystal &)> show;
        // Whether the frame drawn with skipping on must still draw at least one peel layer.
        bool peels;
    };
    const PeelScene scenes[] = {
        {"the cell's lines", [](TQCrystal &c) { showCellFrame(c, QColor(255, 200, 0), true, false); }, false},
        {"the cell's lines without overlap correction",
         [](TQCrystal &c) { showCellFrame(c, QColor(255, 200, 0), false, false); }, false},
        {"the cell with its labels", [](TQCrystal &c) { showCellFrame(c, QColor(255, 200, 0), true, true); }, true},
        {"the cell with filled faces",
         [](TQCrystal &c) {
             // Labels stay off here, so the filled faces are the only reason this scene has to
             // peel.
             showCellFrame(c, QColor(255, 200, 0), true, false);
             c.cellFrame()->setFillFaces(true);
             c.cellFrame()->setFaceColor(QColor(40, 200, 90));
             c.cellFrame()->setFaceOpacity(0.4);
         },
         true},
        {"a lattice plane",
         [](TQCrystal &c) {
             c.setLatticePlanes(makeObjectArray<TQLatticePlane>(
                 {latticePlane(c, VectorRec(1, 0, 0), 0.5, ColorRec(0.9, 0.3, 0.2, 0.6))}));
         },
         true},
    };
    const auto engine = scene.engine();
    for (const PeelScene &entry : scenes) {
        SCOPED_TRACE(entry.name);
        // All entries change the same crystal, so each starts from a hidden frame, unfilled faces
        // and no planes. Without this the filled faces of one entry would carry over into the
        // lattice plane entry after it.
        crystal->cellFrame()->setShow(false);
        crystal->cellFrame()->setFillFaces(false);
        crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>(TQObjectArray<TQLatticePlane>{}));
        entry.show(*crystal);
        TQGLErrorWatch watch;

        // The reference picture comes first, with skipping off. Its pixels are copied out before
        // the second frame replaces the window's content.
        engine->setSkipsEmptyPeelLayers(false);
        ASSERT_TRUE(scene.drawFrame());
        const std::vector<Rgba> everyLayer = scene.windowPixels();
        engine->setSkipsEmptyPeelLayers(true);
        ASSERT_TRUE(scene.drawFrame());
        const std::vector<Rgba> skipped = scene.windowPixels();

        // The count is read after the second frame, so it tells what the skipping engine did;
        // after the first one it would say nothing about skipping.
        EXPECT_EQ(engine->peelLayersDrawn() > 0, entry.peels);
        int differing = 0;
        int drawn = 0;
        for (std::size_t i = 0; i < everyLayer.size(); ++i) {
            // Compared exactly, without tolerance: a skipped layer may not shift a channel by even
            // one step.
            differing += everyLayer[i] == skipped[i] ? 0 : 1;
            // Counts pixels that stand out from the background by more than the tolerance of 3.
            // Two blank windows would agree perfectly, so the match above proves something only if
            // this is above zero.
            drawn += isNear(everyLayer[i], {Scene::background.red, Scene::background.green, Scene::background.blue}, 3)
                         ? 0
                         : 1;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 0) << "something is drawn";
    }
}

} // namespace scene_translucency_peel_test
