/*
 * Drives a two-thumb range slider with synthetic mouse and wheel events and checks its values, its
 * action signal and the pixels it paints. The fixture fixes the widget's size so that points
 * convert to values by one known scale, 198 points for the starting range, and the expected
 * numbers follow from it. Thumb positions come from the slider's own geometry, whose y runs
 * upward, while events and grabbed images count y downward, so a row is the height minus a track
 * coordinate.
 */
#include "library/TQRangeSlider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A slider 212 points wide: the usable track runs from x 7 to 205, 198 points
// for the range 0 to 1.
class TQRangeSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Another width would shift the expected drag results and pixel columns, so the scale is
        // asserted before a test begins. The white background is what the tick mark scan tells
        // marks from.
        slider.resize(212, 30);
        QPalette palette = slider.palette();
        palette.setColor(QPalette::Window, Qt::white);
        slider.setPalette(palette);
        slider.setAutoFillBackground(true);
        slider.show();
        ASSERT_DOUBLE_EQ(slider.scale(), 198.0);
    }

    // A point on the thumb of that value, in the widget's own (downward) y.
    QPoint thumbPoint(double value) const
    {
        const QRectF track = slider.trackRect();
        return QPoint(qRound(slider.xForValue(value)), slider.height() - qRound(track.y() + track.height() + 1.0));
    }

    // The from value must be the one the thumb has now, or the press misses it. The loop stops
    // short of the full distance and the last move lands on it exactly: 50 points go as 20, 40,
    // 50.
    void dragThumb(double from, int byPoints)
    {
        const QPoint start = thumbPoint(from);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, start);
        // In steps, as a hand moves it.
        const int step = byPoints > 0 ? 20 : -20;
        for (int moved = step; std::abs(moved) < std::abs(byPoints); moved += step)
            QTest::mouseMove(&slider, start + QPoint(moved, 0));
        QTest::mouseMove(&slider, start + QPoint(byPoints, 0));
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, start + QPoint(byPoints, 0));
    }

    TQRangeSlider slider;
};

struct RangeSliderDragCase {
    const char *name;
    double minThumb, maxThumb;
    bool locked;
    bool dragMax;
    int byPoints;
    double expectedMin, expectedMax;
};

QColor rangeSliderPixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST_F(TQRangeSliderTest, DraggingKeepsTheThumbsInRangeAndInOrder)
{
    // 150 points are 150 / 198, about 0.76. A locked maximum at 0.75 would reach 1.51, so it stops
    // at 1.0 and the minimum, carried along, ends at 0.5. Unlocked, 160 points would take the
    // minimum to about 1.06, but it stops on the other thumb at 0.75.
    const std::vector<RangeSliderDragCase> cases = {
        {"locked maximum past max keeps the width", 0.25, 0.75, true, true, 150, 0.5, 1.0},
        {"locked minimum below min keeps the width", 0.25, 0.75, true, false, -150, 0.0, 0.5},
        {"locked maximum below min keeps the width", 0.25, 0.75, true, true, -300, 0.0, 0.5},
        {"unlocked minimum past the maximum stops on it", 0.25, 0.75, false, false, 160, 0.75, 0.75},
        {"unlocked maximum past the minimum stops on it", 0.25, 0.75, false, true, -160, 0.25, 0.25},
        {"unlocked maximum past max stops at max", 0.25, 0.75, false, true, 300, 0.25, 1.0},
        {"unlocked minimum below min stops at min", 0.25, 0.75, false, false, -300, 0.0, 0.75},
    };
    for (const RangeSliderDragCase &c : cases) {
        slider.setLocked(c.locked);
        // Minimum first, then maximum, ends at 0.25 and 0.75 whatever the case before left, since
        // 0.25 may push a lower maximum along but 0.75 is not below it.
        slider.setMinThumbValue(c.minThumb);
        slider.setMaxThumbValue(c.maxThumb);
        QSignalSpy actions(&slider, &TQRangeSlider::action);
        dragThumb(c.dragMax ? c.maxThumb : c.minThumb, c.byPoints);
        EXPECT_NEAR(slider.minThumbValue(), c.expectedMin, 1e-9) << c.name;
        EXPECT_NEAR(slider.maxThumbValue(), c.expectedMax, 1e-9) << c.name;
        EXPECT_FALSE(actions.isEmpty()) << c.name;
        EXPECT_FALSE(slider.isMouseDown()) << c.name;
    }
}

TEST_F(TQRangeSliderTest, OverlappingThumbsGiveTheMaximumOne)
{
    slider.setMinThumbValue(0.5);
    slider.setMaxThumbValue(0.5);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.5));
    EXPECT_TRUE(slider.maxThumbDown());
    EXPECT_FALSE(slider.minThumbDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.5));

    // A press beside both thumbs takes neither.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.1));
    EXPECT_FALSE(slider.isMouseDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.1));
}

TEST_F(TQRangeSliderTest, ValuesSetFromOutsideStayInRange)
{
    struct SetCase {
        const char *name;
        std::function<void(TQRangeSlider &)> set;
        double expectedMin, expectedMax;
    };
    const std::vector<SetCase> cases = {
        {"above max", [](TQRangeSlider &s) { s.setMaxThumbValue(3.0); }, 0.25, 1.0},
        {"below min", [](TQRangeSlider &s) { s.setMinThumbValue(-2.0); }, 0.0, 0.75},
        {"minimum past the maximum takes it along", [](TQRangeSlider &s) { s.setMinThumbValue(0.9); }, 0.9, 0.9},
        {"maximum past the minimum takes it along", [](TQRangeSlider &s) { s.setMaxThumbValue(0.1); }, 0.1, 0.1},
        {"a narrower range pulls the thumbs in", [](TQRangeSlider &s) { s.setMax(0.5); }, 0.25, 0.5},
        {"a range set min first, then max, keeps the thumbs",
         [](TQRangeSlider &s) {
             // 5.0 is above the maximum still in force, 1.0, until the next line raises it, so the
             // setters must cope with a minimum that overtakes the maximum.
             s.setMin(5.0);
             s.setMax(10.0);
             s.setMinThumbValue(6.0);
             s.setMaxThumbValue(8.0);
         },
         6.0, 8.0},
    };
    for (const SetCase &c : cases) {
        // Some cases change the range as well as the thumbs. The reset brings back 0 to 1 with
        // thumbs at 0.25 and 0.75, which the expected value of an untouched thumb relies on.
        slider.setDefaults();
        c.set(slider);
        EXPECT_DOUBLE_EQ(slider.minThumbValue(), c.expectedMin) << c.name;
        EXPECT_DOUBLE_EQ(slider.maxThumbValue(), c.expectedMax) << c.name;
    }
}

TEST_F(TQRangeSliderTest, ARangeWithEqualEndsIsInert)
{
    slider.setMin(2.0);
    slider.setMax(2.0);
    // Equal ends leave no points per unit. A conversion from a distance to a value that divided by
    // this zero would give infinity or no number, so the drag, the wheel and the painting in
    // grab() are all run against it.
    EXPECT_EQ(slider.scale(), 0.0);
    EXPECT_EQ(slider.minThumbValue(), 2.0);
    EXPECT_EQ(slider.maxThumbValue(), 2.0);
    QSignalSpy actions(&slider, &TQRangeSlider::action);
    dragThumb(2.0, 50);
    QWheelEvent wheel(QPointF(100, 15), slider.mapToGlobal(QPointF(100, 15)), QPoint(30, 0), QPoint(0, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
    EXPECT_EQ(slider.minThumbValue(), 2.0);
    EXPECT_EQ(slider.maxThumbValue(), 2.0);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(slider.grab().isNull());
}

TEST_F(TQRangeSliderTest, ScrollingMovesTheSelectionWithItsWidth)
{
    struct ScrollCase {
        int points;
        double expectedMin, expectedMax;
    };
    // 33 points are 33 / 198, a sixth of the range. 99 points are half of it: the maximum would
    // reach 1.25, so the pair stops at 1.0 and keeps its width of 0.5. -297 is one and a half
    // ranges to the left and stops at 0.0.
    const ScrollCase cases[] = {{33, 0.25 + 1.0 / 6.0, 0.75 + 1.0 / 6.0}, {99, 0.5, 1.0}, {-297, 0.0, 0.5}};
    for (const ScrollCase &c : cases) {
        slider.setMinThumbValue(0.25);
        slider.setMaxThumbValue(0.75);
        QSignalSpy actions(&slider, &TQRangeSlider::action);
        QWheelEvent wheel(QPointF(100, 15), slider.mapToGlobal(QPointF(100, 15)), QPoint(c.points, 0), QPoint(0, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &wheel);
        EXPECT_NEAR(slider.minThumbValue(), c.expectedMin, 1e-9) << c.points;
        EXPECT_NEAR(slider.maxThumbValue(), c.expectedMax, 1e-9) << c.points;
        // Both thumbs move, yet one wheel event sends one action.
        EXPECT_EQ(actions.size(), 1);
    }
}

TEST_F(TQRangeSliderTest, ADisabledSliderTakesNoPressesAndDrawsNoSelection)
{
    const QRectF track = slider.trackRect();
    const int trackRow = slider.height() - qRound(track.center().y()) ;
    const int between = qRound(slider.xForValue(0.5));
    const int outside = qRound(slider.xForValue(0.1));
    const int thumbX = qRound(slider.xForValue(0.25));
    const int thumbRow = slider.height() - qRound(track.y() + 1.0);

    QImage enabled = slider.grab().toImage();
    EXPECT_EQ(rangeSliderPixel(enabled, between, trackRow), QColor(255, 64, 64));
    EXPECT_EQ(rangeSliderPixel(enabled, outside, trackRow), QColor(179, 179, 179));
    EXPECT_EQ(rangeSliderPixel(enabled, thumbX, thumbRow), QColor(255, 255, 255));

    slider.setEnabled(false);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.75));
    EXPECT_FALSE(slider.isMouseDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumbPoint(0.75));
    QImage disabled = slider.grab().toImage();
    EXPECT_EQ(rangeSliderPixel(disabled, between, trackRow), QColor(179, 179, 179));
    EXPECT_EQ(rangeSliderPixel(disabled, thumbX, thumbRow), QColor(140, 140, 140));
}

TEST_F(TQRangeSliderTest, TickMarksSitAtTheEndsOfTheUsableLength)
{
    // The row above the thumbs' tips where the tick marks are drawn.
    const QRectF track = slider.trackRect();
    const int tickRow = slider.height() - qRound(track.y() + track.height() + 7.5);
    auto tickColumns = [&] {
        const QImage image = slider.grab().toImage();
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            // A column starts a new mark only when it lies more than two columns beyond the last
            // recorded one, so a mark that darkens columns 6 and 7 is listed once, as 6.
            if (image.pixelColor(x, tickRow).red() < 235 && (columns.empty() || columns.back() < x - 2))
                columns.push_back(x);
        }
        return columns;
    };
    struct TickCase {
        int count;
        std::vector<int> columns;
    };
    // Marks are 198 / (count - 1) points apart: six give 39.6, so 6, 45.6, 85.2 and so on to 204.
    // A count of one has no such spacing and draws nothing.
    const TickCase cases[] = {{1, {}}, {2, {6, 204}}, {3, {6, 105, 204}}, {6, {6, 45, 85, 125, 164, 204}}};
    for (const TickCase &c : cases) {
        slider.setNumTickMarks(c.count);
        const std::vector<int> found = tickColumns();
        ASSERT_EQ(found.size(), c.columns.size()) << c.count;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.columns[i], 1) << c.count;
    }
    slider.setShowTrack(false);
    slider.setNumTickMarks(6);
    EXPECT_TRUE(tickColumns().empty());
}

TEST_F(TQRangeSliderTest, EqualThumbsOverAnImageDrawALineInsteadOfTheImage)
{
    QImage gradient(11, 1, QImage::Format_ARGB32);
    // Runs from (255, 0, 0) in column 0 to (5, 0, 250) in column 10, so a colour tells which
    // column it came from.
    for (int x = 0; x < 11; ++x)
        gradient.setPixelColor(x, 0, QColor(255 - x * 25, 0, x * 25));
    slider.setTrackRangeImage(gradient);
    // In the inner track image a value v lies at v * 198 - 1.
    auto innerPixel = [&](double value, int offset) {
        return slider.innerTrackImage().pixelColor(qRound(value * 198.0 - 1.0) + offset, 1);
    };

    const QColor image = innerPixel(0.5, 3);
    EXPECT_GT(image.red(), 80);
    EXPECT_GT(image.blue(), 80);

    slider.setMinThumbValue(0.5);
    slider.setMaxThumbValue(0.5);
    EXPECT_EQ(innerPixel(0.5, 3), QColor(179, 179, 179));
    // The line takes the image's colour at the maximum thumb: its last column.
    EXPECT_EQ(innerPixel(0.5, 0), QColor(5, 0, 250));
    EXPECT_EQ(innerPixel(0.5, -1), QColor(179, 179, 179));
    // The image spans the selection and not the whole range; otherwise 0.5 would give its middle
    // colour.
    EXPECT_EQ(slider.colorForThumbAtX(0.5), QColor(5, 0, 250));
}
