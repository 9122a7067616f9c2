// The viewer's menu validation, state by state, and the display actions
// whose titles it shows.
#include "ViewerTestSupport.h"

#include "library/TQPreferencesController.h"
#include "structure/TQModelType.h"

#include <QAction>

namespace viewer_menu_test {

using namespace graph_view_test;
using namespace viewer_test;

// Fixture for the menu tests: a viewer in a 360 by 280 window, with fakes standing in for the
// legend and the scale bar. Members are built in the order declared at the end of the class, and
// the fakes take the viewer's pane as parent, so frame has to stay declared before them.
class ViewerMenu : public ::testing::Test
{
protected:
    ViewerMenu()
        : environment(kTQProfile320Core)
        , frame(360, 280)
    {
        frame.viewer->setLegendView(&legend);
        frame.viewer->setScaleBarView(&scaleBar);
    }

    // These checks sit here rather than in the constructor because ASSERT_TRUE returns from the
    // function, which a constructor does not allow. A fatal failure here also keeps the test body
    // from running without a drawing environment or an exposed window.
    void SetUp() override
    {
        ASSERT_TRUE(environment.isReady());
        ASSERT_TRUE(frame.show());
    }

    struct Expected {
        const char *action;
        bool enabled;
        const char *title;  // nullptr: the title is not checked
        int checked;        // -1: not checked, else 0 or 1
    };

    // Validates a new QAction for each row, so nothing one row sets can reach the next. The viewer
    // is told which command is meant through the object name. A new QAction is not checkable, and
    // isChecked() is false for such an item, so a row expecting 1 passes only if validation makes
    // the item checkable as well as checked.
    void expectMenu(const std::vector<Expected> &table)
    {
        for (const Expected &row : table) {
            SCOPED_TRACE(row.action);
            QAction item;
            item.setObjectName(QString::fromLatin1(row.action));
            // A marker text: a row that expects it back, such as somethingElse, shows that
            // validation left the title alone.
            item.setText(QStringLiteral("unchanged"));
            // The answer is checked twice, as the return value and as the state set on the item;
            // the two have to agree.
            EXPECT_EQ(frame.viewer->validateMenuItem(&item), row.enabled);
            EXPECT_EQ(item.isEnabled(), row.enabled);
            if (row.title) {
                EXPECT_EQ(item.text(), QString::fromUtf8(row.title));
            }
            if (row.checked >= 0) {
                EXPECT_EQ(item.isChecked(), row.checked == 1);
            }
        }
    }

    GraphViewGLEnvironment environment;
    ViewerWindow frame;
    FakeFloatingView legend{frame.viewer->view()};
    FakeFloatingView scaleBar{frame.viewer->view()};
};

TEST_F(ViewerMenu, ItemsWithoutAStructureAreDisabledWhereTheyNeedOne)
{
    // The table below expects "Enable Red/Blue Stereo" and the orthographic item checked, so both
    // preferences are put into that state first instead of relying on what is stored.
    TQPreferencesController::setUseRedBlueStereo(false);
    TQPreferencesController::setUsePerspective(false);
    expectMenu({
        {"viewPreviousFile", true, nullptr, -1},
        {"toggleAutoRotation", true, "Start Auto Rotation", -1},
        {"toggleAtomLabels", false, "Show Atom Labels", -1},
        {"toggleAxes", false, "Show Axes", -1},
        {"doBallAndStick", false, nullptr, 0},
        {"doThermalEllipsoids", false, nullptr, 0},
        {"toggleRedBlueStereo", true, "Enable Red/Blue Stereo", -1},
        {"enableRotationMode", true, nullptr, 1},
        {"enableMeasurementMode", true, nullptr, 0},
        {"enablePerspective", true, nullptr, 0},
        {"enableOrthographic", true, nullptr, 1},
        {"toggleScaleBar", false, "Show Scale Bar", -1},
        {"toggleLegend", false, "Show Legend", -1},
        {"somethingElse", true, "unchanged", -1},
    });
}

TEST_F(ViewerMenu, ItemsFollowTheLoadedStructureAndTheCommandsGiven)
{
    frame.viewer->loadLibraryObject(bundledDocument(QStringLiteral("Halite")));
    const std::shared_ptr<TQStructure> structure = frame.viewer->curStructure();
    ASSERT_TRUE(structure);
    // Each command from here to the axes toggle leaves a trace in the table below: doSpaceFilling
    // moves the check mark to its row, toggleAutoRotation turns the title into "Stop Auto
    // Rotation", and so on.
    frame.viewer->doSpaceFilling();
    frame.viewer->toggleAutoRotation();
    frame.viewer->toggleRedBlueStereo();
    frame.viewer->enableMeasurementMode();
    frame.viewer->enablePerspective();
    // The document may have shown the legend already: shown from hidden, the
    // choice is stored.
    frame.viewer->showLegend(false);
    frame.viewer->showLegend(true);
    // Shown and then hidden, the scale bar ends opposite to the legend, so the two titles and the
    // two stored choices below differ.
    frame.viewer->showScaleBar(true);
    frame.viewer->showScaleBar(false);
    frame.viewer->toggleAtomLabels();
    // Whether the axes start visible is up to the document, so only the change is required, and
    // the expected titles for axes and labels are worked out from the structure's state after the
    // toggles.
    const bool axes = structure->axesVisible();
    frame.viewer->toggleAxes();
    ASSERT_NE(structure->axesVisible(), axes);
    expectMenu({
        {"viewNextFile", true, nullptr, -1},
        {"toggleAutoRotation", true, "Stop Auto Rotation", -1},
        {"toggleAtomLabels", true, structure->areAtomLabelsVisible() ? "Hide Atom Labels" : "Show Atom Labels", -1},
        {"toggleAxes", true, structure->axesVisible() ? "Hide Axes" : "Show Axes", -1},
        {"doBallAndStick", true, nullptr, 0},
        {"doSpaceFilling", true, nullptr, 1},
        {"doStick", true, nullptr, 0},
        {"doThermalEllipsoids", false, nullptr, 0},
        {"toggleRedBlueStereo", true, "Disable Red/Blue Stereo", -1},
        {"enableRotationMode", true, nullptr, 0},
        {"enableMeasurementMode", true, nullptr, 1},
        {"enablePerspective", true, nullptr, 1},
        {"enableOrthographic", true, nullptr, 0},
        {"toggleScaleBar", true, "Show Scale Bar", -1},
        {"toggleLegend", true, "Hide Legend", -1},
    });
    // The menu only reports state; these lines check where the commands put it: in the structure's
    // plot specs, in the graph view and in the user defaults.
    EXPECT_TRUE(structure->plotSpecs()->usePerspective());
    EXPECT_TRUE(structure->plotSpecs()->useRedBlueStereo());
    EXPECT_TRUE(frame.graphView()->isAutoRotating());
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowLegend")));
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowScaleBarInViewer")));

    // Back to rotation mode; a structure with ellipsoids offers them.
    frame.viewer->enableRotationMode();
    // The same structure had this item disabled in the table above, so setting the flag is what
    // enables it.
    structure->setHasEllipsoids(true);
    frame.viewer->doThermalEllipsoids();
    EXPECT_EQ(structure->modelType(), kThermalEllipsoidModel);
    expectMenu({{"enableRotationMode", true, nullptr, 1}, {"doThermalEllipsoids", true, nullptr, 1}});
    frame.viewer->toggleAutoRotation();
    EXPECT_FALSE(frame.graphView()->isAutoRotating());
}

TEST_F(ViewerMenu, AHiddenViewerTakesNoCommands)
{
    frame.viewer->loadLibraryObject(bundledDocument(QStringLiteral("Halite")));
    frame.viewer->view()->hide();
    EXPECT_FALSE(frame.viewer->visible());
    EXPECT_EQ(frame.viewer->curStructure(), nullptr);
    // Read after hiding, so that only zoomIn() lies between the two readings. Exact comparison of
    // doubles is right here, since an ignored command does no arithmetic on the scale.
    const double scale = frame.graphView()->scale();
    frame.viewer->zoomIn();
    frame.viewer->toggleAutoRotation();
    EXPECT_EQ(frame.graphView()->scale(), scale);
    EXPECT_FALSE(frame.viewer->useAutoRotation());
    // viewPreviousFile is enabled in a visible viewer even with no structure, so its being
    // disabled here comes from the hiding and not from curStructure() being null.
    expectMenu({{"viewPreviousFile", false, nullptr, -1}, {"toggleLegend", false, nullptr, -1}});
}

} // namespace viewer_menu_test
