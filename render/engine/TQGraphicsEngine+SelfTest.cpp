// The transform-feedback self-test of the 4.1 path: one atom record through
// "atomTFShader", whose captured location must not be zero.
#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQGraphicsShader.h"
#include "render/engine/TQShaderCatalogue.h"
#include "render/engine/TQTransformFeedbackVaryings.h"

#include <cstring>

namespace {

// Serves as the size of the test record, the vertex stride and the length of the mapped range, so
// all three change together.
constexpr GLsizei kAtomRecordSize = 164;
constexpr std::size_t kPositionOffset = 0;
// Used both to write the zero origin into the record and to read the captured location back.
constexpr std::size_t kAtomOriginOffset = 112;
constexpr GLsizei kTestTargetWidth = 640;
constexpr GLsizei kTestTargetHeight = 480;

// The origin is zero on purpose: the same record also fills the capture buffer, so a non-zero x at
// that offset afterwards can only come from the capture.
std::array<unsigned char, kAtomRecordSize> testAtomRecord()
{
    std::array<unsigned char, kAtomRecordSize> record{};
    const float position[3] = {0.5f, 0.5f, 0.5f};
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    std::memcpy(record.data() + kPositionOffset, position, sizeof position);
    std::memcpy(record.data() + kAtomOriginOffset, origin, sizeof origin);
    return record;
}

// The program must already be in use, since glUniform calls write to the current program. A name
// the program lacks gives location -1, which GL ignores.
void setIdentityUniforms(GLuint program)
{
    static const float identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "orientationMatrix"), 1, GL_TRUE, identity4);
    glUniform4f(glGetUniformLocation(program, "structureCentre"), 0.0f, 0.0f, 0.0f, 0.0f);
    glUniformMatrix3fv(glGetUniformLocation(program, "oriMat"), 1, GL_TRUE, identity3);
    glUniform1i(glGetUniformLocation(program, "isDepthFading"), 0);
}

// Mapping without the unsynchronized flag makes GL finish the capture before the bytes are read. A
// failed mapping counts as a failed test, and only the x component is examined.
bool capturedLocationIsSet()
{
    const void *mapped = glMapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, kAtomRecordSize, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return false;
    float locationX = 0.0f;
    // Copied out before the unmap, after which the pointer is no longer valid.
    std::memcpy(&locationX, static_cast<const unsigned char *>(mapped) + kAtomOriginOffset, sizeof locationX);
    glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
    return locationX != 0.0f;
}

// Feeds the record of the input buffer through the current program into the
// capture buffer and reads the captured location back.
bool captureTestRecord(GLuint program, GLuint captureBuffer, GLuint inputBuffer)
{
    setIdentityUniforms(program);
    TQGLChecks::checkGLError();

    // Binding to index 0 also sets the general transform-feedback binding, which is the one
    // capturedLocationIsSet maps.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, captureBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, inputBuffer);
    // Attribute 0 reads three floats from byte 0 of the record, which is where testAtomRecord puts
    // the position.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kAtomRecordSize, nullptr);
    glVertexAttribDivisor(0, 0);
    glEnableVertexAttribArray(0);
    TQGLChecks::checkGLError();

    // Only the captured values matter, so nothing is rasterized. The caller turns this state off
    // again when it cleans up.
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndTransformFeedback();
    glFlush();
    TQGLChecks::checkGLError();

    const bool locationIsSet = capturedLocationIsSet();
    TQGLChecks::checkGLError();
    return locationIsSet;
}

} // namespace

// Runs the test under the busy lock, then removes all it left in the shared catalogue and in this
// engine. The catalogue has to end up empty, because compileShaderPrograms returns at once when it
// finds entries and would then compile nothing.
bool TQGraphicsEngine::doesTransformFeedbackWork()
{
    getBusyLock();
    const bool works = runTransformFeedbackSelfTest();
    releaseBusyLock();

    // The catalogue compiled next starts empty; nothing can reach the test's
    // stages or its program any more. The master context is still current.
    for (const auto &[name, entry] : TQShaderCatalogue::shaderPrograms())
        entry->deleteStages();
    TQShaderCatalogue::shaderPrograms().clear();
    // The entry is absent if the program failed to link, since linkCatalogueEntry stores only
    // successful links.
    if (const auto linked = m_localShaderPrograms.find(QStringLiteral("atomTFShader"));
        linked != m_localShaderPrograms.end()) {
        glDeleteProgram(linked->second->shaderProgram());
        m_localShaderPrograms.erase(linked);
    }
    return works;
}

// Compiles the one program, builds a small target and two buffers, captures one record and deletes
// the GL objects it made. A program that does not link gives false, but the clean-up still runs.
bool TQGraphicsEngine::runTransformFeedbackSelfTest()
{
    TQShaderCatalogue::compileTFShader_withVaryings_count(QStringLiteral("atomTFShader"),
                                                          TQTransformFeedbackVaryings::atomVaryings.data(),
                                                          int(TQTransformFeedbackVaryings::atomVaryings.size()));

    // A complete framebuffer is bound because GL rejects draws into an incomplete one, even though
    // no pixel is produced.
    GLuint framebuffer = 0;
    m_glNames.generateFrameBuffers_count(&framebuffer, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTestTargetWidth, kTestTargetHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    TQGLChecks::checkFrameBufferObject();

    GLuint feedback = 0;
    glGenTransformFeedbacks(1, &feedback);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedback);
    // A core profile needs a bound vertex array before attribute pointers can be set.
    GLuint vertexArray = 0;
    m_glNames.generateVertexArrays_count(&vertexArray, 1);
    glBindVertexArray(vertexArray);
    GLuint buffers[2] = {0, 0};
    m_glNames.generateBuffers_count(buffers, 2);

    const auto record = testAtomRecord();
    // Both buffers get the same record: the first is overwritten by the capture, the second feeds
    // the draw.
    for (GLuint buffer : buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, kAtomRecordSize, record.data(), GL_STATIC_COPY);
    }
    TQGLChecks::checkGLError();

    const GLuint program = setActiveShaderProgram(QStringLiteral("atomTFShader"));
    TQGLChecks::checkGLError();
    // Program 0 short-circuits, so no draw is tried without a program.
    const bool works = program != 0 && captureTestRecord(program, buffers[0], buffers[1]);

    // Deleted at once, and forgotten by the registry so the engine's tear-down
    // cannot delete a reused name.
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    glDeleteTransformFeedbacks(1, &feedback);
    m_glNames.destroyBuffer(buffers[0]);
    m_glNames.destroyBuffer(buffers[1]);
    m_glNames.destroyVertexArray(vertexArray);
    m_glNames.destroyFramebuffer(framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    // Left on, this would keep later draws in the context from producing any pixels.
    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
    return works;
}
