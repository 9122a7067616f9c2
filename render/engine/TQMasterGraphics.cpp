/*
 * Brings up the graphics shared by the whole process: it chooses a pixel format, makes an
 * offscreen context current, builds the engine on it and compiles the shader programs. Context and
 * engine live in one function-local static, and an existing context makes a later start-up call
 * return at once. An Intel renderer, or a 4.1 engine that cannot be made, leads to a fresh context
 * and the 3.2 profile. Fatal failures go through a replaceable handler, which by default ends the
 * program.
 */
#include <epoxy/gl.h>

#include "render/engine/TQMasterGraphics.h"

#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQOffscreenGraphicsContext.h"
#include "render/engine/TQRendererInfo.h"

#include <QApplication>
#include <QMessageBox>
#include <QOpenGLContext>

#include <cstdlib>

namespace {

// Members are destroyed in reverse order, so the engine's reference is dropped before the
// context's.
struct MasterGraphics {
    std::shared_ptr<TQOffscreenGraphicsContext> context;
    std::shared_ptr<TQGraphicsEngine> engine;
};

MasterGraphics &master()
{
    static MasterGraphics graphics;
    return graphics;
}

// Until the application controller's alerts are in place: a modal alert,
// then the end of the program (start-up cannot go on without graphics).
void showAlertAndQuit(const QString &message, const QString &informativeText)
{
    // A message box needs a QApplication; without one the program ends with no alert.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr) {
        QMessageBox alert(QMessageBox::Critical, QString(), message, QMessageBox::Ok);
        alert.setInformativeText(informativeText);
        alert.setWindowModality(Qt::ApplicationModal);
        alert.exec();
    }
    // Settings are written out now because the process exits on the next line.
    TQUserDefaults::standardUserDefaults().synchronize();
    std::exit(EXIT_FAILURE);
}

TQMasterGraphics::FatalAlertHandler &fatalAlertHandler()
{
    static TQMasterGraphics::FatalAlertHandler handler = &showAlertAndQuit;
    return handler;
}

} // namespace

bool TQMasterGraphics::createMasterGraphicsEngine()
{
    if (master().context)
        return true;

    int profile = kTQProfileNone;
    const std::optional<TQPixelFormat> format = TQGraphicsEngine::choosePixelFormat(&profile);
    if (!format)
        return failStartup(QStringLiteral("No 3D Graphics Available!"),
                           QStringLiteral("Pavrolinsketh has failed to detect any support for OpenGL graphics on "
                                          "this computer. The program will now quit."));
    if (!makeMasterContext(format->surfaceFormat))
        return failStartup(QStringLiteral("Failed to create 3D graphics"), QStringLiteral("The program will now quit"));

    // This asks the current context, so it has to follow makeMasterContext. The compatibility mode
    // replaces that context, which is why the engine is made only afterwards.
    if (hasIntegratedGraphics())
        profile = applyCompatibilityMode();
    master().engine = TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(profile, master().context,
                                                                                     maxVideoRamAvailable());
    // A second chance for the 4.1 profile only. After an Intel renderer the profile is already
    // 3.2, so the switch is not made twice.
    if (profile == kTQProfile410Core && !master().engine) {
        profile = applyCompatibilityMode();
        if (master().context)
            master().engine = TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(
                profile, master().context, maxVideoRamAvailable());
    }

    if (!master().engine)
        return failStartup(QStringLiteral("Failed to create 3D graphics"), QStringLiteral("The program will now quit"));
    master().engine->compileShaderPrograms();
    return true;
}

bool TQMasterGraphics::makeMasterContext(const QSurfaceFormat &format)
{
    master().context = TQOffscreenGraphicsContext::create(format, QOpenGLContext::globalShareContext());
    return master().context && master().context->makeCurrent();
}

std::shared_ptr<TQGraphicsContext> TQMasterGraphics::masterContext()
{
    return master().context;
}

std::shared_ptr<TQGraphicsEngine> TQMasterGraphics::masterEngine()
{
    return master().engine;
}

bool TQMasterGraphics::hasIntegratedGraphics()
{
    return isIntegratedRendererName(TQRendererInfo::currentRendererName());
}

bool TQMasterGraphics::isIntegratedRendererName(const QString &renderer)
{
    return renderer.contains(QLatin1String("Intel"), Qt::CaseSensitive);
}

// Like the renderer test, this reads the current context, so a context must be current.
int TQMasterGraphics::maxVideoRamAvailable()
{
    return TQRendererInfo::currentTextureMemoryMegabytes();
}

int TQMasterGraphics::applyCompatibilityMode()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.setBool(false, QString::fromLatin1(kUseLatestGraphicsKey));
    defaults.synchronize();

    int profile = kTQProfileNone;
    const std::optional<TQPixelFormat> format = TQGraphicsEngine::choosePixelFormat(&profile);
    if (profile != kTQProfile320Core)
        TQLog::processLog(QStringLiteral("Failed to reset glProfile to 3.2 Core"));
    // The engine was built on the old context, so it is released before that context is replaced.
    master().engine.reset();
    if (format)
        makeMasterContext(format->surfaceFormat);
    else
        master().context.reset();
    // The answer is 3.2 even when the chosen format reported another profile; that mismatch is
    // only logged.
    return kTQProfile320Core;
}

TQMasterGraphics::FatalAlertHandler TQMasterGraphics::setFatalAlertHandler(FatalAlertHandler handler)
{
    if (!handler)
        handler = &showAlertAndQuit;
    return std::exchange(fatalAlertHandler(), std::move(handler));
}

// Returns false so that start-up can return the result directly. That return is reached only with
// a handler that comes back, since the default one exits.
bool TQMasterGraphics::failStartup(const QString &message, const QString &informativeText)
{
    fatalAlertHandler()(message, informativeText);
    return false;
}

void TQMasterGraphics::discardMasterGraphics()
{
    MasterGraphics &graphics = master();
    // Deleting shader stages takes a current context, so this comes before the catalogue is
    // emptied and the context released. If the context cannot be made current, the stages are not
    // deleted one by one.
    if (graphics.context && graphics.context->makeCurrent()) {
        for (const auto &[name, entry] : TQGraphicsEngine::shaderPrograms())
            entry->deleteStages();
    }
    TQGraphicsEngine::shaderPrograms().clear();
    graphics.engine.reset();
    graphics.context.reset();
}
