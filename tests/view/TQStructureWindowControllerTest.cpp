// The Structure-of-the-Day window: its notes cut at the first marker, its
// size, loading and stepping through a document's structures with the
// titles following, random play and closing.
#include "ViewerTestSupport.h"

#include "tests/support/TQTestLogCapture.h"
#include "view/TQStructureWindowController.h"
#include "view/TQStructureWindowGraphView.h"

namespace structure_window_test {

using namespace graph_view_test;
using namespace viewer_test;

// The cut keeps the text before the marker, including the space that precedes it, and drops
// everything from the marker on. Text without a marker comes back whole.
TEST(StructureWindowNotes, TheNotesEndBeforeTheFirstMarkerTheyHold)
{
    struct Case {
        const char *notes;
        const char *kept;
    };
    // In the third row "Crystal structure refinement at" stands earlier in the text, yet the cut
    // falls at "Crystal structure data", since that marker is tried first and one match ends the
    // search. The fourth row holds just the start of a marker, so nothing is cut.
    const Case cases[] = {
        {"Rutile is a polymorph. Crystal structure data taken from a paper.", "Rutile is a polymorph. "},
        {"Crystal structure data from somewhere.", ""},
        // Markers are tried in their order, not by where they stand.
        {"A mineral. Crystal structure refinement at 100 K. Crystal structure data from X.",
         "A mineral. Crystal structure refinement at 100 K. "},
        {"A mineral. Crystal structure refinement, see above.", "A mineral. Crystal structure refinement, see above."},
        {"Benzene. Structure optimized using DFT.", "Benzene. "},
        {"No marker here.", "No marker here."},
    };
    for (const Case &c : cases) {
        const TQAttributedString cut =
            TQStructureWindowController::notesCutAtFirstMarker(TQAttributedString(QString::fromUtf8(c.notes)));
        EXPECT_EQ(cut.string(), QString::fromUtf8(c.kept)) << c.notes;
    }
}

TEST(StructureWindowSize, FourToThreeAtThreeQuartersOfTheScreenAndAtMost1200Wide)
{
    struct Case {
        QSizeF screen;
        QSizeF target;
    };
    // On 2560 x 1440, three quarters of the height is 1080, which would mean a width of 1440; the
    // cap makes it 1200 x 900. On 1440 x 900 the height decides: 675, so 900 wide. On the upright
    // 800 x 1280 the width decides: 600, so 450 high.
    const Case cases[] = {
        {QSizeF(2560, 1440), QSizeF(1200, 900)},
        {QSizeF(1440, 900), QSizeF(900, 675)},
        {QSizeF(1024, 768), QSizeF(768, 576)},
        {QSizeF(800, 1280), QSizeF(600, 450)},
    };
    for (const Case &c : cases) {
        const QSizeF target = TQStructureWindowController::targetSizeForScreenSize(c.screen);
        EXPECT_NEAR(target.width(), c.target.width(), 1e-9) << c.screen.width();
        EXPECT_NEAR(target.height(), c.target.height(), 1e-9) << c.screen.width();
    }
}

// Holds the GL environment, the window's controller and a counter of the structures it asked for.
// The environment is declared before the controller because it has to exist first.
class StructureWindow : public ::testing::Test
{
protected:
    StructureWindow()
        : environment(kTQProfile410Core)
    {
        controller = std::make_unique<TQStructureWindowController>();
        // Stands in for the random library pick and answers at once. Odd requests load the
        // document with three structures and even ones the document with one, so a test knows what
        // each request shows.
        controller->setRandomStructureRequest([this](QObject *) {
            ++requests;
            controller->loadLibraryObject(bundledDocument(requests % 2 ? QStringLiteral("TiO2 Polymorphs")
                                                                       : QStringLiteral("Halite")));
        });
    }
    // The controller goes first, while the GL environment and the counter used by its callback
    // still exist.
    ~StructureWindow() override { controller.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(environment.isReady());
        controller->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }

    GraphViewGLEnvironment environment;
    std::unique_ptr<TQStructureWindowController> controller;
    int requests = 0;
};

TEST_F(StructureWindow, LoadsADocumentAndTheTitlesFollowTheFrameShown)
{
    // The first request since the fixture was built, so it loads the three polymorphs.
    controller->showRandomStructure(nullptr);
    TQStructureWindowGraphView *view = controller->graphView();
    ASSERT_EQ(view->contents().size(), 3u);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Structure of the Day: TiO2 Polymorphs"));
    for (const auto &structure : view->contents())
        EXPECT_FALSE(structure->axesVisible());
    EXPECT_TRUE(controller->viewerController()->useAutoRotation());

    // Playback is stopped so that the frame does not change between loading index 1 and reading
    // the titles.
    view->stopAnimation();
    view->loadStructureAtIndex(1);
    const QString name = view->contents()[1]->name();
    // Indexes count from 0 and the titles from 1, so index 1 reads "2 of 3".
    EXPECT_EQ(controller->windowSubtitle(), QStringLiteral("2 of 3: ") + name);
    // The title field holds rich text, so the name appears in it escaped: an "&" would read
    // "&amp;".
    EXPECT_TRUE(controller->titleField()->text().contains(QStringLiteral(" - 2 of 3: ") + name.toHtmlEscaped()));
    // The expected notes go through the same two steps, processing and then cutting. The colour
    // can be left out because plain strings are compared.
    EXPECT_EQ(controller->notesString().string(),
              TQStructureWindowController::notesCutAtFirstMarker(
                  TQViewerController::processNotesForStructure_withColor(*view->contents()[1], std::nullopt))
                  .string());
    const QImage image = view->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(view->width(), controller->notesView()->width()) << "the 3-D view takes most of the window";

    // The second request loads the document with a single structure, which must also clear the
    // subtitle left by the first.
    controller->showRandomStructure(nullptr);
    EXPECT_EQ(controller->windowSubtitle(), QString()) << "one structure: no position";
    EXPECT_EQ(view->contents().size(), 1u);
}

TEST_F(StructureWindow, RandomPlayShowsAtOnceAndStopsWithTheWindow)
{
    // Each change signal is recorded, so the last check catches a repeated or missing one as well
    // as a wrong final state.
    std::vector<bool> announced;
    QObject::connect(controller.get(), &TQStructureWindowController::isPlayingRandomStructuresChanged,
                     [&announced](bool playing) { announced.push_back(playing); });
    // The play item of the window's toolbar.
    controller->playAction()->trigger();
    EXPECT_TRUE(controller->isPlayingRandomStructures());
    EXPECT_TRUE(controller->playAction()->isChecked()) << "the play control shows the playing state at once";
    // The first structure is requested as soon as play starts, without waiting for an interval to
    // pass.
    EXPECT_EQ(requests, 1);
    // Closing has to do two things: end the play and empty the 3-D view.
    controller->window()->close();
    EXPECT_FALSE(controller->isPlayingRandomStructures());
    EXPECT_TRUE(controller->graphView()->contents().empty());
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(StructureWindow, TheToolbarsItemsAreThoseOfItsInterfaceFile)
{
    QStringList names;
    for (QAction *action : controller->toolbar()->actions()) {
        // Toolbar entries without an object name are passed over, as there is nothing to compare
        // them with.
        if (!action->objectName().isEmpty())
            names << action->objectName();
    }
    for (const QString &name : {QStringLiteral("PKTitleToolbarItem"), QStringLiteral("PKRandomStructureToolbarItem"),
                                QStringLiteral("PKPlayRandomStructuresToolbarItem"),
                                QStringLiteral("PKOutputToolbarItem"), QStringLiteral("PKToggleInfoToolbarItem")}) {
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
        EXPECT_TRUE(TQStructureWindowController::toolbarAllowedItemIdentifiers().contains(name));
    }
    QAction *info = controller->window()->findChild<QAction *>(QStringLiteral("PKToggleInfoToolbarItem"));
    ASSERT_TRUE(info);
    info->trigger();
    // isHidden() tells whether the notes themselves were hidden, whatever the state of the widgets
    // around them.
    EXPECT_TRUE(controller->notesView()->isHidden());
    info->trigger();
    EXPECT_FALSE(controller->notesView()->isHidden());
    QAction *random = controller->window()->findChild<QAction *>(QStringLiteral("PKRandomStructureToolbarItem"));
    ASSERT_TRUE(random);
    random->trigger();
    // The two info toggles above must not have asked for a structure, so the count is exactly 1.
    EXPECT_EQ(requests, 1);
}

TEST_F(StructureWindow, AReleaseTogglesTheSpin)
{
    controller->loadLibraryObject(bundledDocument(QStringLiteral("Halite")));
    TQStructureWindowGraphView *view = controller->graphView();
    // The spin starts once the first frame is drawn.
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->isAutoRotating(); }, 5000))
        << "the window's viewer spins what it shows";
    // The release is passed straight to the view. As the spin is running at this point, the toggle
    // has to stop it.
    view->mouseUpAt(QPointF(50, 50));
    EXPECT_FALSE(view->isAutoRotating());
}

} // namespace structure_window_test
