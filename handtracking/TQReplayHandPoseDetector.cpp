/*
 * Turns recorded JSON lines into a map from time to hands and answers detection requests from that
 * map. Loading checks a line completely before storing it; detectHands reads the time text of an
 * image, forms the same kind of key and copies out the hands found there. The mutex covers the
 * examined times but not the map, so loading must be finished before another thread detects.
 */
#include "handtracking/TQReplayHandPoseDetector.h"

#include "handtracking/TQReplayCameraFeed.h"
#include "platform/TQLog.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const char *const kReplayDetectorJointNames[TQHandJointCount] = {"wrist",     "thumbTip", "indexTip",
                                                                 "middleTip", "ringTip",  "littleTip"};

qint64 replayDetectorTimeKey(double seconds)
{
    // Rounding to whole microseconds lets a time read from JSON meet the same time read back from
    // image text: 0.033 and "0.033000" both give 33000. Truncation could turn a product just below
    // 33000 into 32999 and miss the line.
    return std::llround(seconds * 1e6);
}

// A joint as [x, y, confidence]; absent or null is no joint. NO for anything else.
bool replayDetectorReadJoint(const QJsonValue &value, std::optional<TQRecognizedPoint> &joint)
{
    // The joint stays unset here, yet the line remains valid.
    if (value.isUndefined() || value.isNull())
        return true;
    const QJsonArray numbers = value.toArray();
    if (!value.isArray() || numbers.size() != 3)
        return false;
    for (const QJsonValue &number : numbers) {
        if (!number.isDouble())
            return false;
    }
    joint = TQRecognizedPoint{QPointF(numbers[0].toDouble(), numbers[1].toDouble()), float(numbers[2].toDouble())};
    return true;
}

} // namespace

int TQReplayHandPoseDetector::loadJsonLines(const QByteArray &text)
{
    int loaded = 0;
    int lineNumber = 0;
    for (const QByteArray &line : text.split('\n')) {
        // Blank lines are counted here so that the number in the log matches the recording's own
        // lines.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        QString problem;
        // Counts accepted lines, not distinct times: two lines with the same time add 2 here but
        // leave one entry in the map.
        if (loadLine(line, &problem))
            ++loaded;
        else
            TQLog::processLog(QStringLiteral("TQReplayHandPoseDetector skipped line %1 of its recording: %2")
                                  .arg(lineNumber)
                                  .arg(problem));
    }
    return loaded;
}

int TQReplayHandPoseDetector::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TQLog::processLog(QStringLiteral("TQReplayHandPoseDetector could not open %1").arg(path));
        return 0;
    }
    return loadJsonLines(file.readAll());
}

bool TQReplayHandPoseDetector::loadLine(const QByteArray &line, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (!document.isObject()) {
        *problem = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object");
        return false;
    }
    const QJsonObject object = document.object();
    const QJsonValue time = object.value(QStringLiteral("time"));
    if (!time.isDouble() || !std::isfinite(time.toDouble())) {
        *problem = QStringLiteral("no time");
        return false;
    }
    const QJsonValue handsValue = object.value(QStringLiteral("hands"));
    if (!handsValue.isUndefined() && !handsValue.isArray()) {
        *problem = QStringLiteral("hands is not a list");
        return false;
    }
    // The hands are gathered apart from the map, so a line rejected halfway leaves the recording
    // unchanged. A line without "hands" is accepted and stores an empty list.
    std::vector<TQHandPoseObservation> hands;
    for (const QJsonValue &handValue : handsValue.toArray()) {
        if (!handValue.isObject()) {
            *problem = QStringLiteral("a hand is not an object");
            return false;
        }
        const QJsonObject hand = handValue.toObject();
        TQHandPoseObservation observation;
        for (int joint = 0; joint < TQHandJointCount; ++joint) {
            const QString name = QString::fromLatin1(kReplayDetectorJointNames[joint]);
            if (!replayDetectorReadJoint(hand.value(name), observation.joints[joint])) {
                *problem = QStringLiteral("the joint %1 is not [x, y, confidence]").arg(name);
                return false;
            }
        }
        hands.push_back(observation);
    }
    // A later line with the same microsecond key replaces the earlier one.
    m_frames[replayDetectorTimeKey(time.toDouble())] = std::move(hands);
    return true;
}

bool TQReplayHandPoseDetector::detectHands(const QImage &frame, int maximumHandCount,
                                           std::vector<TQHandPoseObservation> &hands)
{
    // Cleared first, so the caller never keeps hands from an earlier frame, even when the answer
    // is false.
    hands.clear();
    bool isNumber = false;
    const double time = frame.text(TQReplayCameraFeed::timeTextKey).toDouble(&isNumber);
    if (frame.isNull() || !isNumber)
        return false;
    {
        // The time is noted before the lookup, so frames without a recorded line are listed as
        // well.
        std::lock_guard lock(m_examinedMutex);
        m_examinedTimes.push_back(time);
    }
    const auto found = m_frames.find(replayDetectorTimeKey(time));
    if (found == m_frames.end())
        return true;
    for (const TQHandPoseObservation &hand : found->second) {
        // Hands are taken in recorded order: with three recorded and a maximum of 2, the third is
        // left out.
        if (int(hands.size()) >= maximumHandCount)
            break;
        hands.push_back(hand);
    }
    return true;
}

std::vector<double> TQReplayHandPoseDetector::examinedTimes() const
{
    std::lock_guard lock(m_examinedMutex);
    return m_examinedTimes;
}
