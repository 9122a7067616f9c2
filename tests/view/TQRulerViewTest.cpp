// The Angstrom ruler: its divisions, its tick layout, and its ticks and
// labels read back from the widget over a stand-in 3-D view.
#include "platform/TQNotificationCenter.h"
#include "tests/view/TQOverlayFakeParentView.h"
#include "view/TQRulerView.h"
#include "view/TQRulerViewTicks.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TQRulerDivisionsTest, MajorTicksAbout75PointsApartAndMinorTicksMoreThan8)
{
    struct Case {
        double scale;
        double interval;
        int minorTicks;
    };
    const Case cases[] = {
        {50, 2, 8},   {10, 10, 10},       {100, 1, 10},      {1000, 0.1f, 10},
        {750, 0.1f, 5}, {0.0375, 2000, 4}, {0.02, 2000, 4},  {3, 25, 5},
    };
    for (const Case &c : cases) {
        const auto divisions = rulerDivisionsForScale_width(c.scale, 400);
        ASSERT_TRUE(divisions) << c.scale;
        EXPECT_DOUBLE_EQ(divisions->tickLabelInterval, c.interval) << c.scale;
        EXPECT_EQ(divisions->numMinorTicks, c.minorTicks) << c.scale;
    }
    EXPECT_FALSE(rulerDivisionsForScale_width(0.005, 400));
    EXPECT_FALSE(rulerDivisionsForScale_width(50, 0));
}

TEST(TQRulerDivisionsTest, TicksRunBothWaysFromTheCentreWithTheirHeightsAndLabels)
{
    // Scale 50: major interval 2 in 8 divisions; the middle division is half high.
    const auto ticks = rulerTicksFromStart_right_scale_divisions_labelFactor(200, 400, 50, {2.0, 8}, 1.0);
    ASSERT_EQ(ticks.size(), 30u); // 15 a side: 8 up to the major at 100 points, 7 more before the end
    EXPECT_DOUBLE_EQ(ticks[0].x, 212.5);
    EXPECT_DOUBLE_EQ(ticks[1].x, 187.5);
    EXPECT_DOUBLE_EQ(ticks[0].heightFraction, 0.25);
    EXPECT_DOUBLE_EQ(ticks[6].heightFraction, 0.5);
    EXPECT_DOUBLE_EQ(ticks[14].x, 300.0);
    EXPECT_DOUBLE_EQ(ticks[14].heightFraction, 1.0);
    EXPECT_EQ(ticks[14].label, "2");
    EXPECT_EQ(ticks[15].label, "2");
    EXPECT_TRUE(ticks[0].label.isEmpty());

    // Intervals below 0.5 keep a decimal; a start at 0 is not mirrored.
    const auto fine = rulerTicksFromStart_right_scale_divisions_labelFactor(0, 400, 400, {0.2, 4}, 1.0);
    EXPECT_EQ(fine[3].label, "0.2");
    EXPECT_TRUE(std::all_of(fine.begin(), fine.end(), [](const TQRulerTick &t) { return t.x > 0; }));
    // Labels count the units times the screen's backing scale.
    EXPECT_EQ(rulerTicksFromStart_right_scale_divisions_labelFactor(0, 400, 50, {2.0, 1}, 2.0)[0].label, "4");
    // Unlabelled at the smallest scales.
    EXPECT_TRUE(rulerTicksFromStart_right_scale_divisions_labelFactor(0, 400, 0.01, {2000, 4}, 1.0)[3].label.isEmpty());
}

TEST(TQRulerDivisionsTest, DegenerateDivisionsLayOutNoEndlessRowOfTicks)
{
    // A count below 1 counts as 1; ticks closer than a point are not laid out.
    EXPECT_EQ(rulerTicksFromStart_right_scale_divisions_labelFactor(0, 400, 50, {2.0, 0}, 1.0).size(), 3u);
    EXPECT_TRUE(rulerTicksFromStart_right_scale_divisions_labelFactor(200, 400, 0.005, {1.0, 10}, 1.0).empty());
}

bool isRulerInk(const QColor &c)
{
    return c.red() > 40;
}

class TQRulerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setHilite(QColor(Qt::white));
        ruler = new TQRulerView(&parent);
        ruler->setGeometry(0, 260, 400, 40);
        ruler->setGraphView(&parent);
        ruler->awakeFromNib();
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    void postScale(double scale, const void *sender = nullptr)
    {
        TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewScaleChanged"),
                                                               sender != nullptr ? sender : &parent,
                                                               {{QStringLiteral("scale"), scale}});
    }
    QImage picture() { return parent.grab().toImage(); }
    // The ruler's own points, y up from its baseline.
    QColor at(const QImage &image, double x, double y) const { return image.pixelColor(int(x), int(300.0 - y)); }
    bool tickAt(const QImage &image, double x, double y) const
    {
        return isRulerInk(at(image, x - 0.5, y)) || isRulerInk(at(image, x, y));
    }
    int inkIn(const QImage &image, double left, double bottom, double width, double height) const
    {
        int count = 0;
        for (int x = int(left); x < int(left + width); ++x)
            for (int y = int(bottom); y < int(bottom + height); ++y)
                count += isRulerInk(at(image, x + 0.5, y + 0.5)) ? 1 : 0;
        return count;
    }

    TQOverlayFakeParentView parent;
    TQRulerView *ruler = nullptr;
};

TEST_F(TQRulerViewTest, TicksAndLabelsAtTheDivisionsOfEachScale)
{
    struct Case {
        double scale;
        double majorSpacing;
        int minorTicks;
        QString label;
    };
    const Case cases[] = {{50, 100, 8, "2"}, {10, 100, 10, "10"}, {100, 100, 10, "1"}, {20, 100, 5, "5"}};
    for (const Case &c : cases) {
        postScale(c.scale);
        const QImage image = picture();
        EXPECT_EQ(ruler->tickLabelInterval() * c.scale, c.majorSpacing) << c.scale;
        EXPECT_EQ(ruler->numMinorTicks(), c.minorTicks) << c.scale;
        const double centre = 200;
        for (const double major : {centre + c.majorSpacing, centre - c.majorSpacing, centre}) {
            EXPECT_TRUE(tickAt(image, major, 36)) << c.scale << " major at " << major;
        }
        const double minor = centre + c.majorSpacing / c.minorTicks;
        EXPECT_TRUE(tickAt(image, minor, 5)) << c.scale;
        EXPECT_FALSE(tickAt(image, minor, 25)) << c.scale;
        const double halfway = centre + c.majorSpacing / 2;
        EXPECT_EQ(tickAt(image, halfway, 15), c.minorTicks % 2 == 0) << c.scale;
        // "0 Å" right of the centre and the major's distance right of it, on the label line.
        const double labelWidth = overlayTextSize(c.label, ruler->textAttributes()).width();
        EXPECT_GT(inkIn(image, centre + c.majorSpacing + 3, 25, labelWidth, 10), 5) << c.scale;
        EXPECT_GT(inkIn(image, centre + 3, 25, 20, 10), 5) << c.scale;
        // Nothing between the labels on that line.
        EXPECT_EQ(inkIn(image, centre + 40, 27, 10, 8), 0) << c.scale;
    }
}

TEST_F(TQRulerViewTest, TinyScalesDrawOnlyTheBaselineOrUnlabelledTicks)
{
    postScale(0.0005);
    QImage image = picture();
    EXPECT_TRUE(isRulerInk(at(image, 100.5, 0.5)));
    EXPECT_EQ(inkIn(image, 0, 2, 400, 38), 0);

    // At 0.005 the divisions of the last usable scale stay: 2000 in 4 at 0.02.
    postScale(0.02);
    picture();
    postScale(0.005);
    EXPECT_EQ(ruler->tickLabelInterval(), 2000);
    EXPECT_EQ(ruler->numMinorTicks(), 4);
    image = picture();
    EXPECT_TRUE(tickAt(image, 210, 36));
    EXPECT_TRUE(tickAt(image, 190, 36));
    EXPECT_TRUE(tickAt(image, 202.5, 5));
    EXPECT_EQ(inkIn(image, 211, 25, 8, 12), 0); // where "0 Å" would be
}

TEST_F(TQRulerViewTest, FollowsOnlyItsOwnGraphView)
{
    postScale(50);
    TQOverlayFakeParentView other;
    postScale(10, &other);
    EXPECT_EQ(ruler->scale(), 50);
    EXPECT_EQ(ruler->tickLabelInterval(), 2);
}

TEST_F(TQRulerViewTest, BlursWhatLiesBehindItWhileShown)
{
    parent.setWhiteLeftHalf(true);
    postScale(50);
    EXPECT_TRUE(ruler->blurredBackgroundEnabled());
    QCoreApplication::processEvents(); // the backdrop is taken once the notice is handled
    QImage image = picture();
    // Across the white edge at x = 200 the backdrop runs from white to navy.
    const QColor left = at(image, 196.5, 20.5);
    const QColor right = at(image, 204.5, 20.5);
    EXPECT_LT(left.red(), 250);
    EXPECT_GT(left.red(), 128);
    EXPECT_GT(right.red(), 5);
    EXPECT_LT(right.red(), 128);
    EXPECT_EQ(at(image, 20.5, 20.5).red(), 255);

    ruler->hide();
    EXPECT_FALSE(ruler->blurredBackgroundEnabled());
    ruler->show();
    EXPECT_TRUE(ruler->blurredBackgroundEnabled());
}

} // namespace
