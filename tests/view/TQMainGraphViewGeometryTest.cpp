// The arithmetic of the main view's picking and measurement: points per
// Angstrom, the screen mapping, highlight radii, labels, the choice among
// several hits and the zoom handed to the overlay.
#include "structure/TQModelType.h"
#include "view/TQMainGraphViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace main_graph_view_geometry_test {

TEST(MainGraphViewGeometry, PointsPerAngstromDivideTheDeviceScaleByThePixelsOfAPoint)
{
    struct Case {
        double scale, factor, expected;
    };
    const Case cases[] = {
        {100.0, 2.0, 50.0}, // a double-density display at scale 100
        {100.0, 1.0, 100.0},
        {90.0, 1.5, 60.0},  // fractional factors divide too
        {80.0, 0.0, 80.0},  // an unknown factor leaves the scale
        {80.0, std::numeric_limits<double>::quiet_NaN(), 80.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(mainGraphViewPointsPerAngstrom(c.scale, c.factor), c.expected) << c.scale << " " << c.factor;
}

TEST(MainGraphViewGeometry, ScreenAndOrthogonalPointsMapBothWaysAboutTheViewCentre)
{
    const QSizeF bounds(400.0, 300.0);
    const VectorRec centre(5.0, -2.0, 7.0);
    // The plot centre sits in the middle of the view.
    EXPECT_EQ(mainGraphViewScreenPointForOrtho(QPointF(5.0, -2.0), bounds, 20.0, centre), QPointF(200.0, 150.0));
    // 1 A right and 2 A up of the centre, y growing upward.
    EXPECT_EQ(mainGraphViewScreenPointForOrtho(QPointF(6.0, 0.0), bounds, 20.0, centre), QPointF(220.0, 190.0));
    EXPECT_EQ(mainGraphViewOrthoForScreenPoint(QPointF(220.0, 190.0), bounds, 20.0, centre), QPointF(6.0, 0.0));
    const QPointF corner = mainGraphViewOrthoForScreenPoint(QPointF(0.0, 0.0), bounds, 20.0, centre);
    EXPECT_DOUBLE_EQ(corner.x(), -5.0);
    EXPECT_DOUBLE_EQ(corner.y(), -9.5);
    const QPointF back = mainGraphViewScreenPointForOrtho(corner, bounds, 20.0, centre);
    EXPECT_NEAR(back.x(), 0.0, 1e-12);
    EXPECT_NEAR(back.y(), 0.0, 1e-12);
}

TEST(MainGraphViewGeometry, AtomHighlightRadiusFollowsTheModelType)
{
    // Ball radius 0.8 A, bond radius 0.15 A, 40 points per Angstrom at the atom's depth.
    struct Case {
        int modelType;
        double expected;
    };
    const Case cases[] = {
        {kStickModel, 40.0 * 0.15 + 1.0},
        {kWireFrameModel, 2.0},
        {kBallAndStickModel, 32.0},
        {kSpaceFillingModel, 32.0},
        {kPolyhedralModel, 32.0},
        {kThermalEllipsoidModel, 32.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(mainGraphViewAtomHighlightRadius(c.modelType, 0.8, 0.15, 40.0), c.expected) << c.modelType;
}

TEST(MainGraphViewGeometry, LabelsHaveThreeDecimalsAndTheirUnits)
{
    EXPECT_EQ(mainGraphViewDistanceLabel(3.0), QStringLiteral("3.000 \u00C5"));
    EXPECT_EQ(mainGraphViewDistanceLabel(std::sqrt(10.0)), QStringLiteral("3.162 \u00C5"));
    EXPECT_EQ(mainGraphViewDistanceLabel(0.00049), QStringLiteral("0.000 \u00C5"));
    EXPECT_EQ(mainGraphViewAngleLabel(90.0), QStringLiteral("90.000\u00B0"));
    EXPECT_EQ(mainGraphViewAngleLabel(109.4712206), QStringLiteral("109.471\u00B0"));
}

TEST(MainGraphViewGeometry, OfSeveralHitsTheHighestAboveItsCentreWinsTheFirstOnTies)
{
    EXPECT_FALSE(mainGraphViewHighestHit({}).has_value());
    EXPECT_EQ(mainGraphViewHighestHit({-1.0}), 0u);
    EXPECT_EQ(mainGraphViewHighestHit({-1.0, 2.0, 0.5}), 1u);
    EXPECT_EQ(mainGraphViewHighestHit({3.0, 1.0, 3.0}), 0u);
    EXPECT_EQ(mainGraphViewHighestHit({std::numeric_limits<double>::quiet_NaN(), -4.0}), 1u);
}

TEST(MainGraphViewGeometry, TheZoomSinceTheLastFrameIsOneWithoutAUsableRatio)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double scale, previous, expected;
    };
    const Case cases[] = {
        {100.0, 50.0, 2.0}, {25.0, 50.0, 0.5}, {50.0, 50.0, 1.0},
        // A frame drawn before the scene settings came, or before the fit.
        {80.0, 0.0, 1.0}, {0.0, 80.0, 1.0}, {80.0, nan, 1.0}, {nan, 80.0, 1.0},
        {80.0, std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(mainGraphViewDeltaScale(c.scale, c.previous), c.expected) << c.scale << " / " << c.previous;
}

} // namespace main_graph_view_geometry_test
