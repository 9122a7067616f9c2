// A turn of the structures redraws with the draw lists of the last replot
// and new matrices, the same picture a full replot draws; anything else that
// happened since makes the frame queue every element again.
#include "GraphViewTestSupport.h"

#include "model/TQBond.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/TQSceneManagerList.h"
#include "structure/AtomLabelContent.h"
#include "structure/TQVisibleObjects.h"
#include "view/TQGraphViewTurnOnlyFrames.h"

#include <functional>

namespace {

using namespace graph_view_test;

constexpr int kTurnViewWidth = 160;
constexpr int kTurnViewHeight = 120;
constexpr int kTranslucentSphereStyle = 13;
constexpr int kFilledEllipsoidStyle = 11;

// ---- The decision, without a view -------------------------------------------------------

struct TurnOnlyCase {
    const char *name;
    // Runs between the end of one frame and the question about the next. It receives the settings
    // and the list of structures by reference and may alter either one.
    std::function<void(TQGraphViewTurnOnlyFrames &, std::shared_ptr<TQPlotSpecs> &,
                       TQGraphViewTurnOnlyFrames::Structures &)>
        sinceLastFrame;
    bool mayOnlyTurn;
};

TEST(TQGraphViewTurnOnlyFrames, OnlyATurnOfTheSameStructuresAtTheSameScaleKeepsTheDrawLists)
{
    // Apart from the row where nothing happens, each row notes a turn, and most add one further
    // thing. A refusal is then due to that addition and not to the lack of a turn.
    const TurnOnlyCase cases[] = {
        {"a turn", [](auto &frames, auto &, auto &) { frames.noteTurn(); }, true},
        {"nothing at all", [](auto &, auto &, auto &) {}, false},
        {"a turn and another change",
         [](auto &frames, auto &, auto &) {
             // This row and the next note the same two events in opposite orders, so neither note
             // may cancel the other.
             frames.noteTurn();
             frames.noteSceneChange();
         },
         false},
        {"a change and then a turn",
         [](auto &frames, auto &, auto &) {
             frames.noteSceneChange();
             frames.noteTurn();
         },
         false},
        {"a turn and another scale",
         [](auto &frames, auto &settings, auto &) {
             frames.noteTurn();
             // One per cent, from 40 to 40.4, is already another scale: the draw lists are kept
             // for an equal scale, not for a similar one.
             settings->setScale(settings->scale() * 1.01);
         },
         false},
        {"a turn with depth fading",
         [](auto &frames, auto &settings, auto &) {
             frames.noteTurn();
             settings->setUseDepthFading(true);
         },
         false},
        {"a turn in red/blue stereo",
         [](auto &frames, auto &settings, auto &) {
             frames.noteTurn();
             settings->setUseStereo(true);
             settings->setStereoMode(1);
         },
         false},
        {"a turn in side-by-side stereo",
         [](auto &frames, auto &settings, auto &) {
             frames.noteTurn();
             settings->setUseStereo(true);
             // Stereo is on here as in the row before, but with the other mode. The mode decides,
             // not the stereo switch by itself.
             settings->setStereoMode(2);
         },
         true},
        {"a turn with one more structure shown",
         [](auto &frames, auto &, auto &visible) {
             frames.noteTurn();
             visible.push_back(TQCrystal::create());
         },
         false},
        {"a turn with the structures in another order",
         [](auto &frames, auto &, auto &visible) {
             frames.noteTurn();
             // The same two structures are still shown, so comparing them as a set would miss
             // this; the order counts too.
             std::swap(visible[0], visible[1]);
         },
         false},
        {"a turn with a structure replaced",
         [](auto &frames, auto &, auto &visible) {
             frames.noteTurn();
             // The number of structures stays at two, so a comparison of counts would not notice
             // the change.
             visible[1] = TQCrystal::create();
         },
         false},
    };
    for (const TurnOnlyCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        TQGraphViewTurnOnlyFrames frames;
        std::shared_ptr<TQPlotSpecs> settings = flatPlotSpecs(40.0);
        TQGraphViewTurnOnlyFrames::Structures visible = {TQCrystal::create(), TQCrystal::create()};
        // A turn alone is not enough for the first frame, which has no draw lists to reuse. That
        // frame must also use up the turn, or the row where nothing happens would wrongly be
        // allowed to only turn.
        frames.noteTurn();
        EXPECT_FALSE(frames.beginFrame(visible, *settings)) << "nothing was drawn yet";
        frames.frameDrawn(visible, *settings);
        entry.sinceLastFrame(frames, settings, visible);
        EXPECT_EQ(frames.frameMayOnlyTurn(visible, *settings), entry.mayOnlyTurn);
    }
}

TEST(TQGraphViewTurnOnlyFrames, AStructureGoneSinceTheLastFrameIsNotTheOneShownNow)
{
    TQGraphViewTurnOnlyFrames frames;
    const std::shared_ptr<TQPlotSpecs> settings = flatPlotSpecs(40.0);
    TQGraphViewTurnOnlyFrames::Structures visible = {TQCrystal::create()};
    frames.beginFrame(visible, *settings);
    frames.frameDrawn(visible, *settings);
    // The old structure is let go before the new one is created, so the new one may be given the
    // same address. A comparison of bare addresses could then take it for the structure drawn
    // last.
    visible.clear();
    visible.push_back(TQCrystal::create());
    frames.noteTurn();
    EXPECT_FALSE(frames.frameMayOnlyTurn(visible, *settings));
}

// A change announced while a frame is being drawn (a structure may announce
// from another thread) was not in that frame: the next frame replots.
TEST(TQGraphViewTurnOnlyFrames, AChangeHeardWhileAFrameIsDrawnCountsForTheNextFrame)
{
    TQGraphViewTurnOnlyFrames frames;
    const std::shared_ptr<TQPlotSpecs> settings = flatPlotSpecs(40.0);
    const TQGraphViewTurnOnlyFrames::Structures visible = {TQCrystal::create()};
    frames.beginFrame(visible, *settings);
    frames.frameDrawn(visible, *settings);
    frames.noteTurn();
    EXPECT_TRUE(frames.beginFrame(visible, *settings));
    // The change arrives between the beginning and the end of a frame that was allowed to only
    // turn. Finishing that frame must not wipe it out, so the next one is refused although a turn
    // was noted.
    frames.noteSceneChange();
    frames.frameDrawn(visible, *settings);
    frames.noteTurn();
    EXPECT_FALSE(frames.beginFrame(visible, *settings));
    frames.frameDrawn(visible, *settings);
    frames.noteTurn();
    // The frame before this one was a full one and took the change in, so a turn is enough again.
    // The refusal lasts for one frame.
    EXPECT_TRUE(frames.beginFrame(visible, *settings));
}

// ---- The view ---------------------------------------------------------------------------

// Counts the stages that a replot runs over the engine's managers.
class ReplotCountingManager final : public TQSceneManager
{
public:
    // A replot clears the lists and then processes them, so the two counters rise together, while
    // a frame that only turns must move neither.
    void clearDrawLists() override { ++clears; }
    void processDrawListsWithGraphicsEngine(TQPassContext &) override { ++processed; }
    void drawOpaqueWithGraphicsEngine(TQPassContext &) override { ++opaquePasses; }
    void drawTransparentLayer_withGraphicsEngine(int, TQPassContext &) override {}
    bool hasTranslucentContent() const override { return false; }
    // It counts every opaque pass, with or without a structure.
    bool drawsOnlyWhatStructuresQueue() const override { return false; }
    void releaseStructure(const TQStructure &) override {}
    void teardown() override {}

    int clears = 0;
    int processed = 0;
    int opaquePasses = 0;
};

class GraphViewTurnOnlyFrames : public ::testing::TestWithParam<int>
{
protected:
    // The constructor makes only the environment and the window. The scene is left to showScene,
    // which one of the tests calls again for each model.
    GraphViewTurnOnlyFrames()
        : environment(GetParam())
        , frame(kTurnViewWidth, kTurnViewHeight)
    {
    }

    // Opaque atoms off the turning axis, a labelled one and a translucent one
    // in front: what a turn moves, places anew and peels.
    void showScene()
    {
        // Each call makes new settings and a new crystal, so nothing that a model did to the
        // previous crystal carries over.
        plotSpecs = flatPlotSpecs(8.0);
        crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5), VectorRec(0.85, 0.5, 0.3),
                                                    VectorRec(0.2, 0.7, 0.6), VectorRec(0.5, 0.2, 0.9)});
        const auto &atoms = *crystal->atoms();
        atoms[1]->setColor(ColorRec(0.1, 0.8, 0.2, 1.0));
        atoms[2]->setLabel(QStringLiteral("WW"));
        atoms[2]->setShowLabel(true);
        atoms[3]->setSphereStyle(kTranslucentSphereStyle);
        crystal->setSphereTranslucency(0.5);
        crystal->setLabelFontSize(14.0);
        crystal->setAtomLabelType(AtomLabelAtomOrSite);
        view()->setContents({crystal});
        view()->setPlotSpecs(plotSpecs);
    }

    // Shows the window, draws the first frame and counts from there.
    void showAndDrawFirstFrame()
    {
        ASSERT_TRUE(frame.show());
        frame.drawAndRead();
        // The engine is fetched after the first frame has been drawn. That it is still null before
        // this also tells the model loop that the window has not been shown yet.
        engine = view()->graphicsEngine();
        ASSERT_TRUE(engine);
        counter = std::make_shared<ReplotCountingManager>();
        // The counter joins after the first frame with its counts at zero. The update that follows
        // forces a full replot, so clearing and processing are counted from the same replot
        // onward.
        engine->sceneManagers().addManager(counter);
        view()->update();
        unturned = frame.drawAndRead();
    }

    TQGraphView *view() const { return frame.view; }

    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQCrystal> crystal;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<ReplotCountingManager> counter;
    QImage unturned;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewTurnOnlyFrames, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

// Colours are compared exactly, without a tolerance. Pictures of different size give -1, which
// fails both a check for 0 and a check for more than 0.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return differing;
}

// Each model shows what a turn moves differently: impostor spheres, a label
// placed beside its atom, a translucent atom in the layers, bond cylinders,
// ellipsoids whose outline follows the view.
TEST_P(GraphViewTurnOnlyFrames, ATurnRedrawsTheFullReplotsPictureWithoutQueuingAgain)
{
    struct ModelScene {
        const char *name;
        // Applied to the new crystal after showScene and before it is drawn, so the model is part
        // of the full replot that the turns start from.
        std::function<void(TQCrystal &)> model;
    };
    const ModelScene scenes[] = {
        {"space filling", [](TQCrystal &) {}},
        {"ball and stick with bonds",
         [](TQCrystal &c) {
             const auto &atoms = *c.atoms();
             TQObjectArray<TQBond> bonds;
             // Atom 0 sits at the centre of the cell and is bonded to each of the others: four
             // atoms give the three bonds 0-1, 0-2 and 0-3.
             for (std::size_t other = 1; other < atoms.size(); ++other) {
                 auto bond = TQBond::create();
                 bond->setAtom1(atoms[0]);
                 bond->setAtom2(atoms[other]);
                 bond->setStyle(1);
                 // The two ends differ in colour, so a bond drawn the wrong way round after a turn
                 // would change pixels.
                 bond->setColor1(ColorRec(0.9, 0.9, 0.2, 1.0));
                 bond->setColor2(ColorRec(0.2, 0.9, 0.9, 1.0));
                 bonds.push_back(bond);
             }
             c.setBonds(makeObjectArray<TQBond>(std::move(bonds)));
             c.setModelType(kBallAndStickModel);
         }},
        {"thermal ellipsoids",
         [](TQCrystal &c) {
             for (const std::shared_ptr<TQAtom> &atom : *c.atoms()) {
                 auto site = TQSite::create();
                 site->setThermalEllipsoid(TQThermalEllipsoid::create());
                 atom->setSite(site);
                 atom->setEllipsoidStyle(kFilledEllipsoidStyle);
                 const VectorRec at = atom->fracCoordinates();
                 MatrixRec ends;
                 // Each row is the end point of one axis in fractional coordinates, the atom's
                 // centre plus an offset. The offsets 0.2, 0.08 and 0.05 are unequal, since a
                 // round body would keep its outline in a turn and prove little.
                 ends.row[0] = VectorRec(at.x + 0.2, at.y, at.z);
                 ends.row[1] = VectorRec(at.x, at.y + 0.08, at.z);
                 ends.row[2] = VectorRec(at.x, at.y, at.z + 0.05);
                 atom->setXpa(ends);
                 // The end points are rows while the orientation matrix acts on columns. Hence the
                 // transpose before the product and another after it, which leaves the turned
                 // points as rows again.
                 atom->setOrthoAxes(matrixTranspose(matrixMultiply(c.oriMat(), matrixTranspose(ends))));
             }
             c.setModelType(kThermalEllipsoidModel);
         }},
    };
    GraphViewLogWatch log;
    for (const ModelScene &entry : scenes) {
        SCOPED_TRACE(entry.name);
        showScene();
        entry.model(*crystal);
        // Only the first model shows the window and adds the counter. The later ones reuse both,
        // since a second counter would start from other numbers.
        if (!engine)
            showAndDrawFirstFrame();
        // The update forces a full replot of the new model, so that there are draw lists of this
        // very scene for the first turn to reuse.
        view()->update();
        unturned = frame.drawAndRead();
        // The counts run on from model to model, so the checks compare with the values read here
        // and not with fixed numbers.
        std::uint64_t replots = engine->fullReplots();
        int clears = counter->clears;

        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(step);
            // As a pick after the last frame leaves them.
            TQVisibleObjects *picking = view()->pickingListOf(*crystal);
            ASSERT_NE(picking, nullptr) << "the frame recorded what it drew";
            // The list is put into the state a pick leaves behind. The turn must drop the sorted
            // mark, or the next pick would go by the depths from before the turn.
            picking->sortFrontFirst();
            // The turn goes about three axes at once, so atoms change depth as well as place, and
            // the order of the translucent layers is put to the test too.
            view()->rotateByXAmount_yAmount_zAmount(10.0, 25.0, 5.0);
            const QImage turned = frame.drawAndRead();
            EXPECT_EQ(engine->fullReplots(), replots);
            EXPECT_EQ(counter->clears, clears) << "the draw lists stay";
            // Both counters began at the same replot, so they are equal as long as each clearing
            // has been followed by one processing and the turn has added none.
            EXPECT_EQ(counter->processed, clears) << "nothing is processed again";
            EXPECT_GT(differingPixels(turned, unturned), 0) << "the turn shows";
            EXPECT_FALSE(picking->isSortedFrontFirst()) << "picking orders the turned objects again";

            // The orientation is unchanged since the turned picture, but the update makes this
            // frame queue everything again. It serves as the reference for the shortcut.
            view()->update();
            const QImage replotted = frame.drawAndRead();
            EXPECT_EQ(engine->fullReplots(), replots + 1);
            EXPECT_EQ(differingPixels(turned, replotted), 0);
            // The reference frame was a full replot itself, so the baselines move up before the
            // next step. Each of the three turns thus reuses the lists of the replot just before
            // it.
            replots = engine->fullReplots();
            clears = counter->clears;
        }
    }
}

// A change heard of beside a turn makes the frame queue everything again, and
// the change shows.
TEST_P(GraphViewTurnOnlyFrames, AnyOtherChangeBesideATurnReplots)
{
    struct ChangeCase {
        const char *name;
        // Called after the turn has been made and before the frame is drawn, so the change always
        // competes with a frame that could otherwise only turn.
        std::function<void()> change;
    };
    const ColorRec blue(0.1, 0.2, 0.9, 1.0);
    // The first two cases tell the view or the structure that something changed. The last two
    // touch only the settings, without a call to either, and must still end in a replot.
    const ChangeCase cases[] = {
        {"a recoloured atom and an update of the view",
         [this, &blue] {
             (*crystal->atoms())[0]->setColor(blue);
             view()->update();
         }},
        {"a recoloured atom whose structure asks for a replot",
         [this, &blue] {
             (*crystal->atoms())[0]->setColor(blue);
             crystal->replotAndUpdatePreview();
         }},
        {"depth fading turned on", [this] { plotSpecs->setUseDepthFading(true); }},
        {"another scale", [this] { plotSpecs->setScale(9.0); }},
    };
    GraphViewLogWatch log;
    showScene();
    showAndDrawFirstFrame();
    for (const ChangeCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        (*crystal->atoms())[0]->setColor(kGraphViewAtomColour);
        // Whatever the previous case changed is put back, so the cases do not build on each other.
        // The update and the frame after it take the reset in, which leaves the turn and the new
        // change as the news for the next frame.
        plotSpecs->setUseDepthFading(false);
        plotSpecs->setScale(8.0);
        view()->update();
        frame.drawAndRead();
        const std::uint64_t replots = engine->fullReplots();

        view()->rotateByXAmount_yAmount_zAmount(0.0, 20.0, 0.0);
        entry.change();
        const QImage changed = frame.drawAndRead();
        // Exactly one more: the turn and the change together cost a single full replot.
        EXPECT_EQ(engine->fullReplots(), replots + 1);
        view()->update();
        // Drawing the same state once more after an update must give the same pixels, which shows
        // that the changed frame was already complete.
        EXPECT_EQ(differingPixels(changed, frame.drawAndRead()), 0);
    }
    // The recoloured atom at the centre, which turns stay on, shows in the
    // frame after the turn (half its radius below the centre, clear of the
    // label above it).
    frame.drawAndRead();
    (*crystal->atoms())[0]->setColor(blue);
    view()->rotateByXAmount_yAmount_zAmount(0.0, 20.0, 0.0);
    view()->update();
    const QImage picture = frame.drawAndRead();
    const double pixels = view()->backingScaleFactor();
    // Half an A at a scale of 8 is 4 pixels. With a backing factor of 1 the centre is (80, 60) and
    // the pixel read is (80, 64).
    const double below = 0.5 * view()->scale();
    EXPECT_TRUE(isNearColour(
        pixelAt(picture, kTurnViewWidth * pixels * 0.5, kTurnViewHeight * pixels * 0.5 + below), blue, 8));
}

} // namespace
