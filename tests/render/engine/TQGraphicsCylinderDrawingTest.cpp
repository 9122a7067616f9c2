// The bond meshes uploaded and drawn on each drawing path, and the single-bond
// previews drawn with small programs that read the values the previews set.
#include "PrefabGLTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsPrefab.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// Runs one set of tests on two drawing paths: whole triangle meshes on 3.2, and patches with an
// evaluation stage for the solid bonds on 4.1. A test makes a program from the shader sources
// below, draws through the cylinder object and then counts primitives, looks at pixels or reads
// back the values that were set. For a direct instanced draw the order is fixed: bind the mesh of
// a detail, point the position attribute at the buffer now bound, then draw. The preview calls
// choose their meshes themselves and need only the program.
const char *kBondPlainVertex = R"(
layout(location = 0) in vec3 position;
uniform int viewFromTop;
void main()
{
    vec3 p = position;
    gl_Position = viewFromTop == 1 ? vec4(p.x * 0.3, p.z * 0.3, -p.y * 0.25, 1.0)
                                   : vec4(p.x * 0.3, p.y * 0.3, p.z * 0.25, 1.0);
    gl_PointSize = 3.0;
}
)";

// Passes the corner on unprojected, because the evaluation stage has to interpolate in mesh
// coordinates before it sets the final position.
const char *kBondPatchVertex = R"(
layout(location = 0) in vec3 position;
out vec3 corner;
void main() { corner = position; }
)";

// The four corners run around the patch and not row by row, which is why the second edge is mixed
// from corner 3 to corner 2. At gl_TessCoord (1, 1) the result is corner[2]; mixing 2 to 3 instead
// would cross the patch over itself.
const char *kBondQuadEvaluation = R"(
layout(quads) in;
in vec3 corner[];
uniform int viewFromTop;
void main()
{
    vec3 p = mix(mix(corner[0], corner[1], gl_TessCoord.x), mix(corner[3], corner[2], gl_TessCoord.x), gl_TessCoord.y);
    gl_Position = viewFromTop == 1 ? vec4(p.x * 0.3, p.z * 0.3, -p.y * 0.25, 1.0)
                                   : vec4(p.x * 0.3, p.y * 0.3, p.z * 0.25, 1.0);
}
)";

// The three coordinates are weights that add up to 1, so (1, 0, 0) gives corner[0]. It has no view
// switch, since the test using it only counts triangles.
const char *kBondTriangleEvaluation = R"(
layout(triangles) in;
in vec3 corner[];
void main()
{
    vec3 p = gl_TessCoord.x * corner[0] + gl_TessCoord.y * corner[1] + gl_TessCoord.z * corner[2];
    gl_Position = vec4(p * 0.3, 1.0);
}
)";

// Body red, caps green.
const char *kBondEndCapsFragment = R"(
uniform int endCaps;
out vec4 fragmentColor;
void main() { fragmentColor = endCaps == 1 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0); }
)";

// Declares no endCaps uniform on purpose: one test needs a program in which that name cannot be
// found.
const char *kBondWhiteFragment = R"(
out vec4 fragmentColor;
void main() { fragmentColor = vec4(1.0); }
)";

// The preview bond placed from its two ends (3.2) or its centre and length
// (4.1), in its first colour.
const char *kBondPreview320Vertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 endOne;
layout(location = 2) in vec3 endTwo;
in vec4 vBondColorOne;
uniform mat4 projectionMatrix;
uniform mat4 rotationMatrix;
uniform float bondRadius;
out vec4 colour;
void main()
{
    vec3 centre = (endOne + endTwo) * 0.5;
    float halfLength = length(endTwo - endOne) * 0.5;
    vec3 p = centre + vec3(position.y * halfLength, position.x * bondRadius, position.z * bondRadius);
    gl_Position = projectionMatrix * rotationMatrix * vec4(p, 1.0);
    gl_PointSize = 3.0;
    colour = vBondColorOne;
}
)";

const char *kBondPreview410Vertex = R"(
layout(location = 0) in vec3 position;
in vec3 vBondPosition;
in float vBondLength;
in float vBondRadius;
in vec4 vBondColorOne;
out vec3 corner;
out vec4 cornerColour;
void main()
{
    corner = vBondPosition + vec3(position.y * vBondLength * 0.5, position.x * vBondRadius, position.z * vBondRadius);
    cornerColour = vBondColorOne;
}
)";

// Takes the colour of the first corner only. The previews set it as one constant value for the
// whole draw, so the four corners agree and need no mixing.
const char *kBondPreview410Evaluation = R"(
layout(quads) in;
in vec3 corner[];
in vec4 cornerColour[];
uniform mat4 projectionMatrix;
uniform mat4 rotationMatrix;
out vec4 colour;
void main()
{
    vec3 p = mix(mix(corner[0], corner[1], gl_TessCoord.x), mix(corner[3], corner[2], gl_TessCoord.x), gl_TessCoord.y);
    gl_Position = projectionMatrix * rotationMatrix * vec4(p, 1.0);
    colour = cornerColour[0];
}
)";

const char *kBondColourFragment = R"(
in vec4 colour;
out vec4 fragmentColor;
void main() { fragmentColor = colour; }
)";

// A line-bond program: the single point, white.
const char *kBondPointVertex = R"(
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); gl_PointSize = 3.0; }
)";

// Outline previews: the lines placed by "transformMatrix".
const char *kBondOutlineVertex = R"(
layout(location = 0) in vec3 position;
uniform mat4 projectionMatrix;
uniform mat4 transformMatrix;
uniform float bondRadius;
uniform float bondLength;
void main()
{
    gl_Position = projectionMatrix * transformMatrix * vec4(position.x * bondRadius, position.y * bondLength,
                                                            position.z * bondRadius, 1.0);
}
)";

// Keeps the preview parameters active so that they can be read back.
const char *kBondParameterFragment = R"(
uniform vec2 screenSize;
uniform float bondRadiusSquared;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4];
uniform vec4 bondMaterial;
uniform int modelType;
in vec4 colour;
out vec4 fragmentColor;
void main()
{
    int lights = lightEnabled[0] + lightEnabled[1] + lightEnabled[2] + lightEnabled[3];
    fragmentColor = vec4(screenSize, bondRadiusSquared, float(lights + modelType)) + lightPositions[0]
                    + bondMaterial + colour;
}
)";

// The preview programs output the first colour alone, so red is what the pixel checks expect. The
// last value of the material, 30, is read back in the parameter test.
const ColorRec kBondRed{1.0, 0.0, 0.0, 1.0};
const ColorRec kBondBlue{0.0, 0.0, 1.0, 1.0};
const ReflectivityRec kBondMaterial{0.2, 0.6, 0.4, 30};

// Owns the cylinder under test and hides the choice of path, so that a test can ask for a program,
// a detail or a triangle count that fits the path it runs on.
class CylinderPrefabs : public PrefabGLTest
{
protected:
    void SetUp() override
    {
        PrefabGLTest::SetUp();
        // A fatal failure in the base only returns from the base's own SetUp. Without this check
        // the cylinder would be made with no working context.
        if (HasFatalFailure())
            return;
        cylinder = TQGraphicsCylinder::create();
    }
    void TearDown() override
    {
        // The cylinder's GL names belong to the context, so it is let go of before the base
        // fixture takes its part down.
        cylinder.reset();
        glBindVertexArray(0);
        PrefabGLTest::TearDown();
    }

    // The solid mesh is drawn as quad patches on 4.1, and patches need a program with an
    // evaluation stage. On 3.2 the vertex stage places the points directly.
    GLuint useSolidProgram(const char *fragment)
    {
        if (use320())
            return useProgram(kBondPlainVertex, fragment);
        return useProgram(kBondPatchVertex, fragment, kBondQuadEvaluation);
    }
    GLuint usePreviewProgram()
    {
        if (use320())
            return useProgram(kBondPreview320Vertex, kBondColourFragment);
        return useProgram(kBondPreview410Vertex, kBondColourFragment, kBondPreview410Evaluation);
    }
    int solidDetail() const { return use320() ? 16 : -4; }
    // Triangles counted after any tessellation. They go with solidDetail, so changing the detail
    // of either path means changing the number here too.
    GLuint trianglesPerSolidCylinder() const { return use320() ? 64 : 12; }

    std::shared_ptr<TQGraphicsCylinder> cylinder;
};

TEST_P(CylinderPrefabs, HoldExactlyTheDetailsOfThePathWithTheirData)
{
    std::set<int> details;
    for (const auto &[detail, prefab] : cylinder->prefabs())
        details.insert(detail);
    const std::set<int> expected320{0, -1, -2, -3, -5, 4, 6, 8, 10, 12, 14, 16};
    // No positive details on this path: the patches of detail -4 serve as the solid cylinder
    // instead of a row of meshes with more and more sides.
    const std::set<int> expected410{0, -1, -2, -3, -4, -5};
    EXPECT_EQ(details, use320() ? expected320 : expected410);
    // Detail 5 is in neither set, so binding it must report false.
    EXPECT_FALSE(cylinder->bindAtDetail(5));
    EXPECT_EQ(cylinder->use320Profile(), use320());
    EXPECT_EQ(cylinder->creator(), engine);

    // The first number of a pair counts vertices, the second elements. Detail -3 exists on both
    // paths under the same number but with different meshes, so its pair depends on the path.
    const std::map<int, std::pair<GLint, GLuint>> shapes = {{0, {1, 1}}, {-1, {4, 4}}, {-2, {35, 35}},
                                                            {-3, {use320() ? 258 : 10, use320() ? 1536u : 48u}},
                                                            {-5, {6, 12}}};
    for (const auto &[detail, shape] : shapes) {
        ASSERT_TRUE(cylinder->bindAtDetail(detail));
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // A vertex is three floats of 4 bytes, which makes 12: the 35 vertices of detail -2 fill
        // 420 bytes. The query goes to whatever is bound to GL_ARRAY_BUFFER, so it relies on
        // bindAtDetail leaving the mesh's buffer there.
        EXPECT_EQ(size, 12 * shape.first) << detail;
        EXPECT_EQ(cylinder->prefabAtDetail(detail)->numberOfElements(), shape.second) << detail;
    }
    // Every name was made through the engine, so its registry knows them.
    for (const auto &[detail, prefab] : cylinder->prefabs()) {
        EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), prefab->vertexArray())) << detail;
        EXPECT_TRUE(contains(engine->glNames().buffersInUse(), prefab->vertexBuffer())) << detail;
    }
    // Zero is GL's name for no buffer: this mesh is drawn straight from its four vertices, without
    // indices.
    EXPECT_EQ(cylinder->prefabAtDetail(-1)->elementBuffer(), 0u);
}

TEST_P(CylinderPrefabs, InstancedDrawsSendEveryPrimitiveOfTheMesh)
{
    const GLuint plain = useProgram(kBondPlainVertex, kBondEndCapsFragment);
    // Primitives of a single instance. Where a mesh is a list of triangles this is its elements
    // divided by three: 12 give 4 for detail -5, and 1536 give 512 for detail -3 on 3.2.
    std::map<int, GLuint> perInstance = {{0, 1}, {-1, 2}, {-2, 32}, {-5, 4}};
    if (use320())
        perInstance.insert({{4, 16}, {16, 64}, {-3, 512}});
    for (const auto &[detail, primitives] : perInstance) {
        ASSERT_TRUE(cylinder->bindAtDetail(detail));
        pointPositionsAtBoundBuffer();
        // Three instances must give exactly three times the count, so a part of the mesh left out
        // or drawn once too often shows up.
        EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(detail, plain, 3); }),
                  3 * primitives)
            << "detail " << detail;
    }
    // These two details are made of patches here, so the plain program cannot draw them and each
    // needs the evaluation stage for its shape. The 48 elements of detail -3 are 16 patches of
    // three corners, each giving one triangle.
    if (!use320()) {
        const GLuint quads = useSolidProgram(kBondEndCapsFragment);
        cylinder->bindAtDetail(-4);
        pointPositionsAtBoundBuffer();
        EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(-4, quads, 3); }), 3u * 12);
        const GLuint triangles = useProgram(kBondPatchVertex, kBondEndCapsFragment, kBondTriangleEvaluation);
        cylinder->bindAtDetail(-3);
        pointPositionsAtBoundBuffer();
        EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(-3, triangles, 3); }), 3u * 16);
    }
    // An unknown detail, and below it a program of 0, must end in no draw at all and not in a GL
    // call with leftover state.
    EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(5, plain, 3); }), 0u);
    EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(0, 0, 3); }), 0u);
}

TEST_P(CylinderPrefabs, TheBodyIsDrawnWithEndCapsOffAndTheCapsWithItOn)
{
    const GLuint program = useSolidProgram(kBondEndCapsFragment);
    // Body and caps are separate draws that can cover the same pixels, so the depth test has to
    // decide which one is seen, not the order of drawing.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    ASSERT_TRUE(cylinder->bindAtDetail(solidDetail()));
    pointPositionsAtBoundBuffer();
    for (int fromTop : {1, 0}) {
        // Seen from the top, mesh y becomes depth with its sign turned: y = 1 goes to -0.25,
        // nearer than y = -1 at 0.25. The caps then face the viewer, and in the side view the body
        // does.
        glUniform1i(glGetUniformLocation(program, "viewFromTop"), fromTop);
        clear();
        cylinder->drawInstancesAtDetail_Shader_instances(solidDetail(), program, 1);
        if (fromTop)
            EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 0, 255, 0)) << "the top cap faces the viewer";
        else
            EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 255, 0, 0)) << "the side faces the viewer";
        // The shaders scale by 0.3, so this point would need a mesh coordinate of 2, and the
        // background must show.
        EXPECT_TRUE(isColour(pixelAt(0.6f, 0.6f), 0, 0, 0));
    }
    GLint endCaps = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "endCaps"), &endCaps);
    // The uniform keeps its last value between draws, so a draw has to set it to 0 before its
    // body. The red pixel of the second round depends on that, since the first round ended with 1.
    EXPECT_EQ(endCaps, 1) << "left on after a two-part draw";
    glDisable(GL_DEPTH_TEST);
}

TEST_P(CylinderPrefabs, AProgramWithoutEndCapsStillGetsBodyAndCaps)
{
    const GLuint program = useSolidProgram(kBondWhiteFragment);
    // GL ignores setting a uniform at location -1, so the missing name must not keep either part
    // from being drawn. Two cylinders give 128 triangles on 3.2 and 24 on 4.1.
    ASSERT_EQ(glGetUniformLocation(program, "endCaps"), -1);
    cylinder->bindAtDetail(solidDetail());
    pointPositionsAtBoundBuffer();
    EXPECT_EQ(countPrimitives([&] { cylinder->drawInstancesAtDetail_Shader_instances(solidDetail(), program, 2); }),
              2 * trianglesPerSolidCylinder());
}

TEST_P(CylinderPrefabs, BondPreviewsDrawTheirCylindersAtTheirOffsetsAndRadii)
{
    const GLuint program = usePreviewProgram();
    const QSizeF size(kSize, kSize);
    clear();
    cylinder->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(program, 1, kBondRed, kBondBlue, kBondMaterial,
                                                                                    size);
    // The centre and 0.6 lie within the radius of 0.75 and show the first colour; 0.9 lies outside
    // it.
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.6f), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.9f), 0, 0, 0)) << "radius 0.75";
    EXPECT_TRUE(isColour(pixelAt(0.95f, 0.0f), 0, 0, 0)) << "ends at 1.75";

    clear();
    cylinder->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(program, 15, kBondRed, kBondBlue,
                                                                                    kBondMaterial, size);
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 0, 0, 0)) << "a gap between the two bonds of a double style";
    // Each of these points lies on a different cylinder of the pair, above and below the gap, so a
    // missing or doubled offset would leave one of them black.
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.4f), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(0.0f, -0.4f), 255, 0, 0));

    // For these styles the solid preview must send nothing, even though the program and the other
    // arguments are valid.
    for (int dotted : {14, 21, 23, 30}) {
        EXPECT_EQ(countPrimitives([&] {
                      cylinder->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                          program, dotted, kBondRed, kBondBlue, kBondMaterial, size);
                  }),
                  0u)
            << dotted;
    }
    // This style is made of five cylinders, so 320 triangles on 3.2 and 60 on 4.1. Counting finds
    // a missing one that a pixel check might pass over.
    EXPECT_EQ(countPrimitives([&] {
                  cylinder->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                      program, 13, kBondRed, kBondBlue, kBondMaterial, size);
              }),
              5 * trianglesPerSolidCylinder());
}

TEST_P(CylinderPrefabs, ALineStylePreviewDrawsOnePointWithCullingOff)
{
    // The program reads only the position and no bond values, so the white pixel at the centre
    // shows that the single point of the mesh lies at the origin.
    const GLuint program = useProgram(kBondPointVertex, kBondWhiteFragment);
    // Switched on beforehand, so that finding it off afterwards proves the preview did it. It
    // stays off after the call, and a caller wanting culling must enable it again.
    glEnable(GL_CULL_FACE);
    clear();
    EXPECT_EQ(countPrimitives([&] {
                  cylinder->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                      program, 4, kBondRed, kBondBlue, kBondMaterial, QSizeF(kSize, kSize));
              }),
              1u);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 255, 255, 255));
}

TEST_P(CylinderPrefabs, PreviewParametersReachTheProgram)
{
    // Nothing is drawn in this test, so on both paths the 3.2 vertex shader without an evaluation
    // stage is enough to hold the values.
    const GLuint program = useProgram(kBondPreview320Vertex, kBondParameterFragment);
    // The width must be in place before the call, because the parameters are worked out from the
    // current viewport. A fifth of 1023 is 204.6, and the expected 204 shows the fraction being
    // dropped; a width divisible by five would not show it.
    glViewport(0, 0, 1023, kSize);
    const TQGraphicsCylinder::Point from{-1.0f, 0.0f, 0.0f};
    const TQGraphicsCylinder::Point to{2.0f, 4.0f, 0.0f};
    cylinder->setParamsForPreviewWithShader_radius_rotation_colorOne_colorTwo_style_material_fromPoint_toPoint_adjustForLines(
        program, 0.5f, glMatrixIdentity(), kBondRed, kBondBlue, 9, kBondMaterial, from, to, true);
    glViewport(0, 0, kSize, kSize);

    float screenSize[2] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "screenSize"), screenSize);
    EXPECT_EQ(screenSize[0], 204.0f);
    EXPECT_EQ(screenSize[1], float(kSize));
    float squared = 0;
    glGetUniformfv(program, glGetUniformLocation(program, "bondRadiusSquared"), &squared);
    // The radius passed in is 0.5, and its square is what the program receives.
    EXPECT_EQ(squared, 0.25f);
    GLint lights[4] = {};
    // Elements of a uniform array are looked up by their full name, such as "lightEnabled[2]", one
    // at a time.
    for (int light = 0; light < 4; ++light) {
        const std::string name = "lightEnabled[" + std::to_string(light) + "]";
        glGetUniformiv(program, glGetUniformLocation(program, name.c_str()), &lights[light]);
    }
    // The preview uses the first light alone. The other three must be set to off, or values from
    // an earlier draw with the program could stay on.
    EXPECT_EQ(lights[0], 1);
    EXPECT_EQ(lights[1] + lights[2] + lights[3], 0);
    float material[4] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "bondMaterial"), material);
    EXPECT_FLOAT_EQ(material[3], 30.0f);

    float current[4] = {};
    // The bond values are constant vertex attributes, not arrays, so they can be read back as
    // current values without a draw. The shader gives this input no fixed location, so it has to
    // be asked for by name.
    glGetVertexAttribfv(GLuint(glGetAttribLocation(program, "vBondColorOne")), GL_CURRENT_VERTEX_ATTRIB, current);
    EXPECT_EQ(current[0], 1.0f);
    EXPECT_EQ(current[3], 1.0f);
    if (use320()) {
        glGetVertexAttribfv(2, GL_CURRENT_VERTEX_ATTRIB, current);
        // The y of the point passed as the second end, (2, 4, 0). The 3.2 program expects the two
        // ends at fixed locations 1 and 2.
        EXPECT_EQ(current[1], 4.0f) << "the second bond end at location 2";
        glGetVertexAttribfv(10, GL_CURRENT_VERTEX_ATTRIB, current);
        EXPECT_EQ(current[0], 1.0f);
    }
}

TEST_P(CylinderPrefabs, OutlinePreviewsDrawSidesStripesAndRings)
{
    const GLuint program = useProgram(kBondOutlineVertex, kBondWhiteFragment);
    // Sides are 2 lines, each ring a loop of 35.
    const std::map<int, GLuint> lines = {{9, 2 + 2 * 35}, {11, 2 + 10 * 35}, {12, 6 + 2 * 35}, {18, 2 + 3 * 35}};
    for (const auto &[style, count] : lines) {
        EXPECT_EQ(countPrimitives([&] { cylinder->drawBondOutlinesWithShader_style_verticalOffset(program, style, 0.0f); }),
                  count)
            << "style " << style;
    }
    clear();
    cylinder->drawBondOutlinesWithShader_style_verticalOffset(program, 9, 0.0f);
    // The side line x = +1 of radius 0.75 turned 0.35 about y lies at y = 0.75.
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.75f), 255, 255, 255) || isColour(pixelAt(0.0f, 0.77f), 255, 255, 255));
    // This point lies between the axis and the side line. It stays black because an outline is not
    // filled.
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.3f), 0, 0, 0));
}

TEST_P(CylinderPrefabs, PolyhedronPreviewBondsReachAllFourCorners)
{
    const GLuint program = usePreviewProgram();
    // One cylinder for each corner, so 256 triangles on 3.2 and 48 on 4.1.
    EXPECT_EQ(countPrimitives([&] {
                  cylinder->drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(
                      program, 1, kBondRed, kBondBlue, kBondMaterial, QSizeF(200, 100));
              }),
              4 * trianglesPerSolidCylinder());
    // Attributes keep their last value, so what is read here belongs to the last bond drawn.
    float current[4] = {};
    if (use320()) {
        glGetVertexAttribfv(2, GL_CURRENT_VERTEX_ATTRIB, current);
        EXPECT_FLOAT_EQ(current[0], 1.2f);
        EXPECT_FLOAT_EQ(current[1], -1.6f);
        EXPECT_FLOAT_EQ(current[2], 0.9f);
    } else {
        glGetVertexAttribfv(3, GL_CURRENT_VERTEX_ATTRIB, current);
        // On 4.1 a bond is given by its centre: the ends (0.2, -0.6) and (1.2, -1.6) give (0.7,
        // -1.1).
        EXPECT_FLOAT_EQ(current[0], (1.2f + 0.2f) / 2);
        EXPECT_FLOAT_EQ(current[1], (-1.6f - 0.6f) / 2);
        glGetVertexAttribfv(10, GL_CURRENT_VERTEX_ATTRIB, current);
        // The same two ends differ by 1.0, -1.0 and 0.9, so the length is the root of 2.81, about
        // 1.676. It goes through a square root, hence the small tolerance.
        EXPECT_NEAR(current[0], std::sqrt(1.0f + 1.0f + 0.81f), 1e-5f);
    }
}

// Runs each test of the suite once per path. A test that holds for one path only has to ask
// use320() itself.
INSTANTIATE_TEST_SUITE_P(DrawingPaths, CylinderPrefabs, ::testing::Values(DrawingPath{true}, DrawingPath{false}),
                         drawingPathName);

} // namespace
