// Lifecycle of the bonds manager: prefabs, style tables and the
// transform-feedback objects of the 4.1 path.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsBondShader.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"

// The queues start empty and the style tables are fixed: neither needs a
// context, so intake and change detection work before init.
TQGraphicsBondsManager::TQGraphicsBondsManager()
    : m_bondShaders(makeBondShaderTable()), m_wireShaders(makeWireShaderTable())
{
}

TQGraphicsBondsManager::~TQGraphicsBondsManager()
{
    cleanUp();
}

void TQGraphicsBondsManager::init()
{
    TQGraphicsObject::init();
    m_bondPrefab = TQGraphicsCylinder::create();
    m_spherePrefab = TQGraphicsSphere::create();
    m_use320Profile = TQDrawingPath::use320Profile();
    if (!m_use320Profile) {
        glGenTransformFeedbacks(1, &m_transformFeedbackObject);
        if (const std::shared_ptr<TQPassContext> engine = engineForNames()) {
            GLuint arrays[2] = {};
            engine->glNames().generateVertexArrays_count(arrays, 2);
            m_transformFeedbackVAO = arrays[0];
            m_sphereTransformFeedbackVAO = arrays[1];
        }
    }
    glGenVertexArrays(1, &m_bondVertexArray);
}

std::shared_ptr<TQGraphicsBondsManager> TQGraphicsBondsManager::create()
{
    auto manager = std::make_shared<TQGraphicsBondsManager>();
    manager->init();
    return manager;
}

// The names made directly with the GL go at once (the context is current
// whenever the engine tears its managers down); the others go back to the
// engine that made them.
void TQGraphicsBondsManager::cleanUp()
{
    if (m_bondVertexArray != 0) {
        glDeleteVertexArrays(1, &m_bondVertexArray);
        m_bondVertexArray = 0;
    }
    if (m_transformFeedbackObject != 0) {
        glDeleteTransformFeedbacks(1, &m_transformFeedbackObject);
        m_transformFeedbackObject = 0;
    }
    releaseVertexArray(m_transformFeedbackVAO);
    releaseVertexArray(m_sphereTransformFeedbackVAO);
    releaseTexture(m_bondLabelTexture);
    m_bondOcclusion.cleanUp();
}

void TQGraphicsBondsManager::checkGLError()
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        TQLog::processLog(QStringLiteral("TQGraphicsBondsManager detected a GL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
}
