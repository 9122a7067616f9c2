/*
 * Renders quads that carry their own depth, so a peeling pass can be checked against known layers.
 * The constructor builds the program and vertex data, so a GL context must be current there, while
 * drawing and when the resources are released. Opaque passes first record what the engine and the
 * GL state look like, then draw; layer passes count themselves and draw. Both end in one quad loop
 * that selects by translucency and by the sign of the stereo rotation.
 */
#include "TQPeelTestScene.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQGraphicsEngine.h"

#include <cstdio>

namespace {

// Corners are passed through as clip coordinates with w 1, so no camera matrix moves a quad and
// its depth is already the normalised device depth.
const char *const kVertexStage = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform float depth;
void main() { gl_Position = vec4(corner, depth, 1.0); }
)";

// The comparison includes equality: a fragment at exactly the stored depth belongs to the layer
// already peeled and would otherwise be drawn again. Opaque quads skip the texture lookup
// altogether.
const char *const kFragmentStage = R"(#version 330 core
uniform vec4 colour;
uniform int isTransparent;
uniform sampler2D depthMinima;
layout(location = 0) out vec4 layerColour;
layout(location = 1) out vec4 layerMask;
void main()
{
    if (isTransparent == 1 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    layerColour = colour;
    layerMask = vec4(0.0);
}
)";

GLuint compileStage(GLenum type, const char *source)
{
    // The compile status is not queried here. A stage that fails to compile makes the link fail,
    // which isLinked reports.
    const GLuint stage = glCreateShader(type);
    glShaderSource(stage, 1, &source, nullptr);
    glCompileShader(stage);
    return stage;
}

GLuint boundTexture(GLenum unit)
{
    GLint texture = 0;
    // The binding query answers for the active unit, so the unit is selected first. Unit 0 is
    // active afterwards, whatever was active before.
    glActiveTexture(unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glActiveTexture(GL_TEXTURE0);
    return GLuint(texture);
}

} // namespace

TQPeelTestScene::TQPeelTestScene()
{
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, kVertexStage);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, kFragmentStage);
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // Deleting an attached shader only marks it; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    // In strip order: lower left, lower right, upper left, upper right, which gives two triangles
    // that fill the window.
    const std::array<GLfloat, 8> corners = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TQPeelTestScene::~TQPeelTestScene()
{
    teardown();
}

bool TQPeelTestScene::isLinked() const
{
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(m_program, sizeof(log), nullptr, log);
        fprintf(stderr, "%s\n", log);
    }
    return linked == GL_TRUE;
}

void TQPeelTestScene::teardown()
{
    // The program name doubles as the guard, so the destructor may run after an explicit teardown
    // without deleting anything twice.
    if (m_program == 0)
        return;
    glDeleteProgram(m_program);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_buffer);
    m_program = 0;
}

namespace {

double stereoRotationOf(const TQPassContext &engine)
{
    const auto plotSpecs = engine.activePlotSpecs();
    return plotSpecs ? plotSpecs->stereoRotation() : 0.0;
}

} // namespace

void TQPeelTestScene::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    if (m_opaquePassObserver)
        m_opaquePassObserver();
    // Recorded before a unit is borrowed and before drawing, so the entry shows what the pass
    // itself had bound.
    m_unitsAtOpaquePasses.push_back({boundTexture(GL_TEXTURE6), boundTexture(GL_TEXTURE7)});
    FrameSeen seen{};
    const auto plotSpecs = engine.activePlotSpecs();
    seen.scale = plotSpecs ? plotSpecs->scale() : 0.0;
    seen.drawOversized = engine.drawOversized();
    seen.stereoRotation = stereoRotationOf(engine);
    glGetIntegerv(GL_VIEWPORT, seen.viewport.data());
    m_framesAtOpaquePasses.push_back(seen);
    if (m_borrowsTextureUnit)
        engine.getTextureUnit();
    drawQuads(false, seen.stereoRotation);
}

void TQPeelTestScene::drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine)
{
    ++m_layersDrawn;
    drawQuads(true, stereoRotationOf(engine));
}

void TQPeelTestScene::drawQuads(bool translucent, double stereoRotation)
{
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "isTransparent"), translucent ? 1 : 0);
    glUniform1i(glGetUniformLocation(m_program, "depthMinima"), 7);
    glBindVertexArray(m_vertexArray);
    for (const Quad &quad : m_quads) {
        if (quad.translucent != translucent)
            continue;
        // An eye of +1 is drawn at rotation 2 and skipped at -2. At rotation 0 both eye-specific
        // kinds are skipped and only quads with eye 0 remain.
        if ((quad.eye > 0 && stereoRotation <= 0.0) || (quad.eye < 0 && stereoRotation >= 0.0))
            continue;
        glUniform1f(glGetUniformLocation(m_program, "depth"), quad.ndcDepth);
        glUniform4fv(glGetUniformLocation(m_program, "colour"), 1, quad.colour.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}
