/*
 * Tests buttons that perform their action on a quick click but open a popover or a window when
 * held. A press starts a one-second timer, and when it fires with the pointer still inside, the
 * held content opens and the following release performs no action. Dragging out stops the timer
 * and dragging back starts it again. The tests check this with simulated mouse events, a signal
 * spy on `action` and the timer's state. A toggle variant and the mark drawn while hovering are
 * covered too.
 */
#include "library/TQDelayButton.h"
#include "library/TQDelayToggleButton.h"
#include "library/TQPopoverController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with the button and a popover; the hold timer is fired by the
// test (checkStillHighlighted) instead of waited for.
class TQDelayButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        // A child of the window, which deletes it. The popover's view has no parent and is deleted
        // in TearDown.
        button = new TQDelayButton(&window);
        button->setGeometry(20, 20, 80, 30);
        popoverView = new QLabel(QStringLiteral("popover"));
        popover = std::make_unique<TQPopoverController>(popoverView);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The controller was built on the view, so it goes first and never holds a deleted widget.
        popover.reset();
        delete popoverView;
    }

    QWidget window;
    TQDelayButton *button = nullptr;
    QLabel *popoverView = nullptr;
    std::unique_ptr<TQPopoverController> popover;
    // The middle of an 80 by 30 button, in its own coordinates. The toggle below has the same size
    // and can share it.
    const QPoint inside{40, 15};
};

} // namespace

TEST_F(TQDelayButtonTest, AQuickClickPerformsTheActionAndOpensNothing)
{
    button->setPopover(popover.get());
    QSignalSpy actions(button, &TQDelayButton::action);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    // The press only arms the timer. The release comes well within the second, stops it and
    // performs the action.
    EXPECT_TRUE(button->timer().isActive());
    EXPECT_EQ(button->timer().interval(), 1000);
    EXPECT_TRUE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(actions.size(), 1);
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(button->timer().isActive());
    EXPECT_FALSE(button->isDown());
}

TEST_F(TQDelayButtonTest, HoldingOpensThePopoverAndTheReleasePerformsNothing)
{
    button->setPopover(popover.get());
    QSignalSpy actions(button, &TQDelayButton::action);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    // Stands for the timer firing while the button is still held down.
    button->checkStillHighlighted();
    EXPECT_TRUE(popover->isShown());
    EXPECT_FALSE(button->timer().isActive());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(button->isDown());

    // A torn-off popover no longer holds the action back.
    popover->detach();
    EXPECT_FALSE(popover->isAttached());
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(actions.size(), 1);
    // The torn-off popover stayed open through the click, so it is closed before TearDown deletes
    // its view.
    popover->closeWindow();
}

TEST_F(TQDelayButtonTest, DraggingOutCancelsTheHoldAndDraggingBackRestartsIt)
{
    button->setPopover(popover.get());
    QSignalSpy actions(button, &TQDelayButton::action);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    // The button is 80 wide, so x = 200 is well outside it.
    QTest::mouseMove(button, QPoint(200, 15));
    EXPECT_FALSE(button->timer().isActive());
    EXPECT_FALSE(button->isDown());
    // The timer would find the pointer outside and open nothing.
    button->checkStillHighlighted();
    EXPECT_FALSE(popover->isShown());

    QTest::mouseMove(button, inside);
    EXPECT_TRUE(button->timer().isActive());
    // More than 900 of the 1000 milliseconds must remain, which shows that the wait begins anew
    // and does not resume.
    EXPECT_GT(button->timer().remainingTime(), 900);
    EXPECT_TRUE(button->isDown());

    // Released outside: nothing happens.
    QTest::mouseMove(button, QPoint(200, 15));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 15));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(TQDelayButtonTest, TheActionWindowOpensCentredOverTheWindowAndOnTheScreen)
{
    QWidget actionWindow;
    actionWindow.resize(100, 40);
    button->setActionWindow(&actionWindow);
    QSignalSpy actions(button, &TQDelayButton::action);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    button->checkStillHighlighted();
    ASSERT_TRUE(actionWindow.isVisible());
    EXPECT_TRUE(button->showedActionWindow());
    const QRect owner = window.frameGeometry();
    EXPECT_NEAR(actionWindow.frameGeometry().center().x(), owner.center().x(), 3);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(actions.isEmpty());
    // Hidden so that the second hold has to open and place it afresh.
    actionWindow.hide();

    // A window wider than the screen's room is kept on the screen.
    const QRect screen = window.screen()->availableGeometry();
    // Moves the owner partly off the lower right corner. On a screen 1920 wide its centre would be
    // near x = 1919, and a window 960 wide centred there would reach about 2399, so it has to be
    // pushed back.
    window.move(screen.right() - 150, screen.bottom() - 100);
    actionWindow.resize(screen.width() / 2, 60);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, inside);
    button->checkStillHighlighted();
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(screen.contains(actionWindow.frameGeometry())) << actionWindow.frameGeometry().x();
}

TEST_F(TQDelayButtonTest, AToggleHeldOpensItsPopoverAndEndsOff)
{
    auto *toggle = new TQDelayToggleButton(&window);
    toggle->setGeometry(120, 20, 80, 30);
    // A child added to a window already on screen stays hidden until it is shown itself.
    toggle->show();
    toggle->setPopover(popover.get());
    QSignalSpy actions(toggle, &TQDelayButton::action);

    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(actions.size(), 1);

    // The toggle is on at this point. The hold turns it off as the popover opens, and the release
    // must neither turn it on again nor add to the one action counted.
    QTest::mousePress(toggle, Qt::LeftButton, Qt::NoModifier, inside);
    toggle->checkStillHighlighted();
    EXPECT_TRUE(popover->isShown());
    EXPECT_FALSE(toggle->isChecked());
    QTest::mouseRelease(toggle, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(actions.size(), 1);
    EXPECT_FALSE(toggle->timer().isActive());
}

TEST_F(TQDelayButtonTest, WhileHoveredAButtonWithHeldContentShowsItsMark)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    ASSERT_TRUE(button->mouseOver());
    // The reference picture is taken while hovered but with nothing to open, so later differences
    // come from the mark and not from hovering.
    const QImage plain = button->grab().toImage();
    // The pixels the mark changes, and where they lie.
    auto markPixels = [&] {
        const QImage image = button->grab().toImage();
        QRect changed;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != plain.pixelColor(x, y))
                    changed |= QRect(x, y, 1, 1);
        return changed;
    };
    button->setPopover(popover.get());
    const QRect mark = markPixels();
    ASSERT_FALSE(mark.isEmpty());
    // For the 80 by 30 button the mark must lie within x 69 to 78 and y 21 to 27, the lower right
    // corner.
    EXPECT_GE(mark.left(), button->width() - 11);
    EXPECT_LE(mark.right(), button->width() - 2);
    EXPECT_GE(mark.top(), button->height() - 9);
    EXPECT_LE(mark.bottom(), button->height() - 3);
    EXPECT_EQ(button->grab().toImage().pixelColor(button->width() - 7, button->height() - 7), QColor(Qt::darkGray));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    // The popover is still set, so it is the pointer's leaving that removes the mark.
    EXPECT_TRUE(markPixels().isEmpty());
}
