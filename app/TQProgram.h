#pragma once

// The program from its entry point to its exit: the application object, the
// application controller's start, the event loop, and a tear-down in which
// windows, the library and background work go before the graphics, and the
// graphics and the worker threads before the application object.
class TQProgram
{
public:
    // The process's exit status. argc must live as long as the run.
    static int run(int &argc, char *argv[]);
};
