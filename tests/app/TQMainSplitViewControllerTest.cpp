/*
 * Checks how TQMainSplitViewController builds a splitter from sidebar, detail and inspector, which
 * dividers can be dragged, and how the inspector is toggled. The controllers must be set before
 * awakeFromNib, which makes an item for each one that is present. Toggling also writes the
 * "ShowInspector" default, so the fixture works on a store of its own.
 */
#include "app/TQInspectorViewController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "app/TQExpandedOutlineView.h"
#include "platform/TQUserDefaults.h"

#include <QSplitterHandle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MainSplitViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        // Must come before the split view is set up, so that no stored user setting decides which
        // panes show.
        TQUserDefaults::useIsolatedStore(m_settings.filePath("defaults.ini"));
        m_split.setSidebarViewController(&m_sidebar);
        m_split.setDetailViewController(m_detail);
        m_split.setInspectorViewController(&m_inspector);
        m_split.awakeFromNib();
        m_split.view()->resize(1200, 700);
    }

    QTemporaryDir m_settings;
    TQSidebarContentViewController m_sidebar;
    // Has no parent here; QSplitter takes ownership of the widgets put into it.
    QWidget *m_detail = new QWidget();
    TQInspectorViewController m_inspector;
    // Declared last and so destroyed first, while the controllers it was given still exist.
    TQMainSplitViewController m_split;
};

} // namespace

TEST_F(MainSplitViewControllerTest, ThePanesSitInOrderAndOnlyTheSidebarsDividerMoves)
{
    ASSERT_EQ(m_split.splitViewItems().size(), 3u);
    QSplitter *split = m_split.view();
    EXPECT_EQ(split->widget(0), m_sidebar.view());
    EXPECT_EQ(split->widget(1), m_detail);
    EXPECT_EQ(split->widget(2), m_inspector.view());
    EXPECT_TRUE(m_split.splitViewItems()[0].sidebarStyle);
    EXPECT_EQ(m_split.splitViewItems()[1].holdingPriority, 1.0);
    EXPECT_EQ(m_split.splitViewItems()[2].holdingPriority, 300.0);
    // QSplitter's handle(i) lies before widget i, so divider 0 is handle(1) and divider 1 is
    // handle(2).
    EXPECT_TRUE(split->handle(1)->isEnabled());
    EXPECT_FALSE(split->handle(2)->isEnabled());
    const QRect drawn(10, 0, 1, 700);
    EXPECT_EQ(m_split.splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(drawn, 0), drawn);
    // An empty rectangle leaves the inspector's divider no area to grab.
    EXPECT_TRUE(m_split.splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(drawn, 1).isEmpty());
    EXPECT_FALSE(m_split.splitViewShouldPeekProactively());
    EXPECT_TRUE(m_split.isSidebarVisible());
}

TEST_F(MainSplitViewControllerTest, TogglingTheInspectorTwiceLeavesItsSettingAsItWas)
{
    m_split.view()->show();
    ASSERT_TRUE(m_split.isInspectorVisible());
    // The state and the stored default must have changed as soon as the call returns, even with
    // animation.
    m_split.toggleInspectorWithAnimation(true);
    EXPECT_FALSE(m_split.isInspectorVisible());
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().boolForKey("ShowInspector"));
    m_split.toggleInspectorWithAnimation(false);
    EXPECT_TRUE(m_split.isInspectorVisible());
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().boolForKey("ShowInspector"));
}

TEST(MainSplitViewControllerItemsTest, OnlyConnectedControllersGetItems)
{
    TQMainSplitViewController split;
    QWidget *detail = new QWidget();
    split.setDetailViewController(detail);
    split.awakeFromNib();
    ASSERT_EQ(split.splitViewItems().size(), 1u);
    EXPECT_EQ(split.view()->count(), 1);
    // A single pane has no divider, so even index 0 yields an empty rectangle.
    EXPECT_TRUE(split.splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(QRect(0, 0, 1, 1), 0).isEmpty());
}
