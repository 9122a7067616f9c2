// Every ellipsoid style drawn with its program and the sphere prefab's
// geometry on both drawing paths, from instance records bound as the passes
// bind them: the styles look distinct, the two paths agree, and the extents
// and the open octant follow the ellipsoid's axes and the view.
#include "render/engine/TQDrawingPath.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/render/engine/PrefabGLTestSupport.h"

#include "foundation/GLMatrix4.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// Named apart: the test files of this folder may share one unity batch.
namespace ellipsoid_style_sheet_test {

// The 26 styles fill five rows of six columns, counted from the bottom. The sheet is square, 6 *
// 32 = 192 pixels a side, so its sixth row stays background. At 4 pixels per angstrom a cell spans
// 8 angstroms.
constexpr int kStyleCount = 26;
constexpr int kColumns = 6;
constexpr int kCellPixels = 32;
constexpr int kSheetPixels = kColumns * kCellPixels;
constexpr float kPixelsPerAngstrom = 4.0f;
constexpr float kLineWidth = 2.0f;
const std::array<float, 3> kBackground{0.2f, 0.3f, 0.5f};
const std::array<float, 4> kAtomColour{0.9f, 0.55f, 0.2f, 1.0f};

using Vec3 = std::array<float, 3>;

Vec3 operator+(Vec3 a, Vec3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 operator*(float s, Vec3 a) { return {s * a[0], s * a[1], s * a[2]}; }

// A turn as a row-major 3x3 matrix (rows of the matrix applied to columns).
struct Turn {
    std::array<float, 9> rows{};
    Vec3 apply(Vec3 v) const
    {
        return {rows[0] * v[0] + rows[1] * v[1] + rows[2] * v[2], rows[3] * v[0] + rows[4] * v[1] + rows[5] * v[2],
                rows[6] * v[0] + rows[7] * v[1] + rows[8] * v[2]};
    }
    // The rows of a rotation are orthonormal, so its transpose is its inverse: this undoes
    // apply().
    Vec3 applyTransposed(Vec3 v) const
    {
        return {rows[0] * v[0] + rows[3] * v[1] + rows[6] * v[2], rows[1] * v[0] + rows[4] * v[1] + rows[7] * v[2],
                rows[2] * v[0] + rows[5] * v[1] + rows[8] * v[2]};
    }
};

// Elements are copied through at(row, column), so the result is row-major whatever order GLMatrix4
// stores them in.
Turn turnAbout(float degrees, Vec3 axis)
{
    const GLMatrix4 m = glMatrixMakeRotation(degrees * 0.0174532925f, axis[0], axis[1], axis[2]);
    Turn turn;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            turn.rows[3 * row + column] = m.at(row, column);
    return turn;
}

// The scene: the structure's orientation and centre, and one ellipsoid's
// principal axes in stored (Cartesian) coordinates.
const Turn kOrientation = turnAbout(35.0f, {0.3f, 1.0f, 0.2f});
const Vec3 kStructureCentre{0.5f, -0.25f, 1.0f};
const Turn kPrincipalFrame = turnAbout(50.0f, {1.0f, 2.0f, 3.0f});
// Semi-axes, from the centre to the surface. The three lengths differ, so a swapped axis changes
// the picture, and the longest covers 2.8 * 4 = 11.2 pixels, inside the 16 from a cell's centre to
// its edge.
const std::array<float, 3> kAxisLengths{2.8f, 1.9f, 1.2f};

// Takes column `axis` of the principal frame, which is where the turn sends that unit vector, and
// stretches it to the semi-axis length.
Vec3 storedAxis(int axis)
{
    return kAxisLengths[axis] * Vec3{kPrincipalFrame.rows[axis], kPrincipalFrame.rows[3 + axis],
                                     kPrincipalFrame.rows[6 + axis]};
}

// An axis is a direction, so it is turned with the structure but not shifted by the structure's
// centre.
Vec3 viewAxis(int axis) { return kOrientation.apply(storedAxis(axis)); }

bool isTranslucentStyle(int style) { return style >= 19 && style <= 26; }
// The even styles from 4 to 18 have an octant cut open, and the odd style before each is its
// closed partner: 7 is closed, 8 is open.
bool hasCutout(int style) { return style >= 4 && style <= 18 && style % 2 == 0; }
// From style 3 on the styles run in groups of four, and the last two of each group carry equators:
// 5 and 6 out of 3 to 6, 9 and 10 out of 7 to 10, up to 25 and 26.
bool hasEquators(int style)
{
    for (int s : {5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25, 26})
        if (s == style)
            return true;
    return false;
}
bool hasOutline(int style) { return style == 1 || (style >= 3 && style <= 6) || (style >= 11 && style <= 14) || style >= 23; }
bool hasAxes(int style) { return style == 20 || style == 22 || style == 24 || style == 26; }
// Styles 1, 2, 7 to 14 and 23 to 26 fall through to the filled program. The ranges here must stay
// in step with the predicates above, since paint() combines them to build one style.
const char *bodyProgram(int style)
{
    if (style >= 3 && style <= 6)
        return "ellipsoidHollowShader";
    if (style >= 15 && style <= 22)
        return "ellipsoidRenderedShader";
    return "ellipsoidFilledShader";
}

// Cell of a style on the sheet, and its centre in view coordinates.
std::array<int, 2> cellOf(int style) { return {(style - 1) % kColumns, (style - 1) / kColumns}; }
// Sheet pixels are measured from the middle of the sheet and divided by the scale. Style 8 sits in
// column 1, row 1, so both coordinates are (32 + 16 - 96) / 4 = -12 angstroms. Row 0 is the bottom
// row, because y points up in the view as well as in the pixels read back.
Vec3 cellCentre(int style)
{
    const auto [column, row] = cellOf(style);
    const float half = kSheetPixels * 0.5f;
    return {(column * kCellPixels + kCellPixels * 0.5f - half) / kPixelsPerAngstrom,
            (row * kCellPixels + kCellPixels * 0.5f - half) / kPixelsPerAngstrom, 0.0f};
}

// The 164-byte instance record, with the transform-feedback fields worked
// out on the processor (the 4.1 passes read those, the 3.2 ones the rest).
struct EllipsoidRecord {
    float position[3];
    // The end points of the three axes in stored coordinates, that is centre plus axis, whereas
    // viewAxes holds bare directions.
    float axes[9];
    float atomColor[4];
    float atomRadius;
    float zScale;
    int32_t sphereStyle;
    // This field and ellipsoidStyle after it are read as one two-component integer attribute,
    // vEllipsoidStyle, so they must stay adjacent and in this order.
    int32_t ellipsoidTransparency;
    int32_t ellipsoidStyle;
    int32_t polyStyle;
    int32_t selected;
    float atomLabelCoords[4];
    float depthAlpha;
    // The centre in view coordinates, already turned and shifted; position is the same point
    // before that.
    float atomOrigin[3];
    int32_t depthStyle;
    float viewAxes[9];
};
// The attribute table below gives its offsets as plain byte numbers, so a field added or moved
// here has to be followed there. These checks stop the build when the size or one of two key
// offsets shifts.
static_assert(sizeof(EllipsoidRecord) == 164);
static_assert(offsetof(EllipsoidRecord, ellipsoidTransparency) == 76);
static_assert(offsetof(EllipsoidRecord, viewAxes) == 128);

// Describes the same ellipsoid for each style and moves just its centre. The centre is chosen in
// view space and carried back to stored space: turning `stored` by the orientation and subtracting
// the structure's centre gives `origin` again. Both forms go into the record, so the two paths
// draw at the same place.
EllipsoidRecord recordForStyle(int style)
{
    // The zeroes matter: fields not set below, such as selected, polyStyle and depthStyle, must
    // not reach the shaders as stray values.
    EllipsoidRecord record{};
    const Vec3 origin = cellCentre(style);
    const Vec3 stored = kOrientation.applyTransposed(origin + kStructureCentre);
    std::memcpy(record.position, stored.data(), sizeof(record.position));
    std::memcpy(record.atomOrigin, origin.data(), sizeof(record.atomOrigin));
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 end = stored + storedAxis(axis);
        const Vec3 view = viewAxis(axis);
        std::memcpy(record.axes + 3 * axis, end.data(), sizeof(Vec3));
        std::memcpy(record.viewAxes + 3 * axis, view.data(), sizeof(Vec3));
    }
    std::memcpy(record.atomColor, kAtomColour.data(), sizeof(record.atomColor));
    record.atomRadius = 1.0f;
    record.zScale = 1.0f;
    record.sphereStyle = 14;
    record.ellipsoidTransparency = isTranslucentStyle(style) ? 1 : 2;
    record.ellipsoidStyle = style;
    record.depthAlpha = 1.0f;
    return record;
}

struct Attribute {
    const char *name;
    int location320; // -1: not read on the 3.2 path
    // Components of one column; vOrthoAxes has three such columns, 12 bytes apart.
    int components;
    bool integer;
    int offset;
};

// The record attributes: by name on the 4.1 path, at fixed locations on 3.2.
constexpr Attribute kAttributes[] = {
    {"vAtomColor", 2, 4, false, 48},     {"vAtomRadius", 4, 1, false, 64}, {"vZScale", 9, 1, false, 68},
    {"vEllipsoidStyle", 3, 2, true, 76}, {"vSelected", 5, 1, true, 88},    {"vDepthAlpha", -1, 1, false, 108},
    {"vAtomOrigin", 1, 3, false, 112},   {"vDepthStyle", -1, 1, true, 124}, {"vOrthoAxes", 6, 3, false, 128},
};

// The offset counts from the start of whichever buffer is bound to GL_ARRAY_BUFFER at the time of
// the call, so the record buffer must be bound first.
void pointAttribute(GLuint location, int components, bool integer, int offset)
{
    const void *start = reinterpret_cast<const void *>(uintptr_t(offset));
    if (integer)
        glVertexAttribIPointer(location, components, GL_INT, sizeof(EllipsoidRecord), start);
    else
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(EllipsoidRecord), start);
    // A divisor of 1 advances the attribute once per instance, so all vertices of the ellipsoid
    // share one record.
    glVertexAttribDivisor(location, 1);
    glEnableVertexAttribArray(location);
}

// Binds the prefab's vertices and one record's attributes to the program.
void bindRecord(GLuint program, GLuint recordBuffer, bool use320)
{
    // Attribute 0 reads the buffer that is bound on entry, so this has to come before the record
    // buffer is bound below. A stride of 0 means tightly packed three-float positions.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribDivisor(0, 0);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, recordBuffer);
    for (const Attribute &attribute : kAttributes) {
        const bool axes = std::strcmp(attribute.name, "vOrthoAxes") == 0;
        const int columns = axes ? 3 : 1;
        if (use320) {
            if (attribute.location320 < 0)
                continue;
            // Untransformed centre and axis ends on this path.
            const int offset = attribute.location320 == 1 ? 0 : axes ? 12 : attribute.offset;
            // A matrix input takes one location per column: the axes fill locations 6, 7 and 8
            // from byte offsets 12, 24 and 36, where the record keeps the axis ends.
            for (int column = 0; column < columns; ++column)
                pointAttribute(attribute.location320 + column, attribute.components, attribute.integer,
                               offset + 12 * column);
        } else {
            // The location is -1 when the linked program does not use the attribute, so one table
            // can serve programs with different inputs.
            const GLint location = glGetAttribLocation(program, attribute.name);
            if (location < 0)
                continue;
            // On this path the three columns come from the view-space axes at offsets 128, 140 and
            // 152.
            for (int column = 0; column < columns; ++column)
                pointAttribute(location + column, attribute.components, attribute.integer,
                               attribute.offset + 12 * column);
        }
    }
}

// Sets one common list of uniforms for all the programs. A name that a program lacks has location
// -1, which glUniform calls ignore without an error. The values go to the program in use, so
// `program` must already be current.
void setUniforms(GLuint program)
{
    const auto at = [program](const char *name) { return glGetUniformLocation(program, name); };
    // Half the sheet in angstroms, 192 / 2 / 4 = 24, so that one view unit covers exactly 4 pixels
    // and cellCentre() lands in the middle of its cell.
    const float half = kSheetPixels * 0.5f / kPixelsPerAngstrom;
    const GLMatrix4 projection = glMatrixMakeOrtho(-half, half, -half, half, -20.0f, 20.0f);
    glUniformMatrix4fv(at("projectionMatrix"), 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(at("fullProjectionMatrix"), 1, GL_FALSE, projection.m);
    GLMatrix4 orientation = glMatrixIdentity();
    // The 3x3 turn is laid out by rows inside a 4x4 identity. GL expects columns, hence GL_TRUE in
    // the uploads of the three rotation matrices, where the projection is passed with GL_FALSE.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            orientation.m[4 * row + column] = kOrientation.rows[3 * row + column];
    glUniformMatrix4fv(at("orientationMatrix"), 1, GL_TRUE, orientation.m);
    glUniformMatrix4fv(at("rotationMatrix"), 1, GL_TRUE, orientation.m);
    glUniformMatrix3fv(at("oriMat"), 1, GL_TRUE, kOrientation.rows.data());
    glUniform4f(at("structureCentre"), kStructureCentre[0], kStructureCentre[1], kStructureCentre[2], 0.0f);
    glUniform1i(at("isDepthFading"), 0);
    glUniform1i(at("isTransparent"), 0);
    glUniform1i(at("depthMinima"), 0);
    // The same texture unit that backgroundTexture() binds to; the two numbers must change
    // together.
    glUniform1i(at("backgroundTexture"), 6);
    const GLint enabled = at("lightEnabled");
    const GLint positions = at("lightPositions");
    // A program without lights is skipped as a whole, because with a base location of -1 the sum
    // enabled + 1 would be 0, which may be the location of some other uniform. Light 0 is switched
    // on and lights 1 to 3 off.
    if (positions >= 0) {
        glUniform1i(enabled, 1);
        glUniform4f(positions, 0.3f, 0.5f, 1.0f, 0.8f);
        for (int light = 1; light < 4; ++light)
            glUniform1i(enabled + light, 0);
    }
    glUniform1f(at("ambientIntensity"), 0.4f);
    glUniform4f(at("atomMaterial"), 0.3f, 0.7f, 0.4f, 20.0f);
    glUniform2f(at("pixelScale"), kSheetPixels * 0.5f, kSheetPixels * 0.5f);
    glUniform2f(at("pixelSize"), 1.0f / kSheetPixels, 1.0f / kSheetPixels);
    glUniform2f(at("screenSize"), float(kSheetPixels), float(kSheetPixels));
    glUniform1i(at("minDetail"), 2);
    glUniform1i(at("maxDetail"), 32);
    glUniform1f(at("lineWidth"), kLineWidth);
    glUniform1f(at("eyeDistance"), kPixelsPerAngstrom);
    glUniform1i(at("ellipsoidCutout"), 0);
}

// Draws styles one at a time into the framebuffer that is bound. The engine and the sphere are
// borrowed and must outlive the painter. The record buffer is its own, so a context has to be
// current both when it is made and when it is destroyed.
class StyleSheetPainter
{
public:
    StyleSheetPainter(TQGraphicsEngine &engine, const TQGraphicsSphere &sphere, bool use320)
        : m_engine(engine), m_sphere(sphere), m_use320(use320)
    {
        glGenBuffers(1, &m_records);
    }
    ~StyleSheetPainter() { glDeleteBuffers(1, &m_records); }

    // Decorations and bodies in the dispatcher's order; the axes of a
    // translucent body go first so that they show through it here, where
    // nothing is peeled.
    void paint(int style)
    {
        const EllipsoidRecord record = recordForStyle(style);
        glBindBuffer(GL_ARRAY_BUFFER, m_records);
        glBufferData(GL_ARRAY_BUFFER, sizeof(record), &record, GL_STREAM_DRAW);
        if (hasAxes(style))
            draw("ellipsoidAxesShader", 6, [this](GLuint p) { m_sphere.drawEllipsoidAxesInstances_withShader(1, p); });
        // Detail 2 is the body with the octant cut open, detail 1 the closed one. The same number
        // goes to the bind and to the draw, which have to agree on the geometry.
        const int bodyDetail = hasCutout(style) ? 2 : 1;
        const auto drawBody = [this, bodyDetail](GLuint p) {
            m_sphere.drawInstances_atDetail_useFastMode_withShader(1, bodyDetail, false, p);
        };
        // A translucent body is drawn twice. The first pass writes depth alone, so the second can
        // blend just the surface nearest the viewer; otherwise back and front would both be
        // blended, in whatever order the triangles come.
        if (isTranslucentStyle(style)) {
            // Only the front-most surface is blended, as the first peeled layer would show it.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            draw(bodyProgram(style), bodyDetail, drawBody);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The second pass produces the same depths as the first. Under GL_LESS those ties
            // would fail and the body would not show.
            glDepthFunc(GL_LEQUAL);
        }
        draw(bodyProgram(style), bodyDetail, drawBody);
        // Puts back the comparison that the decorations below and the next style are drawn with.
        glDepthFunc(GL_LESS);
        // Both paths bind detail 5, but the 3.2 path draws it as ordinary instances while the 4.1
        // path has a call of its own for the equators.
        if (hasEquators(style))
            draw("ellipsoidEquatorShader", 5, [this](GLuint p) {
                if (m_use320)
                    m_sphere.drawInstances_atDetail_useFastMode_withShader(1, 5, false, p);
                else
                    m_sphere.drawEllipsoidEquatorInstances_withShader(1, p);
            });
        // Here the geometry differs as well: detail 3 as ordinary instances on the 3.2 path,
        // detail 4 as patches on the 4.1 path.
        if (hasOutline(style))
            draw("ellipsoidOutlineShader", m_use320 ? 3 : 4, [this](GLuint p) {
                if (m_use320)
                    m_sphere.drawInstances_atDetail_useFastMode_withShader(1, 3, false, p);
                else
                    m_sphere.drawEllipsoidOutlinePatchInstances_withShader(1, p);
            });
        // With no vertex array bound, attribute calls made later cannot alter the sphere's.
        glBindVertexArray(0);
    }

private:
    // The order is fixed: the program first, as attribute and uniform locations depend on it, then
    // the geometry, whose buffer bindRecord() reads, then record, uniforms and draw. A failed
    // assertion leaves just this function, so paint() goes on with its next step.
    template <class Draw>
    void draw(const char *program, int detail, Draw drawInstances)
    {
        const GLuint shader = m_engine.setActiveShaderProgram(QString::fromLatin1(program));
        ASSERT_NE(shader, 0u) << program;
        ASSERT_TRUE(m_sphere.bindAtDetail(detail));
        bindRecord(shader, m_records, m_use320);
        setUniforms(shader);
        drawInstances(shader);
    }

    TQGraphicsEngine &m_engine;
    const TQGraphicsSphere &m_sphere;
    bool m_use320;
    GLuint m_records = 0;
};

// RGBA rows from the bottom, kSheetPixels square.
using Picture = std::vector<unsigned char>;

// Fills a sheet-sized texture with the clear colour, so a shader that samples it paints the same
// colour as an untouched pixel; a channel of 0.2 becomes 51. The texture stays bound to unit 6,
// unit 0 is made active again, and the caller deletes the texture.
GLuint backgroundTexture()
{
    std::vector<unsigned char> texels(kSheetPixels * kSheetPixels * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        for (int channel = 0; channel < 3; ++channel)
            texels[i + channel] = (unsigned char)(std::lround(kBackground[channel] * 255.0f));
        texels[i + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSheetPixels, kSheetPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter wants mipmaps. This texture has just its base level and would
    // count as incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE0);
    return texture;
}

// Every style in its cell, drawn on one path.
Picture styleSheetInPath(int profile)
{
    ScopedMasterEngine master(profile);
    // gtest's assertions need a function returning void, so a failed start is recorded here and an
    // empty picture returned, which the tests notice by its size.
    EXPECT_NE(master.engine(), nullptr);
    if (!master.engine())
        return {};
    master.engine()->compileShaderPrograms();
    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, profile);
    Picture picture(kSheetPixels * kSheetPixels * 4);
    // Held over all the drawing and given back by hand below, so an early return added in between
    // would have to release it too.
    engine->getBusyLock();
    {
        // Declared first in this scope, the watch is destroyed last, after the framebuffer and the
        // sphere have gone. The scope itself ends before the lock is released.
        TQGLErrorWatch watch;
        const bool use320 = TQDrawingPath::use320Profile();
        // Confirms that the path really in force is the one asked for; otherwise two sheets of the
        // same path would be compared and agree trivially.
        EXPECT_EQ(use320, profile == kTQProfile320Core);
        auto sphere = TQGraphicsSphere::create();
        TestFramebuffer framebuffer(kSheetPixels);
        EXPECT_TRUE(framebuffer.isComplete());
        const GLuint background = backgroundTexture();
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        {
            StyleSheetPainter painter(*engine, *sphere, use320);
            for (int style = 1; style <= kStyleCount; ++style)
                painter.paint(style);
        }
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // Read while the framebuffer still exists. A row is 192 * 4 = 768 bytes, a multiple of
        // GL's default row alignment of 4, so the rows arrive without padding.
        glReadPixels(0, 0, kSheetPixels, kSheetPixels, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glDeleteTextures(1, &background);
        glUseProgram(0);
    }
    engine->releaseBusyLock();
    return picture;
}

// Coordinates count from the bottom left of the sheet and are not checked, so both must lie from 0
// to 191. Alpha is dropped.
std::array<int, 3> pixelAt(const Picture &picture, int x, int y)
{
    const size_t at = (size_t(y) * kSheetPixels + size_t(x)) * 4;
    return {picture[at], picture[at + 1], picture[at + 2]};
}

int largestChannelDifference(std::array<int, 3> a, std::array<int, 3> b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Pixels of two cells (or of one cell in two pictures) that differ clearly.
int differingPixels(const Picture &first, int firstStyle, const Picture &second, int secondStyle)
{
    const auto [c1, r1] = cellOf(firstStyle);
    const auto [c2, r2] = cellOf(secondStyle);
    int count = 0;
    // Pixels are paired by their offset within the cell. A difference of up to 40 out of 255 in
    // the worst channel does not count, which leaves small shading and rounding differences out.
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x)
            if (largestChannelDifference(pixelAt(first, c1 * kCellPixels + x, r1 * kCellPixels + y),
                                         pixelAt(second, c2 * kCellPixels + x, r2 * kCellPixels + y)) > 40)
                ++count;
    return count;
}

// The pixel under a view-space point, relative to the cell's centre.
std::array<int, 2> pixelOfOffset(int style, float dx, float dy)
{
    // For style 7 the centre is (-20, -12), so a zero offset gives pixel (-20 * 4 + 96, -12 * 4 +
    // 96) = (16, 48). This is the inverse of the mapping in cellCentre().
    const Vec3 centre = cellCentre(style);
    const float half = kSheetPixels * 0.5f;
    return {int(std::floor((centre[0] + dx) * kPixelsPerAngstrom + half)),
            int(std::floor((centre[1] + dy) * kPixelsPerAngstrom + half))};
}

std::array<int, 3> backgroundPixel()
{
    return {int(std::lround(kBackground[0] * 255)), int(std::lround(kBackground[1] * 255)),
            int(std::lround(kBackground[2] * 255))};
}

// What the ray along z through a view-space offset from the centre meets
// first on the ellipsoid: nothing, its open octant (the one whose corner
// has the signs of the axes' z components, facing the viewer) or the rest.
enum class SurfaceSeen { Nothing, OpenOctant, ClosedOctant, Unclear };

SurfaceSeen surfaceAt(float dx, float dy)
{
    // Unit-sphere coordinates: u = A^-1 p, A the view axes as columns.
    const Vec3 a0 = viewAxis(0), a1 = viewAxis(1), a2 = viewAxis(2);
    const auto cross = [](Vec3 u, Vec3 v) {
        return Vec3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    const auto dot = [](Vec3 u, Vec3 v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    // The rows of the inverse of a matrix with columns a0, a1, a2 are these cross products divided
    // by the determinant. The axes are perpendicular with lengths 2.8, 1.9 and 1.2, so the
    // determinant has magnitude 6.384 and the division is well defined.
    const std::array<Vec3, 3> inverseRows{cross(a1, a2), cross(a2, a0), cross(a0, a1)};
    const float determinant = dot(a0, inverseRows[0]);
    const auto toUnit = [&](Vec3 p) {
        return Vec3{dot(inverseRows[0], p) / determinant, dot(inverseRows[1], p) / determinant,
                    dot(inverseRows[2], p) / determinant};
    };
    const Vec3 start = toUnit({dx, dy, 0.0f});
    const Vec3 along = toUnit({0.0f, 0.0f, 1.0f});
    // Coefficients of |start + t * along|^2 = 1. The map to the unit sphere is linear, so t keeps
    // its meaning as the view-space z of the point.
    const float qa = dot(along, along);
    const float qb = 2.0f * dot(start, along);
    const float qc = dot(start, start) - 1.0f;
    const float discriminant = qb * qb - 4.0f * qa * qc;
    if (discriminant < 0.0f)
        return SurfaceSeen::Nothing;
    // The viewer looks from positive z, so the larger root is the surface met first.
    const float nearest = (-qb + std::sqrt(discriminant)) / (2.0f * qa);
    const Vec3 hit = start + nearest * along;
    // An axis whose view z is negative points away from the viewer, so the open octant lies on its
    // negative side. The hit is in the open octant when its three coordinates have the same signs
    // as these.
    const Vec3 openSigns{a0[2], a1[2], a2[2]};
    for (int axis = 0; axis < 3; ++axis)
        if ((hit[axis] >= 0.0f) != (openSigns[axis] >= 0.0f))
            return SurfaceSeen::ClosedOctant;
    return SurfaceSeen::OpenOctant;
}

// The surface at an offset when every point within a pixel of it sees
// the same one (edges are left to the rasteriser).
SurfaceSeen clearSurfaceAt(float dx, float dy)
{
    const SurfaceSeen centre = surfaceAt(dx, dy);
    // One pixel is 0.25 angstrom. The eight neighbours at that distance must agree with the
    // centre, which leaves out the silhouette and the edges of the cut.
    const float step = 1.0f / kPixelsPerAngstrom;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (surfaceAt(dx + i * step, dy + j * step) != centre)
                return SurfaceSeen::Unclear;
    return centre;
}

// Allows 3 steps per channel, since the expected colours are worked out by truncating or rounding
// on the processor and need not match GL's conversion to bytes.
void expectColourAt(const Picture &picture, std::array<int, 2> pixel, std::array<int, 3> expected,
                    const std::string &what)
{
    const std::array<int, 3> found = pixelAt(picture, pixel[0], pixel[1]);
    EXPECT_LE(largestChannelDifference(found, expected), 3)
        << what << " at pixel (" << pixel[0] << ", " << pixel[1] << "): " << found[0] << " " << found[1] << " "
        << found[2] << " instead of " << expected[0] << " " << expected[1] << " " << expected[2];
}

class EllipsoidStyleSheets : public ::testing::Test
{
protected:
    // gtest runs this once before the first test of the suite, so both sheets are drawn a single
    // time and the tests just read them.
    static void SetUpTestSuite()
    {
        ScopedUserDefaults defaults;
        sheet320 = styleSheetInPath(kTQProfile320Core);
        sheet410 = styleSheetInPath(kTQProfile410Core);
    }
    static const Picture &sheet(bool use320) { return use320 ? sheet320 : sheet410; }

    static inline Picture sheet320;
    static inline Picture sheet410;
};

TEST_F(EllipsoidStyleSheets, EveryStyleLooksDistinctAndBothPathsAgreeOnEach)
{
    // pixelAt() does not check its range, so an empty sheet from a failed start has to stop the
    // test here.
    ASSERT_EQ(sheet320.size(), size_t(kSheetPixels * kSheetPixels * 4));
    ASSERT_EQ(sheet410.size(), sheet320.size());
    // The limit is 1024 / 25 = 40 pixels by integer division, about 4% of a cell.
    for (int style = 1; style <= kStyleCount; ++style) {
        // Rasterising a tessellated and a finished mesh differs along edges only.
        EXPECT_LE(differingPixels(sheet320, style, sheet410, style), kCellPixels * kCellPixels / 25)
            << "style " << style;
    }
    for (bool use320 : {true, false}) {
        // Compares the 325 pairs of styles within one path. Six clearly different pixels suffice,
        // as some styles differ just by thin lines.
        for (int first = 1; first <= kStyleCount; ++first)
            for (int second = first + 1; second <= kStyleCount; ++second)
                EXPECT_GE(differingPixels(sheet(use320), first, sheet(use320), second), 6)
                    << (use320 ? "3.2: " : "4.1: ") << "styles " << first << " and " << second;
    }
}

TEST_F(EllipsoidStyleSheets, ExtentsAndTheOpenOctantFollowTheAxesAndTheView)
{
    ASSERT_EQ(sheet410.size(), sheet320.size());
    // Seen along z, the ellipsoid reaches sqrt(sum of squares) of its view
    // axes' x (and y) components from its centre.
    float reachX = 0.0f;
    float reachY = 0.0f;
    // A surface point is the sum of the axes weighted by a unit vector, so its largest x is the
    // length of the vector made of the three x components; y works the same way.
    for (int axis = 0; axis < 3; ++axis) {
        reachX += viewAxis(axis)[0] * viewAxis(axis)[0];
        reachY += viewAxis(axis)[1] * viewAxis(axis)[1];
    }
    reachX = std::sqrt(reachX);
    reachY = std::sqrt(reachY);
    // One and a half pixels, 0.375 angstrom, keep the probes off the edge pixels. The extreme
    // points of a tilted outline need not lie on the centre lines probed below, so the margin has
    // to take up that gap as well.
    const float margin = 1.5f / kPixelsPerAngstrom;
    // Style 7 is a filled body without cutout, equators or outline, so its pixels are pure fill or
    // background. Style 8 adds the cutout alone. Style 4 is hollow with a cutout and also has an
    // outline.
    const int filled = 7;
    const int filledOctant = 8;
    const int hollowOctant = 4;
    const std::array<int, 3> fill{int(kAtomColour[0] * 255), int(kAtomColour[1] * 255), int(kAtomColour[2] * 255)};
    // Cut faces show 0.6 of the atom's colour, as 153 = 0.6 * 255: the red channel is 0.9 * 153,
    // truncated to 137, against 229 for the fill. The inner wall below uses 0.7, which gives 160.
    const std::array<int, 3> cutFace{int(kAtomColour[0] * 153), int(kAtomColour[1] * 153), int(kAtomColour[2] * 153)};

    for (bool use320 : {true, false}) {
        const Picture &picture = sheet(use320);
        const std::string path = use320 ? "3.2 path" : "4.1 path";
        for (int sign : {-1, 1}) {
            expectColourAt(picture, pixelOfOffset(filled, sign * (reachX - margin), 0.0f), fill, path + ", inside x");
            expectColourAt(picture, pixelOfOffset(filled, sign * (reachX + margin), 0.0f), backgroundPixel(),
                           path + ", outside x");
            expectColourAt(picture, pixelOfOffset(filled, 0.0f, sign * (reachY - margin)), fill, path + ", inside y");
            expectColourAt(picture, pixelOfOffset(filled, 0.0f, sign * (reachY + margin)), backgroundPixel(),
                           path + ", outside y");
        }
        // Where the model's ray meets the open octant first, a solid shows its
        // darker cut faces and a hollow shell its inner wall.
        const std::array<int, 3> innerWall{int(kAtomColour[0] * 178.5f), int(kAtomColour[1] * 178.5f),
                                           int(kAtomColour[2] * 178.5f)};
        // Indexed by SurfaceSeen. There are three slots, so Unclear, the fourth value, must be
        // skipped before the count.
        int seen[3] = {0, 0, 0};
        for (int y = -kCellPixels / 2; y < kCellPixels / 2; ++y) {
            for (int x = -kCellPixels / 2; x < kCellPixels / 2; ++x) {
                // Samples pixel centres: x = -16 gives -15.5 / 4 = -3.875 angstroms, which
                // pixelOfOffset() maps back to the first column of the cell.
                const float dx = (x + 0.5f) / kPixelsPerAngstrom;
                const float dy = (y + 0.5f) / kPixelsPerAngstrom;
                const SurfaceSeen surface = clearSurfaceAt(dx, dy);
                if (surface == SurfaceSeen::Unclear)
                    continue;
                ++seen[int(surface)];
                if (surface == SurfaceSeen::Nothing)
                    continue;
                const bool open = surface == SurfaceSeen::OpenOctant;
                expectColourAt(picture, pixelOfOffset(filledOctant, dx, dy), open ? cutFace : fill,
                               path + (open ? ", cut face" : ", closed octant"));
                // The hollow body paints its outer wall in the background colour, so a closed
                // octant is expected to look empty.
                expectColourAt(picture, pixelOfOffset(hollowOctant, dx, dy), open ? innerWall : backgroundPixel(),
                               path + (open ? ", inner wall" : ", outer wall"));
            }
        }
        // Without a minimum number of samples the loop could skip each point as unclear and pass
        // without checking a colour.
        EXPECT_GE(seen[int(SurfaceSeen::OpenOctant)], 20) << path;
        EXPECT_GE(seen[int(SurfaceSeen::ClosedOctant)], 20) << path;
    }
}

} // namespace ellipsoid_style_sheet_test
