#include "bench/support/TQSphereImpostorBaseline.h"

#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/engine/TQGraphicsEngine.h"

#include <cstddef>
#include <string>

namespace {

const char *kBaselineVertex = R"(
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 centre;
layout(location = 4) in float radius;
uniform mat4 projection;
uniform mat4 orientation;
out vec3 viewCentre;
out float viewRadius;
void main() { viewCentre = (orientation * vec4(centre, 1.0)).xyz; viewRadius = radius; gl_Position = vec4(corner, 1.0); }
)";
const char *kBaselineGeometry = R"(
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
in vec3 viewCentre[];
in float viewRadius[];
uniform mat4 projection;
out vec2 quad;
flat out vec3 centre;
flat out float radius;
void main() {
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        quad = corners[i]; centre = viewCentre[0]; radius = viewRadius[0];
        gl_Position = projection * vec4(viewCentre[0] + vec3(corners[i] * viewRadius[0], 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
)";
const char *kBaselineFragment = R"(
in vec2 quad;
flat in vec3 centre;
flat in float radius;
uniform mat4 projection;
out vec4 colour;
void main() {
    float rr = dot(quad, quad);
    if (rr > 1.0) discard;
    vec3 n = vec3(quad, sqrt(1.0 - rr));
    vec4 clip = projection * vec4(centre + n * radius, 1.0);
    gl_FragDepth = 0.5 * clip.z / clip.w + 0.5;
    colour = vec4(vec3(0.2, 0.5, 0.8) * (0.3 + 0.7 * max(dot(n, normalize(vec3(-0.4, 0.5, 0.77))), 0.0)), 1.0);
}
)";

GLuint compileBaselineStage(GLenum kind, const char *body)
{
    const std::string source =
        std::string(TQGraphicsEngine::use320Profile() ? "#version 330 core\n" : "#version 410 core\n") + body;
    const GLuint stage = glCreateShader(kind);
    const char *text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    return stage;
}

void bindBaselineRecord(GLuint location, GLint components, std::size_t offset)
{
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(AtomInstanceRec),
                          reinterpret_cast<const void *>(offset));
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
}

} // namespace

TQSphereImpostorBaseline::TQSphereImpostorBaseline()
{
    m_program = glCreateProgram();
    const GLuint stages[3] = {compileBaselineStage(GL_VERTEX_SHADER, kBaselineVertex),
                              compileBaselineStage(GL_GEOMETRY_SHADER, kBaselineGeometry),
                              compileBaselineStage(GL_FRAGMENT_SHADER, kBaselineFragment)};
    for (GLuint stage : stages)
        glAttachShader(m_program, stage);
    glLinkProgram(m_program);
    for (GLuint stage : stages)
        glDeleteShader(stage);
    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_pointBuffer);
}

TQSphereImpostorBaseline::~TQSphereImpostorBaseline()
{
    glDeleteProgram(m_program);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_pointBuffer);
}

void TQSphereImpostorBaseline::drawRecords(GLuint recordBuffer, int count, const GLMatrix4 &projection,
                                           const GLMatrix4 &orientation) const
{
    glUseProgram(m_program);
    glBindVertexArray(m_vertexArray);
    const float point[3] = {0.0f, 0.0f, 0.0f};
    glBindBuffer(GL_ARRAY_BUFFER, m_pointBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(point), point, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, recordBuffer);
    bindBaselineRecord(1, 3, offsetof(AtomInstanceRec, position));
    bindBaselineRecord(4, 1, offsetof(AtomInstanceRec, atomRadius));
    glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "orientation"), 1, GL_FALSE, orientation.m);
    glDrawArraysInstanced(GL_POINTS, 0, 1, count);
    glBindVertexArray(0);
}
