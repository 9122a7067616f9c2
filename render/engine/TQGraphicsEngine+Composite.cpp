#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGLChecks.h"

#include <array>

namespace {

constexpr int kOpaqueImageUnit = 1;
constexpr int kBackgroundImageUnit = 2;
constexpr int kFirstLayerUnit = 3;
constexpr int kSourceUnit = 1;
constexpr GLsizei kQuadIndexCount = 6;
constexpr int kTextureToScreenSize = 1024;

void bindUnit(int unit, GLenum target, GLuint texture)
{
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(target, texture);
    glActiveTexture(GL_TEXTURE0);
}

// Uniforms are looked up in the current program at each use; a name the
// program lacks is skipped.
void setUniformInt(GLuint program, const char *name, GLint value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform1i(location, value);
}

// Corners in the quad's order: upper left, upper right, lower left, lower right.
void setQuadTexCoords(GLuint texCoordBuffer, float s, float t)
{
    const std::array<GLfloat, 8> texCoords = {0.0f, t, s, t, 0.0f, 0.0f, s, 0.0f};
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(texCoords)), texCoords.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// A frame without peel layers takes the program that reads none: the software
// rasteriser fetches every layer of the general one even where its count
// test fails, which at twice the window size was most of the composite's time.
QString compositeProgramFor(const ScreenBuffers &buffers, int layers)
{
    if (layers <= 0)
        return QStringLiteral("transparencyCompositeOpaqueShader");
    return buffers.holdsLayersInOneArray() ? QStringLiteral("transparencyCompositeArrayShader")
                                           : QStringLiteral("transparencyCompositeShader");
}

// The background's uniforms, then the full-window quad through the colour mask.
void drawCompositeQuadOverBackground(GLuint program, const ScreenBuffers &buffers, std::array<bool, 3> colourMask)
{
    bindUnit(kBackgroundImageUnit, GL_TEXTURE_2D, buffers.BackgroundTexture);
    setUniformInt(program, "backgroundImage", kBackgroundImageUnit);
    setUniformInt(program, "transparentBackground", buffers.transparentBackground ? 1 : 0);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], GL_TRUE);
    glDrawElements(GL_TRIANGLES, kQuadIndexCount, GL_UNSIGNED_INT, nullptr);
}

} // namespace

void TQGraphicsEngine::drawComposite_layers(ScreenBuffers buffers, int layers)
{
    // The peel of this eye may have made the set's layers after the copy.
    buffers = *ownSetReadyToDraw(buffers);
    glBindVertexArray(m_fixedGeometry->DSVAO());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.OutputFramebuffer);
    TQGLChecks::checkGLError();
    glDisable(GL_DEPTH_TEST);
    TQGLChecks::checkGLError();

    const GLuint program = setActiveShaderProgram(compositeProgramFor(buffers, layers));
    TQGLChecks::checkGLError();
    bindUnit(kOpaqueImageUnit, GL_TEXTURE_2D, buffers.IntermediateBuffer);
    setUniformInt(program, "opaqueImage", kOpaqueImageUnit);
    TQGLChecks::checkGLError();
    if (layers > 0 && buffers.holdsLayersInOneArray()) {
        bindUnit(kFirstLayerUnit, GL_TEXTURE_2D_ARRAY, buffers.ABufferTexture);
        setUniformInt(program, "samples", kFirstLayerUnit);
    } else {
        // Units 6 and 7 are among these: each eye binds its own again.
        for (int layer = 0; layer < layers; ++layer) {
            bindUnit(kFirstLayerUnit + layer, GL_TEXTURE_2D, buffers.ABufferTextures[std::size_t(layer)]);
            const QByteArray element = QByteArrayLiteral("samples[") + QByteArray::number(layer) + ']';
            setUniformInt(program, element.constData(), kFirstLayerUnit + layer);
        }
    }
    TQGLChecks::checkGLError();
    setUniformInt(program, "layers", layers);
    drawCompositeQuadOverBackground(program, buffers, m_colorMask);

    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    // Set here rather than inherited: what draws over the composite blends the
    // same way whether or not a grid pass ran before it in this context.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (unitCellDrawsOverPicture()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawUnitCellFramesOverPicture();
    }
    glDisable(GL_BLEND);
    if (!buffers.isPreview) {
        // Also what the tiled export draws its corner axes over.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.OutputFramebuffer);
        // The output's depth is the opaque image's: it holds the opaque pass.
        glClear(GL_DEPTH_BUFFER_BIT);
        m_crystalAxesDrawing->drawAxesOnTop(true);
    }
    glBindVertexArray(0);
}

void TQGraphicsEngine::drawBackgroundComposite(const ScreenBuffers &buffers, GLuint framebuffer)
{
    glBindVertexArray(m_fixedGeometry->DSVAO());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glDisable(GL_DEPTH_TEST);
    const GLuint program = setActiveShaderProgram(QStringLiteral("transparencyCompositeBackgroundShader"));
    drawCompositeQuadOverBackground(program, buffers, m_colorMask);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

bool TQGraphicsEngine::unitCellDrawsOverPicture() const
{
    return m_scene->unitCellDrawsOverPicture();
}

void TQGraphicsEngine::drawResizedScreen(ScreenBuffers *buffers)
{
    // Made at the window size by the first down-sample that needs it.
    ScreenBuffers *own = ownSetHoldingTargetsOf(*buffers);
    if (own->AAFramebuffer == 0)
        m_screenTargets.allocateAABuffer_width_height(own, m_viewportWidth, m_viewportHeight);
    buffers->AABuffer = own->AABuffer;
    buffers->AAFramebuffer = own->AAFramebuffer;
    drawResizedScreen_intoFramebuffer(buffers, buffers->AAFramebuffer);
}

void TQGraphicsEngine::drawResizedScreen_intoFramebuffer(ScreenBuffers *buffers, GLuint framebuffer)
{
    glBindVertexArray(m_fixedGeometry->TTSVAO());
    setQuadTexCoords(m_fixedGeometry->TTSTexCoordBuffer(), 1.0f, 1.0f);
    const GLuint program = setActiveShaderProgram(QStringLiteral("aaShader"));
    bindUnit(kSourceUnit, GL_TEXTURE_2D, buffers->OutputBuffer);
    setUniformInt(program, "tex", kSourceUnit);
    const GLint location = glGetUniformLocation(program, "textureSize");
    if (location >= 0)
        glUniform2i(location, m_bufferWidth, m_bufferHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glDrawElements(GL_TRIANGLES, kQuadIndexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void TQGraphicsEngine::drawTextureToScreen_withTexCoords_viewport(ScreenBuffers *buffers, std::array<float, 2> texCoords,
                                                                  std::array<double, 2> /*viewport*/)
{
    const auto width = GLint(buffers->size[0]);
    const auto height = GLint(buffers->size[1]);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers->OutputFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers->IntermediateFramebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers->OutputFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindVertexArray(m_fixedGeometry->TTSVAO());
    setQuadTexCoords(m_fixedGeometry->TTSTexCoordBuffer(), texCoords[0], texCoords[1]);
    const GLuint program = setActiveShaderProgram(QStringLiteral("textureToScreenShader"));
    bindUnit(kSourceUnit, GL_TEXTURE_2D, buffers->IntermediateBuffer);
    setUniformInt(program, "tex", kSourceUnit);
    setUniformInt(program, "textureSize", kTextureToScreenSize);
    glDrawElements(GL_TRIANGLES, kQuadIndexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
