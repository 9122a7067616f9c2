/*
 * Draws hands of known shape, size and skin into synthetic scenes, lets the contour detector
 * examine the rendered picture, and compares the joints it reports with the landmarks that were
 * drawn. A scene goes through detectorRun, which builds a new detector for the run, so nothing
 * carries over from one picture to the next. The table of single hands feeds the parameterised
 * test, while the separate tests cover scenes without hands, limits on the number of hands,
 * cropped fingers, order by certainty and pixel layouts. Joints come back normalised with y
 * pointing up, whereas drawing is in pixels with y pointing down, so positions are converted
 * before they are compared.
 */
#include "handtracking/TQContourHandPoseDetector.h"
#include "tests/support/TQSyntheticHandImage.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <string>

namespace {

using Pose = TQSyntheticHand::Pose;
using Background = TQSyntheticHandScene::Background;

// The ovals that stand for faces and fists are painted in these same colours, so colour alone
// cannot tell them from a hand.
const QColor detectorLightSkin(241, 194, 167);
const QColor detectorMediumSkin(198, 134, 90);
const QColor detectorDarkSkin(110, 70, 45);
const QColor detectorDeepSkin(75, 50, 38);

// Indexed by joint number, so the order must stay that of TQHandJoint: the wrist is 0, the index
// tip 2 and the middle tip 3.
const char *const detectorJointNames[] = {"wrist", "thumb", "index", "middle", "ring", "little"};

// How far a joint may lie from where it was drawn, in pixels of a 640 x 480
// frame (the detector reads frames at half that size).
constexpr double detectorTolerance = 6.0;
// The hand tracker's rules: a joint counts above this confidence, and two
// tips closer than this (normalised) touch.
constexpr float detectorTrackerConfidence = 0.3f;
constexpr double detectorTouchDistance = 0.06;

// A detected joint back in the frame's pixels (y down).
QPointF detectorPixelOf(const TQRecognizedPoint &point, QSize frame)
{
    // The y axis is flipped because normalised locations count upwards from the bottom edge. In a
    // 640 x 480 frame, (0.5, 0.25) becomes pixel (320, 360).
    return {point.location.x() * frame.width(), (1.0 - point.location.y()) * frame.height()};
}

// Distance in normalised units, where the two axes have different scales: in a 640 x 480 frame
// 0.06 is 38.4 pixels across but 28.8 pixels down. Both joints must have been found, since they
// are read here without a check.
double detectorNormalisedDistance(const TQHandPoseObservation &hand, TQHandJoint a, TQHandJoint b)
{
    const QPointF offset = hand.joint(a)->location - hand.joint(b)->location;
    return std::hypot(offset.x(), offset.y());
}

double detectorSquaredDistance(const TQHandPoseObservation &hand, TQHandJoint a, TQHandJoint b)
{
    const double distance = detectorNormalisedDistance(hand, a, b);
    return distance * distance;
}

// Centre and palm width are pixels of the scene's own frame, not normalised values, so a hand has
// to be resized along with its frame to fill the same part of the picture.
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

// An empty result means that the picture was examined and held no hand, because a refusal by the
// detector already fails the expectation here. It is an EXPECT and not an ASSERT since a fatal
// assertion can only be used in a function returning void.
std::vector<TQHandPoseObservation> detectorRun(const TQSyntheticHandScene &scene, int maximumHandCount = 2)
{
    TQContourHandPoseDetector detector;
    std::vector<TQHandPoseObservation> hands;
    EXPECT_TRUE(detector.detectHands(scene.render(), maximumHandCount, hands));
    return hands;
}

// Every joint where it was drawn (for a V sign: the wrist and the two raised
// fingers; the folded ones are hidden), and certain enough for the tracker.
void expectDetectorJointsAt(const TQHandPoseObservation &found, const TQSyntheticHand &drawn, QSize frame)
{
    const auto landmarks = drawn.landmarks();
    // The tolerance grows with the frame so that it stays the same share of the picture: 3 pixels
    // at a width of 320, 6 at 640 and 12 at 1280.
    const double tolerance = detectorTolerance * frame.width() / 640.0;
    for (int joint = 0; joint < TQHandJointCount; ++joint) {
        ASSERT_TRUE(found.joints[joint].has_value()) << detectorJointNames[joint];
        EXPECT_GT(found.joints[joint]->confidence, detectorTrackerConfidence) << detectorJointNames[joint];
        // For a V sign the thumb, ring and little tips (1, 4 and 5) skip only the position check.
        // They must still be reported with enough confidence, because the V sign rule measures
        // distances to them.
        const bool hidden = drawn.pose == Pose::vSign && joint != 0 && joint != 2 && joint != 3;
        if (hidden)
            continue;
        const QPointF at = detectorPixelOf(*found.joints[joint], frame);
        EXPECT_LT(QLineF(at, landmarks[joint]).length(), tolerance)
            << detectorJointNames[joint] << " found at (" << at.x() << ", " << at.y() << "), drawn at ("
            << landmarks[joint].x() << ", " << landmarks[joint].y() << ")";
    }
}

// One drawn hand and the picture around it. The last two fields have defaults, so a row may stop
// after the background, but a row that sets the noise must also spell out the frame.
struct DetectorCase {
    std::string name;
    TQSyntheticHand hand;
    Background background;
    QSize frame{640, 480};
    int noise = 0;
};

// The rows mix pose, skin, background, turn, forearm and thumb side. Frame size is varied at
// constant proportions: a palm of 55 pixels in a 320 wide frame, 110 in 640 and 220 in 1280 all
// cover the same share of the width, so the small and large frames test the scaling and not a
// different hand.
std::vector<DetectorCase> detectorCases()
{
    return {
        {"OpenLightPlain", detectorHand({320, 270}, 110, 0, false, false, Pose::open, detectorLightSkin),
         Background::plain},
        {"OpenMediumClutteredForearm", detectorHand({300, 250}, 100, 15, false, true, Pose::open, detectorMediumSkin),
         Background::cluttered},
        {"OpenDarkTurnedLeft", detectorHand({360, 260}, 120, -25, true, false, Pose::open, detectorDarkSkin),
         Background::plain},
        {"OpenDeepOnDarkForearm", detectorHand({250, 280}, 90, 10, true, true, Pose::open, detectorDeepSkin),
         Background::dark},
        {"OpenSmallNearTheCorner", detectorHand({150, 170}, 64, -10, false, false, Pose::open, detectorMediumSkin),
         Background::cluttered},
        {"OpenLargeForearmCluttered", detectorHand({330, 250}, 140, 5, false, true, Pose::open, detectorLightSkin),
         Background::cluttered},
        {"OpenLyingOnItsSide", detectorHand({330, 250}, 100, 80, false, false, Pose::open, detectorMediumSkin),
         Background::plain},
        {"OpenSmallFrame", detectorHand({160, 135}, 55, 0, false, false, Pose::open, detectorMediumSkin),
         Background::plain, {320, 240}},
        {"OpenLargeFrame", detectorHand({640, 540}, 220, -5, true, true, Pose::open, detectorDarkSkin),
         Background::cluttered, {1280, 960}},
        {"OpenMediumNoisy", detectorHand({320, 260}, 105, -8, false, true, Pose::open, detectorMediumSkin),
         Background::cluttered, {640, 480}, 14},
        {"PinchDarkNoisy", detectorHand({300, 250}, 115, 8, true, false, Pose::pinch, detectorDarkSkin),
         Background::plain, {640, 480}, 14},
        {"PinchLight", detectorHand({330, 270}, 110, 0, false, false, Pose::pinch, detectorLightSkin),
         Background::plain},
        {"PinchDarkClutteredForearm", detectorHand({300, 260}, 120, 12, true, true, Pose::pinch, detectorDarkSkin),
         Background::cluttered},
        {"PinchDeepTurned", detectorHand({320, 250}, 110, -20, false, false, Pose::pinch, detectorDeepSkin),
         Background::plain},
        {"VSignMedium", detectorHand({320, 270}, 110, 0, false, false, Pose::vSign, detectorMediumSkin),
         Background::plain},
        {"VSignDarkClutteredForearm", detectorHand({340, 260}, 110, -15, true, true, Pose::vSign, detectorDarkSkin),
         Background::cluttered},
    };
}

class TQContourHandPoseDetectorHandTest : public testing::TestWithParam<DetectorCase> {};

TEST_P(TQContourHandPoseDetectorHandTest, findsTheWristAndTipsWhereTheyWereDrawn)
{
    const DetectorCase &testCase = GetParam();
    TQSyntheticHandScene scene;
    scene.size = testCase.frame;
    scene.background = testCase.background;
    scene.hands = {testCase.hand};
    scene.noise = testCase.noise;
    // Up to two hands are asked for although one is drawn, so a forearm or a piece of clutter
    // taken for a second hand makes the count fail.
    const auto hands = detectorRun(scene);
    ASSERT_EQ(hands.size(), 1u);
    const TQHandPoseObservation &hand = hands[0];
    expectDetectorJointsAt(hand, testCase.hand, testCase.frame);

    // What the tracker makes of the hand: pinching only when drawn pinching,
    // and a V sign when drawn so.
    const double tipsApart = detectorNormalisedDistance(hand, TQHandJoint::thumbTip, TQHandJoint::indexTip);
    if (testCase.hand.pose == Pose::pinch)
        EXPECT_LT(tipsApart, detectorTouchDistance);
    else
        EXPECT_GT(tipsApart, detectorTouchDistance);
    // Compares how far the index and middle tips are from the thumb with how far the ring and
    // little tips are. With the hand shapes of HandReplayTestSupport.h, the V sign gives 0.0445
    // against 5 x 0.0015 = 0.0075 and passes, while the open hand gives 0.0333 against 5 x 0.0466
    // = 0.233 and does not.
    const auto squared = [&hand](TQHandJoint a) { return detectorSquaredDistance(hand, TQHandJoint::thumbTip, a); };
    const bool vSign = squared(TQHandJoint::indexTip) + squared(TQHandJoint::middleTip)
                       > 5.0 * (squared(TQHandJoint::ringTip) + squared(TQHandJoint::littleTip));
    // Comparing two truth values checks both directions: a V sign must be recognised, and an open
    // or pinching hand must not be taken for one.
    EXPECT_EQ(vSign, testCase.hand.pose == Pose::vSign);
}

// The row's name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Hands, TQContourHandPoseDetectorHandTest, testing::ValuesIn(detectorCases()),
                         [](const testing::TestParamInfo<DetectorCase> &info) { return info.param.name; });

// The ovals are skin-coloured areas without fingers, given as pixel rectangles. The last row has
// two of them in different skins on clutter, so neither a single blob nor a pair may pass for
// hands.
TEST(TQContourHandPoseDetectorTest, findsNoHandWhereThereIsNone)
{
    const struct {
        const char *name;
        Background background;
        std::vector<std::pair<QRectF, QColor>> ovals;
    } cases[] = {
        {"plain", Background::plain, {}},
        {"dark", Background::dark, {}},
        {"cluttered", Background::cluttered, {}},
        {"a face", Background::plain, {{QRectF(250, 140, 150, 200), detectorMediumSkin}}},
        {"a fist and a face", Background::cluttered,
         {{QRectF(80, 200, 90, 100), detectorDarkSkin}, {QRectF(300, 120, 140, 190), detectorLightSkin}}},
    };
    for (const auto &testCase : cases) {
        TQSyntheticHandScene scene;
        scene.background = testCase.background;
        scene.ovals = testCase.ovals;
        EXPECT_TRUE(detectorRun(scene).empty()) << testCase.name;
    }
}

TEST(TQContourHandPoseDetectorTest, aNullImageCannotBeExamined)
{
    TQContourHandPoseDetector detector;
    // The list starts with one entry so that the last check proves something: the detector must
    // empty its output even when it cannot examine the image. Starting from an empty list, that
    // check would pass without any clearing.
    std::vector<TQHandPoseObservation> hands(1);
    EXPECT_FALSE(detector.detectHands(QImage(), 2, hands));
    EXPECT_TRUE(hands.empty());
}

TEST(TQContourHandPoseDetectorTest, findsTwoHandsBesideAFaceButNoMoreThanAskedFor)
{
    TQSyntheticHandScene scene;
    scene.background = Background::cluttered;
    scene.ovals = {{QRectF(255, 40, 130, 170), detectorMediumSkin}};
    scene.hands = {detectorHand({150, 300}, 95, -15, true, true, Pose::open, detectorMediumSkin),
                   detectorHand({490, 300}, 95, 15, false, true, Pose::open, detectorMediumSkin)};

    const auto both = detectorRun(scene, 2);
    ASSERT_EQ(both.size(), 2u);
    // In either order: each drawn hand found once.
    const bool leftFirst = both[0].joint(TQHandJoint::wrist)->location.x() < 0.5;
    // The position of the first wrist decides which drawn hand it is compared with. The palms are
    // drawn 340 pixels apart against a tolerance of 6, so one hand reported twice would fail one
    // of these two checks.
    expectDetectorJointsAt(both[leftFirst ? 0 : 1], scene.hands[0], scene.size);
    expectDetectorJointsAt(both[leftFirst ? 1 : 0], scene.hands[1], scene.size);

    const auto one = detectorRun(scene, 1);
    ASSERT_EQ(one.size(), 1u);
    // A lower limit must only shorten the list: the one hand kept is the first of the two found
    // before, at exactly the same place. A limit of zero is a valid request that yields no hands,
    // not a failure.
    EXPECT_EQ(one[0].joint(TQHandJoint::wrist)->location, both[0].joint(TQHandJoint::wrist)->location);
    EXPECT_TRUE(detectorRun(scene, 0).empty());
}

// A tip outside the picture must be absent, not placed at the edge where the finger is cut off.
// The joints still in view keep their normal accuracy, so a cropped hand is still reported.
TEST(TQContourHandPoseDetectorTest, leavesOutTheTipsOfFingersThatRunOutOfTheFrame)
{
    TQSyntheticHandScene scene;
    // Index, middle and ring finger reach past the frame's top edge.
    scene.hands = {detectorHand({320, 140}, 110, 0, false, false, Pose::open, detectorMediumSkin)};
    const auto hands = detectorRun(scene);
    ASSERT_EQ(hands.size(), 1u);
    const auto drawn = scene.hands[0].landmarks();
    for (const TQHandJoint joint : {TQHandJoint::indexTip, TQHandJoint::middleTip, TQHandJoint::ringTip})
        EXPECT_FALSE(hands[0].joint(joint).has_value()) << detectorJointNames[static_cast<int>(joint)];
    for (const TQHandJoint joint : {TQHandJoint::wrist, TQHandJoint::thumbTip, TQHandJoint::littleTip}) {
        const int index = static_cast<int>(joint);
        ASSERT_TRUE(hands[0].joint(joint).has_value()) << detectorJointNames[index];
        EXPECT_LT(QLineF(detectorPixelOf(*hands[0].joint(joint), scene.size), drawn[index]).length(), detectorTolerance)
            << detectorJointNames[index];
    }
}

TEST(TQContourHandPoseDetectorTest, anOpenHandIsMoreCertainThanALargerOneShowingTwoFingers)
{
    TQSyntheticHandScene scene;
    scene.hands = {detectorHand({180, 280}, 130, 0, false, true, Pose::vSign, detectorMediumSkin),
                   detectorHand({470, 270}, 90, 0, false, true, Pose::open, detectorMediumSkin)};
    const auto hands = detectorRun(scene, 2);
    ASSERT_EQ(hands.size(), 2u);
    // The open hand is drawn around x = 470 of 640, about 0.73, so a first wrist right of the
    // middle shows that the more certain hand leads the list, although its palm is 90 pixels wide
    // against 130.
    EXPECT_GT(hands[0].joint(TQHandJoint::wrist)->location.x(), 0.5);
    // The middle finger is raised in both hands and the ring finger only in the open one; the open
    // hand must be more certain on both.
    EXPECT_GT(hands[0].joint(TQHandJoint::middleTip)->confidence, hands[1].joint(TQHandJoint::middleTip)->confidence);
    EXPECT_GT(hands[0].joint(TQHandJoint::ringTip)->confidence, hands[1].joint(TQHandJoint::ringTip)->confidence);

    const auto one = detectorRun(scene, 1);
    ASSERT_EQ(one.size(), 1u);
    // With room for one hand, certainty decides and not size, so the smaller open hand is the one
    // kept.
    expectDetectorJointsAt(one[0], scene.hands[1], scene.size);
}

TEST(TQContourHandPoseDetectorTest, readsFramesOfEveryPixelLayoutAlike)
{
    TQSyntheticHandScene scene;
    scene.background = Background::cluttered;
    scene.hands = {detectorHand({320, 260}, 110, 10, false, true, Pose::open, detectorMediumSkin)};
    const auto reference = detectorRun(scene);
    ASSERT_EQ(reference.size(), 1u);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
                                        QImage::Format_BGR888, QImage::Format_RGBA8888, QImage::Format_RGB16}) {
        // Only the pixel format changes between runs, so a difference from the reference comes
        // from how the pixels are read. Mixing up red and blue, for example, would show between
        // RGB888 and BGR888.
        scene.format = format;
        const auto hands = detectorRun(scene);
        ASSERT_EQ(hands.size(), 1u) << format;
        // Sixteen-bit colour rounds the skin's shades a little.
        const double tolerance = format == QImage::Format_RGB16 ? 2.5 / 320.0 : 1.0e-9;
        // The limit is practically equality for the layouts with eight bits per channel. For RGB16
        // it is 2.5 / 320, about 0.0078, which is 5 pixels across a 640 wide frame.
        for (int joint = 0; joint < TQHandJointCount; ++joint) {
            const QPointF offset = hands[0].joints[joint]->location - reference[0].joints[joint]->location;
            EXPECT_LE(std::hypot(offset.x(), offset.y()), tolerance) << format << " " << detectorJointNames[joint];
        }
    }
    // Grey has no chroma: no skin, no hand, but the frame was examined.
    scene.format = QImage::Format_Grayscale8;
    EXPECT_TRUE(detectorRun(scene).empty());
}

} // namespace
