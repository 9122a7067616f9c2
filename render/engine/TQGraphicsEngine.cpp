/*
 * Creates, sets up and tears down engines of two kinds. The master engine takes a context
 * directly, chooses the drawing path, records the texture limits and, on the 4.1 profile, runs the
 * transform-feedback self-test. A view's engine takes its context from the graph view, then sets
 * up GL state, screen buffers, full-screen quads and a scene under the busy lock. In both, the
 * context is stored and made current before any GL call, and set-up is confined to the GUI thread.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQClientMemoryStore.h"
#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsContext.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/engine/TQShaderCatalogue.h"
#include "render/engine/TQTransferFunctionTexture.h"

#include <QOpenGLContext>

// The fixed geometry, the axes pass, the background pass, the render commands
// and the colour scales hold only this engine until a view's engine first
// draws with them.
TQGraphicsEngine::TQGraphicsEngine()
    : m_fixedGeometry(std::make_unique<TQFixedGeometry>(*this)),
      m_crystalAxesDrawing(std::make_unique<TQCrystalAxesDrawing>(*this)),
      m_renderCommandQueue(std::make_unique<TQRenderCommandQueue>(*this)),
      m_transferFunctionTexture(std::make_unique<TQTransferFunctionTexture>(*this)),
      m_backgroundPass(std::make_unique<TQBackgroundPass>(*this))
{
}

TQGraphicsEngine::~TQGraphicsEngine()
{
    // An engine never goes while it is active (the active engine is held
    // strongly), but a lock left behind would stop every other engine.
    TQBusyLock::sharedLock().release(this);
    // Without a context the engine has no GL objects to delete.
    if (!m_context)
        return;
    TQMainThread::runBlockOnMainThread([this] {
        // Names are meaningful only in their own context, so nothing is deleted if it cannot be
        // made current. The scene may be null, as a master engine's set-up creates none.
        if (m_context->makeCurrent()) {
            if (m_scene)
                m_scene->finishBackgroundRecordWrites();
            deleteEverythingInUse();
        }
    });
}

void TQGraphicsEngine::init()
{
    throw TQInternalInconsistency(
        QStringLiteral("Do not call 'init' on TQGraphicsEngine - use initWithGraphView: instead"));
}

std::shared_ptr<TQGraphicsEngine>
TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(int profile, std::shared_ptr<TQGraphicsContext> context,
                                                               int textureMegabytes)
{
    // A false result, which on the 4.1 profile means a failed self-test, drops the engine and
    // gives the caller null.
    auto engine = std::make_shared<TQGraphicsEngine>();
    if (!engine->initMasterWithGLProfile_context_textureRAM(profile, std::move(context), textureMegabytes))
        return nullptr;
    return engine;
}

bool TQGraphicsEngine::initMasterWithGLProfile_context_textureRAM(int profile,
                                                                  std::shared_ptr<TQGraphicsContext> context,
                                                                  int textureMegabytes)
{
    requireGUIThread("initMasterWithGLProfile_context_textureRAM");
    if (!context)
        throw TQInternalInconsistency(QStringLiteral("TQGraphicsEngine: the master engine needs the master context"));
    // Every profile other than 4.1 core takes the 3.2 path.
    TQDrawingPath::setUse320Profile(profile != kTQProfile410Core);
    TQShaderCatalogue::readShaderConstantsOfProfile(profile);

    m_context = std::move(context);
    activateContext();
    GLint max3DSize = 0;
    // The limit found here is later read by setViewportWidth_height to size the buffers. It stays
    // 0 if the query writes nothing.
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3DSize);
    TQDrawingPath::setTextureLimits(textureMegabytes, max3DSize);

    // Only this path depends on the self-test, so other profiles succeed without it.
    if (profile == kTQProfile410Core)
        return doesTransformFeedbackWork();
    return true;
}

std::shared_ptr<TQGraphicsEngine> TQGraphicsEngine::createWithGraphView_profile(TQGraphViewInterface *graphView,
                                                                                int profile)
{
    auto engine = std::make_shared<TQGraphicsEngine>();
    engine->initWithGraphView_profile(graphView, profile);
    return engine;
}

// Throws if the view is null or has no context yet, so a view must install its context first.
void TQGraphicsEngine::initWithGraphView_profile(TQGraphViewInterface *graphView, int /*profile*/)
{
    requireGUIThread("initWithGraphView_profile");
    if (graphView == nullptr || !graphView->graphicsContext())
        throw TQInternalInconsistency(
            QStringLiteral("TQGraphicsEngine: a graph view installs its context before it creates its engine"));
    // Stores the context that activateContext makes current on the next line, so the two cannot be
    // swapped.
    applyPerViewDefaults(graphView);
    activateContext();

    getBusyLock();
    setUpPerViewGLState();
    m_fixedGeometry->makeFullScreenQuads();
    m_scene = std::make_shared<TQFrameScene>(*this);
    releaseBusyLock();
}

// A null argument gives a fresh scene, so m_scene is set after this call. The new scene has not
// seen the current viewport, hence the sync.
void TQGraphicsEngine::setScene(std::shared_ptr<TQFrameScene> scene)
{
    m_scene = scene ? std::move(scene) : std::make_shared<TQFrameScene>(*this);
    syncVolumeManagerViewport();
}

TQSceneManagerList &TQGraphicsEngine::sceneManagers()
{
    return m_scene->sceneManagers();
}

void TQGraphicsEngine::applyPerViewDefaults(TQGraphViewInterface *graphView)
{
    m_detailLevel = 0;
    m_oversizeAmount = 2.0;
    {
        std::lock_guard guard(m_propertyMutex);
        m_labelScale = {1.0, 1.0};
    }
    m_graphView = graphView;
    m_context = graphView->graphicsContext();
}

void TQGraphicsEngine::setUpPerViewGLState()
{
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    // Less-or-equal lets a fragment at depth 1.0 pass against the cleared value of 1.0, and lets a
    // later draw at equal depth replace an earlier one.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);

    m_colorMask = {true, true, true};
    m_ABufferLayers = ScreenBuffers::kPeelLayers;
    allocateScreenBufferSetsOfAView();

    GLint viewportDimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDimensions);
    // Half the driver's limit in each direction: a reported 16384 x 16384 gives 8192 x 8192.
    m_maxViewportSize = {viewportDimensions[0] / 2, viewportDimensions[1] / 2};

    // Offset 0 and scale 1 leave the projection unchanged until an export sets a tile.
    m_exportTile.projectionOffset = {0.0, 0.0};
    m_exportTile.projectionScale = {1.0, 1.0};
    m_transferFunctionTexture->loadTransferFunctions();

    // The engine starts with no linked programs; setActiveShaderProgram links each one when it is
    // first asked for.
    m_localShaderPrograms.clear();
    m_glNames.clearQueuedDeletes();
}

// Throws instead of moving the work to the right thread; the operation name goes into the message.
void TQGraphicsEngine::requireGUIThread(const char *operation) const
{
    if (!TQMainThread::isMainThread())
        throw TQInternalInconsistency(
            QStringLiteral("TQGraphicsEngine::%1 issues OpenGL commands and runs on the GUI thread only")
                .arg(QLatin1String(operation)));
}

void TQGraphicsEngine::activateContext()
{
    // Making a current context current again would reset its viewport to the
    // size of its surface, under a pass that links a program or decodes a
    // picture half way through.
    if (m_context && QOpenGLContext::currentContext() == m_context->openGLContext())
        return;
    // A failure is logged and not thrown, so the caller carries on.
    if (m_context && !m_context->makeCurrent())
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not make its OpenGL context current"));
}
