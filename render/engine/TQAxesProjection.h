#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/TQAxisArrowGeometry.h"

#include <array>

// What the axes projection is computed from: the arrow and letter sizes, the
// view, the axes' own settings and the frame's camera and stereo settings.
struct TQAxesProjectionInput {
    TQAxisArrowDimensions arrow;
    double fontSize = 0.0;
    double backingScale = 1.0;
    std::array<double, 2> viewport{};
    int position = 0;
    bool fitSnugly = false;
    double insetAmount = 0.0;
    MatrixRec orientation{};
    // The frame's projection (zero without frame settings) and scale.
    GLMatrix4 frameProjection{};
    double frameScale = 0.0;
    bool frameUsesStereo = false;
    int frameStereoMode = 0;
    double stereoSeparation = 0.0;
    double stereoStandout = 0.0;
    double stereoRotation = 0.0;
    // The structure's own settings ask for red/blue stereo.
    bool structureUsesRedBlue = false;
    bool drawOversized = false;
};

// The projection the axes triad is drawn with, the scale of its arrows, the
// corner offset of its origin (in pixels for the corner axes) and the inset
// as clamped into 0..1.
struct TQAxesProjection {
    GLMatrix4 projection{};
    double scale = 0.0;
    VectorRec centre{};
    double insetAmount = 0.0;
};

// The GL-free placement of the axes triad. Centre axes (position 5) take the
// frame's projection as it is: the camera has already turned and shifted it
// for the eye being drawn. Corner axes get an orthographic frame in pixels
// about the view's centre, turned and shifted for a red/blue eye by the same
// half separation angle the camera uses.
class TQAxesProjectionMath
{
public:
    static constexpr double kMarginPoints = 10.0;

    static TQAxesProjection compute(const TQAxesProjectionInput &input);
    // The distance of a corner triad's origin from the corner, in pixels.
    static double cornerDistance(const TQAxisArrowDimensions &arrow, double fontSize, double backingScale);

private:
    static GLMatrix4 cornerProjection(const TQAxesProjectionInput &input, float halfWidth, float halfHeight);
    static std::array<double, 2> snugCorrection(const TQAxesProjectionInput &input, double distance);
};
