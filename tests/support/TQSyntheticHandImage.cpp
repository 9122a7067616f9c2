/*
 * Paints artificial hands into an image and computes where wrist and fingertips land in pixels.
 * One set of constants in palm units feeds both: drawing sends them through the painter's
 * transform, while the landmarks repeat the same turn, mirror and scale in plain arithmetic, so a
 * change to one placement has to be made in the other. A scene is built in order from background,
 * ovals and hands to noise, and is converted to the requested format last.
 */
#include "tests/support/TQSyntheticHandImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The hand in units of half the palm's width: x towards the little finger,
// y along the fingers, the palm's middle at the origin.
struct SyntheticFinger {
    QPointF base;
    double angle;  // degrees from the hand's axis towards the little finger
    double length; // base to tip
    double width;
};

constexpr double syntheticPalmHalfHeight = 1.1;

const SyntheticFinger syntheticThumb{{-0.8, -0.45}, -55.0, 1.7, 0.5};
const std::array<SyntheticFinger, 4> syntheticFingers{{
    {{-0.72, 0.8}, -8.0, 1.75, 0.42}, // index
    {{-0.24, 0.85}, -2.0, 1.9, 0.44}, // middle
    {{0.24, 0.8}, 5.0, 1.8, 0.42},    // ring
    {{0.72, 0.65}, 14.0, 1.45, 0.36}, // little
}};

// Where thumb and index meet in a pinch, and the bends that bring them there.
const QPointF syntheticPinchPoint{-1.5, 1.95};
const QPointF syntheticIndexBend{-0.85, 1.85};
const QPointF syntheticThumbBend{-1.75, 0.75};

QPointF syntheticTip(const SyntheticFinger &finger)
{
    // The angle is measured from the y axis, so sine gives x and cosine gives y: 0 degrees leads
    // straight along the hand and negative angles lean towards the thumb.
    const double radians = finger.angle * M_PI / 180.0;
    return finger.base + finger.length * QPointF(std::sin(radians), std::cos(radians));
}

// A folded finger: only its knuckle shows above the palm.
SyntheticFinger syntheticFolded(const SyntheticFinger &finger)
{
    // With its base at 0.8, the ring finger's tip comes to about 1.25, just past the palm's edge
    // at 1.1.
    return {finger.base, finger.angle, 0.45, finger.width};
}

void syntheticDrawStroke(QPainter &painter, const QPainterPath &path, double width, const QColor &colour)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void syntheticDrawFinger(QPainter &painter, const SyntheticFinger &finger, const QColor &colour)
{
    // The round cap adds half the width beyond the line's end.
    const QPointF tip = syntheticTip(finger);
    // Dividing by the length gives a unit vector, so a finger needs a length above zero. The line
    // stops half a width short, and the round cap then ends at the tip.
    const QPointF direction = (tip - finger.base) / finger.length;
    QPainterPath path(finger.base);
    path.lineTo(tip - direction * finger.width / 2.0);
    syntheticDrawStroke(painter, path, finger.width, colour);
}

} // namespace

std::array<QPointF, 6> TQSyntheticHand::landmarks() const
{
    std::array<QPointF, 6> local;
    local[0] = QPointF(0.0, -syntheticPalmHalfHeight);
    local[1] = syntheticTip(syntheticThumb);
    for (int finger = 0; finger < 4; ++finger)
        local[2 + finger] = syntheticTip(syntheticFingers[finger]);
    if (pose == Pose::pinch)
        local[1] = local[2] = syntheticPinchPoint;

    // The same placement as the painter's transform in `draw`.
    const double radius = palmWidth / 2.0;
    const double radians = turn * M_PI / 180.0;
    // Unit vectors of the hand's axes in image pixels, where y runs down. At turn 0 up is (0, -1);
    // at turn 90 it is (1, 0), so the fingers point right.
    const QPointF across(std::cos(radians), std::sin(radians));
    const QPointF up(std::sin(radians), -std::cos(radians));
    std::array<QPointF, 6> pixels;
    for (int index = 0; index < 6; ++index) {
        // Mirroring negates x before the turn is applied, matching the painter, where scaling acts
        // on points first. With the default placement the wrist's y becomes 260 + 55 * 1.1 =
        // 320.5.
        const double x = thumbOnRight ? -local[index].x() : local[index].x();
        pixels[index] = palmCentre + radius * (x * across + local[index].y() * up);
    }
    return pixels;
}

void TQSyntheticHand::draw(QPainter &painter) const
{
    // Several hands share one painter, so the transform, pen and brush set here must not carry
    // over to the next one.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = palmWidth / 2.0;
    painter.translate(palmCentre);
    painter.rotate(turn);
    // Points are scaled first, then turned, then moved, because the last transform set is the
    // first applied. The negative y scale turns the hand's upward y into the image's downward one,
    // and pen widths scale along with the shape.
    painter.scale(thumbOnRight ? -radius : radius, -radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(skin);
    // The forearm reaches from y = -20 up to -0.5 and overlaps the palm, whose lower edge is at
    // -1.1, so no gap shows between them.
    if (forearm)
        painter.drawRect(QRectF(-0.72, -20.0, 1.44, 20.0 - 0.5));
    QPainterPath palm;
    palm.addRoundedRect(QRectF(-1.0, -syntheticPalmHalfHeight, 2.0, 2.0 * syntheticPalmHalfHeight), 0.35, 0.35);
    painter.drawPath(palm);

    switch (pose) {
    case Pose::open:
        syntheticDrawFinger(painter, syntheticThumb, skin);
        for (const SyntheticFinger &finger : syntheticFingers)
            syntheticDrawFinger(painter, finger, skin);
        break;
    case Pose::pinch: {
        QPainterPath index(syntheticFingers[0].base);
        index.lineTo(syntheticIndexBend);
        index.lineTo(syntheticPinchPoint);
        syntheticDrawStroke(painter, index, syntheticFingers[0].width, skin);
        QPainterPath thumb(syntheticThumb.base);
        thumb.lineTo(syntheticThumbBend);
        thumb.lineTo(syntheticPinchPoint);
        syntheticDrawStroke(painter, thumb, syntheticThumb.width, skin);
        for (int finger = 1; finger < 4; ++finger)
            syntheticDrawFinger(painter, syntheticFingers[finger], skin);
        break;
    }
    case Pose::vSign: {
        // Thumb folded across the palm, ring and little folded down.
        QPainterPath thumb(syntheticThumb.base);
        thumb.lineTo(QPointF(0.1, 0.2));
        syntheticDrawStroke(painter, thumb, syntheticThumb.width, skin);
        syntheticDrawFinger(painter, syntheticFingers[0], skin);
        syntheticDrawFinger(painter, syntheticFingers[1], skin);
        syntheticDrawFinger(painter, syntheticFolded(syntheticFingers[2]), skin);
        syntheticDrawFinger(painter, syntheticFolded(syntheticFingers[3]), skin);
        break;
    }
    }
    painter.restore();
}

void TQSyntheticHandScene::addNoise(QImage &image) const
{
    if (noise <= 0)
        return;
    std::minstd_rand generator(7);
    std::uniform_int_distribution<int> shift(-noise, noise);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Clamping keeps a bright channel bright: 250 moved by 10 becomes 255, where qRgb
            // would keep only the low eight bits of 260 and give 4.
            const auto channel = [&](int value) { return std::clamp(value + shift(generator), 0, 255); };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
}

QImage TQSyntheticHandScene::render() const
{
    // Painted in a 32-bit format whatever was requested, because addNoise reads and writes each
    // row as QRgb values.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background == Background::dark ? QColor(38, 42, 56) : QColor(200, 205, 215));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (background == Background::cluttered) {
        // Things of no skin colour: blue, green, grey, yellow, purple, white, black.
        const double w = size.width();
        const double h = size.height();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 200));
        painter.drawRect(QRectF(0.02 * w, 0.05 * h, 0.18 * w, 0.3 * h));
        painter.setBrush(QColor(60, 160, 70));
        painter.drawEllipse(QRectF(0.7 * w, 0.04 * h, 0.25 * w, 0.25 * h));
        painter.setBrush(QColor(128, 128, 128));
        painter.drawRect(QRectF(0.3 * w, 0.55 * h, 0.4 * w, 0.12 * h));
        painter.setBrush(QColor(230, 210, 60));
        painter.drawEllipse(QRectF(0.05 * w, 0.7 * h, 0.15 * w, 0.2 * h));
        painter.setBrush(QColor(120, 60, 160));
        painter.drawRect(QRectF(0.8 * w, 0.6 * h, 0.15 * w, 0.35 * h));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(0.45 * w, 0.02 * h, 0.12 * w, 0.1 * h));
        painter.setPen(QPen(Qt::black, 6.0));
        painter.drawLine(QPointF(0.0, 0.45 * h), QPointF(w, 0.4 * h));
    }
    // Clears the wide black pen left by the cluttered background, which would otherwise outline
    // the ovals.
    painter.setPen(Qt::NoPen);
    for (const auto &[oval, colour] : ovals) {
        painter.setBrush(colour);
        painter.drawEllipse(oval);
    }
    for (const TQSyntheticHand &hand : hands)
        hand.draw(painter);
    painter.end();
    addNoise(image);
    return format == image.format() ? image : image.convertToFormat(format);
}
