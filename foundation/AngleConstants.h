#pragma once

// Angle conversion factors of the geometry kernel. These truncated values (not
// full-precision pi/180) are the ones every angle in the program is computed
// with, so results agree to the last digit wherever an angle is shown.
inline constexpr double kDegreesToRadians = 0.0174532925199;
inline constexpr double kRadiansToDegrees = 57.2957795131;

// The result of an angle that cannot be computed (a zero-length arm).
inline constexpr double kUndefinedAngle = -999.9;
