#pragma once

#include <memory>

class TQGraphicsContext;
class TQGraphicsEngine;

// The master context and master engine, made once at start-up on the GUI
// thread after the user default "UseLatestGraphics" (NO) is registered and
// before any graph view exists. Graph views are QOpenGLWidgets sharing objects
// through Qt's global share context (the application sets
// Qt::AA_ShareOpenGLContexts before it is constructed); the master context
// joins that group, so the shader stages compiled here serve every view.
class TQMasterGraphics
{
public:
    // Chooses the pixel format and profile, makes the master context and
    // engine (renderer rule, transform-feedback self-test, compatibility
    // mode) and compiles the shader catalogue. Runs once: later calls answer
    // true at once. When no pixel format or engine can be had it shows the
    // fatal alert and answers false: the caller ends the program.
    [[nodiscard]] static bool createMasterGraphicsEngine();
    // The master context (a TQGraphicsContext) and engine; null before start-up.
    static std::shared_ptr<TQGraphicsContext> masterContext();
    static std::shared_ptr<TQGraphicsEngine> masterGraphicsEngine();
    // The current context's renderer is an Intel one.
    static bool hasIntegratedGraphics();
    // Largest texture memory among the renderers, megabytes (0 when unknown).
    static int maxVideoRamAvailable();
    // Stores NO for "UseLatestGraphics" for good, makes a new master context
    // of a 3.2 format and answers the profile now in force (0x3200).
    static int applyCompatibilityMode();
    // Drops the master engine, its context and the shader catalogue, so no GL
    // object outlives the application object (shutdown) and start-up can run
    // again (tests). GUI thread.
    static void releaseMasterGraphics();
};
