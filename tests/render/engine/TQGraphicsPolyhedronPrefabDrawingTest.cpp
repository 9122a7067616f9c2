// Polyhedron prefabs uploaded and drawn with the program's own polyhedron
// stages, in both drawing paths, with the uniforms set as the polyhedra
// renderer sets them; the frame is read back.
#include "render/engine/TQGLNameRegistry.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/structure/TQStructureTestEnvironment.h"
#include "tests/support/TQTestLogCapture.h"

#include "foundation/GLMatrix4.h"
#include "platform/TQResources.h"
#include "render/engine/TQGraphicsEdgeBuffers.h"
#include "render/engine/TQGraphicsPolyFaceBuffers.h"
#include "render/engine/TQGraphicsPolyhedronPrefab.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Uploads an octahedron as a prefab, draws it into a 64 by 64 framebuffer and compares single
// pixels with colours worked out from the geometry. A drawing test buffers the prefab, clears the
// frame, binds a previous layer's depth where peeling matters, selects a program with its
// uniforms, draws, calls finishDrawing and then reads pixels. The uniforms go to the current
// program, so no other program may be selected before the draw. The fixture keeps the framebuffer
// and the buffered prefabs and lets them go while the engine is still there.
constexpr int kFrameSize = 64;
// The view shows 2 angstroms on each side of the centre.
constexpr float kViewHalfExtent = 2.0f;
// In steps of 1/255 for each channel, which leaves room for rounding in the shader and in the
// conversion to bytes.
constexpr int kColourTolerance = 2;

// In bytes this is 51, 102, 153, 255; some checks below use these numbers directly.
const ColorRec kPolyhedronHostColour(0.2, 0.4, 0.6, 1.0);

using FramePixel = std::array<int, 4>;

// The pixel under a point of the view plane (angstroms from the centre).
FramePixel framePixelAt(double x, double y)
{
    // One pixel covers 4 / 64 = 0.0625 angstroms. For x = 0.1 the sum is (0.05 + 1) * 0.5 * 64 =
    // 33.6, so column 33, whose centre lies at 0.09375. Points must lie from -2 up to but not
    // including 2, because 2 itself gives column 64, outside the frame. Rows count upwards in GL,
    // so y needs no turning over.
    const int column = int(std::floor((x / kViewHalfExtent + 1.0) * 0.5 * kFrameSize));
    const int row = int(std::floor((y / kViewHalfExtent + 1.0) * 0.5 * kFrameSize));
    FramePixel rgba{};
    std::array<unsigned char, 4> bytes{};
    // This reads whichever framebuffer is bound, so the test's own one must still be bound from
    // bindFrame.
    glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    for (int channel = 0; channel < 4; ++channel)
        rgba[std::size_t(channel)] = bytes[std::size_t(channel)];
    return rgba;
}

void expectFramePixel(FramePixel actual, std::array<double, 4> expected, const char *where)
{
    for (int channel = 0; channel < 4; ++channel) {
        // A channel of 0.4 becomes 102, for example, so values from 100 to 104 pass.
        EXPECT_NEAR(actual[std::size_t(channel)], std::lround(expected[std::size_t(channel)] * 255.0), kColourTolerance)
            << where << ", channel " << channel;
    }
}

// What clearFrame leaves behind. Alpha is part of it, so even a black fragment with some opacity
// would differ.
const FramePixel kClearPixel{0, 0, 0, 0};

// The parameter is the GL profile. It goes to the master engine and to the view's engine alike, so
// that both follow the same drawing path.
class PolyhedronPrefabDrawing : public TQStructureTestEnvironment, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        {
            // The catalogue names many programs whose stages other parts provide.
            TQTestLogCapture quiet;
            master->engine()->compileShaderPrograms();
        }
        view = std::make_unique<TestGraphView>(master->context());
        engine = TQViewScene::createEngineWithGraphView_profile(view.get(), GetParam());
        // Held throughout the test; TearDown releases it only after the last GL objects are
        // deleted.
        engine->getBusyLock();
        makeFramebuffer();
        molecule = TQMolecule::create();
        host = TQAtom::create();
        host->setColor(kPolyhedronHostColour);
        // GL keeps an error until it is asked for. Emptying the queue here means that
        // finishDrawing reports only what the test itself caused.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        // The prefabs go first because their destruction hands GL names to the engine, and
        // deleteGLObjects comes after that. The engine, the view and the master then go in the
        // reverse of the order in which SetUp made them.
        prefabs.clear();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers.data());
        engine->deleteGLObjects();
        engine->releaseBusyLock();
        engine.reset();
        view.reset();
        master.reset();
        TQStructureTestEnvironment::TearDown();
    }

    // The first renderbuffer takes the colour and the second the depth. Eight bits for each colour
    // channel, alpha included, let the tests read opacity back from the frame.
    void makeFramebuffer()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(2, renderbuffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kFrameSize, kFrameSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kFrameSize, kFrameSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kFrameSize, kFrameSize);
    }

    void bindFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kFrameSize, kFrameSize);
    }

    void clearFrame()
    {
        bindFrame();
        // glClear obeys the write masks, so a mask left off by an earlier draw would let old
        // colour or depth survive the clear.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // With blending off a fragment's colour and alpha land in the frame unchanged, which is
        // what lets a translucent face be read back as alpha 0.5. With culling off the winding of
        // a face does not matter.
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }

    std::shared_ptr<TQAtom> atomAt(double x, double y, double z)
    {
        auto atom = TQAtom::create();
        // The fractional coordinates serve as angstroms here: the pixel checks expect an atom
        // given x = 1 to appear one angstrom from the centre.
        atom->setFracCoordinates(VectorRec(x, y, z));
        return atom;
    }

    // +x, -x, +y, -y, +z, -z at one angstrom: seen along z a diamond whose
    // edges run along |x| + |y| = 1 and whose upper and lower edges meet the
    // tips on the axes.
    std::shared_ptr<TQPolyhedron> octahedron(int style)
    {
        const TQAtomList c = {atomAt(1, 0, 0),  atomAt(-1, 0, 0), atomAt(0, 1, 0),
                              atomAt(0, -1, 0), atomAt(0, 0, 1),  atomAt(0, 0, -1)};
        // Kept so that a test can select the corner atoms later. Each call replaces the list, so
        // it belongs to the octahedron made last.
        corners = c;
        TQFaceList faces;
        // Each face takes one atom from each axis pair: 0 or 1 for x, 2 or 3 for y, 4 or 5 for z.
        // With sx = 0, sy = 1, sz = 0 the face is +x, -y, +z. The order is x, y, z throughout, so
        // the listed winding changes from one face to its neighbour.
        for (int sx = 0; sx < 2; ++sx) {
            for (int sy = 0; sy < 2; ++sy) {
                for (int sz = 0; sz < 2; ++sz)
                    faces.push_back({c[std::size_t(sx)], c[std::size_t(2 + sy)], c[std::size_t(4 + sz)]});
            }
        }
        auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(faces));
        polyhedron->setStyle(style);
        return polyhedron;
    }

    std::shared_ptr<TQGraphicsPolyhedronPrefab> bufferedPrefab(int style, const TQPolyhedronList &polyhedra)
    {
        auto prefab = TQGraphicsPolyhedronPrefab::createWithStyle(style);
        prefab->bufferPolyhedra_fromStructure(polyhedra, molecule);
        // The fixture shares ownership, so a prefab outlives the test body and is released in
        // TearDown, while the engine can still take its names.
        prefabs.push_back(prefab);
        return prefab;
    }

    static void setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose)
    {
        // GL ignores a uniform location of -1, so the helpers can set the same list for every
        // program, including those that lack some of the names.
        glUniformMatrix4fv(glGetUniformLocation(program, name), 1, transpose ? GL_TRUE : GL_FALSE, matrix.m);
    }

    // What the polyhedra renderer sets for every program: the molecule at the
    // centre in its stored orientation, seen orthographically.
    GLuint useProgram(const char *name)
    {
        const GLuint program = engine->setActiveShaderProgram(QString::fromLatin1(name));
        EXPECT_NE(program, 0u) << name;
        // Linking makes the context current again, which binds its own
        // framebuffer and viewport.
        bindFrame();
        // Two angstroms to each side match framePixelAt, and depths from -3 to 3 hold the whole
        // octahedron, which reaches from -1 to 1. A change of extent has to be made through
        // kViewHalfExtent, or drawing and reading would disagree.
        setMatrix(program, "projectionMatrix",
                  glMatrixMakeOrtho(-kViewHalfExtent, kViewHalfExtent, -kViewHalfExtent, kViewHalfExtent, -3.0f, 3.0f),
                  false);
        setMatrix(program, "orientationMatrix", glMatrixIdentity(), true);
        setMatrix(program, "rotationMatrix", glMatrixIdentity(), true);
        glUniform4f(glGetUniformLocation(program, "structureCentre"), 0, 0, 0, 0);
        glUniform1i(glGetUniformLocation(program, "isDepthFading"), 0);
        glUniform2f(glGetUniformLocation(program, "screenSize"), float(kFrameSize), float(kFrameSize));
        glUniform2f(glGetUniformLocation(program, "pixelSize"), 1.0f / kFrameSize, 1.0f / kFrameSize);
        return program;
    }

    // Face uniforms; an ambient-only material draws the host colour exactly.
    GLuint useFaceProgram(const char *name, int style, bool transparent, float alpha = 1.0f)
    {
        const GLuint program = useProgram(name);
        glUniform1i(glGetUniformLocation(program, "isTransparent"), transparent ? 1 : 0);
        // Unit 7 is where bindPreviousLayerDepth puts its texture, so a transparent program needs
        // that call as well.
        glUniform1i(glGetUniformLocation(program, "depthMinima"), transparent ? 7 : 0);
        glUniform1i(glGetUniformLocation(program, "flatShaded"), 0);
        glUniform1f(glGetUniformLocation(program, "polyAlpha"), alpha);
        glUniform4f(glGetUniformLocation(program, "polyMaterial"), 1.0f, 0.0f, 0.0f, 10.0f);
        const GLint enabled[4] = {1, 0, 0, 0};
        // Only the first light has values; the remaining twelve floats are zero and their lights
        // are disabled above.
        const GLfloat lights[16] = {0.57f, 0.57f, 0.57f, 1.0f};
        glUniform1iv(glGetUniformLocation(program, "lightEnabled"), 4, enabled);
        glUniform4fv(glGetUniformLocation(program, "lightPositions"), 4, lights);
        glUniform1f(glGetUniformLocation(program, "ambientIntensity"), 1.0f);
        glUniform2i(glGetUniformLocation(program, "polyStyle"), style, style);
        return program;
    }

    GLuint useEdgeProgram(float width)
    {
        // The transparency uniforms are left alone here; a test of a peel layer sets them itself
        // after this call, when the program is current.
        const GLuint program = useProgram("polyOutlineShader2");
        glUniform1i(glGetUniformLocation(program, "usePerspective"), 0);
        glUniform1i(glGetUniformLocation(program, "edgeHiliteStyle"), 3);
        glUniform1f(glGetUniformLocation(program, "edgeWidth"), width);
        return program;
    }

    // The depth of the previous peel layer, on unit 7 as the frame binds it.
    void bindPreviousLayerDepth(float depth)
    {
        // Every call makes a new texture and finishDrawing deletes it. Two calls without
        // finishDrawing between them would lose the first name.
        glGenTextures(1, &previousDepth);
        glActiveTexture(GL_TEXTURE7);
        glBindTexture(GL_TEXTURE_2D, previousDepth);
        const std::vector<float> depths(std::size_t(kFrameSize * kFrameSize), depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kFrameSize, kFrameSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depths.data());
        // The texture has a single level, so the default mipmapped filter would leave it
        // incomplete. Nearest sampling also returns the stored depth as it is.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    }

    void finishDrawing()
    {
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // An error that the program's own code has already fetched and logged no longer shows in
        // glGetError, so the log is searched as well. The capture covers the whole test, and lines
        // from earlier drawings are looked at again.
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.contains(QStringLiteral("OpenGL error"))) << qPrintable(line);
        if (previousDepth != 0) {
            glDeleteTextures(1, &previousDepth);
            previousDepth = 0;
        }
    }

    std::unique_ptr<ScopedMasterEngine> master;
    std::unique_ptr<TestGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<TQMolecule> molecule;
    std::shared_ptr<TQAtom> host;
    // The six corner atoms of the latest octahedron, in the order +x, -x, +y, -y, +z, -z.
    TQAtomList corners;
    std::vector<std::shared_ptr<TQGraphicsPolyhedronPrefab>> prefabs;
    GLuint framebuffer = 0;
    std::array<GLuint, 2> renderbuffers{};
    // Zero means that no layer texture is waiting to be deleted.
    GLuint previousDepth = 0;
    TQTestLogCapture log;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PolyhedronPrefabDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(PolyhedronPrefabDrawing, EveryPolyhedronProgramLinks)
{
    // A result of 0 stands for a program that could not be made active, so a stage that fails to
    // compile or link shows up here by name.
    for (const char *name : {"polySolidShadedShader", "polyTranslucentShader", "polySolidShader",
                             "polySolidStripedShader", "polyOutline3DShader", "polyOutlineShader2"})
        EXPECT_NE(engine->setActiveShaderProgram(QString::fromLatin1(name)), 0u) << name;
    // The tube stages are also linked by the unit cell's 3-D lines, in both paths.
    for (const auto &[extension, stage] :
         {std::pair{"tcnt", GL_TESS_CONTROL_SHADER}, std::pair{"tevl", GL_TESS_EVALUATION_SHADER}}) {
        const QString path = TQResources::resourcesPath() + QStringLiteral("/Shaders/polyOutline3DShader.") +
            QString::fromLatin1(extension);
        // Behind the constants of the path, as the master compiles every stage.
        const GLuint shader = TQShaderCatalogue::loadShaderProgram_shaderType(path, GLenum(stage));
        EXPECT_NE(shader, 0u) << extension;
        glDeleteShader(shader);
    }
    finishDrawing();
}

TEST_P(PolyhedronPrefabDrawing, UploadFillsTheHoldersAndTheFaceTextures)
{
    auto prefab = bufferedPrefab(15, {octahedron(15)});
    // Each of the 8 faces has four vertices, 8 * 4 = 32, and is drawn as three triangles, 8 * 3 *
    // 3 = 72 indices. The same split gives the 24 triangles the draw calls report.
    EXPECT_EQ(prefab->numberOfElements(), 72u);
    EXPECT_EQ(prefab->numberOfVertices(), 32u);
    EXPECT_TRUE(prefab->faceArrays().positions.empty()) << "the staging arrays are dropped after the upload";
    ASSERT_NE(prefab->faceBuffers(), nullptr);
    ASSERT_NE(prefab->edgeBuffers(), nullptr);
    // The count is of line ends, not of edges: 96 ends make 48 lines, and the normal buffer
    // checked below holds three floats for each end.
    EXPECT_EQ(prefab->edgeBuffers()->totalEdges(), 96);
    EXPECT_EQ(prefab->edgeBuffers()->curvedShadingEdges(), 48);
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), prefab->vertexBufferTexture()));
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), prefab->offsetBufferTexture()));
    EXPECT_TRUE(contains(engine->glNames().buffersInUse(), prefab->faceBuffers()->elementBuffer()));
    EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), prefab->edgeBuffers()->vertexArray()));

    GLint size = 0;
    // The array target is used only to ask for the size; GL lets a buffer be bound to a target
    // other than the one it was filled through.
    glBindBuffer(GL_ARRAY_BUFFER, prefab->faceBuffers()->offsetsBuffer());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 9 * 4) << "0 and the end of each of the 8 faces";
    glBindBuffer(GL_ARRAY_BUFFER, prefab->edgeBuffers()->edgeNormalBuffer());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 96 * 3 * 4);
    GLint boundVertexArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVertexArray);
    EXPECT_EQ(boundVertexArray, 0);

    // Copied while the prefab exists, to be looked for in the engine's lists after it has gone.
    const GLuint elementBuffer = prefab->faceBuffers()->elementBuffer();
    const GLuint texture = prefab->vertexBufferTexture();
    // The fixture and the local pointer both own the prefab, so both must let go before its names
    // are handed over for deletion.
    prefabs.clear();
    prefab.reset();
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), elementBuffer));
    EXPECT_TRUE(contains(engine->glNames().texturesToDelete(), texture));
    finishDrawing();
}

TEST_P(PolyhedronPrefabDrawing, OpaqueFacesCoverTheOctahedronInTheHostColour)
{
    auto prefab = bufferedPrefab(15, {octahedron(15)});
    clearFrame();
    const GLuint program = useFaceProgram("polySolidShadedShader", 15, false);
    // Style 15 is opaque. Asked with the transparent flag on it draws nothing and returns 0, so
    // the 24 triangles of the next call are the only ones in the frame.
    EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, true, false, false,
                                                                                         *engine),
              0)
        << "an opaque style waits for the opaque pass";
    EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, false, false, false,
                                                                                         *engine),
              24);
    finishDrawing();

    const std::array<double, 4> hostColour{0.2, 0.4, 0.6, 1.0};
    // A point is inside when |x| + |y| is below 1. The three inner points give 0.2, 0.9 and 0.85,
    // while the two outer ones both give 1.2.
    expectFramePixel(framePixelAt(0.1, 0.1), hostColour, "centre");
    expectFramePixel(framePixelAt(0.85, 0.05), hostColour, "inside, near the +x tip");
    expectFramePixel(framePixelAt(-0.4, -0.45), hostColour, "inside, lower left");
    EXPECT_EQ(framePixelAt(1.15, 0.05), kClearPixel) << "beyond the +x tip";
    EXPECT_EQ(framePixelAt(0.6, 0.6), kClearPixel) << "beyond the upper right edge";
    EXPECT_TRUE(engine->textureUnits().empty());
}

TEST_P(PolyhedronPrefabDrawing, TranslucentFacesDrawOnlyInPeeledLayersAndHonourThePreviousLayer)
{
    auto prefab = bufferedPrefab(9, {octahedron(9)});
    struct Case {
        bool transparentPass;
        float previousDepth;
        int triangles;
        bool drawn;
    };
    // Previous-layer depth 0: nothing peeled yet; 1: every surface taken already.
    for (const Case &c : {Case{false, 0.0f, 0, false}, Case{true, 0.0f, 24, true}, Case{true, 1.0f, 24, false}}) {
        clearFrame();
        bindPreviousLayerDepth(c.previousDepth);
        const GLuint program = useFaceProgram("polyTranslucentShader", 9, c.transparentPass, 0.5f);
        EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, c.transparentPass,
                                                                                             false, false, *engine),
                  c.triangles);
        finishDrawing();
        if (c.drawn)
            expectFramePixel(framePixelAt(0.1, 0.1), {0.2, 0.4, 0.6, 0.5}, "translucent centre");
        else
            EXPECT_EQ(framePixelAt(0.1, 0.1), kClearPixel) << c.transparentPass << " " << c.previousDepth;
    }
}

// With depth fading the opacity follows the profile over the structure's
// depth range: here a ramp from 0 at the back (z = -1) to 1 at the front (z = 1).
TEST_P(PolyhedronPrefabDrawing, DepthFadingFollowsTheProfile)
{
    auto prefab = bufferedPrefab(13, {octahedron(13)});
    clearFrame();
    const GLuint program = useFaceProgram("polySolidShader", 13, false);
    // Six pairs of position and opacity: (0, 0) twice, then (1, 1) four times. The repeated pairs
    // add nothing, and between 0 and 1 the opacity equals the position.
    const GLfloat ramp[12] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    glUniform1i(glGetUniformLocation(program, "isDepthFading"), 1);
    glUniform2fv(glGetUniformLocation(program, "depthProfile"), 6, ramp);
    // Depth is measured from the back as (z + 1) / 2. At z = 0.8125 this is 0.90625, or 231 in
    // bytes, and at z = 0.1875 it is 0.59375, or 151. On the front faces z is 1 - |x| - |y|, which
    // gives these depths at the pixel centres.
    glUniform1f(glGetUniformLocation(program, "furthestZ"), -1.0f);
    glUniform1f(glGetUniformLocation(program, "maxDim"), 2.0f);
    // In a fading frame the renderer asks an opaque style's faces in each
    // transparent layer with the transparent flag off, as here.
    EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, false, false, false,
                                                                                         *engine),
              24);
    finishDrawing();

    // The pixel centres nearest (0.1, 0.1) and (0.6, -0.2) on the front faces.
    for (const auto &[x, y, z] : {std::tuple{0.09375, 0.09375, 0.8125}, std::tuple{0.59375, -0.21875, 0.1875}})
        expectFramePixel(framePixelAt(x, y), {0.2, 0.4, 0.6, (z + 1.0) / 2.0}, "faded");
}

TEST_P(PolyhedronPrefabDrawing, StripedFacesShowTwoTonesAndGiveTheirTextureUnitsBack)
{
    auto prefab = bufferedPrefab(14, {octahedron(14)});
    clearFrame();
    const GLuint program = useFaceProgram("polySolidStripedShader", 14, false);
    // The stripes are worked out from the face textures. A location of -1 would mean that the
    // linked program does not read them, and the check of the texture units below would then prove
    // nothing.
    ASSERT_GE(glGetUniformLocation(program, "faceVertices"), 0);
    ASSERT_GE(glGetUniformLocation(program, "faceOffsets"), 0);
    EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, false, false, false,
                                                                                         *engine),
              24);
    finishDrawing();
    EXPECT_TRUE(engine->textureUnits().empty());

    int light = 0;
    int dark = 0;
    for (int step = 0; step < 40; ++step) {
        // Across the upper right face, square to its first edge's stripes.
        const double t = 0.05 + 0.4 * step / 40.0;
        // t runs from 0.05 to 0.44, so x + y stays at or below 0.88 and the samples remain inside
        // the face. A step of 0.01 is finer than a pixel, so several samples in a row read the
        // same one.
        const FramePixel pixel = framePixelAt(t, t);
        // The blue channel alone tells the tones apart: 0.6 * 255 = 153 for the light one, and
        // 0.55 of that, 84, for the dark one. Values between the two count for neither.
        if (std::abs(pixel[2] - 153) <= kColourTolerance)
            ++light;
        else if (std::abs(pixel[2] - std::lround(0.6 * 0.55 * 255)) <= kColourTolerance)
            ++dark;
    }
    EXPECT_GT(light, 3);
    EXPECT_GT(dark, 3);
}

TEST_P(PolyhedronPrefabDrawing, EdgesDrawAsBandsOfTheFrameWidth)
{
    auto prefab = bufferedPrefab(15, {octahedron(15)});
    clearFrame();
    const GLuint program = useEdgeProgram(3.0f);
    EXPECT_EQ(prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, false, false, true,
                                                                                         *engine),
              0)
        << "line mode reports no triangles";
    finishDrawing();

    // Half the host colour in each channel, at full opacity.
    const std::array<double, 4> frameColour{0.1, 0.2, 0.3, 1.0};
    // These two points satisfy |x| + |y| = 1, the outline. The third lies on the edge from the
    // front tip (0, 0, 1) to (1, 0, 0), which seen along z runs along the x axis.
    expectFramePixel(framePixelAt(0.5, 0.5), frameColour, "on the upper right edge");
    expectFramePixel(framePixelAt(-0.25, 0.75), frameColour, "on the upper left edge");
    expectFramePixel(framePixelAt(0.5, 0.01), frameColour, "on the spoke along +x");
    // The nearest edge is the outline, (1 - 0.6) / sqrt(2) = 0.28 angstroms or about 4.5 pixels
    // away, well beyond half of a band 3 pixels wide.
    EXPECT_EQ(framePixelAt(0.3, 0.3), kClearPixel) << "inside a face, away from the edges";
    EXPECT_EQ(framePixelAt(1.5, 1.5), kClearPixel) << "outside";
}

// Frames drawn in a peel layer give way to what an earlier layer took there.
TEST_P(PolyhedronPrefabDrawing, FramesInAPeelLayerHonourThePreviousLayer)
{
    auto prefab = bufferedPrefab(15, {octahedron(15)});
    // The name previousDepth hides the fixture's member inside this loop; the member is still what
    // bindPreviousLayerDepth sets and finishDrawing clears.
    for (const auto &[previousDepth, drawn] : {std::pair{0.0f, true}, std::pair{1.0f, false}}) {
        clearFrame();
        bindPreviousLayerDepth(previousDepth);
        const GLuint program = useEdgeProgram(3.0f);
        // Set after useEdgeProgram, because glUniform acts on the current program and that call
        // makes it current.
        glUniform1i(glGetUniformLocation(program, "isTransparent"), 1);
        glUniform1i(glGetUniformLocation(program, "depthMinima"), 7);
        prefab->drawLinesWithShader_curvedFaces(program, false);
        finishDrawing();
        if (drawn)
            expectFramePixel(framePixelAt(0.5, 0.5), {0.1, 0.2, 0.3, 1.0}, "on the upper right edge");
        else
            EXPECT_EQ(framePixelAt(0.5, 0.5), kClearPixel);
    }
}

// The 3-D outline program: plain lines on the 3.2 path, tessellated tubes
// (edge pairs drawn as two-vertex patches) on the 4.1 path.
TEST_P(PolyhedronPrefabDrawing, ThreeDimensionalOutlinesFollowTheEdges)
{
    auto prefab = bufferedPrefab(15, {octahedron(15)});
    clearFrame();
    const bool tubes = GetParam() == kTQProfile410Core;
    const GLuint outline = useProgram("polyOutline3DShader");
    glUniform1f(glGetUniformLocation(outline, "edgeWidth"), 4.0f);
    if (tubes) {
        const TQGraphicsEdgeBuffers &edges = *prefab->edgeBuffers();
        glBindVertexArray(edges.vertexArray());
        const std::pair<const char *, std::pair<GLuint, GLint>> streams[] = {
            {"color", {edges.colorBuffer(), 3}}, {"selected", {edges.selectionBuffer(), 1}}};
        // glVertexAttribPointer records the buffer bound at that moment, so each stream's buffer
        // is bound just before its pointer is set. Positions use location 0, while the other two
        // are looked up by name.
        glBindBuffer(GL_ARRAY_BUFFER, edges.vertexBuffer());
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        for (const auto &[name, stream] : streams) {
            const GLint location = glGetAttribLocation(outline, name);
            ASSERT_GE(location, 0) << name;
            glBindBuffer(GL_ARRAY_BUFFER, stream.first);
            glVertexAttribPointer(GLuint(location), stream.second, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(GLuint(location));
        }
        // Each pair of line ends becomes one patch, so the 96 ends give 48 tubes. Patches need the
        // tessellation stages, which is why only the 4.1 path comes through here.
        glPatchParameteri(GL_PATCH_VERTICES, 2);
        glDrawArrays(GL_PATCHES, 0, edges.totalEdges());
        glBindVertexArray(0);
    } else {
        prefab->drawLinesWithShader_curvedFaces(outline, false);
    }
    finishDrawing();

    // Somewhere on each edge's line the host colour shows, at full strength
    // on the tube's axis.
    const auto hostColourNear = [](double x, double y) {
        // The offsets are one pixel wide, so the block of 3 by 3 pixels around the point is
        // searched. A thin line may fall on a neighbour of the pixel that holds the exact point.
        for (double dx : {-0.0625, 0.0, 0.0625}) {
            for (double dy : {-0.0625, 0.0, 0.0625}) {
                const FramePixel pixel = framePixelAt(x + dx, y + dy);
                if (std::abs(pixel[0] - 51) <= kColourTolerance && std::abs(pixel[1] - 102) <= kColourTolerance &&
                    std::abs(pixel[2] - 153) <= kColourTolerance)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hostColourNear(0.5, 0.5));
    EXPECT_TRUE(hostColourNear(-0.5, -0.5));
    EXPECT_EQ(framePixelAt(0.3, 0.3), kClearPixel) << "away from every edge";
}

TEST_P(PolyhedronPrefabDrawing, SelectedPolyhedraHaveYellowFrames)
{
    auto polyhedron = octahedron(15);
    // The host and all six corners are selected, and the polyhedron is then asked whether it
    // counts as selected. This comes before buffering because the prefab carries the selection in
    // a buffer of its own.
    host->setSelected(true);
    for (const auto &atom : corners)
        atom->setSelected(true);
    ASSERT_TRUE(polyhedron->selected());
    auto prefab = bufferedPrefab(15, {polyhedron});
    clearFrame();
    // Curved faces are switched on for this drawing, unlike in the other tests here, and the frame
    // must still follow the outline.
    prefab->drawLinesWithShader_curvedFaces(useEdgeProgram(3.0f), true);
    finishDrawing();
    expectFramePixel(framePixelAt(0.5, 0.5), {1.0, 1.0, 0.0, 1.0}, "on the upper right edge");
}

TEST_P(PolyhedronPrefabDrawing, StylesBelowTwoAndEmptyOrUnbufferedPrefabsDrawNothing)
{
    // Three ways to have nothing to draw: a style below 2 with real faces, a prefab that was never
    // given polyhedra, and one that was given an empty list. The program is a working one, so the
    // zeros come from the prefabs.
    auto blank = bufferedPrefab(1, {octahedron(1)});
    auto unbuffered = TQGraphicsPolyhedronPrefab::createWithStyle(15);
    auto empty = bufferedPrefab(15, {});
    clearFrame();
    const GLuint program = useFaceProgram("polySolidShadedShader", 15, false);
    for (bool lineMode : {false, true}) {
        for (bool transparent : {false, true}) {
            EXPECT_EQ(blank->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(
                          program, transparent, false, lineMode, *engine),
                      0);
            EXPECT_EQ(unbuffered->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(
                          program, transparent, false, lineMode, *engine),
                      0);
            EXPECT_EQ(empty->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(
                          program, transparent, false, lineMode, *engine),
                      0);
        }
    }
    // Also shows that none of the twelve calls raised a GL error, for instance by drawing from
    // buffers that do not exist.
    finishDrawing();
    EXPECT_EQ(framePixelAt(0.1, 0.1), kClearPixel);
}

} // namespace
