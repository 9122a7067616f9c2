#pragma once

#include "foundation/GLMatrix4.h"

#include <array>

// The camera's projection as plain arithmetic, so it can be checked without
// an OpenGL context. Lengths are in Angstrom, the view's structure centre at
// the origin and the viewer on the positive z side.

// Everything one projection is computed from.
struct TQProjectionSettings {
    double width = 0.0;  // pixels of the view (or of the whole image)
    double height = 0.0;
    double scale = 0.0; // pixels per Angstrom
    bool usePerspective = false;
    double viewDistance = 0.0; // eye distance beyond half the largest plot size
    bool useStereo = false;
    int stereoMode = 0; // 2 is side by side
    double stereoSeparation = 0.0; // degrees
    double stereoStandout = 0.0;   // centimetres
    double stereoRotation = 0.0;   // degrees, this eye's turn
    double largestPlotSize = 0.0;  // the largest maxDim of the structures drawn
    std::array<double, 2> tileCounts{1.0, 1.0};
    std::array<double, 2> tileOffset{0.0, 0.0};
    double backingScaleFactor = 1.0;
    double oversize = 1.0; // supersampling factor of the frame, 1 when not oversized
};

struct TQProjection {
    GLMatrix4 matrix;
    // Half width and half height of the whole view in Angstrom.
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float aspectRatio = 0.0f;
};

TQProjection projectionForSettings(const TQProjectionSettings &settings);

// The eye distance to the structure centre: the view distance plus half the
// largest plot size, never nearer than the near plane.
float eyeDistanceForSettings(const TQProjectionSettings &settings);

// How far (Angstrom) a stereo eye shifts the scene sideways so that the
// standout plane lies in the screen; negative for an eye turned negatively.
float stereoShiftForSettings(const TQProjectionSettings &settings);
