// The fixed geometry of a view's engine: the full-screen quads (made with the
// engine), the axes arrow, the unit cube and its letters, the axis letters
// (made at their first use), and images redrawn at the screen's density, in
// both drawing paths.
#include "EnginePassTestSupport.h"

#include "../TQGLErrorWatch.h"

#include "render/engine/TQFixedGeometry.h"

#include <QImage>

namespace {

// Reads the engine's fixed geometry back out of OpenGL and compares it with exact numbers. Small
// helpers find which buffer a vertex array uses and copy its contents into a vector, and the tests
// check those floats and indices. Textures are checked by their size. The fixture starts an engine
// at density 2, which is where the factor 2 in the expected texture and bitmap sizes comes from.
template <class T>
std::vector<T> bufferContents(GLenum target, GLuint buffer, size_t count)
{
    std::vector<T> values(count);
    glBindBuffer(target, buffer);
    glGetBufferSubData(target, 0, GLsizeiptr(count * sizeof(T)), values.data());
    glBindBuffer(target, 0);
    return values;
}

// An attribute's source buffer is stored in the vertex array, so the array has to be bound for the
// query. Unbinding it afterwards keeps later buffer bindings out of it.
GLuint attributeBuffer(GLuint vertexArray, GLuint attribute)
{
    glBindVertexArray(vertexArray);
    GLint buffer = 0;
    glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glBindVertexArray(0);
    return GLuint(buffer);
}

// The element buffer binding is part of the bound vertex array, so it is read before the array is
// unbound. With the array unbound, the final bind of 0 in bufferContents cannot detach its index
// buffer.
GLuint elementBuffer(GLuint vertexArray)
{
    glBindVertexArray(vertexArray);
    GLint buffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
    glBindVertexArray(0);
    return GLuint(buffer);
}

class EngineFixedGeometry : public EnginePassTest
{
protected:
    void SetUp() override { start(32, 2.0); }

    TQFixedGeometry &geometry() { return engine->fixedGeometry(); }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, EngineFixedGeometry, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

TEST_P(EngineFixedGeometry, BothFullScreenQuadsCoverTheViewWithTwoTriangles)
{
    TQGLErrorWatch watch;
    for (GLuint vertexArray : {geometry().DSVAO(), geometry().TTSVAO()}) {
        ASSERT_NE(vertexArray, 0u);
        // Four corners of three floats in clip space: top left, top right, bottom left, bottom
        // right.
        EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, attributeBuffer(vertexArray, 0), 12),
                  (std::vector<float>{-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0}));
        // The top left corner has coordinate 0, 0 and the bottom right 1, 1, so v grows downwards.
        EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, attributeBuffer(vertexArray, 1), 8),
                  (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
        // Both triangles run counterclockwise and share the diagonal from corner 2 to corner 1.
        EXPECT_EQ(bufferContents<GLuint>(GL_ELEMENT_ARRAY_BUFFER, elementBuffer(vertexArray), 6),
                  (std::vector<GLuint>{0, 2, 1, 1, 2, 3}));
    }
    EXPECT_NE(geometry().DSVAO(), geometry().TTSVAO());
}

TEST_P(EngineFixedGeometry, TheArrowMeshHasItsCountsAndTheDefaultLength)
{
    TQGLErrorWatch watch;
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, geometry().axesVertices());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // 612 bytes are 153 floats, or 51 vertices of three floats.
    EXPECT_EQ(size, 612);
    // The index buffer is bound as an array buffer just to ask its size; the element target would
    // change vertex array state instead.
    glBindBuffer(GL_ARRAY_BUFFER, geometry().axesElements());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 240 * 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const std::vector<float> vertices = bufferContents<float>(GL_ARRAY_BUFFER, geometry().axesVertices(), 153);
    // Index 152 is the last float in the buffer, the z of vertex 50.
    EXPECT_NEAR(vertices[3 * 50 + 2], 53.388f, 1e-4);
}

TEST_P(EngineFixedGeometry, AxisLetterRectanglesStackUpwardsAndLeaveRecordZeroUnused)
{
    TQGLErrorWatch watch;
    for (GLuint buffer : {geometry().axisTexCoordsXYZ(), geometry().axisTexCoordsABC()}) {
        const std::vector<float> records = bufferContents<float>(GL_ARRAY_BUFFER, buffer, 16);
        EXPECT_EQ(std::vector<float>(records.begin(), records.begin() + 4), (std::vector<float>{0, 0, 0, 0}));
        for (int record = 1; record <= 3; ++record) {
            // A record holds left, bottom, right, top. Index 5 of the buffer is therefore the
            // bottom of record 1, and index 15 the top of record 3.
            const float *r = &records[size_t(4 * record)];
            EXPECT_GT(r[2], r[0]);
            EXPECT_GT(r[3], r[1]);
            EXPECT_GE(r[0], 0.0f);
            EXPECT_LE(r[3], 1.0f);
            if (record > 1) {
                EXPECT_GT(r[1], records[size_t(4 * (record - 1) + 3)]) << "each letter above the one before";
            }
        }
    }
    // a, b, c stand above x, y, z in the same column.
    EXPECT_GT(bufferContents<float>(GL_ARRAY_BUFFER, geometry().axisTexCoordsABC(), 16)[5],
              bufferContents<float>(GL_ARRAY_BUFFER, geometry().axisTexCoordsXYZ(), 16)[15]);

    // The letters are drawn at eight times the font size on a screen of
    // density 2, in a column at least nine font sizes tall.
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, geometry().axisLabelTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    // 14 x 8 x 2 gives a width of 224 pixels, and nine such squares a height of at least 2016.
    EXPECT_EQ(width, 14 * 8 * 2);
    EXPECT_GE(height, 9 * 14 * 8 * 2);
}

// The axis letters stand at these anchors: record 0 at the origin, 1 to 3 at the axes' ends.
TEST_P(EngineFixedGeometry, TheLetterAnchorsAreTheCellsOriginAndTheEndsOfItsAxes)
{
    TQGLErrorWatch watch;
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, geometry().unitCellLabelElementBuffer(), 12),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_P(EngineFixedGeometry, TheUnitCellLettersTextureIsDrawnAtTheScreensDensity)
{
    TQGLErrorWatch watch;
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, geometry().unitCellLabelTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 256);
    const std::vector<float> rectangles =
        bufferContents<float>(GL_ARRAY_BUFFER, geometry().unitCellLabelTexCoordBuffer(), 16);
    // The texture is 256 pixels tall at density 2, so 128 points; a gap of two points is 2 / 128
    // in texture coordinates. The loop below expects the same gap between one letter's top and the
    // next one's bottom.
    EXPECT_FLOAT_EQ(rectangles[1], 2.0f / 128.0f) << "O stands two points above the bottom";
    for (int letter = 1; letter < 4; ++letter)
        EXPECT_FLOAT_EQ(rectangles[size_t(4 * letter + 1)], rectangles[size_t(4 * (letter - 1) + 3)] + 2.0f / 128.0f);
}

TEST_P(EngineFixedGeometry, AnImageIsRedrawnAtTheBackingScale)
{
    QImage image(32, 128, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const QImage bitmap = engine->rgbaBitmapImageRefForImage(image);
    EXPECT_EQ(bitmap.size(), QSize(64, 256));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888_Premultiplied);
    // Pixel 40, 200 lies outside the 32 x 128 source, so red here shows that the image was
    // enlarged and not copied into a corner.
    EXPECT_EQ(bitmap.pixelColor(40, 200), QColor(Qt::red));
}

} // namespace
