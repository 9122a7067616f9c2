// What every benchmark program needs before it touches the model: a
// windowless application (offscreen unless a display is asked for), user
// defaults of its own so no user store is read, the structures' factory
// defaults, and for drawing the master graphics engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace TQBenchApplication {

// Starts the application once; later calls do nothing.
void start(const char *programName);

// Starts as start does, with a widget application (offscreen unless a
// platform is named), for benchmarks of widgets that draw no GL.
void startWidgets(const char *programName);

// Starts the application on the platform the environment names (a GL
// benchmark needs a display) and the master graphics engine; aborts when no
// context can be made, since no figure would mean anything.
void startWithGraphics(const char *programName);

// Starts as startWithGraphics does, on the drawing path asked for (3.2 or
// 4.1): the user default that picks the pixel format is set first, and when
// the renderer grants the other path anyway (the software renderer offers 4.1
// before 3.2, and the 3.2 stages compile in it), the process flag is set and
// the shader catalogue made again for the path asked for.
void startWithGraphicsOnPath(const char *programName, bool use320Path);

// Starts as startWithGraphicsOnPath does, with a widget application whose GL
// widgets share the master context's objects, for benchmarks of the graph
// view widget itself.
void startWidgetsWithGraphicsOnPath(const char *programName, bool use320Path);

// The drawing path an environment variable names: "410" asks for 4.1, any
// other value or none for 3.2. True for 3.2.
bool use320PathFromEnvironment(const char *variable);

// Registers the factory values of every class the program registers at
// start-up, merged in the program's order (a later class wins on a shared
// key), and lets the bond classes read theirs: a document then opens with the
// settings a fresh user of the program has.
void registerProgramFactoryDefaults();

// Starts as a user starts the program: the application on the platform the
// environment names, the program's factory defaults and its element table
// (the colours of pie-chart slices and surfaces come from it), then the master
// graphics engine on the path asked for, or on the path the program itself
// would choose when none is asked for.
void startProgram(const char *programName, std::optional<bool> use320Path);

// A release run by finish() before anything else goes (in the reverse order
// of the calls): what a benchmark keeps for the whole run and must not
// outlive the application object.
void atFinish(std::function<void()> release);

// Ends what the start made, before the process's exit handlers run: the
// releases asked for, the worker threads, the master graphics and the
// application object, in that order. Every program calls it on its way out.
void finish();

// CPU time of every thread of this process so far, in seconds.
double processCPUSeconds();

// Resident memory of this process now, and its peak so far.
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

} // namespace TQBenchApplication
