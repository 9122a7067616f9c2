/*
 * Compiles the shared shader catalogue once and links its programs for each engine on first use.
 * Activating a program looks in the engine's own table first and falls back to linking the
 * catalogue entry, which is then kept under its name. Later activations reuse that program.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQLog.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQGraphicsShader.h"
#include "render/engine/TQShaderCatalogue.h"

void TQGraphicsEngine::compileShaderPrograms()
{
    if (!TQShaderCatalogue::shaderPrograms().empty())
        return;
    getBusyLock();
    TQShaderCatalogue::compileShaderPrograms();
    releaseBusyLock();
}

GLuint TQGraphicsEngine::setActiveShaderProgram(const QString &name)
{
    requireGUIThread("setActiveShaderProgram");
    std::shared_ptr<TQGraphicsShader> linked;
    const auto local = m_localShaderPrograms.find(name);
    if (local != m_localShaderPrograms.end())
        linked = local->second;
    else
        linked = linkCatalogueEntry(name);

    // If there is no program, 0 is made current and returned, so callers can test for it. Failures
    // are not stored: the next call with that name tries again and logs again.
    const GLuint program = linked ? linked->shaderProgram() : 0;
    glUseProgram(program);
    m_currentShaderProgram = program;
    return program;
}

std::shared_ptr<TQGraphicsShader> TQGraphicsEngine::linkCatalogueEntry(const QString &name)
{
    const auto entry = TQShaderCatalogue::shaderPrograms().find(name);
    if (entry == TQShaderCatalogue::shaderPrograms().end()) {
        TQLog::processLog(QStringLiteral("Shader code does not exist for a program named %1!").arg(name));
        return nullptr;
    }
    activateContext();
    const GLuint program = entry->second->compile();
    if (program == 0) {
        TQLog::processLog(QStringLiteral("Failed to compile shader Program: %1").arg(name));
        return nullptr;
    }
    auto linked = std::make_shared<TQGraphicsShader>();
    linked->initWithShaderProgram_name(program, name);
    m_localShaderPrograms[name] = linked;
    return linked;
}
