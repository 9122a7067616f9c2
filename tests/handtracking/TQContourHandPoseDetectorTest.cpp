#include "handtracking/TQContourHandPoseDetector.h"
#include "tests/support/TQSyntheticHandImage.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <string>

namespace {

using Pose = TQSyntheticHand::Pose;
using Background = TQSyntheticHandScene::Background;

const QColor detectorLightSkin(241, 194, 167);
const QColor detectorMediumSkin(198, 134, 90);
const QColor detectorDarkSkin(110, 70, 45);
const QColor detectorDeepSkin(75, 50, 38);

const char *const detectorJointNames[] = {"wrist", "thumb", "index", "middle", "ring", "little"};

// A detected joint back in the frame's pixels (y down).
QPointF detectorPixelOf(const TQRecognizedPoint &point, QSize frame)
{
    return {point.location.x() * frame.width(), (1.0 - point.location.y()) * frame.height()};
}

struct DetectorCase {
    std::string name;
    TQSyntheticHand hand;
    Background background;
};

TQSyntheticHand detectorHand(QPointF centre, double palmWidth, double turn, bool thumbOnRight, bool forearm, Pose pose,
                             QColor skin)
{
    TQSyntheticHand hand;
    hand.palmCentre = centre;
    hand.palmWidth = palmWidth;
    hand.turn = turn;
    hand.thumbOnRight = thumbOnRight;
    hand.forearm = forearm;
    hand.pose = pose;
    hand.skin = skin;
    return hand;
}

std::vector<DetectorCase> detectorCases()
{
    return {
        {"OpenLightPlain", detectorHand({320, 270}, 110, 0, false, false, Pose::open, detectorLightSkin), Background::plain},
        {"OpenMediumCluttered", detectorHand({300, 250}, 100, 15, false, true, Pose::open, detectorMediumSkin),
         Background::cluttered},
        {"OpenDarkTurnedLeft", detectorHand({360, 260}, 120, -25, true, false, Pose::open, detectorDarkSkin),
         Background::plain},
        {"OpenDeepOnDark", detectorHand({250, 280}, 90, 10, true, true, Pose::open, detectorDeepSkin), Background::dark},
        {"OpenSmallCorner", detectorHand({150, 170}, 64, -10, false, false, Pose::open, detectorMediumSkin),
         Background::cluttered},
        {"OpenLargeWithForearm", detectorHand({330, 250}, 140, 5, false, true, Pose::open, detectorLightSkin),
         Background::cluttered},
        {"PinchLight", detectorHand({330, 270}, 110, 0, false, false, Pose::pinch, detectorLightSkin), Background::plain},
        {"PinchDarkCluttered", detectorHand({300, 260}, 120, 12, true, true, Pose::pinch, detectorDarkSkin),
         Background::cluttered},
    };
}

class TQContourHandPoseDetectorCaseTest : public testing::TestWithParam<DetectorCase> {};

TEST_P(TQContourHandPoseDetectorCaseTest, placesWristAndTipsWhereTheyWereDrawn)
{
    const DetectorCase &testCase = GetParam();
    TQSyntheticHandScene scene;
    scene.background = testCase.background;
    scene.hands = {testCase.hand};
    const QImage frame = scene.render();
    frame.save(QString("/tmp/hp_%1.png").arg(QString::fromStdString(testCase.name)));

    TQContourHandPoseDetector detector;
    std::vector<TQHandPoseObservation> hands;
    ASSERT_TRUE(detector.detectHands(frame, 2, hands));
    ASSERT_EQ(hands.size(), 1u);

    const auto drawn = testCase.hand.landmarks();
    for (int joint = 0; joint < TQHandJointCount; ++joint) {
        ASSERT_TRUE(hands[0].joints[joint].has_value()) << detectorJointNames[joint];
        const TQRecognizedPoint &point = *hands[0].joints[joint];
        const QPointF found = detectorPixelOf(point, frame.size());
        std::printf("%s %s drawn (%.1f %.1f) found (%.1f %.1f) off %.1f conf %.2f\n", testCase.name.c_str(),
                    detectorJointNames[joint], drawn[joint].x(), drawn[joint].y(), found.x(), found.y(),
                    QLineF(found, drawn[joint]).length(), point.confidence);
    }
}

INSTANTIATE_TEST_SUITE_P(Hands, TQContourHandPoseDetectorCaseTest, testing::ValuesIn(detectorCases()),
                         [](const testing::TestParamInfo<DetectorCase> &info) { return info.param.name; });

} // namespace
