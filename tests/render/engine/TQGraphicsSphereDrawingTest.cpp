// The sphere and ellipsoid prefabs uploaded and drawn on each drawing path:
// what lands in the buffers, what each draw sends down the pipeline and, for
// the cut-out ellipsoid, which faces the "ellipsoidCutout" switch colours.
#include "PrefabGLTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQGraphicsEllipsoidPrefab.h"
#include "render/engine/TQGraphicsSphere.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Positions scaled into the picture; depthSign chooses which half is nearer.
const char *kSpherePlainVertex = R"(
layout(location = 0) in vec3 position;
uniform float depthSign;
void main()
{
    gl_Position = vec4(position.xy * 0.5, depthSign * position.z * 0.5, 1.0);
}
)";

// Each instance one step further along x.
const char *kSphereInstancedPointVertex = R"(
layout(location = 0) in vec3 position;
void main()
{
    gl_Position = vec4(position * 0.4 + vec3(-0.5 + 0.5 * float(gl_InstanceID), 0.0, 0.0), 1.0);
    gl_PointSize = 3.0;
}
)";

// Patches pass through the vertex stage untouched.
const char *kSpherePatchVertex = R"(
layout(location = 0) in vec3 position;
out vec3 corner;
void main() { corner = position; }
)";

// gl_TessCoord holds three weights that add up to 1. At tessellation level 1 they fall on the
// corners alone, so a patch comes out as the very triangle its corners describe.
const char *kSphereTriangleEvaluation = R"(
layout(triangles) in;
in vec3 corner[];
uniform float depthSign;
void main()
{
    vec3 p = gl_TessCoord.x * corner[0] + gl_TessCoord.y * corner[1] + gl_TessCoord.z * corner[2];
    gl_Position = vec4(p.xy * 0.5, depthSign * p.z * 0.5, 1.0);
}
)";

// The corners run round the quad, so the second edge is mixed from corner 3 to corner 2 and not
// the other way about. At (1, 1) the result is corner 2; with 2 and 3 swapped the quad would cross
// itself.
const char *kSphereQuadEvaluation = R"(
layout(quads) in;
in vec3 corner[];
uniform float depthSign;
void main()
{
    vec3 p = mix(mix(corner[0], corner[1], gl_TessCoord.x), mix(corner[3], corner[2], gl_TessCoord.x), gl_TessCoord.y);
    gl_Position = vec4(p.xy * 0.5, depthSign * p.z * 0.5, 1.0);
}
)";

// Body red, cut-out faces green; the octant matrices are kept active.
const char *kSphereCutoutFragment = R"(
uniform int ellipsoidCutout;
uniform mat4 ellipsoidRotationMatrices[8];
out vec4 fragmentColor;
void main()
{
    float keep = ellipsoidRotationMatrices[7][3][3] * 0.0;
    fragmentColor = ellipsoidCutout == 1 ? vec4(0.0, 1.0, keep, 1.0) : vec4(1.0, 0.0, keep, 1.0);
}
)";

// Makes one sphere set per test while the fixture's engine is active, so each prefab in it has
// that engine as its creator.
class SpherePrefabs : public PrefabGLTest
{
protected:
    void SetUp() override
    {
        PrefabGLTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before anything is made that needs the engine.
        if (HasFatalFailure())
            return;
        sphere = TQGraphicsSphere::create();
    }
    void TearDown() override
    {
        // The set goes first: its prefabs hand their names to the engine that created them, so
        // they must be released before the base class takes down what it set up.
        sphere.reset();
        PrefabGLTest::TearDown();
    }

    // The program that draws the meshes as this path does: triangles on 3.2,
    // triangle or quad patches on 4.1.
    GLuint useMeshProgram(bool quadPatches = false)
    {
        // quadPatches has no effect on this path, where the meshes are plain triangles and there
        // is no tessellation stage to choose.
        if (use320())
            return useProgram(kSpherePlainVertex, kSphereCutoutFragment);
        return useProgram(kSpherePatchVertex, kSphereCutoutFragment, quadPatches ? kSphereQuadEvaluation : kSphereTriangleEvaluation);
    }

    // Reads the size in bytes of whatever is bound to the target now, so a bindAtDetail() has to
    // come first. The element buffer binding belongs to the vertex array, but GL_ARRAY_BUFFER does
    // not; a right answer for it also shows that bindAtDetail() binds the vertex buffer itself.
    GLint bufferSize(GLenum target) const
    {
        GLint size = 0;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        return size;
    }

    std::shared_ptr<TQGraphicsSphere> sphere;
};

// What one detail is expected to hold. A vertex is three floats, 12 bytes, and an element a 4 byte
// index; detail 0 counts one element although it has no element buffer.
struct PrefabShape {
    GLuint vertices;
    GLuint elements;
    bool hasElementBuffer;
};

TEST_P(SpherePrefabs, HoldEveryDetailOfThePathWithItsDataUploaded)
{
    // Details 4 and 7 do not exist on this path. Details 1 and 2 are triangle lists: 4560 / 3 =
    // 1520 triangles for the whole ellipsoid and 4080 / 3 = 1360 for the cut-out one.
    const std::map<int, PrefabShape> expected320 = {{0, {1, 1, false}},    {1, {803, 4560, true}},
                                                    {2, {803, 4080, true}}, {3, {80, 82, true}},
                                                    {5, {240, 248, true}},  {6, {7, 12, true}}};
    // The elements here are mostly patch corners: detail 1 has 24 / 3 = 8 triangle patches, detail
    // 2 has 30 / 3 = 10, detail 4 has 16 / 4 = 4 quads and detail 5 has 48 / 4 = 12.
    const std::map<int, PrefabShape> expected410 = {{0, {1, 1, false}},  {1, {7, 24, true}}, {2, {7, 30, true}},
                                                    {3, {48, 48, true}}, {4, {8, 16, true}}, {5, {24, 48, true}},
                                                    {6, {7, 12, true}},  {7, {7, 24, true}}};
    const std::map<int, PrefabShape> &expected = use320() ? expected320 : expected410;

    // The two sets of keys are compared first because the loop further down walks the expected
    // details only and would not notice a surplus one.
    std::set<int> details;
    for (const auto &[detail, prefab] : sphere->prefabs())
        details.insert(detail);
    std::set<int> expectedDetails;
    for (const auto &[detail, shape] : expected)
        expectedDetails.insert(detail);
    EXPECT_EQ(details, expectedDetails);

    for (const auto &[detail, shape] : expected) {
        // This has to be fatal: for a detail without a prefab the pointer fetched next could not
        // be dereferenced.
        ASSERT_TRUE(sphere->bindAtDetail(detail)) << detail;
        const auto prefab = sphere->prefabAtDetail(detail);
        EXPECT_EQ(prefab->numberOfElements(), shape.elements) << detail;
        EXPECT_EQ(prefab->creator(), engine) << detail;
        // Registered, so that the engine's tear-down deletes them too.
        EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), prefab->vertexArray())) << detail;
        EXPECT_TRUE(contains(engine->glNames().buffersInUse(), prefab->vertexBuffer())) << detail;
        // For detail 1 of the 3.2 path this is 12 * 803 = 9636 bytes, and the element buffer is 4
        // * 4560 = 18240 bytes.
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER), GLint(12 * shape.vertices)) << detail;
        EXPECT_EQ(prefab->elementBuffer() != 0, shape.hasElementBuffer) << detail;
        if (shape.hasElementBuffer) {
            EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER), GLint(4 * shape.elements)) << detail;
        }
    }
    glBindVertexArray(0);
}

TEST_P(SpherePrefabs, OnlyTheProcessorBuiltEllipsoidsSplitBodyAndCutout)
{
    const auto whole = sphere->ellipsoidPrefabAtDetail(1);
    const auto cutout = sphere->ellipsoidPrefabAtDetail(2);
    ASSERT_TRUE(whole && cutout);
    if (use320()) {
        // Despite their names these counts are in elements, three to a triangle. For the cut-out
        // ellipsoid 3990 + 90 = 4080, its whole element count, which makes 1330 body and 30
        // cut-out triangles.
        EXPECT_EQ(whole->bodyTriangles(), 4560u);
        EXPECT_EQ(whole->cutoutTriangles(), 0u);
        EXPECT_EQ(cutout->bodyTriangles(), 3990u);
        EXPECT_EQ(cutout->cutoutTriangles(), 90u);
    } else {
        // On the 4.1 path the split is not recorded in the prefab, so the counts stay 0 even
        // though the cut-out faces are drawn there too.
        EXPECT_EQ(whole->bodyTriangles(), 0u);
        EXPECT_EQ(cutout->cutoutTriangles(), 0u);
    }
    // Eight octant matrices of 16 floats each, 128 in all, matching the array of eight mat4 in the
    // fragment stage.
    EXPECT_EQ(sphere->ellipsoidMatrices().size(), 8u * 16u);
    // GL program names are never negative, so -1 cannot be mistaken for a program that was already
    // used.
    EXPECT_EQ(sphere->lastShader(), -1);
    EXPECT_NE(sphere->dummyAtom(), nullptr);
    // The three sets of axes are scaled by factors of their own, 1.8, 1.2 and 0.4. One component
    // from each set is enough to tell them apart: this one comes to about 1.5885.
    EXPECT_NEAR(sphere->ellipsoidOrthoAxes()[0], 0.882498145f * 1.8f, 1e-6f);
    EXPECT_NEAR(sphere->sphereOrthoAxes()[4], -0.194709137f * 1.2f, 1e-6f);
    EXPECT_NEAR(sphere->polyOrthoAxes()[8], -0.263582975f * 0.4f, 1e-6f);
}

TEST_P(SpherePrefabs, BindingADetailWithoutAPrefabLeavesTheBindingsAlone)
{
    // Detail 6 exists on both paths, so its vertex array can serve as the binding that the failed
    // calls must not disturb.
    ASSERT_TRUE(sphere->bindAtDetail(6));
    const GLuint axes = sphere->prefabAtDetail(6)->vertexArray();
    EXPECT_FALSE(sphere->bindAtDetail(9));
    // Detail 4 is missing only on the 3.2 path; on 4.1 the same call would succeed and change the
    // binding.
    if (use320()) {
        EXPECT_FALSE(sphere->bindAtDetail(4));
    }
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), axes);
    glBindVertexArray(0);
}

TEST_P(SpherePrefabs, ReleasingTheSetQueuesEveryNameWithItsCreator)
{
    // The names are copied out before the set is released. Buffers are stored in pairs, vertex
    // buffer at an even index and element buffer right after it, and the loop below relies on
    // that.
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> buffers;
    for (const auto &[detail, prefab] : sphere->prefabs()) {
        vertexArrays.push_back(prefab->vertexArray());
        buffers.push_back(prefab->vertexBuffer());
        buffers.push_back(prefab->elementBuffer());
    }
    sphere.reset();
    const std::vector<GLuint> &queuedArrays = engine->glNames().vertexArraysToDelete();
    // Compared as multisets because the order in which the prefabs are released is left open; only
    // the names and how often each occurs matter.
    EXPECT_EQ(std::multiset<GLuint>(queuedArrays.begin(), queuedArrays.end()),
              std::multiset<GLuint>(vertexArrays.begin(), vertexArrays.end()));
    // Each prefab queues its vertex buffer and then its element buffer; the
    // point prefab's missing element buffer goes along as name 0.
    const std::vector<GLuint> &queuedBuffers = engine->glNames().buffersToDelete();
    ASSERT_EQ(queuedBuffers.size(), buffers.size());
    // Vertex buffer names are unique and not 0, so each is looked up and its neighbour checked.
    // Searching for the element buffer would be ambiguous, since a missing one is queued as 0.
    for (size_t prefab = 0; prefab < buffers.size(); prefab += 2) {
        const auto found = std::find(queuedBuffers.begin(), queuedBuffers.end(), buffers[prefab]);
        ASSERT_NE(found, queuedBuffers.end());
        // The neighbour must exist before it is read.
        ASSERT_NE(found + 1, queuedBuffers.end());
        EXPECT_EQ(*(found + 1), buffers[prefab + 1]);
    }
    // This relies on the prefabs being visited in order of detail, with the point prefab first.
    // Index 1 of the vertex arrays and index 2 of the buffers then belong to the second prefab,
    // which has real objects.
    EXPECT_EQ(buffers[1], 0u);
    engine->deleteGLObjects();
    EXPECT_FALSE(glIsVertexArray(vertexArrays[1]));
    EXPECT_FALSE(glIsBuffer(buffers[2]));
}

TEST_P(SpherePrefabs, FastModeAndThePointDetailDrawOnePointPerInstance)
{
    const GLuint program = useProgram(kSphereInstancedPointVertex, kSphereCutoutFragment);
    // Without this switch the gl_PointSize written by the vertex stage is ignored. It is context
    // state, so it is turned off again at the end.
    glEnable(GL_PROGRAM_POINT_SIZE);
    clear();
    ASSERT_TRUE(sphere->bindAtDetail(0));
    pointPositionsAtBoundBuffer();
    // Fast mode wins over the detail: detail 1 is asked for, yet each instance becomes a single
    // point from the point prefab bound above.
    EXPECT_EQ(countPrimitives([&] { sphere->drawInstances_atDetail_useFastMode_withShader(3, 1, true, program); }), 3u);
    for (float x : {-0.5f, 0.0f, 0.5f})
        EXPECT_TRUE(isColour(pixelAt(x, 0.0f), 255, 0, 0)) << x;
    // The instances are centred at -0.5, 0 and 0.5, and the points are only 3 pixels wide, so the
    // background shows halfway between two of them.
    EXPECT_TRUE(isColour(pixelAt(-0.25f, 0.0f), 0, 0, 0));
    EXPECT_EQ(countPrimitives([&] { sphere->drawInstances_atDetail_useFastMode_withShader(2, 0, false, program); }), 2u);
    // Program 0 means there is nothing to draw with, and the call must then send no primitives at
    // all, fast mode or not.
    EXPECT_EQ(countPrimitives([&] { sphere->drawInstances_atDetail_useFastMode_withShader(2, 0, true, 0); }), 0u);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glBindVertexArray(0);
}

// Expected primitives of one detail on each path, for all instances together. A 0 means that
// drawInstances_atDetail_useFastMode_withShader leaves this detail alone on that path.
struct DetailDraw {
    int detail;
    GLuint primitives320;
    GLuint primitives410;
};

TEST_P(SpherePrefabs, EachDetailDrawsItsMeshForEveryInstance)
{
    // Two instances; tessellation at level 1 makes one triangle of each
    // triangle patch.
    const DetailDraw draws[] = {{1, 2 * 1520, 2 * 8}, {2, 2 * (1330 + 30), 2 * (7 + 3)}, {3, 2 * 80, 0},
                                {5, 2 * 240, 0},      {4, 0, 0},                        {6, 0, 0}};
    // One program serves all the details. On 3.2, detail 3 is an example of a strip: its 82
    // elements make 80 triangles per instance, 160 for the two. On 4.1, detail 2 gives 7 body and
    // 3 cut-out patches, so 20 triangles.
    const GLuint program = useMeshProgram();
    for (const DetailDraw &draw : draws) {
        // The result is not checked, because detail 4 has no prefab on the 3.2 path. The earlier
        // binding then stays in place, and the draw must still send nothing for that detail.
        sphere->bindAtDetail(draw.detail);
        pointPositionsAtBoundBuffer();
        const GLuint drawn = countPrimitives(
            [&] { sphere->drawInstances_atDetail_useFastMode_withShader(2, draw.detail, false, program); });
        EXPECT_EQ(drawn, use320() ? draw.primitives320 : draw.primitives410) << "detail " << draw.detail;
        // Asked after each draw, so that an error is reported with the detail that raised it and
        // does not carry over to the next one.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "detail " << draw.detail;
    }
    glBindVertexArray(0);
}

TEST_P(SpherePrefabs, PatchAndLineDrawsCoverTheirBandsOutlinesAndAxes)
{
    if (!use320()) {
        // Bands and outline patches have four corners, so they need the quad evaluation stage; the
        // triangle one would not fit them.
        const GLuint quads = useMeshProgram(true);
        sphere->bindAtDetail(5);
        pointPositionsAtBoundBuffer();
        // Three instances of 12 quad patches, each cut into two triangles at level 1, make 72. The
        // outline patches below give 3 * 4 * 2 = 24 in the same way.
        EXPECT_EQ(countPrimitives([&] { sphere->drawEllipsoidEquatorInstances_withShader(3, quads); }), 3u * 12 * 2);
        sphere->bindAtDetail(4);
        pointPositionsAtBoundBuffer();
        EXPECT_EQ(countPrimitives([&] { sphere->drawEllipsoidOutlinePatchInstances_withShader(3, quads); }), 3u * 4 * 2);
    }
    // Lines need a program without a tessellation stage, since GL accepts nothing but patches
    // while one is active. This is why the plain program is used on both paths from here on.
    const GLuint plain = useProgram(kSpherePlainVertex, kSphereCutoutFragment);
    if (use320()) {
        sphere->bindAtDetail(5);
        EXPECT_EQ(countPrimitives([&] { sphere->drawEllipsoidEquatorInstances_withShader(3, plain); }), 0u)
            << "no band patches outside the 4.1 path";
    }
    sphere->bindAtDetail(6);
    pointPositionsAtBoundBuffer();
    // The 12 elements of detail 6 are six separate lines, so three instances send 18.
    EXPECT_EQ(countPrimitives([&] { sphere->drawEllipsoidAxesInstances_withShader(3, plain); }), 3u * 6);
    sphere->bindAtDetail(3);
    pointPositionsAtBoundBuffer();
    // A closed line loop has as many segments as elements: 82 or 48 per instance, depending on the
    // path. The dotted draw sends one primitive per element as well, hence the same total.
    const GLuint loop = use320() ? 82 : 48;
    EXPECT_EQ(countPrimitives([&] { sphere->drawEllipsoidOutlineInstances_withShader(2, plain); }), 2 * loop);
    EXPECT_EQ(countPrimitives([&] { sphere->drawDottedInstances_atDetail(2, 3); }), 2 * loop);
    glBindVertexArray(0);
}

TEST_P(SpherePrefabs, TheCutoutFacesCloseTheOpenOctantInTheirOwnColour)
{
    // The open octant: x > 0, y < 0, z < 0 for the processor-built mesh,
    // x < 0, y > 0, z > 0 for the octahedron. Looking at it from its side, the
    // cut-out faces are nearest there and the body everywhere else.
    const float sx = use320() ? 1.0f : -1.0f;
    // The other two signs are opposite to that of x on both paths, which gives the octants (+, -,
    // -) and (-, +, +).
    const float sy = -sx;
    const float sz = -sx;
    const GLuint program = useMeshProgram();
    // Turns the open octant towards the viewer, since a smaller depth is nearer. On 3.2 sz is -1
    // and the sign +1, so z = -1 lands at -0.5; on 4.1 sz is +1 and the sign -1, so z = 1 lands at
    // -0.5 too.
    glUniform1f(glGetUniformLocation(program, "depthSign"), -sz);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Culling is off so that the result depends on depth alone and not on which way a face winds.
    glDisable(GL_CULL_FACE);
    clear();
    ASSERT_TRUE(sphere->bindAtDetail(2));
    pointPositionsAtBoundBuffer();
    sphere->drawInstances_atDetail_useFastMode_withShader(1, 2, false, program);
    // The vertex or evaluation stage halves positions, so 0.15 in the picture is 0.3 on the mesh,
    // well inside the octant. The next two samples mirror one axis each and so land in
    // neighbouring octants, where the body is nearest.
    EXPECT_TRUE(isColour(pixelAt(sx * 0.15f, sy * 0.15f), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(-sx * 0.15f, sy * 0.15f), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(sx * 0.15f, -sy * 0.15f), 255, 0, 0));
    // This is 1.8 on the mesh, outside an ellipsoid that reaches only to 0.5 in the picture.
    EXPECT_TRUE(isColour(pixelAt(0.9f, 0.9f), 0, 0, 0));

    clear();
    sphere->bindAtDetail(1);
    pointPositionsAtBoundBuffer();
    sphere->drawInstances_atDetail_useFastMode_withShader(1, 1, false, program);
    EXPECT_TRUE(isColour(pixelAt(sx * 0.15f, sy * 0.15f), 255, 0, 0)) << "the whole ellipsoid has no cut-out";
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, SpherePrefabs, ::testing::Values(DrawingPath{true}, DrawingPath{false}),
                         drawingPathName);

} // namespace
