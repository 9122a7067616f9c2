// Sphere impostors drawn by the real sphere programs of each drawing path from
// atom records, read back pixel by pixel: silhouette size, which of two
// overlapping atoms shows, a distinct picture per style, the same picture on
// both paths, pie-chart slices in their occupants' colours, and the lights'
// unit vectors read as uniforms shading as normalising them per fragment did.
#include "render/engine/TQDrawingPath.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/TQRenderTestSupport.h"

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/AtomVectorInstanceRec.h"
#include "render/atoms_bonds/TQAtomVectorPlacement.h"
#include "foundation/MatrixMath.h"
#include "platform/TQResources.h"
#include "render/engine/TQGraphicsVector.h"
#include "render/engine/TQLightDirections.h"
#include "render/atoms_bonds/TQPieChartSlices.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderIncludes.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Pure blue is assumed in two more places: isBackground tests for it, and blank images built from
// {0, 0, 255, 255} stand for an untouched picture. A change here has to be made there too.
constexpr std::array<float, 4> kBackground{0.0f, 0.0f, 1.0f, 1.0f};

// One atom to draw: view position (Angstrom), radius, colour, style.
struct SphereSpec {
    // Position and radius share one unit, turned into pixels by the scene's scale. The pie slices
    // are uploaded for an atom of any style, so an atom without a pie sends its value-initialised
    // slices.
    float x, y, z;
    float radius;
    std::array<float, 4> colour;
    int style;
    TQPieChartSlices pie{};
};

using Image = std::vector<std::array<int, 4>>;

// A view engine of one drawing path with the real catalogue, drawing into a
// square framebuffer of its own; pixelsPerAngstrom fixes the scale.
class SphereScene
{
public:
    // The master engine compiles its programs before the view engine is created. The busy lock is
    // taken ahead of the GL calls below and kept until the destructor has deleted the GL objects.
    // The framebuffer stays bound, because the draws and glReadPixels work on whichever one is
    // current.
    SphereScene(int profile, int size, float pixelsPerAngstrom)
        : m_master(profile), m_size(size), m_scale(pixelsPerAngstrom)
    {
        m_master.engine()->compileShaderPrograms();
        m_view = std::make_unique<TestGraphView>(m_master.context());
        m_engine = TQViewScene::createEngineWithGraphView_profile(m_view.get(), profile);
        m_engine->getBusyLock();
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        // The depth attachment is what lets the depth test decide which of two overlapping atoms
        // shows; colour alone would leave the one drawn last.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        glViewport(0, 0, size, size);
        glGenVertexArrays(1, &m_vertexArray);
        glGenBuffers(3, m_buffers.data());
    }
    // GL objects are deleted while the busy lock is still held; the lock is given back last,
    // before the members go.
    ~SphereScene()
    {
        glDeleteBuffers(3, m_buffers.data());
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers.data());
        m_engine->releaseBusyLock();
    }

    bool use320() const { return TQDrawingPath::use320Profile(); }
    // The one light that is on, and the direction towards it.
    void setLight(int index, std::array<float, 3> direction)
    {
        // Turns off light 0 as well, which is on by default, so that exactly one light remains
        // lit.
        m_lightsOn.fill(false);
        addLight(index, direction);
    }
    // Another light on beside those already on.
    void addLight(int index, std::array<float, 3> direction)
    {
        // The direction may have any length but zero: setUniforms sends it as given and also sends
        // the unit vectors derived from it.
        m_lightsOn[std::size_t(index)] = true;
        m_lightDirections[std::size_t(index)] = direction;
    }
    int size() const { return m_size; }

    // Resets the picture and the depths but not the lights. Depth testing lets the nearer atom win
    // whatever the draw order, and blending is needed for colours with an alpha below one, such as
    // the 0.5 given to style 13.
    void clear()
    {
        glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Draws the atoms with one program, as the sphere pass does: one
    // instanced point per atom.
    void draw(const QString &program, const std::vector<SphereSpec> &atoms)
    {
        const GLuint shader = m_engine->setActiveShaderProgram(program);
        // A failed ASSERT returns from this method only; the calling test carries on with whatever
        // the framebuffer holds.
        ASSERT_NE(shader, 0u) << qPrintable(program);
        drawWithProgram(shader, atoms);
    }

    // The same with a program of the test's own, made current here.
    void drawWithProgram(GLuint shader, const std::vector<SphereSpec> &atoms)
    {
        // glUniform calls write to the current program, so it has to be made current before
        // setUniforms runs.
        glUseProgram(shader);
        setUniforms(shader);
        glBindVertexArray(m_vertexArray);
        // A single vertex at the origin, read with the default divisor of zero. The instance count
        // supplies one copy per atom, and the atom's place comes from its record, whose attributes
        // advance once per instance.
        const float point[3] = {0.0f, 0.0f, 0.0f};
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(point), point, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        // Both lists are built in the same atom order, since instance n reads record n and the nth
        // group of slices. Every atom adds its slices, pie style or not; skipping one would shift
        // the slices of the atoms after it.
        std::vector<AtomInstanceRec> records;
        std::vector<TQPieChartSlices::Slice> slices;
        for (const SphereSpec &atom : atoms) {
            records.push_back(record(atom));
            for (const auto &slice : atom.pie.slices)
                slices.push_back(slice);
        }
        // This buffer has to be the bound one when the records are bound: glVertexAttribPointer
        // remembers the buffer current at the time of its call. bindSlices comes afterwards
        // because it binds another.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size() * sizeof(AtomInstanceRec)), records.data(),
                     GL_STATIC_DRAW);
        use320() ? bindRecords320() : bindRecords410(shader);
        bindSlices(slices);
        glDrawArraysInstanced(GL_POINTS, 0, 1, GLsizei(records.size()));
        glBindVertexArray(0);
    }

    // One atom vector from the stored start, as the vector pass draws it:
    // the arrow's three runs, instanced once.
    void drawArrow(const AtomVectorInstanceRec &vector)
    {
        // The arrow shares setUniforms with the spheres and then adds the uniforms of its own. No
        // vertex array is bound here, so the instance attributes below go into the one that is
        // current after bufferForShader.
        const GLuint shader = m_engine->setActiveShaderProgram(QStringLiteral("atomVectorShader"));
        ASSERT_NE(shader, 0u);
        setUniforms(shader);
        const GLMatrix4 identity = glMatrixMakeScale(1.0f, 1.0f, 1.0f);
        glUniformMatrix4fv(glGetUniformLocation(shader, "rotationMatrix"), 1, GL_TRUE, identity.m);
        glUniform1f(glGetUniformLocation(shader, "vectorRadius"), 0.5f);
        glUniform4f(glGetUniformLocation(shader, "bondMaterial"), 0.3f, 0.7f, 0.4f, 10.0f);
        TQGraphicsVector arrow;
        arrow.generateAtDetailLevel(TQGraphicsVector::kDetailLevel);
        arrow.bufferForShader(shader);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vector), &vector, GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(AtomVectorInstanceRec);
        // Integer fields go through glVertexAttribIPointer, as the plain call would convert them
        // to floats. The divisor of one keeps the record fixed over all the arrow's vertices.
        const auto bind = [](GLuint location, GLint components, bool integer, std::size_t offset) {
            const void *start = reinterpret_cast<const void *>(offset);
            if (integer)
                glVertexAttribIPointer(location, components, GL_INT, stride, start);
            else
                glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, start);
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        };
        // A matrix attribute takes four consecutive locations, here 5 to 8, with four floats or 16
        // bytes apiece: column 2 is read at location 7, 32 bytes into the rotation.
        for (GLuint column = 0; column < 4; ++column)
            bind(5 + column, 4, false, offsetof(AtomVectorInstanceRec, rotation) + 16 * column);
        bind(3, 2, false, offsetof(AtomVectorInstanceRec, length));
        bind(2, 3, false, offsetof(AtomVectorInstanceRec, color));
        bind(9, 1, false, offsetof(AtomVectorInstanceRec, styleFactor));
        bind(11, 1, true, offsetof(AtomVectorInstanceRec, selected));
        // Location 1 is fed from a different field on each path: position on one, vectorOrigin on
        // the other. A caller that wants the same arrow on both has to fill both fields.
        if (use320()) {
            bind(1, 3, false, offsetof(AtomVectorInstanceRec, position));
        } else {
            bind(1, 3, false, offsetof(AtomVectorInstanceRec, vectorOrigin));
            bind(12, 1, false, offsetof(AtomVectorInstanceRec, depthAlpha));
            bind(10, 1, true, offsetof(AtomVectorInstanceRec, depthStyle));
        }
        // The offset of an indexed draw is counted in bytes, not indices: a run starting at index
        // 12 starts at byte 48.
        const auto run = [](GLuint first, GLuint count) {
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void *>(std::uintptr_t(first) * sizeof(GLuint)), 1);
        };
        run(0, arrow.shaftElements());
        run(arrow.firstBaseElement(), arrow.baseElements());
        run(arrow.firstHeadElement(), arrow.headElements());
        glBindVertexArray(0);
    }

    // GL counts rows from the bottom, as toPixel does with view y pointing up, so no flip is
    // needed between the two. The framebuffer of this scene must still be bound.
    std::array<int, 4> pixel(int column, int row) const
    {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // Rows come bottom first, so the pixel at (column, row) is entry row * size + column. Four
    // bytes per pixel keep each row a multiple of four, so GL's default pack alignment adds no
    // padding.
    Image image() const
    {
        std::vector<unsigned char> bytes(std::size_t(4 * m_size * m_size));
        glReadPixels(0, 0, m_size, m_size, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        Image out;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            out.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return out;
    }
    // The pixel column or row of a view coordinate (Angstrom).
    float toPixel(float viewCoordinate) const { return m_size * 0.5f + viewCoordinate * m_scale; }

private:
    // Position and origin get the same value because the two paths read different fields:
    // bindRecords320 binds position, bindRecords410 binds atomOrigin. Fields not set here, such as
    // selected, stay zero from the initialiser.
    static AtomInstanceRec record(const SphereSpec &atom)
    {
        AtomInstanceRec r{};
        r.position[0] = r.atomOrigin[0] = atom.x;
        r.position[1] = r.atomOrigin[1] = atom.y;
        r.position[2] = r.atomOrigin[2] = atom.z;
        for (int i = 0; i < 4; ++i)
            r.atomColor[i] = atom.colour[i];
        r.atomRadius = atom.radius;
        r.zScale = 1.0f;
        r.sphereStyle = atom.style;
        r.ellipsoidTransparency = 2;
        r.depthAlpha = 1.0f;
        return r;
    }

    // One setter serves all the programs: glGetUniformLocation gives -1 for a name the program
    // does not use, and glUniform calls ignore that location. The program has to be current
    // already.
    void setUniforms(GLuint shader) const
    {
        // Half the view's width in Angstrom. With 64 pixels at 4 per Angstrom it is 8, so x from
        // -8 to 8 fills the view, and x = -3.5 lands on pixel 32 - 14 = 18, just as toPixel
        // computes. Changing one without the other would move the sampled pixels off the atoms.
        const float half = float(m_size) * 0.5f / m_scale;
        const GLMatrix4 projection = glMatrixMakeOrtho(-half, half, -half, half, -50.0f, 50.0f);
        const GLMatrix4 identity = glMatrixMakeScale(1.0f, 1.0f, 1.0f);
        glUniformMatrix4fv(glGetUniformLocation(shader, "projectionMatrix"), 1, GL_FALSE, projection.m);
        glUniformMatrix4fv(glGetUniformLocation(shader, "fullProjectionMatrix"), 1, GL_FALSE, projection.m);
        glUniformMatrix4fv(glGetUniformLocation(shader, "orientationMatrix"), 1, GL_TRUE, identity.m);
        glUniform4f(glGetUniformLocation(shader, "structureCentre"), 0.0f, 0.0f, 0.0f, 0.0f);
        glUniform1f(glGetUniformLocation(shader, "atomScale"), 1.0f);
        glUniform1f(glGetUniformLocation(shader, "minimumRadius"), 0.02f);
        glUniform1i(glGetUniformLocation(shader, "ellipsoidSpheres"), 0);
        glUniform1i(glGetUniformLocation(shader, "isDepthFading"), 0);
        glUniform1i(glGetUniformLocation(shader, "isTransparent"), 0);
        glUniform4f(glGetUniformLocation(shader, "atomMaterial"), 0.3f, 0.7f, 0.4f, 10.0f);
        glUniform1f(glGetUniformLocation(shader, "ambientIntensity"), 1.0f);
        // Element by element, since a program may use only the first light.
        const TQLightDirections::Directions unit = TQLightDirections::directionsForLights(m_lightDirections);
        // The directions are sent both raw, as lightPositions, and as ready unit vectors. The
        // programs built by styleNormalisingLightsPerFragment work from the raw ones, so both
        // kinds can be drawn under the same lights.
        for (std::size_t i = 0; i < 4; ++i) {
            const QByteArray element = "[" + QByteArray::number(qsizetype(i)) + "]";
            const std::array<float, 3> &direction = m_lightDirections[i];
            glUniform1i(glGetUniformLocation(shader, "lightEnabled" + element), m_lightsOn[i] ? 1 : 0);
            glUniform4f(glGetUniformLocation(shader, "lightPositions" + element), direction[0], direction[1],
                        direction[2], 1.0f);
            glUniform3fv(glGetUniformLocation(shader, "lightDirections" + element), 1, unit.towardsLight[i].data());
            glUniform3fv(glGetUniformLocation(shader, "lightHalfways" + element), 1, unit.halfway[i].data());
        }
        glUniform2f(glGetUniformLocation(shader, "pixelSize"), 1.0f / float(m_size), 1.0f / float(m_size));
        glUniform1f(glGetUniformLocation(shader, "lineWidth"), 1.0f);
    }

    // On this path the attribute locations are fixed numbers, which the vertex shader has to
    // match. Location 3 takes two integers starting at sphereStyle, so it also reads the integer
    // stored right after it in the record; reordering those fields would change what the shader
    // gets.
    void bindRecords320() const
    {
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void *>(offset); };
        constexpr GLsizei stride = sizeof(AtomInstanceRec);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(AtomInstanceRec, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(AtomInstanceRec, atomColor)));
        glVertexAttribIPointer(3, 2, GL_INT, stride, at(offsetof(AtomInstanceRec, sphereStyle)));
        glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(AtomInstanceRec, atomRadius)));
        glVertexAttribIPointer(5, 1, GL_INT, stride, at(offsetof(AtomInstanceRec, selected)));
        for (GLuint location = 1; location <= 5; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }

    // Here the locations are looked up by name. A program that does not use an attribute reports
    // -1 for it, and that field is skipped rather than bound to a bogus location.
    void bindRecords410(GLuint shader) const
    {
        constexpr GLsizei stride = sizeof(AtomInstanceRec);
        const auto bind = [shader](const char *name, GLint components, bool integer, std::size_t offset) {
            const GLint location = glGetAttribLocation(shader, name);
            if (location < 0)
                return;
            const void *start = reinterpret_cast<const void *>(offset);
            if (integer)
                glVertexAttribIPointer(GLuint(location), components, GL_INT, stride, start);
            else
                glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride, start);
            glEnableVertexAttribArray(GLuint(location));
            glVertexAttribDivisor(GLuint(location), 1);
        };
        bind("vAtomColor", 4, false, offsetof(AtomInstanceRec, atomColor));
        bind("vAtomRadius", 1, false, offsetof(AtomInstanceRec, atomRadius));
        bind("vSphereStyle", 1, true, offsetof(AtomInstanceRec, sphereStyle));
        bind("vSelected", 1, true, offsetof(AtomInstanceRec, selected));
        bind("vDepthAlpha", 1, false, offsetof(AtomInstanceRec, depthAlpha));
        bind("vAtomOrigin", 3, false, offsetof(AtomInstanceRec, atomOrigin));
    }

    // Eight slices per atom go to locations 8 to 15, each read as four floats. The buffer holds
    // bare slices back to back while the stride is the size of a whole TQPieChartSlices, so the
    // two agree only as long as that type holds its eight slices and nothing else.
    void bindSlices(const std::vector<TQPieChartSlices::Slice> &slices) const
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(slices.size() * sizeof(TQPieChartSlices::Slice)), slices.data(),
                     GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(TQPieChartSlices);
        for (GLuint j = 0; j < 8; ++j) {
            glVertexAttribPointer(8 + j, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void *>(std::uintptr_t(j) * sizeof(TQPieChartSlices::Slice)));
            glEnableVertexAttribArray(8 + j);
            glVertexAttribDivisor(8 + j, 1);
        }
    }

    // Declared first and so destroyed last: the engine and then the view are released before the
    // master they were created from.
    ScopedMasterEngine m_master;
    std::unique_ptr<TestGraphView> m_view;
    std::shared_ptr<TQGraphicsEngine> m_engine;
    int m_size;
    float m_scale;
    // Tests that never call setLight are lit by light 0, from the upper left and in front.
    std::array<bool, 4> m_lightsOn{true, false, false, false};
    TQLightDirections::Vectors m_lightDirections{{{-0.4f, 0.5f, 0.77f}, {-0.4f, 0.5f, 0.77f}, {-0.4f, 0.5f, 0.77f},
                                                  {-0.4f, 0.5f, 0.77f}}};
    GLuint m_framebuffer = 0;
    GLuint m_vertexArray = 0;
    std::array<GLuint, 2> m_renderbuffers{};
    // In order: the single point, the per-instance records, the pie slices. Atoms and arrows share
    // the second, each draw refilling it.
    std::array<GLuint, 3> m_buffers{};
};

// The margins absorb rounding, but an edge pixel blended with an atom's colour soon counts as
// drawn: blue of 245 or less is enough. Alpha is not looked at.
bool isBackground(const std::array<int, 4> &rgba)
{
    return rgba[0] < 10 && rgba[1] < 10 && rgba[2] > 245;
}

// Allows 12 steps of 255 either way in red, green and blue, and ignores alpha.
void expectColour(const std::array<int, 4> &rgba, std::array<int, 3> expected, const char *what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rgba[i], expected[i], 12) << what << " channel " << i;
}

// Sphere programs and the style each draws, in style order.
const std::vector<std::pair<const char *, int>> kStylePrograms = {
    {"atomPlainWhiteShader", 1},         {"atomPlainBlackShader", 2},          {"atomHollowShader", 3},
    {"atomHollowEquatorialShader", 4},   {"atomFilledEquatorialShader", 5},    {"atomFilledShader", 6},
    {"atomFilledInsetShader", 7},        {"atomTwoToneShader", 10},            {"atomRandomFillShader", 12},
    {"atomRenderedTranslucentShader", 13}, {"atomRenderedShader", 14},         {"atomRenderedTwoToneShader", 15},
    {"atomHollowDashedShader", 16},      {"atomHollowStripedShader", 17},      {"atomHollowHatchedShader", 18},
    {"atomRenderedBeachballShader", 19}, {"atomFilledBeachballShader", 20},    {"atomHollowVacancyShader", 23},
    {"atomHollowDashedVacancyShader", 24}, {"atomFilledVacancyShader", 25},    {"atomFilledSmileyShader", 26},
    {"atomFilledFrownyShader", 27},      {"atomFilledFuzzyShader", 28},        {"atomRenderedFuzzyShader", 29},
    {"atomFilledPieChartShader", 30},    {"atomRenderedPieChartShader", 31}};

// Six columns of 20 pixels fill the 120 pixel side, giving 36 cells for the 26 styles. More than
// 36 styles would need a larger grid, since the extra cells would fall below the picture.
constexpr int kGridColumns = 6;
constexpr int kGridSize = 120;
constexpr float kGridScale = 1.0f; // pixels per Angstrom
constexpr float kCell = 20.0f;
// A diameter of 18 in a cell of 20 leaves a pixel free on each side, so a sphere does not spill
// into its neighbour's cell.
constexpr float kGridRadius = 9.0f;

// The shares add up to 0.8, which leaves a fifth of the pie unoccupied, so the vacant part is
// drawn as well.
TQPieChartSlices redGreenPie()
{
    return TQPieChartSlices::forOccupants(
        {{ColorRec(1.0, 0.0, 0.0, 1.0), 0.5}, {ColorRec(0.0, 1.0, 0.0, 1.0), 0.3}});
}

// Centre of the grid cell of entry index, in view coordinates.
std::array<float, 2> cellCentre(int index)
{
    // Cells run left to right from the top row down. Index 7 is column 1, row 1, with its centre
    // at x = -60 + 30 = -30 and y = 60 - 30 = 30.
    const int column = index % kGridColumns;
    const int row = index / kGridColumns;
    return {-kGridSize * 0.5f + kCell * (float(column) + 0.5f), kGridSize * 0.5f - kCell * (float(row) + 0.5f)};
}

// Every style in its own cell; the picture of one drawing path.
Image drawStyleGrid(int profile)
{
    // The scene is cleared once and then collects all the styles, which works because their cells
    // do not overlap.
    SphereScene scene(profile, kGridSize, kGridScale);
    TQGLErrorWatch watch;
    scene.clear();
    for (std::size_t index = 0; index < kStylePrograms.size(); ++index) {
        const auto [program, style] = kStylePrograms[index];
        const auto centre = cellCentre(int(index));
        // Style 13 gets a half-transparent colour so that its blending with the background is part
        // of the comparison.
        const float alpha = style == 13 ? 0.5f : 1.0f;
        SphereSpec atom{centre[0], centre[1], 0.0f, kGridRadius, {0.9f, 0.5f, 0.1f, alpha}, style, redGreenPie()};
        scene.draw(QString::fromLatin1(program), {atom});
    }
    return scene.image();
}

// The pixels of one cell, row by row.
Image cellPixels(const Image &image, int index)
{
    // Takes view coordinates as pixels, which holds because kGridScale is one. Index 7, centred at
    // (-30, 30), gives left = 60 - 30 - 10 = 20 and bottom = 60 + 30 - 10 = 80, so columns 20 to
    // 39 and rows 80 to 99.
    const auto centre = cellCentre(index);
    const int left = int(kGridSize * 0.5f + centre[0] - kCell * 0.5f);
    const int bottom = int(kGridSize * 0.5f + centre[1] - kCell * 0.5f);
    Image cell;
    for (int row = bottom; row < bottom + int(kCell); ++row)
        for (int column = left; column < left + int(kCell); ++column)
            cell.push_back(image[std::size_t(row * kGridSize + column)]);
    return cell;
}

// A pixel counts once however many of its channels differ, hence the break, and a difference equal
// to the tolerance does not count. Alpha is ignored. The loop runs over the first image, so the
// second must be at least as large.
int differingPixels(const Image &a, const Image &b, int tolerance)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[i][c] - b[i][c]) > tolerance) {
                ++count;
                break;
            }
    return count;
}

class AtomSpherePixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothProfiles, AtomSpherePixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(AtomSpherePixels, SilhouetteHasTheScaledRadiusAndTheNearerAtomShows)
{
    constexpr float kScale = 4.0f;
    SphereScene scene(GetParam(), 64, kScale);
    TQGLErrorWatch watch;
    scene.clear();
    const std::array<float, 4> red{1.0f, 0.0f, 0.0f, 1.0f};
    const std::array<float, 4> green{0.0f, 1.0f, 0.0f, 1.0f};
    const std::array<float, 4> yellow{1.0f, 1.0f, 0.0f, 1.0f};
    // A lone atom on the left; two overlapping ones on the right, the yellow
    // one nearer the viewer although drawn first.
    const SphereSpec lone{-3.5f, -3.0f, 0.0f, 2.5f, red, 6};
    // The yellow atom's centre is 3 Angstrom nearer than the green one's (z of 2 against -1).
    // Being drawn first, it keeps its pixels only through the depth test.
    const SphereSpec nearer{3.0f, 3.0f, 2.0f, 2.0f, yellow, 6};
    const SphereSpec farther{4.5f, 3.0f, -1.0f, 2.0f, green, 6};
    scene.draw(QStringLiteral("atomFilledShader"), {lone, nearer, farther});

    // The silhouette along the row through the lone atom's centre.
    const int row = int(scene.toPixel(lone.y));
    int first = -1;
    int last = -1;
    // Stops at column 35, one short of where the right-hand pair begins: its leftmost point, x =
    // 1, is at pixel 32 + 4 = 36.
    for (int column = 0; column < scene.size() / 2 + 4; ++column) {
        if (!isBackground(scene.pixel(column, row))) {
            if (first < 0)
                first = column;
            last = column;
        }
    }
    ASSERT_GE(first, 0);
    // Both end columns are covered, hence the added one. A disc over columns 8 to 27 measures 20
    // wide, a radius of 10, which is 2.5 Angstrom at 4 pixels each; its centre comes out at (8 +
    // 27 + 1) / 2 = 18.
    const float measuredRadius = float(last - first + 1) * 0.5f;
    EXPECT_NEAR(measuredRadius, lone.radius * kScale, 1.0f);
    EXPECT_NEAR((first + last + 1) * 0.5f, scene.toPixel(lone.x), 1.0f);
    expectColour(scene.pixel(int(scene.toPixel(lone.x)), row), {255, 0, 0}, "lone atom centre");

    // Between the two centres both discs cover the pixel: the nearer wins.
    const int between = int(scene.toPixel(3.75f));
    expectColour(scene.pixel(between, int(scene.toPixel(3.0f))), {255, 255, 0}, "overlap");
    // At x = 6 the sample is 3 from the yellow centre, outside its radius of 2, but 1.5 from the
    // green one, so green shows there.
    expectColour(scene.pixel(int(scene.toPixel(6.0f)), int(scene.toPixel(3.0f))), {0, 255, 0}, "farther alone");
}

TEST_P(AtomSpherePixels, PieChartSlicesShowTheirOccupantsColours)
{
    constexpr float kScale = 3.0f;
    SphereScene scene(GetParam(), 64, kScale);
    TQGLErrorWatch watch;
    scene.clear();
    const SphereSpec pie{0.0f, 0.0f, 0.0f, 9.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 30, redGreenPie()};
    scene.draw(QStringLiteral("atomFilledPieChartShader"), {pie});
    // Slices run clockwise from the top: red to half a turn, green to 0.8,
    // the unfilled rest white.
    const auto at = [&](float turn) {
        // Sine for x and cosine for y make turn 0 point up and grow clockwise. A quarter turn
        // samples x = 5.4, y = 0, which is pixel (48, 32). The reach of 0.6 of the radius keeps
        // clear of the centre, where the slices meet, and of the rim.
        const float angle = turn * 6.2831853f;
        const float reach = pie.radius * 0.6f;
        return scene.pixel(int(scene.toPixel(reach * std::sin(angle))), int(scene.toPixel(reach * std::cos(angle))));
    };
    // The samples sit at the middle of each part: 0.25 in 0 to 0.5, 0.65 in 0.5 to 0.8 and 0.9 in
    // 0.8 to 1, as far as possible from the borders.
    expectColour(at(0.25f), {255, 0, 0}, "first slice");
    expectColour(at(0.65f), {0, 255, 0}, "second slice");
    expectColour(at(0.9f), {255, 255, 255}, "vacancy");
}

TEST_P(AtomSpherePixels, VectorsAndElbowJointsDrawWhereExpected)
{
    constexpr float kScale = 3.0f;
    SphereScene scene(GetParam(), 64, kScale);
    TQGLErrorWatch watch;
    scene.clear();
    // An arrow from (-8, 4) along +x, 14 long; an elbow joint of the
    // bond radius (the atom scale) at (-5, -5).
    const TQAtomVectorPlacement placement =
        TQAtomVectorPlacement::place({-8.0, 4.0, 0.0}, {2.0, 4.0, 0.0}, 0, 14.0, matrixIdentity());
    // Value-initialised, so the fields not filled below, such as selected and depthStyle, are
    // zero. The place is copied into both position and vectorOrigin, as the two paths read one
    // each.
    AtomVectorInstanceRec vector{};
    std::copy(placement.position.begin(), placement.position.end(), vector.position);
    std::copy(placement.position.begin(), placement.position.end(), vector.vectorOrigin);
    std::copy(placement.rotation.begin(), placement.rotation.end(), vector.rotation);
    vector.length = placement.length;
    vector.styleFactor = placement.styleFactor;
    vector.color[0] = 1.0f;
    vector.color[1] = 0.5f;
    vector.depthAlpha = 1.0f;
    scene.drawArrow(vector);
    const SphereSpec joint{-5.0f, -5.0f, 0.0f, 2.0f, {0.0f, 1.0f, 0.0f, 1.0f}, 6};
    scene.draw(QStringLiteral("elbowFilledShader"), {joint});

    // Starting at x = -8 and 14 long, the arrow should end at x = 6. The samples at -4 and 4.5 lie
    // on it, those at -9.5 and 7 lie 1.5 and 1 beyond its ends.
    const int arrowRow = int(scene.toPixel(4.0f));
    EXPECT_FALSE(isBackground(scene.pixel(int(scene.toPixel(-4.0f)), arrowRow))) << "shaft";
    EXPECT_FALSE(isBackground(scene.pixel(int(scene.toPixel(4.5f)), arrowRow))) << "head";
    EXPECT_TRUE(isBackground(scene.pixel(int(scene.toPixel(-9.5f)), arrowRow))) << "behind the start";
    EXPECT_TRUE(isBackground(scene.pixel(int(scene.toPixel(7.0f)), arrowRow))) << "beyond the tip";
    EXPECT_TRUE(isBackground(scene.pixel(int(scene.toPixel(-4.0f)), int(scene.toPixel(7.0f))))) << "above the shaft";
    expectColour(scene.pixel(int(scene.toPixel(joint.x)), int(scene.toPixel(joint.y))), {0, 255, 0}, "joint");
    EXPECT_TRUE(isBackground(scene.pixel(int(scene.toPixel(joint.x + 3.0f)), int(scene.toPixel(joint.y)))))
        << "joint edge";
}

// Whichever of the four lights is the only one on, a rendered sphere is
// lit on its side and dark on the other.
TEST_P(AtomSpherePixels, EachLightAloneLightsTheRenderedSphere)
{
    constexpr float kScale = 3.0f;
    SphereScene scene(GetParam(), 64, kScale);
    TQGLErrorWatch watch;
    const SphereSpec atom{0.0f, 0.0f, 0.0f, 9.0f, {0.8f, 0.8f, 0.8f, 1.0f}, 14};
    const int row = int(scene.toPixel(0.0f));
    for (int light = 0; light < 4; ++light) {
        scene.clear();
        // setLight turns the previous light off, so a light that had no effect would leave both
        // samples alike instead of being covered by the one before it.
        scene.setLight(light, {1.0f, 0.0f, 0.3f}); // from the right
        scene.draw(QStringLiteral("atomRenderedShader"), {atom});
        // The samples mirror each other at two thirds of the radius, so only the light's side sets
        // them apart. The atom is grey, so the red channel alone will do.
        const auto lit = scene.pixel(int(scene.toPixel(6.0f)), row);
        const auto dark = scene.pixel(int(scene.toPixel(-6.0f)), row);
        EXPECT_GT(lit[0], dark[0] + 60) << "light " << light;
    }
}

// A style's program as it was drawn before the lights' unit vectors came in
// as uniforms: every fragment normalises the directions itself.
GLuint styleNormalisingLightsPerFragment(const QString &style, bool use320, const QTemporaryDir &folder)
{
    // Rewrites the style's own fragment source, saves it in the folder and links it with the usual
    // vertex and geometry stages. Gives 0 if a file cannot be read or written; otherwise the
    // caller owns the program and has to delete it.
    const QString shaders = TQResources::resourcesPath() + QStringLiteral("/Shaders/");
    QFile constants(shaders + (use320 ? QStringLiteral("_constants320.glsl") : QStringLiteral("_constants410.glsl")));
    std::optional<QByteArray> fragment = TQShaderIncludes::sourceOfFile(shaders + style + QStringLiteral(".frag"));
    if (!constants.open(QIODevice::ReadOnly) || !fragment)
        return 0;
    const QByteArray prelude = constants.readAll();
    QByteArray source = *fragment;
    // replace leaves the source as it is when the text is not found, so these strings must follow
    // the shaders' spelling for the comparison to mean anything. The halfway expression also
    // relies on a variable called towardsLight being in scope where it lands. Index 0 is handled
    // apart for shaders that address the first light directly.
    source.replace("lightDirections[i]", "normalize(lightPositions[i].xyz)");
    source.replace("lightHalfways[i]", "normalize(towardsLight + vec3(0.0, 0.0, 1.0))");
    source.replace("lightDirections[0]", "normalize(lightPositions[0].xyz)");
    QFile normalising(folder.filePath(style + QStringLiteral(".frag")));
    // A short write counts as a failure, so a truncated shader is never compiled.
    if (!normalising.open(QIODevice::WriteOnly) || normalising.write(source) != source.size())
        return 0;
    // Closing flushes the source to disk before the compile step below opens the file by name.
    normalising.close();
    // Pie charts are shaped from their slices by stages of their own.
    const QString shape = style.contains(QStringLiteral("PieChart")) ? QStringLiteral("atomMultiColoredShader")
                                                                     : QStringLiteral("atomShader");
    // The vertex stage has a file per path, while the geometry stage is one file for both, told
    // apart by the constants put in front of it.
    const QString vertex = shape + (use320 ? QStringLiteral("320.vert") : QStringLiteral(".vert"));
    const std::vector<GLuint> stages = {
        TQShaderCatalogue::compileStageFile_withPrelude_shaderType(shaders + vertex, prelude, GL_VERTEX_SHADER),
        TQShaderCatalogue::compileStageFile_withPrelude_shaderType(shaders + shape + QStringLiteral(".geom"), prelude,
                                                                   GL_GEOMETRY_SHADER),
        TQShaderCatalogue::compileStageFile_withPrelude_shaderType(normalising.fileName(), prelude,
                                                                   GL_FRAGMENT_SHADER)};
    const GLuint program = TQGraphicsProtoShader::linkStages(stages, {});
    // The stages are no longer needed once linked; GL keeps a deleted shader alive while it is
    // still attached to a program.
    for (GLuint stage : stages)
        glDeleteShader(stage);
    return program;
}

// The lights' unit vectors read as uniforms shade every style to the same
// bytes as normalising them in each fragment did, with two lights on at
// directions whose lengths are not one.
TEST_P(AtomSpherePixels, LightVectorsAsUniformsShadeEveryStyleAsNormalisingPerFragment)
{
    SphereScene scene(GetParam(), 64, 3.0f);
    TQGLErrorWatch watch;
    // The lengths are about 1.23 and 2.21, so a shader that used the raw directions without
    // normalising them would shade differently.
    scene.setLight(0, {1.0f, 0.4f, 0.6f});
    scene.addLight(2, {-0.3f, 0.9f, 2.0f});
    // Holds the rewritten shaders, one file per style, and removes them when the test ends, so it
    // has to outlive the loop.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto &[program, style] : kStylePrograms) {
        const float alpha = style == 13 ? 0.5f : 1.0f;
        const SphereSpec atom{0.0f, 0.0f, 0.0f, 9.0f, {0.9f, 0.5f, 0.1f, alpha}, style, redGreenPie()};
        scene.clear();
        scene.draw(QString::fromLatin1(program), {atom});
        const Image withUniforms = scene.image();
        const GLuint normalising =
            styleNormalisingLightsPerFragment(QString::fromLatin1(program), scene.use320(), folder);
        ASSERT_NE(normalising, 0u) << program;
        // Without a second clear the half-transparent style would blend over its own first picture
        // and come out different.
        scene.clear();
        scene.drawWithProgram(normalising, {atom});
        const Image perFragment = scene.image();
        // GL puts off deleting a program that is still current, so it is released first.
        glUseProgram(0);
        glDeleteProgram(normalising);
        // Guards the equality below, which two empty pictures would also pass. The full disc has a
        // radius of 27 pixels, over 2000 in all, so 150 leaves room for styles that draw little
        // more than an outline.
        EXPECT_GT(differingPixels(withUniforms, Image(withUniforms.size(), {0, 0, 255, 255}), 24), 150)
            << program << " draws its sphere";
        // Zero tolerance and zero pixels: red, green and blue have to match exactly across the
        // view.
        EXPECT_EQ(differingPixels(withUniforms, perFragment, 0), 0) << program;
    }
}

TEST(AtomSphereStyles, EveryStyleLooksDistinctAndBothPathsAgree)
{
    const Image path320 = drawStyleGrid(kTQProfile320Core);
    const Image path410 = drawStyleGrid(kTQProfile410Core);
    ASSERT_EQ(path320.size(), path410.size());
    std::vector<Image> cells;
    for (std::size_t index = 0; index < kStylePrograms.size(); ++index) {
        cells.push_back(cellPixels(path320, int(index)));
        // The paths may differ by more than 24 steps in at most 4 of a cell's 400 pixels, which
        // leaves room for small differences at edges.
        EXPECT_LE(differingPixels(cells.back(), cellPixels(path410, int(index)), 24), 4)
            << "paths differ for " << kStylePrograms[index].first;
        EXPECT_GT(differingPixels(cells.back(), Image(cells.back().size(), {0, 0, 255, 255}), 24), 40)
            << kStylePrograms[index].first << " draws something";
    }
    // Starting b after a compares each pair once, 325 pairs for 26 styles. Only the first path's
    // cells are compared, since the loop above has already held the second path's to them.
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = a + 1; b < cells.size(); ++b)
            EXPECT_GT(differingPixels(cells[a], cells[b], 24), 6)
                << kStylePrograms[a].first << " and " << kStylePrograms[b].first << " look the same";
}

} // namespace
