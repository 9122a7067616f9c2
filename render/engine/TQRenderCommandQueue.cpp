/*
 * Holds the overlay shapes queued for a view and draws them when the engine's pass asks. Commands
 * and discs wait in separate lists with separate clearing calls, and drawing removes nothing from
 * either. A pass binds the queue's own vertex array, draws the generic commands whose translucency
 * matches the pass, then adds the discs if the plot specs are not transparent. Commands draw
 * themselves under a shared program; discs are packed into temporary per-instance buffers and
 * drawn in one instanced call.
 */
#include "render/engine/TQRenderCommandQueue.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQRendererDiscRequest.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>

namespace {

// One per-instance attribute of the disc program: its location and floats per disc.
struct DiscAttribute {
    GLuint location;
    GLint size;
};
// The order must match the arrays built by discInstanceArrays, because the drawing loop pairs the
// two by index. Together they take 14 floats per disc.
constexpr std::array<DiscAttribute, 5> kDiscAttributes{{{0, 3}, {1, 3}, {2, 3}, {3, 1}, {4, 4}}};

// The five per-instance arrays of the queued discs; a missing request gives zeros.
std::array<std::vector<float>, 5> discInstanceArrays(const std::vector<std::shared_ptr<TQRendererDiscRequest>> &discs)
{
    std::array<std::vector<float>, 5> arrays;
    for (const std::shared_ptr<TQRendererDiscRequest> &disc : discs) {
        // A null request still needs its entries: the draw call counts m_discs.size() instances,
        // and skipping one here would leave the arrays too short for that count.
        const TQRendererDiscRequest request = disc ? *disc : TQRendererDiscRequest();
        const VectorRec location = request.location();
        const VectorRec normal = request.normal();
        const ColorRec color = request.color();
        const ReflectivityRec material = request.reflectivity();
        arrays[0].insert(arrays[0].end(), {float(location.x), float(location.y), float(location.z)});
        arrays[1].insert(arrays[1].end(), {float(normal.x), float(normal.y), float(normal.z)});
        arrays[2].insert(arrays[2].end(), {float(color.red), float(color.green), float(color.blue)});
        arrays[3].push_back(request.radius());
        arrays[4].insert(arrays[4].end(), {float(material.ambient), float(material.diffuse),
                                           float(material.specular), float(material.focus)});
    }
    return arrays;
}

void setLightUniform(GLuint program, int index, VectorRec direction, double intensity)
{
    // Array elements are looked up by their full name, such as lightPositions[1]. The direction
    // goes in x, y, z and the intensity in w. The program must already be current, since
    // glUniform4f writes to the current one.
    const QByteArray name = QByteArray("lightPositions[") + QByteArray::number(index) + "]";
    glUniform4f(glGetUniformLocation(program, name.constData()), float(direction.x), float(direction.y),
                float(direction.z), float(intensity));
}

} // namespace

TQRenderCommandQueue::TQRenderCommandQueue(TQPassContext &engine)
    : m_engine(engine)
{
}

void TQRenderCommandQueue::queueRenderCommand(std::shared_ptr<TQGraphicsRenderCommand> command)
{
    // Dropping null here lets the loops over m_renderCommands use their entries without a check.
    if (command)
        m_renderCommands.push_back(std::move(command));
}

void TQRenderCommandQueue::queueDiscRenderCommand(std::shared_ptr<TQRendererDiscRequest> request)
{
    m_discs.push_back(std::move(request));
}

void TQRenderCommandQueue::clearRenderRequests()
{
    m_discs = {};
}

void TQRenderCommandQueue::clearRenderCommands()
{
    m_renderCommands.clear();
}

bool TQRenderCommandQueue::hasTranslucentCommands() const
{
    return std::any_of(m_renderCommands.begin(), m_renderCommands.end(),
                       [](const std::shared_ptr<TQGraphicsRenderCommand> &command) { return command->isTranslucent(); });
}

void TQRenderCommandQueue::drawExtraElementsWithStructure_transparent(
    const std::shared_ptr<TQStructure> & /*structure*/, bool transparent)
{
    // Created on the first draw, when a GL context has to be current anyway; 0 means not yet made,
    // and later passes reuse the name.
    if (m_extrasVAO == 0)
        m_engine.glNames().generateVertexArrays_count(&m_extrasVAO, 1);
    glBindVertexArray(m_extrasVAO);

    const std::shared_ptr<TQPlotSpecs> plotSpecs = m_engine.activePlotSpecs();
    const GLMatrix4 projection = plotSpecs ? plotSpecs->projectionMatrix() : GLMatrix4{};
    drawRenderCommandsWithProjection_transparent(projection, transparent);
    // The discs go by the plot specs' own flag, not by the parameter that selects the commands.
    // Without plot specs they are not drawn.
    if (plotSpecs && !plotSpecs->transparent())
        drawDiscsWithPlotSpecs(*plotSpecs);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
}

void TQRenderCommandQueue::drawRenderCommandsWithProjection_transparent(const GLMatrix4 &projection, bool transparent)
{
    // Gathering the matches first avoids switching programs for an empty pass. The raw pointers
    // stay valid because m_renderCommands still shares ownership while they are drawn.
    std::vector<const TQGraphicsRenderCommand *> commands;
    for (const std::shared_ptr<TQGraphicsRenderCommand> &command : m_renderCommands)
        if (command->commandType() == TQGraphicsRenderCommand::Generic && command->isTranslucent() == transparent)
            commands.push_back(command.get());
    if (commands.empty())
        return;

    const GLuint program = m_engine.setActiveShaderProgram(QStringLiteral("tqrendererShader"));
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    glUniform1i(glGetUniformLocation(program, "isTransparent"), transparent ? 1 : 0);
    if (transparent)
        glUniform1i(glGetUniformLocation(program, "depthMinima"), 7);
    for (const TQGraphicsRenderCommand *command : commands)
        command->draw();
}

void TQRenderCommandQueue::drawDiscsWithPlotSpecs(const TQPlotSpecs &plotSpecs)
{
    if (m_discs.empty())
        return;
    // Bound again because the commands drawn just before may have changed the binding, and the
    // attribute setup below is recorded in the bound vertex array.
    glBindVertexArray(m_extrasVAO);
    const GLuint program = m_engine.setActiveShaderProgram(QStringLiteral("discShader"));
    const GLMatrix4 projection = plotSpecs.projectionMatrix();
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    const bool secondLight = plotSpecs.useSpotlight2();
    glUniform1i(glGetUniformLocation(program, "numLights"), secondLight ? 2 : 1);
    setLightUniform(program, 0, plotSpecs.lightDirection1(), plotSpecs.pointIntensity1());
    if (secondLight)
        setLightUniform(program, 1, plotSpecs.lightDirection2(), plotSpecs.pointIntensity2());
    glUniform1f(glGetUniformLocation(program, "ambientIntensity"), float(plotSpecs.ambientIntensity()));

    const std::array<std::vector<float>, 5> arrays = discInstanceArrays(m_discs);
    std::array<GLuint, 5> buffers{};
    m_engine.glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
    for (size_t i = 0; i < kDiscAttributes.size(); ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(arrays[i].size() * sizeof(float)), arrays[i].data(), GL_STATIC_DRAW);
        // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind above must come
        // first. Stride 0 means tightly packed values, and the divisor of 1 below moves on once
        // per disc instead of once per vertex.
        glVertexAttribPointer(kDiscAttributes[i].location, kDiscAttributes[i].size, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(kDiscAttributes[i].location);
        glVertexAttribDivisor(kDiscAttributes[i].location, 1);
    }
    glDrawArraysInstanced(GL_POINTS, 0, 1, GLsizei(m_discs.size()));

    // The arrays are rebuilt every pass: their buffers go at once.
    for (const DiscAttribute &attribute : kDiscAttributes) {
        // The vertex array outlives this call, so its divisors and enabled attributes are reset
        // before the buffers they point to are destroyed.
        glVertexAttribDivisor(attribute.location, 0);
        glDisableVertexAttribArray(attribute.location);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLuint buffer : buffers)
        m_engine.glNames().destroyBuffer(buffer);
}
