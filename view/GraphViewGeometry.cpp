/*
 * Converts view sizes, pointer movement, timings and pixels into plain numbers and small records
 * that a caller then applies. The functions keep no state, so a result depends on the arguments
 * alone, and many answer unusable input with a neutral value: 0 for a fit, 1 for a factor, a zero
 * rotation or an empty optional. Fitting and rescaling both measure a view by its smaller side.
 * For animation, the elapsed time first becomes a number of frames, and that number then goes into
 * the choice of the next frame and direction.
 */
#include "view/GraphViewGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGraphViewDegreesPerRadian = 57.2957795131;
constexpr double kGraphViewRetinaThreshold = 1.999;
constexpr double kGraphViewTurnSeconds = 2.0;
constexpr int kGraphViewMostRotationSteps = 10;
constexpr double kGraphViewStepThresholdDegrees = 5.0;
constexpr double kGraphViewShortestFrameTime = 0.001;
constexpr double kGraphViewCopyDPI = 300.0;
constexpr double kGraphViewFallbackDPI = 72.0;
constexpr int kGraphViewFileNameLength = 80;

// False for NaN and infinity as well as for zero and negatives, so a value that passes can be used
// as a divisor.
bool graphViewPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

double graphViewSmallerSide(QSizeF size)
{
    return std::min(size.width(), size.height());
}

} // namespace

bool graphViewAcceptsScale(double scale)
{
    return scale >= kGraphViewMinimumScale && scale <= kGraphViewMaximumScale;
}

// A length of 20 in an 800 by 600 view gives 600 / 20 = 30.
double graphViewScaleToFitLength(double length, QSizeF pixelSize)
{
    const double side = graphViewSmallerSide(pixelSize);
    if (!graphViewPositiveFinite(length) || !graphViewPositiveFinite(side))
        return 0.0;
    return side / length;
}

// Going from 800 by 600 to 400 by 500 gives 400 / 600, about 0.67: the smaller side may be the
// height before and the width after.
double graphViewRescaleFactor(QSizeF oldSize, QSizeF newSize)
{
    const double oldSide = graphViewSmallerSide(oldSize);
    const double newSide = graphViewSmallerSide(newSize);
    if (!graphViewPositiveFinite(oldSide) || !graphViewPositiveFinite(newSide))
        return 1.0;
    return newSide / oldSide;
}

double graphViewDefaultScale(bool retina)
{
    return retina ? 2.0 * kGraphViewDefaultScale : kGraphViewDefaultScale;
}

bool graphViewIsRetina(double backingScaleFactor)
{
    return backingScaleFactor >= kGraphViewRetinaThreshold;
}

VectorRec graphViewDragRotation(QPointF p, QPointF q, QSizeF bounds)
{
    if (!graphViewPositiveFinite(bounds.width()) || !graphViewPositiveFinite(bounds.height()))
        return VectorRec(0.0, 0.0, 0.0);
    // Vertical movement turns about x and horizontal movement about y. In a view 400 wide and 300
    // high, 100 to the right gives y = 90 and 50 upward gives x = -60.
    const double x = -(p.y() - q.y()) / bounds.height() * 360.0;
    const double y = (p.x() - q.x()) / bounds.width() * 360.0;
    return VectorRec(x, y, 0.0);
}

std::optional<double> graphViewShiftDragAngle(QPointF p, QPointF q, QPointF centre)
{
    const QPointF pc = p - centre;
    const QPointF qc = q - centre;
    // The three sides of the triangle p, q, centre; a lies opposite the centre, so the law of
    // cosines gives the angle there. Zero sides must leave before the division by 2bd.
    const double a = std::hypot(p.x() - q.x(), p.y() - q.y());
    const double b = std::hypot(pc.x(), pc.y());
    const double d = std::hypot(qc.x(), qc.y());
    if (a == 0.0 || b == 0.0 || d == 0.0)
        return std::nullopt;
    // Rounding can push the cosine of nearly collinear positions past 1.
    const double cosine = std::clamp((b * b + d * d - a * a) / (2.0 * b * d), -1.0, 1.0);
    const double angle = std::acos(cosine) * kGraphViewDegreesPerRadian;
    // The cross product of qc and pc supplies the sign that acos loses. From q = (1, 0) to p = (0,
    // 1) about the origin the cosine is 0 and the turn is 1, giving +90; swapping the points gives
    // -90.
    const double turn = qc.x() * pc.y() - pc.x() * qc.y();
    return turn < 0.0 ? -angle : angle;
}

// The axis with the larger movement decides alone, and a tie goes to the vertical one. Moving 50
// to the right in a view 200 wide gives 1 + 100 / 200 = 1.5.
double graphViewDragZoomFactor(QPointF p, QPointF q, QSizeF bounds)
{
    const QPointF delta = p - q;
    if (std::abs(delta.x()) > std::abs(delta.y()))
        return bounds.width() > 0.0 ? 1.0 + 2.0 * delta.x() / bounds.width() : 1.0;
    return bounds.height() > 0.0 ? 1.0 + 2.0 * delta.y() / bounds.height() : 1.0;
}

double graphViewScrollZoomFactor(double deltaY, double boundsHeight)
{
    if (!graphViewPositiveFinite(boundsHeight))
        return 1.0;
    // Positive deltas shrink: a delta of 3 at a height of 600 gives 1 - 30 / 600 = 0.95.
    return 1.0 + (-10.0 * deltaY) / boundsHeight;
}

VectorRec graphViewScrollRotation(double deltaX, double deltaY, double deltaZ, bool shift)
{
    if (deltaX == 0.0 && deltaY == 0.0)
        return VectorRec(0.0, 0.0, 2.0 * deltaZ);
    // With Shift the larger of the two deltas turns about z and deltaZ is ignored; a tie takes
    // deltaX. Deltas of 1 and 3 give z = -6.
    if (shift)
        return VectorRec(0.0, 0.0, std::abs(deltaX) < std::abs(deltaY) ? -2.0 * deltaY : -2.0 * deltaX);
    return VectorRec(2.0 * deltaY, 2.0 * deltaX, 2.0 * deltaZ);
}

double graphViewZoomCommandFactor(bool zoomIn, bool shift)
{
    if (zoomIn)
        return shift ? 1.1 : 1.01;
    return shift ? 0.9 : 0.99;
}

// Builds the turn as a product whose outer factors cancel in pairs: azimuth and elevation wrap a
// plain turn by the angle about y. Matrix products depend on order, so the last two factors must
// undo the first two in reverse. With azimuth 90 and elevation 0, only the middle factor turns
// anything.
MatrixRec graphViewRotationAboutAxis(VectorRec axis, double angle)
{
    const double azimuth = vectorAzimuthDegrees(axis);
    const double elevation = vectorElevationDegrees(axis);
    MatrixRec rotation = rotationMatrixFromAngles(0.0, 0.0, azimuth - 90.0);
    rotation = matrixMultiply(rotation, rotationMatrixFromAngles(elevation, 0.0, 0.0));
    rotation = matrixMultiply(rotation, rotationMatrixFromAngles(0.0, angle, 0.0));
    rotation = matrixMultiply(rotation, rotationMatrixFromAngles(-elevation, 0.0, 0.0));
    return matrixMultiply(rotation, rotationMatrixFromAngles(0.0, 0.0, 90.0 - azimuth));
}

std::optional<GraphViewRotationSteps> graphViewRotationSteps(VectorRec amounts, double timeToDraw, bool animate,
                                                             bool frameAnimationRunning)
{
    const bool large = std::abs(amounts.x) > kGraphViewStepThresholdDegrees ||
                       std::abs(amounts.y) > kGraphViewStepThresholdDegrees ||
                       std::abs(amounts.z) > kGraphViewStepThresholdDegrees;
    // The negated comparison also refuses a NaN draw time. Passing it means a draw takes under a
    // second, so the count below is at least 2 and can divide.
    if (!animate || frameAnimationRunning || !(timeToDraw < 1.0) || !large)
        return std::nullopt;
    if (!graphViewPositiveFinite(timeToDraw))
        return GraphViewRotationSteps{kGraphViewMostRotationSteps, kGraphViewTurnSeconds / kGraphViewMostRotationSteps};
    // The time spent drawing is taken out of the two seconds and the rest is shared among the
    // steps. A draw of 0.05 s would allow 40 steps, is capped at 10, and leaves (2 - 0.5) / 10 =
    // 0.15 s between them.
    const int count = std::min(int(std::floor(kGraphViewTurnSeconds / timeToDraw)), kGraphViewMostRotationSteps);
    return GraphViewRotationSteps{count, (kGraphViewTurnSeconds - timeToDraw * count) / count};
}

std::optional<double> graphViewCalculateViewDistance(const GraphViewDistanceInputs &inputs)
{
    if (!graphViewPositiveFinite(inputs.widthPoints) || !graphViewPositiveFinite(inputs.scale) ||
        !graphViewPositiveFinite(inputs.displayDPI) || !graphViewPositiveFinite(inputs.userViewDistance))
        return std::nullopt;
    // With 720 points at 72 DPI the half width is 5 inches; a viewer at 0.508 m is 20 inches away,
    // so the tangent is 0.25. At scale 50 the distance is 14.4 / 0.25 = 57.6, and a stereo
    // standout of 36 takes off 1.44 / 0.25 = 5.76.
    const double halfWidthInches = inputs.widthPoints / inputs.displayDPI * 0.5;
    const double viewerInches = inputs.userViewDistance * 100.0 / 2.54;
    const double tangent = halfWidthInches / viewerInches;
    double distance = (inputs.widthPoints / inputs.scale) / tangent;
    if (inputs.redBlueStereo)
        distance -= (2.0 * inputs.stereoStandout / inputs.scale) / tangent;
    if (!std::isfinite(distance))
        return std::nullopt;
    return distance;
}

std::optional<ColorRec> graphViewNewHiliteColor(double backgroundGrey, std::optional<ColorRec> current)
{
    const bool lightBackground = backgroundGrey > 0.5;
    // Only the red component of the current colour is compared. On grey 0.8 a white highlight is
    // replaced by black, while a black one is kept.
    if (current && ((current->red > 0.5) != lightBackground))
        return std::nullopt;
    return lightBackground ? ColorRec(0.0, 0.0, 0.0, 1.0) : ColorRec(1.0, 1.0, 1.0, 1.0);
}

std::optional<QColor> graphViewAverageColorForImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // The mean of the premultiplied pixels is the colour of the image reduced
    // to one pixel; its components are divided by its alpha once.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    for (int y = 0; y < pixels.height(); ++y) {
        // Rows are fetched one at a time because a scan line can be padded beyond its pixels.
        const uchar *row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            for (int c = 0; c < 4; ++c)
                sums[c] += row[4 * x + c];
    }
    const double count = double(pixels.width()) * double(pixels.height());
    const double alpha = sums[3] / count / 255.0;
    QColor colour;
    if (alpha > 0.0) {
        // Dividing by alpha undoes the premultiplication. One opaque red and one clear pixel give
        // alpha 0.5 and divisor 2 * 255 * 0.5 = 255, so red is 255 / 255 = 1 at half opacity. An
        // entirely clear image takes the other branch, as its divisor would be 0.
        const double divisor = count * 255.0 * alpha;
        colour.setRgbF(float(std::min(1.0, sums[0] / divisor)), float(std::min(1.0, sums[1] / divisor)),
                       float(std::min(1.0, sums[2] / divisor)), float(alpha));
    } else {
        colour.setRgbF(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return colour;
}

double graphViewUsableFrameTime(double secondsPerFrame)
{
    if (!graphViewPositiveFinite(secondsPerFrame))
        return kGraphViewDefaultFrameTime;
    return std::max(secondsPerFrame, kGraphViewShortestFrameTime);
}

std::int64_t graphViewFramesToAdvance(double elapsed, double period)
{
    const double periods = elapsed / graphViewUsableFrameTime(period);
    // Also catches NaN and a clock that has gone backwards. With a period of 0.05 s, 0.12 s
    // advances 2 frames and 0.02 s advances none.
    if (!(periods > 0.0))
        return 0;
    // Far beyond any frame count; keeps the conversion defined.
    return std::int64_t(std::min(std::round(periods), 1.0e12));
}

GraphViewFrameStep graphViewNextFrame(std::int64_t shown, std::int64_t k, std::int64_t count, bool backAndForth,
                                      bool reverse)
{
    // With no frame shown, or fewer than two frames, the sequence starts at index 0 going forward,
    // whatever k is.
    if (shown < 0 || count < 2)
        return {0, false};
    const std::int64_t last = count - 1;
    if (!backAndForth) {
        const std::int64_t next = shown + k;
        // Running past the end restarts at 0 and does not carry the excess: frame 3 of 5 advanced
        // by 4 gives 0.
        return {next > last ? 0 : next, reverse};
    }
    if (reverse) {
        const std::int64_t next = shown - k;
        // Turning round lands one frame inside the end, so the end frame is not shown twice. Of 5
        // frames, 4 advanced by 1 gives 3 in reverse, and 0 stepped back by 1 gives 1 forward. At
        // least two frames are needed for these indexes to exist.
        return next < 0 ? GraphViewFrameStep{1, false} : GraphViewFrameStep{std::min(next, last), true};
    }
    const std::int64_t next = shown + k;
    return next > last ? GraphViewFrameStep{count - 2, true} : GraphViewFrameStep{next, false};
}

double graphViewCopyMagnification(double displayDPI, bool retina)
{
    // An unusable resolution counts as 72 DPI, giving 300 / 72, about 4.17, or half that on a
    // retina display.
    const double dpi = graphViewPositiveFinite(displayDPI) ? displayDPI : kGraphViewFallbackDPI;
    const double magnification = kGraphViewCopyDPI / dpi;
    return retina ? magnification * 0.5 : magnification;
}

QString graphViewSafeImageFileName(const QString &structureName, const QString &extension)
{
    QString name = structureName.trimmed();
    for (QChar &character : name) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    // Runs after the trim, so dots that followed leading blanks are caught too: " ..a/b" becomes
    // "__a_b".
    for (QChar &character : name) {
        if (character != QLatin1Char('.'))
            break;
        character = QLatin1Char('_');
    }
    if (name.size() > kGraphViewFileNameLength) {
        name.truncate(kGraphViewFileNameLength);
        // The limit counts UTF-16 units, so the cut can split a surrogate pair; the orphaned first
        // half is dropped. The extension is added afterwards and is not part of the 80.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    if (name.isEmpty())
        name = QStringLiteral("Structure");
    return name + QLatin1Char('.') + extension;
}
