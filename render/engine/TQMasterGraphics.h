#pragma once

#include <QString>

#include <functional>
#include <memory>

class TQGraphicsContext;
class TQGraphicsEngine;

// The process's master context and master engine, made once at start-up on
// the GUI thread: the application controller's start-up calls
// createMasterGraphicsEngine after registering the user default
// "UseLatestGraphics" (NO) and before any graph view exists.
//
// Context sharing: graph views are QOpenGLWidgets, which share their objects
// through Qt's global share context when the application sets
// Qt::AA_ShareOpenGLContexts before it is constructed. The master context
// joins that group (it shares with QOpenGLContext::globalShareContext() when
// there is one), so shader stages compiled here serve every view. Contexts
// made by hand (offscreen drawing, tests) share masterContext() directly.
class TQMasterGraphics
{
public:
    static constexpr const char *kUseLatestGraphicsKey = "UseLatestGraphics";

    // Chooses the pixel format and profile, makes the master context and
    // engine, applies the renderer rule and the self-test, and compiles the
    // shader catalogue. Runs once: later calls answer true at once. On a fatal
    // failure it shows the alert and ends the program (see
    // setFatalAlertHandler) and answers false.
    static bool createMasterGraphicsEngine();

    static std::shared_ptr<TQGraphicsContext> masterContext();
    static std::shared_ptr<TQGraphicsEngine> masterEngine();

    // The current context's renderer is an Intel one ("Intel", case-sensitive).
    static bool hasIntegratedGraphics();
    static bool isIntegratedRendererName(const QString &renderer);
    // Largest texture memory among the renderers, megabytes (0 when unknown).
    static int maxVideoRamAvailable();
    // Switches the process to the 3.2 path for good: stores NO for
    // "UseLatestGraphics", makes a new master context and answers 0x3200.
    static int applyCompatibilityMode();

    // What happens on a fatal start-up failure (no pixel format, no engine).
    // The default shows the alert and ends the program; tests install their
    // own. Returns the previous handler; an empty handler restores the default.
    using FatalAlertHandler = std::function<void(const QString &message, const QString &informativeText)>;
    static FatalAlertHandler setFatalAlertHandler(FatalAlertHandler handler);

    // Drops the master engine and context and empties the shader catalogue,
    // so start-up can run again (tests).
    static void discardMasterGraphics();

private:
    static bool failStartup(const QString &message, const QString &informativeText);
    static bool makeMasterContext(const class QSurfaceFormat &format);
};
