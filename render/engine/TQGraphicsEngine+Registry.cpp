/*
 * Lends out texture units and hands the deletion of GL objects to the name registry. A unit stays
 * lent until it is released singly or all units are released together.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQGraphicsShader.h"

#include <algorithm>

namespace {

constexpr int kFirstLentTextureUnit = 8;
constexpr int kLastLentTextureUnit = 15;

} // namespace

TQGLNameRegistry &TQGraphicsEngine::glNames()
{
    return m_glNames;
}

void TQGraphicsEngine::deleteGLObjects()
{
    m_glNames.deleteQueued();
}

void TQGraphicsEngine::deleteEverythingInUse()
{
    m_glNames.deleteEverythingInUse();
    // The programs this engine linked: nothing else refers to them.
    for (const auto &[name, linked] : m_localShaderPrograms)
        glDeleteProgram(linked->shaderProgram());
    m_localShaderPrograms.clear();
    m_glNames.finishClientMemory();
}

std::optional<GLenum> TQGraphicsEngine::getTextureUnit()
{
    // The lowest free unit goes first: with 8 and 10 lent, the next is GL_TEXTURE0 + 9. With all
    // eight lent the result is empty.
    for (int unit = kFirstLentTextureUnit; unit <= kLastLentTextureUnit; ++unit) {
        if (std::find(m_textureUnits.begin(), m_textureUnits.end(), unit) == m_textureUnits.end()) {
            m_textureUnits.push_back(unit);
            return GLenum(GL_TEXTURE0 + unit);
        }
    }
    return std::nullopt;
}

void TQGraphicsEngine::releaseTextureUnit(GLenum unit)
{
    // Turns the GL enum back into the stored number; releasing a unit that is not lent changes
    // nothing.
    const long long number = static_cast<long long>(unit) - GL_TEXTURE0;
    std::erase(m_textureUnits, number);
}

void TQGraphicsEngine::releaseAllTextureUnits()
{
    m_textureUnits.clear();
}
