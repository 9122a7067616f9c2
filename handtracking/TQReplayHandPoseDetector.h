#pragma once

#include "handtracking/TQHandPoseDetector.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

// A hand-pose detector that answers from a recording instead of looking at
// the picture. The recording is JSON lines, one per frame:
//
//   {"time": 0.033, "hands": [{"wrist": [0.52, 0.21, 0.9], "thumbTip": [x, y, confidence], ...}]}
//
// with the joints "wrist", "thumbTip", "indexTip", "middleTip", "ringTip" and
// "littleTip" in the detector's convention (normalised, origin lower left,
// not mirrored). A hand may be left out, and so may a joint (absent or null).
// A frame is matched to its line by the recorded time it carries
// (`TQReplayCameraFeed::timeTextKey`); a frame with no line shows no hand.
class TQReplayHandPoseDetector : public TQHandPoseDetector
{
public:
    // Reads the recording's lines; a line that cannot be read is skipped with
    // a log line, the others are kept. Returns how many frames were read.
    int loadJsonLines(const QByteArray &text);
    int loadFile(const QString &path);

    // NO for a frame that is no replayed frame (null, or without its time).
    bool detectHands(const QImage &frame, int maximumHandCount, std::vector<TQHandPoseObservation> &hands) override;

    // The recorded times of the frames examined so far, in order.
    std::vector<double> examinedTimes() const;
    std::size_t frameCount() const { return m_frames.size(); }

private:
    bool loadLine(const QByteArray &line, QString *problem);

    // By the recorded time in microseconds.
    std::map<qint64, std::vector<TQHandPoseObservation>> m_frames;
    mutable std::mutex m_examinedMutex;
    std::vector<double> m_examinedTimes;
};
