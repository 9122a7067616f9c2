// The master context, the master engine and the start-up decisions of the
// drawing path.
#include <epoxy/gl.h>

#include "render/frame/TQMasterGraphics.h"

#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "display/TQVolumetricDataset.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQEngineRenderCommandSink.h"
#include "render/engine/TQModelGraphicsGL.h"
#include "render/engine/TQOffscreenGraphicsContext.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "render/engine/TQRendererInfo.h"
#include "render/engine/TQShaderCatalogue.h"
#include "render/scene/TQGraphicsVolume.h"

#include <QOpenGLContext>

namespace {

// The engine is built on the context, so it is declared second: members are destroyed in reverse
// order, which lets go of the engine first.
struct MasterGraphics {
    std::shared_ptr<TQOffscreenGraphicsContext> context;
    std::shared_ptr<TQGraphicsEngine> engine;
};

MasterGraphics &master()
{
    // Built on the first call, not during static initialisation.
    static MasterGraphics graphics;
    return graphics;
}

bool makeMasterContext(const QSurfaceFormat &format)
{
    master().context = TQOffscreenGraphicsContext::create(format, QOpenGLContext::globalShareContext());
    // A context that can't be made current is dropped at once, so a non-null master context has
    // been current at least once. On success it stays current for the renderer queries that
    // follow.
    if (master().context && master().context->makeCurrent())
        return true;
    master().context.reset();
    return false;
}

bool failStartup(const QString &message, const QString &informativeText)
{
    // The false returned here lets a caller show the alert and leave in one return statement.
    TQAlerts::showAlertWithMessageText_infoText(message, informativeText);
    return false;
}

bool failToCreateGraphics()
{
    return failStartup(QStringLiteral("Failed to create 3D graphics"), QStringLiteral("The program will now quit"));
}

std::shared_ptr<TQGraphicsEngine> createMasterEngine(int profile)
{
    return TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(profile, master().context,
                                                                          TQMasterGraphics::maxVideoRamAvailable());
}

} // namespace

bool TQMasterGraphics::createMasterGraphicsEngine()
{
    // The context doubles as the mark of a finished start-up. Each failing path below leaves it
    // null, so a failed start can be tried again.
    if (master().context)
        return true;

    int profile = kTQProfileNone;
    const std::optional<TQPixelFormat> format = TQPixelFormatChoice::choosePixelFormat(&profile);
    if (!format)
        return failStartup(QStringLiteral("No 3D Graphics Available!"),
                           QStringLiteral("Pavrolinsketh has failed to detect any support for OpenGL graphics on "
                                          "this computer. The program will now quit."));
    if (!makeMasterContext(format->surfaceFormat))
        return failToCreateGraphics();

    // The renderer's name comes from the current context, so this has to follow makeMasterContext.
    // Compatibility mode replaces that context and may leave none, hence the check before the
    // engine is made.
    if (hasIntegratedGraphics())
        profile = applyCompatibilityMode();
    if (master().context)
        master().engine = createMasterEngine(profile);
    // Second try, for a 4.1 profile only: if its engine can't be made, a 3.2 context is set up and
    // the engine is tried once more. After the integrated-renderer rule the profile is already
    // 3.2, so this is skipped.
    if (profile == kTQProfile410Core && !master().engine) {
        profile = applyCompatibilityMode();
        if (master().context)
            master().engine = createMasterEngine(profile);
    }

    if (!master().engine) {
        // Without this reset the next call would find a context and answer true with no engine.
        master().context.reset();
        return failToCreateGraphics();
    }
    // The hooks below are installed only once an engine exists, so a failed start leaves none of
    // them behind.
    master().engine->compileShaderPrograms();
    TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());
    TQRenderCommandSink::installSink(std::make_shared<TQEngineRenderCommandSink>());
    TQVolumetricDataset::setGraphicsVolumeBuilder(TQGraphicsVolume::builder());
    return true;
}

std::shared_ptr<TQGraphicsContext> TQMasterGraphics::masterContext()
{
    return master().context;
}

std::shared_ptr<TQGraphicsEngine> TQMasterGraphics::masterGraphicsEngine()
{
    return master().engine;
}

bool TQMasterGraphics::hasIntegratedGraphics()
{
    return TQRendererInfo::isIntegratedRendererName(TQRendererInfo::currentRendererName());
}

int TQMasterGraphics::maxVideoRamAvailable()
{
    return TQRendererInfo::currentTextureMemoryMegabytes();
}

int TQMasterGraphics::applyCompatibilityMode()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // Written before the format is chosen again, since choosePixelFormat gets no argument that
    // would ask for the older profile.
    defaults.setBool(false, TQPixelFormatChoice::useLatestGraphicsKey);
    defaults.synchronize();

    int profile = kTQProfileNone;
    const std::optional<TQPixelFormat> format = TQPixelFormatChoice::choosePixelFormat(&profile);
    // Another profile is only logged, and set-up goes on with whatever format was found.
    if (profile != kTQProfile320Core)
        TQLog::processLog(QStringLiteral("Failed to reset glProfile to 3.2 Core"));
    // The old engine goes before the context it was made with is replaced.
    master().engine.reset();
    if (format)
        makeMasterContext(format->surfaceFormat);
    else
        master().context.reset();
    // Returned even when no context could be made, so callers have to check the context
    // themselves.
    return kTQProfile320Core;
}

void TQMasterGraphics::releaseMasterGraphics()
{
    MasterGraphics &graphics = master();
    // Deleting GL objects needs a current context; when there is none the stages are skipped, but
    // the catalogue is still cleared.
    if (graphics.context && graphics.context->makeCurrent()) {
        for (const auto &[name, entry] : TQShaderCatalogue::shaderPrograms())
            entry->deleteStages();
    }
    TQShaderCatalogue::shaderPrograms().clear();
    // Takes back the three hooks createMasterGraphicsEngine installed, before the engine goes.
    TQModelGraphics::install(nullptr);
    TQRenderCommandSink::installSink(nullptr);
    TQVolumetricDataset::setGraphicsVolumeBuilder(nullptr);
    graphics.engine.reset();
    // A null context also lets createMasterGraphicsEngine run in full again.
    graphics.context.reset();
}
