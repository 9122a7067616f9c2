#pragma once

#include <epoxy/gl.h>

#include <cstddef>

// The 4.1 capture reads a record's built fields and writes its captured
// fields into the same record, but GL leaves a buffer read and captured into
// at once undefined. So the records are captured a window at a time: each run
// of records is copied into a small buffer of its own (the window), which
// the capture program reads, and captured back into its place in the records.
// Only one window of the records is ever held twice.
class TQCaptureWindow
{
public:
    // Bytes of records a window holds at most: small enough that a run stays
    // in the processor's cache from its copy to its capture (the software
    // renderer reads it right back), which makes the capture no slower than
    // reading a full second copy; a few thousand runs for millions of bonds.
    static constexpr std::size_t kWindowBytes = std::size_t(128) << 10;

    // Records per window: all of them when they fit, at least one.
    static std::size_t recordsPerWindow(std::size_t recordSize, std::size_t count);
    // Gives the window buffer the room for one window of the records; false
    // when there is no buffer.
    static bool prepare(GLuint window, std::size_t recordSize, std::size_t count);
    // Captures the records window by window with the current program, whose
    // inputs are bound to the window from its byte 0 (one record per point).
    // checkError runs after each GL step that can fail.
    static void capture(GLuint records, GLuint window, std::size_t recordSize, std::size_t count,
                        void (*checkError)());
};
