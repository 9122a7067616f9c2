/*
 * Finds unit vectors for a set of lights, first in a short list of earlier answers, then by
 * running a vertex shader with transform feedback and reading its output back. The list is shared
 * by the whole process and guarded by a mutex, which is held during the capture too. A miss needs
 * a current context; the capture's changes to its bindings are undone by a saved-state object.
 * When the capture fails, the processor computes the answer, which is not kept, so the next call
 * tries the capture again.
 */
#include "render/engine/TQLightDirections.h"

#include <epoxy/gl.h>

#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQShaderCatalogue.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// This must agree with the names given to linkStages: floats 0 to 2 of a light are towardsLight, 3
// to 5 are halfway.
constexpr int kLightDirectionsFloatsPerLight = 6; // towards the light, halfway

// Reads the shader constants for the profile in use. An unreadable file gives an empty array,
// which the caller treats as a failure.
QByteArray lightDirectionsPrelude()
{
    QFile constants(TQShaderCatalogue::shaderConstantsFilePath(TQDrawingPath::use320Profile() ? kTQProfile320Core
                                                                                              : kTQProfile410Core));
    return constants.open(QIODevice::ReadOnly) ? constants.readAll() : QByteArray();
}

GLuint lightDirectionsProgram()
{
    const QByteArray prelude = lightDirectionsPrelude();
    if (prelude.isEmpty())
        return 0;
    const GLuint stage = TQShaderCatalogue::compileStageFile_withPrelude_shaderType(
        TQResources::resourcesPath() + QStringLiteral("/Shaders/lightDirectionsShader.vert"), prelude,
        GL_VERTEX_SHADER);
    if (stage == 0)
        return 0;
    // The order of these names is the order in which captureDirections reads the floats back.
    const GLuint program = TQGraphicsProtoShader::linkStages({stage}, {"towardsLight", "halfway"});
    // The stage is no longer needed after the link, whether or not the link succeeded.
    glDeleteShader(stage);
    return program;
}

// The bindings the capture changes, put back as they were after it.
class LightDirectionsSavedState
{
public:
    LightDirectionsSavedState()
    {
        // The feedback buffer has a general binding and an indexed one with its own range; the
        // capture changes both, so both are recorded.
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
        glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, &m_feedbackBuffer);
        glGetIntegeri_v(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, 0, &m_feedbackBufferZero);
        glGetInteger64i_v(GL_TRANSFORM_FEEDBACK_BUFFER_START, 0, &m_feedbackStart);
        glGetInteger64i_v(GL_TRANSFORM_FEEDBACK_BUFFER_SIZE, 0, &m_feedbackSize);
        m_discarding = glIsEnabled(GL_RASTERIZER_DISCARD);
    }

    // A program or buffer deleted while bound is gone once the capture has
    // bound its own in its place: nothing is bound there then.
    ~LightDirectionsSavedState()
    {
        // The capture only ever turns discarding on, so it is turned off here unless it was on
        // before.
        if (!m_discarding)
            glDisable(GL_RASTERIZER_DISCARD);
        // Index 0 is restored first because binding it also replaces the general binding, which is
        // then set to its own old value.
        const GLuint zero = bufferStill(m_feedbackBufferZero);
        // GL reports size 0 for a buffer bound whole, and glBindBufferRange refuses that size, so
        // such a buffer goes back through glBindBufferBase.
        if (zero != 0 && m_feedbackSize > 0)
            glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, zero, m_feedbackStart, m_feedbackSize);
        else
            glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, zero);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, bufferStill(m_feedbackBuffer));
        glBindVertexArray(m_vertexArray != 0 && glIsVertexArray(GLuint(m_vertexArray)) ? GLuint(m_vertexArray) : 0);
        glUseProgram(m_program != 0 && glIsProgram(GLuint(m_program)) ? GLuint(m_program) : 0);
    }

    LightDirectionsSavedState(const LightDirectionsSavedState &) = delete;
    LightDirectionsSavedState &operator=(const LightDirectionsSavedState &) = delete;

private:
    static GLuint bufferStill(GLint name) { return name != 0 && glIsBuffer(GLuint(name)) ? GLuint(name) : 0; }

    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLint m_feedbackBuffer = 0;
    GLint m_feedbackBufferZero = 0;
    GLint64 m_feedbackStart = 0;
    GLint64 m_feedbackSize = 0;
    GLboolean m_discarding = GL_FALSE;
};

// A zero vector stays zero instead of being divided by its length.
std::array<float, 3> lightDirectionsUnit(std::array<float, 3> v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {v[0] / length, v[1] / length, v[2] / length};
}

// A capture that did not run leaves zeros where unit vectors belong.
bool lightDirectionsPlausible(const TQLightDirections::Vectors &lights, const TQLightDirections::Directions &found)
{
    const auto length = [](const std::array<float, 3> &v) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    for (std::size_t i = 0; i < lights.size(); ++i) {
        // A light with no direction has no unit vector to check and is passed over. For the others
        // a length of 1.0005 is accepted and 1.002 is not; the halfway vectors are not tested.
        if (length(lights[i]) > 0.0f && std::abs(length(found.towardsLight[i]) - 1.0f) > 1.0e-3f)
            return false;
    }
    return true;
}

struct LightDirectionsAnswer {
    TQLightDirections::Vectors lights{};
    TQLightDirections::Directions directions;
};

// Views, previews and thumbnails of other settings take turns drawing: the
// answers of the last few sets of lights are kept, the latest first.
constexpr std::size_t kLightDirectionsKept = 8;

} // namespace

TQLightDirections::Directions TQLightDirections::directionsForLights(const Vectors &lightDirections)
{
    static std::mutex guard;
    static std::vector<LightDirectionsAnswer> kept;
    const std::lock_guard<std::mutex> lock(guard);
    // The floats are compared exactly, so the slightest change to a light counts as a new set.
    const auto found = std::find_if(kept.begin(), kept.end(), [&lightDirections](const LightDirectionsAnswer &answer) {
        return answer.lights == lightDirections;
    });
    if (found != kept.end()) {
        // Moves the match to the front and keeps the order of the rest: with C found, A B C
        // becomes C A B.
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().directions;
    }
    Directions directions;
    if (!captureDirections(lightDirections, directions)) {
        TQLog::processLog(QStringLiteral("TQLightDirections: capture failed, directions worked out on the processor"));
        return directionsOnProcessor(lightDirections);
    }
    // The last entry is the one unused for longest, so it makes room for the new one.
    if (kept.size() == kLightDirectionsKept)
        kept.pop_back();
    kept.insert(kept.begin(), {lightDirections, directions});
    return directions;
}

// The viewer's direction (0, 0, 1) is added to the unit light vector and the sum is normalised. A
// light at (3, 0, 4) gives (0.6, 0, 0.8), then (0.6, 0, 1.8), which scales to about (0.316, 0,
// 0.949).
TQLightDirections::Directions TQLightDirections::directionsOnProcessor(const Vectors &lightDirections)
{
    Directions directions;
    for (int i = 0; i < kLightCount; ++i) {
        const std::array<float, 3> towards = lightDirectionsUnit(lightDirections[std::size_t(i)]);
        directions.towardsLight[std::size_t(i)] = towards;
        directions.halfway[std::size_t(i)] = lightDirectionsUnit({towards[0], towards[1], towards[2] + 1.0f});
    }
    return directions;
}

bool TQLightDirections::captureDirections(const Vectors &lightDirections, Directions &directions)
{
    // Declared first so that its destructor runs on every return, after the capture's own objects
    // have been deleted.
    const LightDirectionsSavedState saved;
    const GLuint program = lightDirectionsProgram();
    if (program == 0)
        return false;
    glUseProgram(program);
    const GLint positions = glGetUniformLocation(program, "lightPositions");
    for (int i = 0; i < kLightCount; ++i) {
        const std::array<float, 3> &light = lightDirections[std::size_t(i)];
        glUniform4f(positions + i, light[0], light[1], light[2], 0.0f);
    }
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    // A core profile draws only with a vertex array bound. This one stays empty, as the draw uses
    // no vertex attributes.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    std::array<float, kLightCount * kLightDirectionsFloatsPerLight> captured{};
    // Four lights of six floats take 96 bytes.
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(sizeof(captured)), nullptr, GL_STREAM_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    // Nothing is rasterised, so the caller's framebuffer is left untouched.
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, kLightCount);
    glEndTransformFeedback();
    // The array starts as zeros, so if nothing is read into it the plausibility test rejects the
    // result.
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(sizeof(captured)), captured.data());
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
    // The program is still current here; GL frees it once the saved state makes another one
    // current.
    glDeleteProgram(program);
    for (std::size_t i = 0; i < std::size_t(kLightCount); ++i) {
        // Light 2, for example, starts at float 12.
        const float *light = captured.data() + i * kLightDirectionsFloatsPerLight;
        directions.towardsLight[i] = {light[0], light[1], light[2]};
        directions.halfway[i] = {light[3], light[4], light[5]};
    }
    return lightDirectionsPlausible(lightDirections, directions);
}
