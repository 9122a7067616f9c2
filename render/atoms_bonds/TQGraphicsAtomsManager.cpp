// Lifecycle of the atoms manager: prefabs, style tables and the
// transform-feedback objects of the 4.1 path.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "platform/TQLog.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQGraphicsVector.h"

// The maps start empty and the style tables are fixed: neither needs a
// context, so intake and change detection work before init.
TQGraphicsAtomsManager::TQGraphicsAtomsManager()
    : m_atomShaders(makeAtomShaderTable()), m_ellipsoidShaders(makeEllipsoidShaderTable())
{
}

TQGraphicsAtomsManager::~TQGraphicsAtomsManager()
{
    // Both names stay 0 on the 3.2 path or when init() never ran, and the delete is then skipped.
    // Otherwise the context must still be current here. One non-zero name is enough to enter,
    // since GL ignores a 0 in the list.
    if (m_transformFeedbackObject != 0 || m_labelTransformFeedbackObject != 0) {
        const GLuint objects[] = {m_transformFeedbackObject, m_labelTransformFeedbackObject};
        glDeleteTransformFeedbacks(2, objects);
    }
    m_atomOcclusion.cleanUp();
}

void TQGraphicsAtomsManager::init()
{
    TQGraphicsObject::init();
    m_spherePrefab = TQGraphicsSphere::create();
    m_vectorPrefab = std::make_shared<TQGraphicsVector>();
    m_vectorPrefab->generateAtDetailLevel(TQGraphicsVector::kDetailLevel);
    m_use320Profile = TQDrawingPath::use320Profile();
    // Transform feedback objects need OpenGL 4.0 or later, so on the 3.2 path all four names keep
    // their initial 0.
    if (!m_use320Profile) {
        GLuint objects[2] = {};
        glGenTransformFeedbacks(2, objects);
        m_transformFeedbackObject = objects[0];
        m_labelTransformFeedbackObject = objects[1];
        // Without a creator both vertex array names stay 0 although the feedback objects exist.
        if (const std::shared_ptr<TQPassContext> engine = creator()) {
            GLuint arrays[2] = {};
            engine->glNames().generateVertexArrays_count(arrays, 2);
            m_transformFeedbackVAO = arrays[0];
            m_labelTransformFeedbackVAO = arrays[1];
        }
    }
}

// The constructor does not call init(), so a manager built directly has null prefabs until init()
// runs.
std::shared_ptr<TQGraphicsAtomsManager> TQGraphicsAtomsManager::create()
{
    auto manager = std::make_shared<TQGraphicsAtomsManager>();
    manager->init();
    return manager;
}

void TQGraphicsAtomsManager::checkGLError()
{
    // glGetError returns and clears one flag per call, so two pending errors give two log lines
    // and the third call ends the loop.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        TQLog::processLog(QStringLiteral("TQGraphicsAtomsManager detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
}
