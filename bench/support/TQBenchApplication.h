// What every benchmark program needs before it touches the model: a
// windowless application (offscreen unless a display is asked for), user
// defaults of its own so no user store is read, the structures' factory
// defaults, and for drawing the master graphics engine.
#pragma once

#include <cstdint>

namespace TQBenchApplication {

// Starts the application once; later calls do nothing.
void start(const char *programName);

// Starts the application on the platform the environment names (a GL
// benchmark needs a display) and the master graphics engine; aborts when no
// context can be made, since no figure would mean anything.
void startWithGraphics(const char *programName);

// Resident memory of this process now, and its peak so far.
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

} // namespace TQBenchApplication
