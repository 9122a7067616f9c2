#pragma once

#include "foundation/ValueRecords.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

// The arithmetic of the graph view, free of GL and widgets: how input turns
// into rotations and zooms, how the scale is fitted and rescaled, the
// perspective distance, the highlight colour and the frame animation's steps.
// Points here are in the view's own coordinates with y growing upward.

// --- Scale -------------------------------------------------------------------

inline constexpr double kGraphViewMinimumScale = 2.0;
inline constexpr double kGraphViewMaximumScale = 1000.0;
inline constexpr double kGraphViewDefaultScale = 50.0;

// Interactive changes keep the scale within 2..1000; anything else (NaN too)
// is refused.
bool graphViewAcceptsScale(double scale);
// The scale at which a length spans the smaller side of a pixel size; 0 when
// the length or the size gives no usable answer.
double graphViewScaleToFitLength(double length, QSizeF pixelSize);
// The factor a view's structures are rescaled by when the view goes from one
// size to another: the ratio of their smaller sides; 1 when either size has
// no extent (nothing sensible to scale from).
double graphViewRescaleFactor(QSizeF oldSize, QSizeF newSize);
// The unfitted default: 50, doubled on a high-density display.
double graphViewDefaultScale(bool retina);
bool graphViewIsRetina(double backingScaleFactor);

// --- Navigation --------------------------------------------------------------

// A plain drag from q to p: a drag across the whole view is one full turn;
// upward (y grows) gives a negative x amount.
VectorRec graphViewDragRotation(QPointF p, QPointF q, QSizeF bounds);
// A Shift-drag from q to p about the centre c: the angle at c between the two
// positions, in degrees, signed counter-clockwise; none when p and q coincide
// or either lies on the centre.
std::optional<double> graphViewShiftDragAngle(QPointF p, QPointF q, QPointF centre);
// The zoom factor of a Command-drag step.
double graphViewDragZoomFactor(QPointF p, QPointF q, QSizeF bounds);
// The zoom factor of a Command-scroll.
double graphViewScrollZoomFactor(double deltaY, double boundsHeight);
// The rotation of a plain or Shift scroll, 2 degrees per unit of delta.
VectorRec graphViewScrollRotation(double deltaX, double deltaY, double deltaZ, bool shift);
// zoomIn and zoomOut: 1.01 / 0.99, or 1.1 / 0.9 with Shift.
double graphViewZoomCommandFactor(bool zoomIn, bool shift);
// The rotation by the angle about an axis given in view coordinates.
MatrixRec graphViewRotationAboutAxis(VectorRec axis, double angle);

// A turn spread over about two seconds of timed steps.
struct GraphViewRotationSteps {
    int count = 0;
    double interval = 0.0;
};
// Steps for a turn, or none when it should turn at once: not asked, during
// frame animation, slow draws (a second or more), or no amount above 5
// degrees. Before the first draw (no draw time yet) a turn takes 10 steps.
std::optional<GraphViewRotationSteps> graphViewRotationSteps(VectorRec amounts, double timeToDraw, bool animate,
                                                             bool frameAnimationRunning);

// --- Perspective and colours -------------------------------------------------

struct GraphViewDistanceInputs {
    double widthPoints = 0.0;
    double scale = 0.0;
    double displayDPI = 0.0;
    // Metres from the screen to the viewer.
    double userViewDistance = 0.0;
    bool redBlueStereo = false;
    double stereoStandout = 0.0;
};
// The automatic perspective distance in Angstrom; none when the inputs give
// no finite positive answer (no scale yet, no width, no screen resolution).
std::optional<double> graphViewCalculateViewDistance(const GraphViewDistanceInputs &inputs);

// The highlight colour for a background of grey level w: black above 0.5,
// white otherwise; none when the current colour still contrasts.
std::optional<ColorRec> graphViewNewHiliteColor(double backgroundGrey, std::optional<ColorRec> current);
// The colour of an image reduced to one pixel, with straight (not
// premultiplied) components; none for a null image.
std::optional<QColor> graphViewAverageColorForImage(const QImage &image);

// --- Frame animation ---------------------------------------------------------

inline constexpr double kGraphViewDefaultFrameTime = 0.05;

// Seconds per frame that a timer can run on: a value that is not positive or
// not finite gives the default, and none is shorter than a millisecond.
double graphViewUsableFrameTime(double secondsPerFrame);
// Frames to advance after the time passed: elapsed / period rounded half away
// from zero.
std::int64_t graphViewFramesToAdvance(double elapsed, double period);

struct GraphViewFrameStep {
    std::int64_t index = 0;
    bool reverse = false;
};
// The next frame of N from the frame shown (none: -1), advancing by k.
GraphViewFrameStep graphViewNextFrame(std::int64_t shown, std::int64_t k, std::int64_t count, bool backAndForth,
                                      bool reverse);

// --- Image output ------------------------------------------------------------

// The magnification of a copy at 300 dots per inch.
double graphViewCopyMagnification(double displayDPI, bool retina);
// A file name for a picture of a structure that stays inside the folder it is
// made in: separators, control characters and leading dots are replaced, and
// an empty or unusable name becomes "Structure".
QString graphViewSafeImageFileName(const QString &structureName, const QString &extension);
