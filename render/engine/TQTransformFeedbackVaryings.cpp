/*
 * Holds the name lists that lay captured outputs over instance records. Each skip entry advances
 * the write position by N four-byte components, with N at most 4, so longer gaps take several
 * entries. Only the sum of the skips before an output sets its offset, and the special names work
 * only with interleaved capture. A change to a record's layout must be matched here, or the
 * capture overwrites other fields.
 */
#include "render/engine/TQTransformFeedbackVaryings.h"

namespace TQTransformFeedbackVaryings {

// The skips add up to 27 components: 27 x 4 = 108, the offset of "tfAlpha".
const std::array<const char *, 16> atomVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents3",
    "gl_SkipComponents4", "gl_SkipComponents1", "gl_SkipComponents1", "gl_SkipComponents1",
    "gl_SkipComponents2", "gl_SkipComponents1", "gl_SkipComponents1", "gl_SkipComponents4",
    "tfAlpha",            "tfLocation",         "tfStyle",            "tfAxes",
};

// 11 components skipped, 44 bytes.
const std::array<const char *, 8> atomLabelVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents1", "gl_SkipComponents4", "gl_SkipComponents2",
    "gl_SkipComponents1", "tfAlpha",            "tfLocation",         "tfStyle",
};

// 26 components skipped, 104 bytes; here the location comes before the alpha.
const std::array<const char *, 12> atomVectorVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents4", "gl_SkipComponents4", "gl_SkipComponents4",
    "gl_SkipComponents4", "gl_SkipComponents2", "gl_SkipComponents3", "gl_SkipComponents1",
    "gl_SkipComponents1", "tfLocation",         "tfAlpha",            "tfStyle",
};

// 34 components skipped, 136 bytes.
const std::array<const char *, 18> bondVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents3",
    "gl_SkipComponents4", "gl_SkipComponents1", "gl_SkipComponents1", "gl_SkipComponents2",
    "gl_SkipComponents4", "gl_SkipComponents4", "gl_SkipComponents1", "gl_SkipComponents3",
    "gl_SkipComponents1", "gl_SkipComponents1", "tfLocation",         "tfLength",
    "tfAlpha",            "tfStyle",
};

// 8 components skipped, so the outputs start at byte 32 and fill the record's last 20 bytes, the
// location at the end.
const std::array<const char *, 7> dottedBondVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents1", "gl_SkipComponents1",
    "tfAlpha",            "tfStyle",            "tfLocation",
};

// 31 components skipped, 124 bytes.
const std::array<const char *, 18> bondOutlineVaryings = {
    "gl_SkipComponents3", "gl_SkipComponents3", "gl_SkipComponents4", "gl_SkipComponents1",
    "gl_SkipComponents2", "gl_SkipComponents3", "gl_SkipComponents1", "gl_SkipComponents1",
    "gl_SkipComponents2", "gl_SkipComponents4", "gl_SkipComponents4", "gl_SkipComponents1",
    "gl_SkipComponents2", "tfLocation",         "tfAlpha",            "tfStyle",
    "tfBondDir",          "tfBondLength",
};

} // namespace TQTransformFeedbackVaryings
