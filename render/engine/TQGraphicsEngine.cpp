#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "platform/TQResources.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQClientMemoryStore.h"
#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsContext.h"

#include <QFile>
#include <QOpenGLContext>

#include <atomic>

namespace {

std::atomic<bool> use320ProfileFlag{false};
std::atomic<int> textureMemory{0};
std::atomic<int> maxTexture3DSize{0};

} // namespace

// The fixed geometry and the axes pass hold only this engine until a view's
// engine first draws with them.
TQGraphicsEngine::TQGraphicsEngine()
    : m_fixedGeometry(std::make_unique<TQFixedGeometry>(*this)),
      m_crystalAxesDrawing(std::make_unique<TQCrystalAxesDrawing>(*this))
{
}

TQGraphicsEngine::~TQGraphicsEngine()
{
    // An engine never goes while it is active (the active engine is held
    // strongly), but a lock left behind would stop every other engine.
    TQBusyLock::sharedLock().release(this);
    if (!m_context)
        return;
    TQMainThread::runBlockOnMainThread([this] {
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

QString TQGraphicsEngine::shaderConstantsFilePath(int profile)
{
    const QString fileName = profile == kTQProfile410Core ? QStringLiteral("/_constants410.glsl")
                                                          : QStringLiteral("/_constants320.glsl");
    return TQResources::resourcesPath() + QStringLiteral("/Shaders") + fileName;
}

bool TQGraphicsEngine::use320Profile()
{
    return use320ProfileFlag.load();
}

void TQGraphicsEngine::setUse320Profile(bool use320)
{
    use320ProfileFlag.store(use320);
}

int TQGraphicsEngine::textureMemoryMegabytes()
{
    return textureMemory.load();
}

int TQGraphicsEngine::maximum3DTextureSize()
{
    return maxTexture3DSize.load();
}

std::shared_ptr<TQGraphicsEngine>
TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(int profile, std::shared_ptr<TQGraphicsContext> context,
                                                               int textureMegabytes)
{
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
    m_shaderExtensions = {
        {QStringLiteral("frag"), GL_FRAGMENT_SHADER},
        {QStringLiteral("vert"), GL_VERTEX_SHADER},
        {QStringLiteral("tcnt"), GL_TESS_CONTROL_SHADER},
        {QStringLiteral("tevl"), GL_TESS_EVALUATION_SHADER},
        {QStringLiteral("geom"), GL_GEOMETRY_SHADER},
    };
    setUse320Profile(profile != kTQProfile410Core);

    QFile constants(shaderConstantsFilePath(profile));
    if (!constants.open(QIODevice::ReadOnly))
        throw TQInternalInconsistency(QStringLiteral("Unable to find GLSL constants file, terminating"));
    m_shaderConstants = QString::fromUtf8(constants.readAll());

    m_context = std::move(context);
    activateContext();
    textureMemory.store(textureMegabytes);
    GLint max3DSize = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3DSize);
    maxTexture3DSize.store(max3DSize);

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

void TQGraphicsEngine::initWithGraphView_profile(TQGraphViewInterface *graphView, int /*profile*/)
{
    requireGUIThread("initWithGraphView_profile");
    if (graphView == nullptr || !graphView->graphicsContext())
        throw TQInternalInconsistency(
            QStringLiteral("TQGraphicsEngine: a graph view installs its context before it creates its engine"));
    applyPerViewDefaults(graphView);
    activateContext();

    getBusyLock();
    setUpPerViewGLState();
    m_fixedGeometry->makeFullScreenQuads();
    m_scene = std::make_shared<TQFrameScene>(*this);
    releaseBusyLock();
}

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
    m_depthCentre = 0.1f;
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
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);

    m_colorMask = {true, true, true};
    m_ABufferLayers = ScreenBuffers::kPeelLayers;
    allocateScreenBufferSetsOfAView();

    GLint viewportDimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDimensions);
    m_maxViewportSize = {viewportDimensions[0] / 2, viewportDimensions[1] / 2};

    m_projectionMatrixOffset = {0.0, 0.0};
    m_projectionMatrixScale = {1.0, 1.0};
    loadTransferFunctions();

    m_localShaderPrograms.clear();
    m_vertexArraysToDelete.clear();
    m_buffersToDelete.clear();
    m_texturesToDelete.clear();
    m_shadersToDelete.clear();
    m_framebuffersToDelete.clear();
}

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
    if (m_context && !m_context->makeCurrent())
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not make its OpenGL context current"));
}
