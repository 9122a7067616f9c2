#pragma once

#include <QSurfaceFormat>

// The program's profile constants: which drawing path the process uses. The
// values are the platform's own profile codes.
constexpr int kTQProfileNone = 0;
constexpr int kTQProfile320Core = 0x3200;
constexpr int kTQProfile410Core = 0x4100;

// One list of pixel-format attributes, tried in turn when a context is made.
//
// The 3.2 drawing path reads instance records through per-instance attribute
// divisors and explicit attribute locations, which are core only from OpenGL
// 3.3 (GLSL 3.30) on; its lists therefore ask for a 3.3 core context. The
// profile code stays 0x3200: it names the drawing path, not the context
// version, and a driver that grants 3.3 core grants everything that path uses.
struct TQPixelFormatAttributes {
    int profile = kTQProfileNone;
    int depthSize = 24;
    // A hardware renderer is required (no software fallback): "accelerated"
    // and "no recovery" of the platform's attribute lists.
    bool accelerated = false;

    QSurfaceFormat surfaceFormat() const;

    // The four lists in their fixed order of description: A (4.1
    // accelerated), B (4.1), C (3.2 accelerated), D (3.2).
    static TQPixelFormatAttributes listA();
    static TQPixelFormatAttributes listB();
    static TQPixelFormatAttributes listC();
    static TQPixelFormatAttributes listD();

    bool operator==(const TQPixelFormatAttributes &) const = default;
};
