/*
 * Checks the window state of a document: the values it starts with, the graph size it computes
 * from its panes, and what the importer restores from a tagged record. The fixture gives each test
 * its own user defaults with known values, since a new state and the animation rows absent from a
 * record fall back on them. Records are built with a writer and passed to
 * TQDocumentImporter::winStateWithData. The tests together tell three sources of a value apart:
 * the record, the user default and the reset value.
 */
#include "document/TQDocumentImporter.h"
#include "document/TQWindowState.h"

#include "platform/TQUserDefaults.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Writer = TQTestRecordWriter;

// The shell registers these; the window state only reads them.
class TQWindowStateTest : public ::testing::Test
{
protected:
    // Runs before each test. The isolated store has to come first, so that the values registered
    // next, and any a test sets, stay out of the real user defaults.
    void SetUp() override
    {
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        // Several values differ from false and zero, such as the dock choice 3 and the loop
        // setting, so a test can tell a default that was read from a field that was merely
        // cleared.
        TQUserDefaults::standardUserDefaults().registerDefaults({
            {QStringLiteral("ShowLegend"), true},
            {QStringLiteral("LegendShowFrame"), false},
            {QStringLiteral("LegendShowBackground"), false},
            {QStringLiteral("LegendDockChoice"), 3},
            {QStringLiteral("AnimationTimePerStructure"), 0.05},
            {QStringLiteral("AnimationLoopBackAndForth"), true},
            {QStringLiteral("AnimationSyncScale"), true},
            {QStringLiteral("AnimationSyncRotation"), true},
            {QStringLiteral("AnimationAutoRotate"), false},
        });
    }

    // GoogleTest builds a new fixture object for each test, so each gets an empty folder, which is
    // removed along with the object.
    QTemporaryDir folder;
};

TEST_F(TQWindowStateTest, NewStateTakesTheUserDefaultsAndHidesEveryPane)
{
    // Set before the state is created and opposite to the registered false, so the check below
    // proves that a stored value wins over a registered one.
    TQUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("AnimationAutoRotate"));
    const auto state = TQWindowState::create();
    EXPECT_TRUE(state->showLegend());
    EXPECT_FALSE(state->showLegendFrame());
    EXPECT_EQ(state->legendDockChoice(), 3);
    EXPECT_DOUBLE_EQ(state->animationTimePerStructure(), 0.05);
    EXPECT_TRUE(state->animationLoopBackAndForth());
    EXPECT_TRUE(state->animationSyncScale());
    EXPECT_TRUE(state->animationAutoRotate());
    EXPECT_FALSE(state->showStructuresList());
    EXPECT_FALSE(state->showInspector());
    EXPECT_FALSE(state->showLog());
    // No value is not the same as an empty list of panes: the state has no recorded choice yet.
    EXPECT_FALSE(state->visibleInspectorPanes().has_value());
    EXPECT_FALSE(state->inspectorTabChoice().has_value());
    // A new state starts with the largest qint64 here, while a record without that row gives 0, as
    // the test of the frame-only record shows.
    EXPECT_EQ(state->primarySelectionIndex(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(state->windowFrame(), QRectF());
}

TEST_F(TQWindowStateTest, GraphSizeOfTheRecordedLayout)
{
    struct Case {
        const char *name;
        bool structuresList, inspector, toolstrip, log, vertical;
        QSizeF frame;
        double logRelativeHeight;
        QSizeF expected;
    };
    // Without panes the 600 of height leaves 532. With every pane the 1000 by 700 frame leaves 509
    // by 602, and the log then shares one side with the graph: the graph gets the space divided by
    // 1 + ratio, so 602 / 1.5 is about 401.3, and a ratio of 1 halves 532 to 266. The vertical
    // layout divides the width instead of the height.
    const Case cases[] = {
        {"every pane", true, true, true, true, false, {1000, 700}, 0.5, {509, 602 / 1.5}},
        {"every pane, vertical", true, true, true, true, true, {1000, 700}, 0.5, {509 / 1.5, 602}},
        {"no pane", false, false, false, false, false, {800, 600}, 0.5, {800, 532}},
        {"log sharing equally", false, false, false, true, false, {800, 600}, 1.0, {800, 266}},
        // A ratio of -1 or less cannot share the space: no division by zero.
        {"log ratio -1", false, false, false, true, false, {800, 600}, -1.0, {800, 532}},
        {"log ratio -3", false, false, false, true, true, {800, 600}, -3.0, {800, 532}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQWindowState state;
        // A fresh state is initialised for each case before the setters run, so nothing carries
        // over and the values of the case are the ones that stay.
        state.init();
        state.setShowStructuresList(c.structuresList);
        // Set even when the list is hidden: the cases without it expect the full width of 800, so
        // a hidden list must not take space.
        state.setStructuresListWidth(200);
        state.setShowInspector(c.inspector);
        state.setShowToolstrip(c.toolstrip);
        state.setShowLog(c.log);
        state.setUseVerticalLayout(c.vertical);
        state.setLogRelativeHeight(c.logRelativeHeight);
        // The origin is away from zero to show that the position of the window does not enter the
        // graph size.
        state.setWindowFrame(QRectF(QPointF(35, 40), c.frame));
        const QSizeF size = state.graphSize();
        // The tolerance absorbs rounding in divisions such as 509 / 1.5.
        EXPECT_NEAR(size.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(size.height(), c.expected.height(), 1e-9);
    }
}

TEST_F(TQWindowStateTest, RecordWithOnlyAFrameResetsEveryOtherRowButTheAnimation)
{
    // The record holds a single row, so everything else checked below shows what a missing row
    // does.
    const QByteArray record = Writer().addRect("RECT", QRectF(5, 6, 1000, 700)).data();
    const auto state = TQDocumentImporter::winStateWithData(QByteArrayView(record));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->windowFrame(), QRectF(5, 6, 1000, 700));
    // The registered defaults are true for the legend and 3 for the dock choice; false and 0 prove
    // that missing rows are reset and do not fall back on them.
    EXPECT_FALSE(state->showLegend());
    EXPECT_EQ(state->legendDockChoice(), 0);
    EXPECT_EQ(state->primarySelectionIndex(), 0);
    // The animation rows behave the other way round: when missing, they keep the user defaults.
    EXPECT_DOUBLE_EQ(state->animationTimePerStructure(), 0.05);
    EXPECT_TRUE(state->animationLoopBackAndForth());
    EXPECT_TRUE(state->animationSyncScale());
    EXPECT_TRUE(state->animationSyncRotation());
    EXPECT_FALSE(state->animationAutoRotate());
    EXPECT_FALSE(state->visibleInspectorPanes().has_value());
    EXPECT_FALSE(state->inspectorTabChoice().has_value());
}

TEST_F(TQWindowStateTest, EveryRowOfTheRecord)
{
    // The values are picked so that a row left unread would show. The legend flag true and the
    // choice 7 differ from the false and 0 of a record without them, and the animation rows differ
    // from the registered defaults. A new row should be given a value chosen the same way.
    const QByteArray record = Writer()
                                  .addBool("*LGN", true)
                                  .addInt32("LGN#", 7)
                                  .addBool("LGF?", true)
                                  .addBool("LGB?", true)
                                  .addBool("*SBR", true)
                                  .addBool("*INS", true)
                                  .addBool("*LOG", true)
                                  .addBool("*TLS", true)
                                  .addBool("*RUL", true)
                                  .addInt32("SLM#", 2)
                                  .addFloat("SBRW", 210.5f)
                                  .addFloat("LOGH", 0.25f)
                                  .addBool("VERT", true)
                                  .addTextList("VIPN", {"Atoms", "Bonds"})
                                  .addText("ITab", "Display")
                                  .addRect("RECT", QRectF(1, 2, 3, 4))
                                  .addInt64("PRMS", 2)
                                  .addDouble("ATPS", 0.5)
                                  .addBool("ALBF", false)
                                  .addBool("ASYS", false)
                                  .addBool("ASYR", false)
                                  .addBool("AARO", true)
                                  .data();
    const auto state = TQDocumentImporter::winStateWithData(QByteArrayView(record));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->showLegend());
    EXPECT_EQ(state->legendDockChoice(), 7);
    EXPECT_TRUE(state->showLegendFrame());
    EXPECT_TRUE(state->showLegendBackground());
    EXPECT_TRUE(state->showStructuresList());
    EXPECT_TRUE(state->showInspector());
    EXPECT_TRUE(state->showLog());
    EXPECT_TRUE(state->showToolstrip());
    EXPECT_TRUE(state->showRuler());
    EXPECT_EQ(state->structuresListMode(), 2);
    // Stored as f32 (four bytes) and widened.
    EXPECT_EQ(state->structuresListWidth(), 210.5);
    // 0.25, like 210.5 above, has an exact binary form, so widening from float loses nothing and
    // exact comparison works.
    EXPECT_EQ(state->logRelativeHeight(), 0.25);
    EXPECT_TRUE(state->useVerticalLayout());
    // Comparing the optional with a plain value also fails when it is empty, so no separate
    // has_value check is needed.
    EXPECT_EQ(state->visibleInspectorPanes(), QStringList({"Atoms", "Bonds"}));
    EXPECT_EQ(state->inspectorTabChoice(), QStringLiteral("Display"));
    EXPECT_EQ(state->windowFrame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(state->primarySelectionIndex(), 2);
    EXPECT_EQ(state->animationTimePerStructure(), 0.5);
    EXPECT_FALSE(state->animationLoopBackAndForth());
    EXPECT_FALSE(state->animationSyncScale());
    EXPECT_FALSE(state->animationSyncRotation());
    EXPECT_TRUE(state->animationAutoRotate());
}

TEST_F(TQWindowStateTest, NoRecordGivesNoWindowStateAndABrokenOneGivesTheDefaults)
{
    EXPECT_EQ(TQDocumentImporter::winStateWithData(std::nullopt), nullptr);

    // The row declares 50 bytes but one follows. That byte is 1, yet the legend must come out
    // false, so the row counts as missing and its partial content is not used.
    const QByteArray truncated = Writer().addRecordDeclaringLength("*LGN", 50, "\x01").data();
    const auto state = TQDocumentImporter::winStateWithData(QByteArrayView(truncated));
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->showLegend());
    EXPECT_TRUE(state->animationSyncScale());
}

} // namespace
