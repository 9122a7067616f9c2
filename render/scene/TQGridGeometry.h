#pragma once

#include <array>
#include <vector>

// The background grid's spacing and lines in normalised device coordinates
// (-1 .. 1 across the viewport), built without a context. Line lists hold
// (x, y) pairs, two vertices per line.
struct TQGridDivisions {
    double tickLabelInterval = 0.0; // major spacing, Angstrom
    int numMinorTicks = 1;
};

struct TQGridWalls {
    std::vector<float> positions; // 20 (x, y)
    std::vector<float> colors;    // 20 (r, g, b, a)
};

namespace TQGridGeometry {

constexpr int kDivisionRows = 16;
// Each row: the major spacing, then up to three minor spacings (0 after the last).
extern const std::array<std::array<float, 4>, kDivisionRows> kDivisionTable;

// The major spacing (the first of the table at least 75 points on screen) and
// the minor intervals per major one, for a plot scale in points per Angstrom
// and a view width in points; the previous divisions when the width is not
// positive or the scale is below 0.01.
TQGridDivisions divisionsForScale_viewWidth_previous(double scale, double viewWidthPoints,
                                                     TQGridDivisions previous);

// The step (dx, dy) between lines of the given spacing in device coordinates:
// spacing * scale over the viewport, doubled (four times in side-by-side
// stereo); a step of 0 becomes 0.1.
std::array<float, 2> lineStepForSpacing_scale_viewport(double spacing, double scale, int viewportWidth,
                                                      int viewportHeight, double stereoFactor);

// The flat grid: vertical then horizontal lines through the centre outwards.
std::vector<float> orthoLinesWithStep(float dx, float dy);

// The box seen from its open front: back wall at the viewport scaled by
// r = V / (V + D), floor, ceiling and side lines, and the rectangles receding
// towards the back wall.
float backWallRatioForViewDistance_maxDim(double viewDistance, double maxDim);
std::vector<float> perspectiveLinesWithStep_ratio(float dx, float dy, float ratio);
TQGridWalls perspectiveWallsWithRatio_opacity(float ratio, double opacity);

// The grey of the grid lines over a background colour: darker on a light one.
double lineGreyForBackground(double red, double green, double blue);

} // namespace TQGridGeometry
