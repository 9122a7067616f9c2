// Hand-pose detection time per camera frame: 640 x 480 frames with one open
// hand, two hands beside a face, and no hand, on a cluttered background, on
// one core (OpenCV's own threads are turned off).
#include "handtracking/TQContourHandPoseDetector.h"
#include "tests/support/TQSyntheticHandImage.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

namespace {

TQSyntheticHand benchmarkHand(QPointF centre, double turn, bool thumbOnRight)
{
    TQSyntheticHand hand;
    hand.palmCentre = centre;
    hand.palmWidth = 100;
    hand.turn = turn;
    hand.thumbOnRight = thumbOnRight;
    hand.forearm = true;
    hand.skin = QColor(198, 134, 90);
    return hand;
}

QImage benchmarkFrame(int hands)
{
    TQSyntheticHandScene scene;
    scene.background = TQSyntheticHandScene::Background::cluttered;
    if (hands == 1)
        scene.hands = {benchmarkHand({320, 260}, 10, false)};
    if (hands == 2) {
        scene.ovals = {{QRectF(255, 40, 130, 170), QColor(198, 134, 90)}};
        scene.hands = {benchmarkHand({150, 300}, -15, true), benchmarkHand({490, 300}, 15, false)};
    }
    return scene.render();
}

void BM_DetectHands(benchmark::State &state)
{
    cv::setNumThreads(1);
    const int drawnHands = static_cast<int>(state.range(0));
    const QImage frame = benchmarkFrame(drawnHands);
    TQContourHandPoseDetector detector;
    std::vector<TQHandPoseObservation> hands;
    for (auto _ : state) {
        detector.detectHands(frame, 2, hands);
        benchmark::DoNotOptimize(hands.data());
    }
    if (hands.size() != static_cast<size_t>(drawnHands))
        state.SkipWithError("the drawn hands were not all found");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectHands)->ArgName("hands")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
