#pragma once

#include <array>

// The output lists of the transform-feedback programs, in capture order. The
// "gl_SkipComponentsN" entries skip the record fields the pass leaves alone,
// so each captured vertex lands on the output fields of its own instance
// record and the capture stride is the record size.
namespace TQTransformFeedbackVaryings {

// 164-byte atom and ellipsoid record: skips bytes 0-107, then "tfAlpha"
// (108), "tfLocation" (112), "tfStyle" (124), "tfAxes" (128).
extern const std::array<const char *, 16> atomVaryings;
// 64-byte atom label record: skips bytes 0-43, then "tfAlpha" (44),
// "tfLocation" (48), "tfStyle" (60).
extern const std::array<const char *, 8> atomLabelVaryings;
// 124-byte atom vector record: skips bytes 0-103, then "tfLocation" (104),
// "tfAlpha" (116), "tfStyle" (120).
extern const std::array<const char *, 12> atomVectorVaryings;
// 168-byte bond record: skips bytes 0-135, then "tfLocation" (136),
// "tfLength" (148), "tfAlpha" (152), "tfStyle" (160).
extern const std::array<const char *, 18> bondVaryings;
// 52-byte dotted-bond sphere record.
extern const std::array<const char *, 7> dottedBondVaryings;
// 168-byte bond outline record: skips bytes 0-123, then "tfLocation" (124),
// "tfAlpha" (136), "tfStyle" (144), "tfBondDir" (152), "tfBondLength" (164).
extern const std::array<const char *, 18> bondOutlineVaryings;

} // namespace TQTransformFeedbackVaryings
