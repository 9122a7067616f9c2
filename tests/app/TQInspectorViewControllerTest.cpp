/*
 * Checks how TQInspectorViewController divides its view between the notes above and the
 * information below, and that typing changes neither. A stand-alone host supplies the information
 * text; a test sets it and then calls for a resize, which moves the divider. Divider positions
 * count from the top, so a larger value means a smaller information area.
 */
#include "app/TQInspectorHost.h"
#include "app/TQInspectorViewController.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class FixedInspectorHost : public TQInspectorHost
{
public:
    TQAttributedString infoString() const override { return info; }
    TQAttributedString info;
};

class InspectorViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_inspector.setWindowController(m_host);
        m_inspector.view()->resize(260, 600);
        m_inspector.view()->show();
        // The sizes checked below need a view that is really laid out on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_inspector.view()));
        m_inspector.setDividerPosition(300);
    }

    // Declared before the inspector, so it is destroyed after it.
    std::shared_ptr<FixedInspectorHost> m_host = std::make_shared<FixedInspectorHost>();
    TQInspectorViewController m_inspector;
};

} // namespace

TEST_F(InspectorViewControllerTest, TheInformationAreaIsSizedToItsText)
{
    const int height = m_inspector.view()->height();
    // Empty text needs no room: the divider goes to the bottom, less its own thickness.
    m_host->info = TQAttributedString(QString());
    m_inspector.resizeInfoPane();
    EXPECT_EQ(m_inspector.dividerPosition(), height - m_inspector.view()->handleWidth());

    m_host->info = TQAttributedString(QStringLiteral("Cell\nVolume\nDensity"));
    m_inspector.resizeInfoPane();
    // Text height rounded up, plus 24 for margins and the handle. With a text 45.2 high and a
    // handle of 1 that is 46 + 24 + 1 = 71, so a view 600 high puts the divider near 529.
    const double needed = std::ceil(m_host->info.size().height()) + 24.0 + m_inspector.view()->handleWidth();
    EXPECT_NEAR(m_inspector.dividerPosition(), height - needed, 3.0);

    m_inspector.setDividerPosition(200);
    // Two hundred line breaks need more height than the view has, and the divider then stays where
    // it was.
    m_host->info = TQAttributedString(QString(200, QLatin1Char('\n')));
    m_inspector.resizeInfoPane();
    EXPECT_EQ(m_inspector.dividerPosition(), 200);
}

TEST_F(InspectorViewControllerTest, HidingGivesTheNotesTheWholePane)
{
    m_inspector.hideInfoPane();
    EXPECT_TRUE(m_inspector.infoView()->isHidden());
    EXPECT_GE(m_inspector.dividerPosition(), m_inspector.view()->height() - m_inspector.view()->handleWidth());
    m_host->info = TQAttributedString(QStringLiteral("Info"));
    m_inspector.showInfoPane();
    EXPECT_FALSE(m_inspector.infoView()->isHidden());
    EXPECT_LT(m_inspector.dividerPosition(), m_inspector.view()->height());
}

TEST_F(InspectorViewControllerTest, TypingIntoTheNotesOrTheInformationChangesNothing)
{
    for (QTextEdit *view : {m_inspector.notesView(), m_inspector.infoView()}) {
        view->setPlainText(QStringLiteral("Quartz"));
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("xyz"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(view->toPlainText(), QStringLiteral("Quartz"));
        // The same refusal asked for directly, without any key event.
        EXPECT_FALSE(m_inspector.textView_shouldChangeTextInRange_replacementString(view));
    }
    // A text view that is neither of the inspector's own stays editable.
    QTextEdit other;
    EXPECT_TRUE(m_inspector.textView_shouldChangeTextInRange_replacementString(&other));
    QTest::keyClicks(&other, QStringLiteral("xyz"));
    EXPECT_EQ(other.toPlainText(), QStringLiteral("xyz"));
}
