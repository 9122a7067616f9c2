/*
 * Draws every atom record as a shaded disc with a sphere's depth, in one instanced call into an
 * offscreen framebuffer. The constructors do all the setup: they link the shaders, create the
 * colour and depth target and upload the records, so draw() only clears, sets two matrices and
 * issues the call. A vertex stage moves each centre into view space, a geometry stage widens it to
 * a square and a fragment stage cuts out the disc. The second constructor compiles in the
 * program's lighting and stores its uniforms once. Construction, drawing and destruction need a
 * current OpenGL context that holds these objects.
 */
#include "bench/support/TQSphereImpostorBaseline.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQPassUniforms.h"

#include <cstddef>
#include <string>

namespace {

// Bare impostors: centre and radius per instance, a square per point, a
// lit disc with its depth; no styles, no engine.
const char *kBaselineVertex = R"(
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 centre;
layout(location = 4) in float radius;
uniform mat4 projection;
uniform mat4 orientation;
out vec3 viewCentre;
out float viewRadius;
void main() {
    viewCentre = (orientation * vec4(centre, 1.0)).xyz; viewRadius = radius; gl_Position = vec4(corner, 1.0);
}
)";
// Turns one point into a four-vertex strip. The corners are offset in view space before
// projection, so the square faces along the view axis and shrinks with distance under a
// perspective projection. The radius is used as it is: a scale inside the orientation matrix would
// spread the centres without enlarging the discs. The quad output runs from -1 to 1 across the
// square, whatever the radius.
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
// Rebuilds the sphere from the position in the square. At quad (0.6, 0), rr is 0.36 and the normal
// is (0.6, 0, 0.8); where rr exceeds 1 the fragment is outside the disc and is dropped. The depth
// comes from the surface point, not the flat square, so that overlapping spheres intersect
// properly; the last step maps -1..1 to 0..1. In the lit form the highest enabled light sets the
// loop's length and gaps are skipped: with lights 0 and 2 on, it runs three times and passes over
// light 1.
const char *kBaselineFragment = R"(
in vec2 quad;
flat in vec3 centre;
flat in float radius;
uniform mat4 projection;
out vec4 colour;
#ifdef TQ_BASELINE_PROGRAM_LIGHTS
// The program's shading of a lit sphere: ambient, then each light that is on,
// diffuse and specular, in the atoms' material.
uniform vec4 atomMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4];
uniform vec3 lightDirections[4];
uniform vec3 lightHalfways[4];
vec3 lit(vec3 base, vec3 n) {
    int lights = lightEnabled[3] != 0 ? 4 : lightEnabled[2] != 0 ? 3 : lightEnabled[1] != 0 ? 2
               : lightEnabled[0] != 0 ? 1 : 0;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < lights; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        float intensity = lightPositions[i].w;
        diffuse += base * (atomMaterial.y * intensity * max(dot(n, lightDirections[i]), 0.0));
        specular += vec3(atomMaterial.z * intensity
                         * pow(max(dot(n, lightHalfways[i]), 0.0), max(atomMaterial.w, 1.0)));
    }
    return clamp(base * (atomMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}
#else
vec3 lit(vec3 base, vec3 n) {
    return base * (0.3 + 0.7 * max(dot(n, normalize(vec3(-0.4, 0.5, 0.77))), 0.0));
}
#endif
void main() {
    float rr = dot(quad, quad);
    if (rr > 1.0) discard;
    vec3 n = vec3(quad, sqrt(1.0 - rr));
    vec4 clip = projection * vec4(centre + n * radius, 1.0);
    gl_FragDepth = 0.5 * clip.z / clip.w + 0.5;
    colour = vec4(lit(vec3(0.2, 0.5, 0.8), n), 1.0);
}
)";

// Assembles the source in a fixed order: GLSL wants #version before anything else, and the define
// must precede the body that tests it. The version line has to suit the context that the process's
// drawing path uses. Every stage gets the define, though only the fragment source looks at it.
GLuint compileBaselineStage(GLenum kind, const char *body, bool programLights)
{
    const std::string source =
        std::string(TQDrawingPath::use320Profile() ? "#version 330 core\n" : "#version 410 core\n") +
        (programLights ? "#define TQ_BASELINE_PROGRAM_LIGHTS\n" : "") + body;
    const GLuint stage = glCreateShader(kind);
    const char *text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    return stage;
}

} // namespace

// The records are copied into a GL buffer here and their number is kept, so the vector need not
// outlive the constructor, and later changes to it do not show.
TQSphereImpostorBaseline::TQSphereImpostorBaseline(const std::vector<AtomInstanceRec> &records, int width, int height)
    : m_width(width), m_height(height), m_count(GLsizei(records.size()))
{
    linkProgram(false);
    makeTarget();
    makeVertexArray(records);
}

TQSphereImpostorBaseline::TQSphereImpostorBaseline(const std::vector<AtomInstanceRec> &records, int width, int height,
                                                   const TQPlotSpecs &lights, const TQReflectivity &material)
    : m_width(width), m_height(height), m_count(GLsizei(records.size()))
{
    linkProgram(true);
    // Uniform calls act on the program in use, so it has to be linked and bound first. The values
    // stay with the program object, which is why draw() never sends the lights or material again.
    glUseProgram(m_program);
    TQPassUniforms::setLights(m_program, lights);
    TQPassUniforms::setMaterial(m_program, "atomMaterial", &material);
    glUseProgram(0);
    makeTarget();
    makeVertexArray(records);
}

void TQSphereImpostorBaseline::linkProgram(bool programLights)
{
    m_program = glCreateProgram();
    const GLuint stages[3] = {compileBaselineStage(GL_VERTEX_SHADER, kBaselineVertex, programLights),
                              compileBaselineStage(GL_GEOMETRY_SHADER, kBaselineGeometry, programLights),
                              compileBaselineStage(GL_FRAGMENT_SHADER, kBaselineFragment, programLights)};
    for (GLuint stage : stages)
        glAttachShader(m_program, stage);
    glLinkProgram(m_program);
    // A shader deleted while attached is only marked for deletion; it lives on until the program
    // goes, so the destructor has just the program to delete.
    for (GLuint stage : stages)
        glDeleteShader(stage);
}

// Gives the framebuffer its own colour and depth storage, so the frame does not depend on a
// window's size or format. The depth attachment is what lets the fragment stage's written depth
// decide which sphere is in front. Framebuffer 0 is bound on leaving, not whichever was bound
// before.
void TQSphereImpostorBaseline::makeTarget()
{
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(2, m_renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets up one vertex shared by all instances and one record per instance. Locations 0, 1 and 4
// must match the layout qualifiers in the vertex shader.
void TQSphereImpostorBaseline::makeVertexArray(const std::vector<AtomInstanceRec> &records)
{
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(2, m_buffers);
    const float point[3] = {0.0f, 0.0f, 0.0f};
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(point), point, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    // Each attribute pointer captures the buffer bound at the time of the call, so the record
    // buffer has to be bound before locations 1 and 4 are described.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size() * sizeof(AtomInstanceRec)), records.data(),
                 GL_STATIC_DRAW);
    // The stride is the whole record, since position and radius are read in place from between its
    // other fields.
    constexpr GLsizei stride = sizeof(AtomInstanceRec);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(AtomInstanceRec, position)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(AtomInstanceRec, atomRadius)));
    // A divisor of 1 advances these attributes once per instance. With the default 0 they would
    // advance per vertex, and with a single vertex every instance would read the first record.
    for (GLuint location : {1u, 4u}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Vertex arrays and framebuffers are not shared between contexts, so the context that created them
// has to be current here.
TQSphereImpostorBaseline::~TQSphereImpostorBaseline()
{
    glDeleteProgram(m_program);
    glDeleteBuffers(2, m_buffers);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(2, m_renderbuffers);
}

// Sets the state it relies on at every call, because other drawing may have changed it. On return
// the depth settings and the program stay in place, while the vertex array and framebuffer
// bindings are reset to 0.
void TQSphereImpostorBaseline::draw(const GLMatrix4 &projection, const GLMatrix4 &orientation) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    // glClear honours the depth mask, so with writes switched off the previous frame's depth would
    // survive and hide new spheres.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_program);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "orientation"), 1, GL_FALSE, orientation.m);
    glBindVertexArray(m_vertexArray);
    // One point, repeated once per record: 1000 records give 1000 squares from a single call, and
    // a count of 0 draws nothing.
    glDrawArraysInstanced(GL_POINTS, 0, 1, m_count);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
