// The platform's OpenGL as the renderer relies on it: a master context on an
// offscreen surface, a second context sharing its objects, entry points through
// libepoxy, a 4.1+ core profile, tessellation and geometry stages, and
// transform feedback.
#include "tests/support/GLTestStages.h"

#include <epoxy/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The surface and both contexts use this one format, which keeps them compatible with each other.
// The version is a request and the driver may supply a newer one, so the test compares with "at
// least".
QSurfaceFormat coreFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(4, 1);
    return format;
}

// Members are destroyed in reverse order, so both contexts go before the surface they were made
// current on.
struct SharedContexts {
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> master;
    std::unique_ptr<QOpenGLContext> view;

    // Leaves the master context current on success, which the tests need before their first GL
    // call. It returns false as soon as a context can't be created or made current.
    bool create()
    {
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(coreFormat());
        surface->create();
        master = std::make_unique<QOpenGLContext>();
        master->setFormat(coreFormat());
        if (!master->create())
            return false;
        view = std::make_unique<QOpenGLContext>();
        view->setFormat(coreFormat());
        // Sharing is settled when a context is created, so the master has to exist already and be
        // set before view->create().
        view->setShareContext(master.get());
        return view->create() && master->makeCurrent(surface.get());
    }
};

TEST(GLSmoke, SharedCoreContextsThroughEpoxy)
{
    SharedContexts contexts;
    ASSERT_TRUE(contexts.create());
    EXPECT_TRUE(QOpenGLContext::areSharing(contexts.master.get(), contexts.view.get()));
    // epoxy reports ten times the major version plus the minor, so 41 means 4.1. It asks the
    // current context, which create() has set.
    EXPECT_GE(epoxy_gl_version(), 41);
    EXPECT_FALSE(epoxy_is_desktop_gl() == 0);
    EXPECT_EQ(contexts.master->format().profile(), QSurfaceFormat::CoreProfile);
    ASSERT_NE(glGetString(GL_RENDERER), nullptr);

    // An object made in the master context is visible from the sharing context.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // A generated name becomes a buffer object only when it is first bound. Without this line
    // glIsBuffer would return false in either context.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    // Completes the master's commands before the other context looks at the object.
    glFinish();
    // The view takes over the same surface and becomes the current context, so the checks and the
    // delete below run there.
    ASSERT_TRUE(contexts.view->makeCurrent(contexts.surface.get()));
    EXPECT_TRUE(glIsBuffer(buffer));
    glDeleteBuffers(1, &buffer);
}

TEST(GLSmoke, TessellationAndGeometryStagesLink)
{
    SharedContexts contexts;
    ASSERT_TRUE(contexts.create());
    // The interfaces have to match from stage to stage: the control stage puts out patches of 3
    // vertices, the evaluation stage turns them into triangles, and the geometry stage takes
    // triangles in. Nothing is drawn; linking alone shows that the driver accepts the chain.
    const GLuint stages[] = {
        compileTestStage(GL_VERTEX_SHADER, "#version 410 core\nlayout(location=0) in vec3 p;\nvoid main(){gl_Position=vec4(p,1);}\n"),
        compileTestStage(GL_TESS_CONTROL_SHADER,
                     "#version 410 core\nlayout(vertices=3) out;\nvoid main(){gl_out[gl_InvocationID].gl_Position="
                     "gl_in[gl_InvocationID].gl_Position;gl_TessLevelOuter[0]=1;gl_TessLevelOuter[1]=1;"
                     "gl_TessLevelOuter[2]=1;gl_TessLevelInner[0]=1;}\n"),
        compileTestStage(GL_TESS_EVALUATION_SHADER,
                     "#version 410 core\nlayout(triangles) in;\nvoid main(){gl_Position=gl_TessCoord.x*gl_in[0].gl_Position+"
                     "gl_TessCoord.y*gl_in[1].gl_Position+gl_TessCoord.z*gl_in[2].gl_Position;}\n"),
        compileTestStage(GL_GEOMETRY_SHADER,
                     "#version 410 core\nlayout(triangles) in;\nlayout(triangle_strip,max_vertices=3) out;\n"
                     "void main(){for(int i=0;i<3;++i){gl_Position=gl_in[i].gl_Position;EmitVertex();}EndPrimitive();}\n"),
        compileTestStage(GL_FRAGMENT_SHADER, "#version 410 core\nout vec4 c;\nvoid main(){c=vec4(1);}\n"),
    };
    const GLuint program = glCreateProgram();
    for (GLuint stage : stages)
        glAttachShader(program, stage);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // A shader attached to a program is only marked for deletion, so the program goes first and
    // the stages are then freed at once.
    glDeleteProgram(program);
    for (GLuint stage : stages)
        glDeleteShader(stage);
}

// Sends one float through a vertex shader and reads the result back: 20.5 * 2 + 1 is 42, a value
// that neither the input nor a zeroed buffer could give by chance.
TEST(GLSmoke, TransformFeedbackCapturesTheWrittenValue)
{
    SharedContexts contexts;
    ASSERT_TRUE(contexts.create());
    const GLuint vertex = compileTestStage(GL_VERTEX_SHADER,
                                       "#version 410 core\nlayout(location=0) in float inValue;\nout float outValue;\n"
                                       "void main(){outValue=inValue*2.0+1.0;}\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    const char *varyings[] = {"outValue"};
    // The captured outputs are fixed at link time, so naming them after glLinkProgram would have
    // no effect until another link.
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    // A core profile has no default vertex array, so attribute setup and drawing fail unless one
    // is bound.
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    const float input = 20.5f;
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof input, &input, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment as the source of attribute 0, so
    // the input buffer has to be bound first.
    glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffers[1]);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, sizeof(float), nullptr, GL_STATIC_READ);
    // Capture writes to the indexed binding point 0, which glBindBuffer alone does not set.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1]);

    glUseProgram(program);
    // The program has no fragment stage and only the captured value matters, so primitives are
    // dropped before rasterization.
    glEnable(GL_RASTERIZER_DISCARD);
    // The capture mode has to agree with the draw mode below. One point writes one float, just
    // what the buffer holds.
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    glFinish();

    float output = 0;
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, sizeof output, &output);
    EXPECT_FLOAT_EQ(output, 42.0f);
    // An error stays recorded until it is read, so this one check also covers the earlier calls in
    // this context.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vertex);
}

} // namespace
