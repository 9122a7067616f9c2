/*
 * Drives small controls the way a user would and checks what they report or draw. Clicks, hover
 * and wheel events are sent straight to the widgets, and where the result is visual the widget is
 * grabbed into an image and its pixels are examined. Widgets created with new belong to a window
 * on the stack, which deletes them when the test ends. The tests need a running QApplication.
 */
#include "library/TQBasicPopoverButton.h"
#include "library/TQHorizontalScrollWheelSlider.h"
#include "library/TQRolloverHeaderButton.h"
#include "library/TQSearchPanelRadioButton.h"
#include "library/TQSegmentedControl.h"
#include "library/TQStandardPopoverButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(TQStandardPopoverButton, ItsTitleStaysClearOfTheChevron)
{
    // The title as drawn without the chevron, at the size the chevron's button asks for.
    TQStandardPopoverButton withChevron;
    withChevron.setText(QStringLiteral("Time per File"));
    const QSize size = withChevron.sizeHint();
    TQBasicPopoverButton plain;
    // The plain button gets the same text and size, so its title should fall where the other
    // button draws it, with no chevron ink to confuse the measurement.
    plain.setText(withChevron.text());
    plain.resize(size);
    const QImage title = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Sampled near the left edge at mid height, a spot that has to be free of title ink.
    const QRgb background = title.pixel(3, title.height() / 2);
    int rightmostInk = -1;
    // The last 6 columns and the upper and lower quarters are left out to keep the button's edges
    // from counting. Ink must be more than 60 grey levels darker than the background: with a
    // background of 240, a pixel counts below 180.
    for (int x = 0; x < title.width() - 6; ++x)
        for (int y = title.height() / 4; y < 3 * title.height() / 4; ++y)
            if (qGray(title.pixel(x, y)) + 60 < qGray(background))
                rightmostInk = std::max(rightmostInk, x);
    // Without this fatal check a button that drew nothing would leave -1 here and pass the next
    // comparison.
    ASSERT_GE(rightmostInk, 0) << "no title drawn";
    EXPECT_LT(rightmostInk, size.width() - 20) << "the chevron starts 18 points from the right";
    // Layouts may shrink a button to its minimum size, so the room for the chevron has to be part
    // of that size as well.
    EXPECT_GE(withChevron.minimumSizeHint().width(), plain.minimumSizeHint().width() + 20);
}

TEST(TQBasicPopoverButton, WithoutAnActionAClickOpensThePopoverBelowIt)
{
    QWidget window;
    window.resize(200, 100);
    auto *plain = new TQStandardPopoverButton(&window);
    plain->setGeometry(10, 10, 80, 24);
    auto *acting = new TQBasicPopoverButton(&window);
    acting->setGeometry(100, 10, 80, 24);
    window.show();

    // The labels are declared before the controllers that show them, so they are destroyed after
    // them.
    QLabel first(QStringLiteral("first"));
    QLabel second(QStringLiteral("second"));
    TQPopoverController firstPopover(&first);
    TQPopoverController secondPopover(&second);
    EXPECT_TRUE(firstPopover.isDetachable());
    plain->setPopover(&firstPopover);
    acting->setPopover(&secondPopover);
    int acted = 0;
    // The handler is connected before awakeFromNib(). With it in place, a click runs the handler
    // and leaves the popover closed.
    QObject::connect(acting, &QAbstractButton::clicked, [&] { ++acted; });
    plain->awakeFromNib();
    acting->awakeFromNib();

    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_TRUE(firstPopover.isShown());
    EXPECT_TRUE(firstPopover.isAttached());
    // The button is 24 high, so local y 24 is the first row beneath it. Both sides are compared in
    // screen coordinates because the popover is not positioned inside the window.
    EXPECT_GE(first.geometry().top(), plain->mapToGlobal(QPoint(0, plain->height())).y());

    QTest::mouseClick(acting, Qt::LeftButton);
    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(secondPopover.isShown());
    firstPopover.close();
}

TEST(TQRolloverHeaderButton, HoveringShowsTheEnabledCompanionsAndThePicture)
{
    QWidget window;
    window.resize(300, 100);
    auto *header = new TQRolloverHeaderButton(&window);
    header->setGeometry(0, 0, 100, 30);
    auto *enabled = new QToolButton(&window);
    auto *disabled = new QToolButton(&window);
    // A disabled companion has to stay hidden even while the mouse is over the header.
    disabled->setEnabled(false);
    header->setCompanionButtons({enabled, disabled});
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    QPixmap alternate(8, 8);
    alternate.fill(Qt::blue);
    // The first icon is shown while hovering, the second at rest: red and blue here.
    header->setImages(QIcon(picture), QIcon(alternate));
    window.show();
    // This call puts the header into its resting state, which hides companions that became visible
    // with the window.
    header->awakeFromNib();
    EXPECT_FALSE(enabled->isVisible());
    EXPECT_EQ(header->icon().pixmap(8).toImage().pixelColor(1, 1), QColor(Qt::blue));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)));
    // sendEvent() delivers the event before it returns, so the result can be checked at once and
    // the real mouse position plays no part.
    QApplication::sendEvent(header, &enter);
    EXPECT_TRUE(enabled->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    EXPECT_EQ(header->icon().pixmap(8).toImage().pixelColor(1, 1), QColor(Qt::red));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(header, &leave);
    EXPECT_FALSE(enabled->isVisible());
    EXPECT_EQ(header->icon().pixmap(8).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST(TQHorizontalScrollWheelSlider, SidewaysScrollingMovesATenthOfTheRangePerWidth)
{
    TQHorizontalScrollWheelSlider slider;
    slider.resize(200, 20);
    slider.setRange(0.0, 1.0);
    struct ScrollCase {
        double start;
        double dx;
        double expected;
        int actions;
    };
    // The step is dx / 200 * 0.1 of the range: -40 moves by -0.02, from 0.5 to 0.48. A step of
    // 0.05 from 0.999 stops at 1.0, and a stopped step still sends one action. No movement sends
    // none.
    const ScrollCase cases[] = {
        {0.5, 1.0, 0.5005, 1}, {0.5, -40.0, 0.48, 1}, {0.999, 100.0, 1.0, 1}, {0.001, -100.0, 0.0, 1}, {0.5, 0.0, 0.5, 0},
    };
    for (const ScrollCase &c : cases) {
        slider.setDoubleValue(c.start);
        // Created after the start value is set and anew for each case, so it counts only what the
        // wheel event causes.
        QSignalSpy actions(&slider, &TQHorizontalScrollWheelSlider::action);
        // The distance goes into the pixel delta and the angle delta stays zero. The cast to int
        // loses nothing because the dx values are whole numbers.
        QWheelEvent wheel(QPointF(10, 10), slider.mapToGlobal(QPointF(10, 10)), QPoint(int(c.dx), 0), QPoint(0, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &wheel);
        EXPECT_NEAR(slider.doubleValue(), c.expected, 1e-12) << c.dx;
        EXPECT_EQ(actions.size(), c.actions) << c.dx;
    }
    slider.setEnabled(false);
    slider.setDoubleValue(0.5);
    // Scrolling is ignored while the slider is disabled, but setting a value from code still works
    // and is still held to the range, as 7.0 shows.
    slider.scrollBy(10.0);
    EXPECT_EQ(slider.doubleValue(), 0.5);
    slider.setDoubleValue(7.0);
    EXPECT_EQ(slider.doubleValue(), 1.0);
}

TEST(TQSearchPanelRadioButton, DrawsItsCheckMarkOnlyWhenOnAndItsHighlightWhileHovered)
{
    QWidget window;
    auto *first = new TQSearchPanelRadioButton(&window);
    auto *second = new TQSearchPanelRadioButton(&window);
    first->setText(QStringLiteral("Title"));
    second->setText(QStringLiteral("Formula"));
    first->setGeometry(0, 0, 120, 22);
    second->setGeometry(0, 30, 120, 22);
    window.show();

    // Counts pixels in columns 3 to 17 that differ from the top right corner. The check mark is
    // drawn there, so the title has to start further right for the count to be 0 when off.
    auto markInk = [](TQSearchPanelRadioButton *button) {
        const QImage image = button->grab().toImage();
        const QColor background = image.pixelColor(image.width() - 1, 0);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 3; x < 18; ++x)
                ink += image.pixelColor(x, y) != background ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(markInk(first), 0);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isChecked());
    EXPECT_GT(markInk(first), 0);
    // The two buttons share a parent and no button group is set up here, yet checking one must
    // clear the other.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(markInk(first), 0);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), first->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(first, &enter);
    EXPECT_TRUE(first->isMouseOver());
    // A point halfway across and halfway down, which must be clear of the short title so that it
    // shows the highlight colour.
    EXPECT_EQ(first->grab().toImage().pixelColor(60, 11), first->palette().color(QPalette::Highlight));
}

TEST(TQSegmentedControl, OneSegmentIsSelectedAtATime)
{
    TQSegmentedControl control;
    control.setSegmentCount(3);
    EXPECT_TRUE(control.setupDone());
    EXPECT_FALSE(TQSegmentedControl::useImageScalingWorkaround());
    QSignalSpy changes(&control, &TQSegmentedControl::selectedSegmentChanged);
    control.show();
    QTest::mouseClick(control.segment(2), Qt::LeftButton);
    QTest::mouseClick(control.segment(0), Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 0);
    EXPECT_FALSE(control.segment(2)->isChecked());
    // Two clicks give two signals: moving from segment 2 to segment 0 is one change, and clearing
    // the old segment is not reported separately.
    EXPECT_EQ(changes.size(), 2);
    // Going from three segments to one must drop the extra ones, not merely hide them from the
    // selection.
    control.setSegmentCount(1);
    EXPECT_EQ(control.segmentCount(), 1);
}
