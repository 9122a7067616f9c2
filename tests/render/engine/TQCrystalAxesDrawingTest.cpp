// The axes triad drawn with a program and arrow model of the test's own, as
// the engine binds them, in both drawing paths; the frame is read back.
#include "tests/render/OffscreenGLContext.h"
#include "tests/support/GLTestStages.h"

#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQModelGraphicsGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Side of the square framebuffer in pixels. pixelAlong uses the same number to turn view
// coordinates from -1 to 1 into pixels, so the context and the lookups stay in step.
constexpr int kFramebufferSize = 128;

// One OpenGL version to test. glslVersion is pasted straight after "#version ", so it must carry
// the profile too, as in "150 core". The pointer isn't owned; the values used here are string
// literals.
struct GLPath {
    int major;
    int minor;
    const char *glslVersion;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of GLPath. Without it a failure would show the struct's raw bytes.
void PrintTo(const GLPath &path, std::ostream *stream)
{
    *stream << "OpenGL " << path.major << "." << path.minor << " core";
}

// The names of the attribute and the uniforms are the contract with the drawing code, and the
// tests read the uniforms back by the same names. Scaling z by 0.1 keeps the arrows well inside
// the clip range while preserving their depth order.
std::string vertexShader(const GLPath &path)
{
    return std::string("#version ") + path.glslVersion + R"(
in vec3 position;
uniform mat4 rotationMatrix;
uniform mat4 translationMatrix;
uniform vec4 centreOfRotation;
void main()
{
    vec4 placed = translationMatrix * rotationMatrix * vec4(position, 1.0);
    // centreOfRotation.w is 0 in both of its forms; using it keeps it active.
    gl_Position = vec4(placed.xy, placed.z * 0.1, 1.0 + centreOfRotation.w);
}
)";
}

// The colour passes through without lighting or blending, so a pixel read back is simply the
// uniform times 255.
std::string fragmentShader(const GLPath &path)
{
    return std::string("#version ") + path.glslVersion + R"(
uniform vec4 color;
out vec4 fragmentColor;
void main()
{
    fragmentColor = color;
}
)";
}

// An arrow along +z of the test's own: two crossed strips (in the x-z and y-z
// planes) from z = 0.2 to z = 1, 20 segments each, listed from the foot to
// the tip so that drawing fewer than all 240 indices loses the tip.
struct ArrowModel {
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};

    // Needs a current context and a linked program. It leaves the vertex array bound, and with it
    // the index buffer and attribute layout that an indexed draw picks up.
    void create(GLuint program)
    {
        constexpr int kSegments = 20;
        constexpr float kHalfWidth = 0.1f;
        std::vector<float> vertices;
        std::vector<GLuint> indices;
        // Twenty segments need 21 rows, hence the <=. Each row adds four vertices: two for the
        // strip in the x-z plane, then two for the one in the y-z plane.
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float z = 0.2f + 0.8f * float(segment) / kSegments;
            for (float side : {-kHalfWidth, kHalfWidth})
                vertices.insert(vertices.end(), {side, 0.0f, z});
            for (float side : {-kHalfWidth, kHalfWidth})
                vertices.insert(vertices.end(), {0.0f, side, z});
        }
        for (GLuint segment = 0; segment < kSegments; ++segment) {
            for (GLuint strip = 0; strip < 2; ++strip) {
                // Row and strip give the first vertex, and the same corner one row up is 4 further
                // on. Segment 0 of strip 1 has a = 2, b = 3, c = 6, d = 7, giving the triangles 2,
                // 3, 7 and 2, 7, 6.
                const GLuint a = segment * 4 + strip * 2;
                const GLuint b = a + 1;
                const GLuint c = a + 4;
                const GLuint d = a + 5;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
        // 20 segments x 2 strips x 6 indices = 240. Changing kSegments breaks this match with the
        // engine's constant.
        EXPECT_EQ(indices.size(), size_t(TQCrystalAxes::kArrowElementCount));

        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        // The vertex array records this binding, so it must be bound before this line.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        // The shader source fixes no location, so it is asked of the linked program. The pointer
        // call below captures the buffer bound to GL_ARRAY_BUFFER at that moment, which must still
        // be the vertex buffer.
        const GLint position = glGetAttribLocation(program, "position");
        glEnableVertexAttribArray(GLuint(position));
        glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    }
};

class TQCrystalAxesDrawingTest : public ::testing::TestWithParam<GLPath>
{
protected:
    // The context comes first because every GL call after it needs one. The program and the
    // arrow's vertex array are left bound for the drawing, and the previous graphics object is
    // kept for TearDown to put back.
    void SetUp() override
    {
        context = std::make_unique<OffscreenGLContext>(GetParam().major, GetParam().minor, kFramebufferSize);
        ASSERT_TRUE(context->isReady());
        program = glCreateProgram();
        glAttachShader(program, compileTestStage(GL_VERTEX_SHADER, vertexShader(GetParam()).c_str()));
        glAttachShader(program, compileTestStage(GL_FRAGMENT_SHADER, fragmentShader(GetParam()).c_str()));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        glUseProgram(program);
        arrow.create(program);

        axes.setXColorRec(ColorRec(1, 0, 0, 1));
        axes.setYColorRec(ColorRec(0, 0.5, 0, 0.3)); // the colour's own alpha is not drawn
        axes.setZColorRec(ColorRec(0, 0, 1, 1));
        axes.setPosition(TQCrystalAxes::BottomRight);
        previousGraphics = TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());
    }

    void TearDown() override { TQModelGraphics::install(previousGraphics); }

    void draw(bool greyscale)
    {
        // Clearing to zero alpha tells untouched pixels (0, 0, 0, 0) from drawn ones, whose alpha
        // is 255. The depth mask has to be on before glClear, since a masked depth buffer isn't
        // cleared.
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // State the drawing must set for itself.
        glEnable(GL_CULL_FACE);
        // The opposite of what UniformsAndStateLeftByTheDrawing expects afterwards, so that test
        // can't pass on state that was already right.
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        axes.drawAtPlotCentre_orientationMatrix_scale_greyscale(VectorRec(0.1, 0.1, 0), orientation, 0.8f, greyscale);
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // The pixel 98% of the way along an axis arrow (a unit direction in the view),
    // in the arrow's last segment.
    std::array<int, 4> pixelAlong(VectorRec direction) const
    {
        // The direction is normalised because c = (-0.7, -0.7, 0.2) is about 1.01 long.
        const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                        direction.z * direction.z);
        // The start is the plot centre (0.1, 0.1) moved to the bottom right, (0.1, -0.1), and
        // 0.784 is 0.98 x the scale 0.8. For a this gives x = 0.884 and y = -0.1, which is pixel
        // (120, 57).
        const double x = 0.1 + 0.784 * direction.x / length;
        const double y = -0.1 + 0.784 * direction.y / length;
        return context->pixel(int((x + 1.0) / 2.0 * kFramebufferSize), int((y + 1.0) / 2.0 * kFramebufferSize));
    }

    // The count must match the uniform's size, as GL writes all its components. The -1 filling
    // stays if the name isn't active, so a missing uniform fails the comparisons instead of
    // reading as zero.
    std::vector<float> uniformValues(const char *name, int count) const
    {
        std::vector<float> values(size_t(count), -1.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    }

    // Declared first and so destroyed last, after the members below it.
    std::unique_ptr<OffscreenGLContext> context;
    GLuint program = 0;
    ArrowModel arrow;
    TQCrystalAxes axes;
    // a along +x, b along +y, c down to the left and a little towards the viewer.
    MatrixRec orientation = matrixMake(1, 0, -0.7, 0, 1, -0.7, 0, 0, 0.2);
    std::shared_ptr<TQModelGraphics> previousGraphics;
};

void expectPixel(const std::array<int, 4> &pixel, std::array<int, 4> rgba, const char *what)
{
    // One step of tolerance covers rounding: 0.5 x 255 = 127.5 may be stored as 127 or 128.
    for (size_t channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(pixel[channel], rgba[channel], 1) << what << " channel " << channel;
}

TEST_P(TQCrystalAxesDrawingTest, ThreeArrowsInTheAxisColours)
{
    draw(false);
    expectPixel(pixelAlong(VectorRec(1, 0, 0)), {255, 0, 0, 255}, "a");
    expectPixel(pixelAlong(VectorRec(0, 1, 0)), {0, 128, 0, 255}, "b");
    expectPixel(pixelAlong(VectorRec(-0.7, -0.7, 0.2)), {0, 0, 255, 255}, "c");
    // Away from the arrows nothing is drawn.
    expectPixel(context->pixel(kFramebufferSize - 4, kFramebufferSize - 4), {0, 0, 0, 0}, "corner");
}

TEST_P(TQCrystalAxesDrawingTest, GreyscaleDrawsEachAxisInItsLuminance)
{
    draw(true);
    // 0.299, 0.587 x 0.5 = 0.2935 and 0.114 of full scale.
    expectPixel(pixelAlong(VectorRec(1, 0, 0)), {76, 76, 76, 255}, "a");
    // In bytes: 0.299 x 255 = 76.2, 0.2935 x 255 = 74.8 and 0.114 x 255 = 29.1.
    expectPixel(pixelAlong(VectorRec(0, 1, 0)), {75, 75, 75, 255}, "b");
    expectPixel(pixelAlong(VectorRec(-0.7, -0.7, 0.2)), {29, 29, 29, 255}, "c");
    // A uniform keeps the last value set, so finding c's luminance here also shows that c is drawn
    // last.
    const std::vector<float> lastColor = uniformValues("color", 4);
    EXPECT_FLOAT_EQ(lastColor[0], 0.114f);
    EXPECT_FLOAT_EQ(lastColor[3], 1.0f);
}

TEST_P(TQCrystalAxesDrawingTest, UniformsAndStateLeftByTheDrawing)
{
    draw(false);
    EXPECT_EQ(uniformValues("centreOfRotation", 4), (std::vector<float>{1, 1, 1, 0}));
    // Bottom right: the translation is (1, -1, 0) times the plot centre.
    const std::vector<float> translation = uniformValues("translationMatrix", 16);
    // GL returns matrices column by column, so entries 12 to 14 hold the translation and entry 0
    // the x scale.
    EXPECT_FLOAT_EQ(translation[12], 0.1f);
    EXPECT_FLOAT_EQ(translation[13], -0.1f);
    EXPECT_FLOAT_EQ(translation[14], 0.0f);
    EXPECT_FLOAT_EQ(translation[0], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GLboolean(GL_TRUE));

    // At the centre the plot centre is ignored: the x translation is 0 although draw still passes
    // 0.1.
    axes.setPosition(TQCrystalAxes::Centre);
    draw(false);
    EXPECT_EQ(uniformValues("centreOfRotation", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(uniformValues("translationMatrix", 16)[12], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, TQCrystalAxesDrawingTest,
                         ::testing::Values(GLPath{3, 2, "150 core"}, GLPath{4, 1, "410 core"}),
                         [](const ::testing::TestParamInfo<GLPath> &info) {
                             // Yields "Core32" and "Core41"; test names may hold only letters,
                             // digits and underscores.
                             return "Core" + std::to_string(info.param.major) + std::to_string(info.param.minor);
                         });

} // namespace
