// Single bonds for the style preview images: every per-bond value the bond
// programs read from an instance record is set here as a constant attribute
// or uniform instead.
#include "render/engine/TQGraphicsCylinder.h"

#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefab.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"

#include <array>
#include <cmath>

namespace {

using Inputs = TQGraphicsPrefabProgramInputs;

// Numbered inputs of the 3.2 bond programs.
constexpr GLuint kBondEndOneLocation = 1;
constexpr GLuint kBondEndTwoLocation = 2;
constexpr GLuint kBondMidpointLocation = 3;
constexpr GLuint kBondSlot4Location = 4;
// A 4x4 matrix attribute takes four consecutive locations, here 5 to 8, which is why the next
// number in this list is 9.
constexpr GLuint kBondRotationLocation = 5;
constexpr GLuint kBondSlot9Location = 9;
constexpr GLuint kBondSlot10Location = 10;

// The end of the polyhedron preview bonds the 4.1 programs measure from.
constexpr float kPolyBondOriginX = 0.2f;
constexpr float kPolyBondOriginY = -0.6f;

float distanceBetween(TQGraphicsCylinder::Point a, TQGraphicsCylinder::Point b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Reads back x, y, width and height in that order. The viewport of the preview image must
// therefore be set before the parameters are, since the screen size is derived from it.
std::array<GLint, 4> currentViewport()
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// Three tightly packed floats per vertex, read from the start of the buffer bound to
// GL_ARRAY_BUFFER. The setting is recorded in the bound vertex array, so both must be bound before
// this is called.
void pointPositionAttributeAtBoundBuffer()
{
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

} // namespace

// The choice follows the same profile flag that init() built the meshes by, so the detail returned
// is one that init() has filed: the point for line styles, otherwise the 16-sided cylinder or the
// quad patches.
int TQGraphicsCylinder::previewDetailForStyle(int style) const
{
    if (isLineStyle(style))
        return kLineDetail;
    return m_use320Profile ? kSolid320Detail : kPatchCylinderDetail;
}

// The attribute is pointed only after a successful bind; otherwise it would be recorded against
// whatever vertex array and buffer happened to be bound before.
bool TQGraphicsCylinder::bindWithPositionAttribute(int detail) const
{
    if (!bindAtDetail(detail))
        return false;
    // Logs errors left by the bind or by earlier calls before the attribute calls can add their
    // own.
    checkGLError();
    pointPositionAttributeAtBoundBuffer();
    return true;
}

// A style may consist of several segments, each drawn as a bond of its own along the x axis. Every
// segment goes through the full binding and parameter set-up again, so none depends on what the
// one before it left behind.
void TQGraphicsCylinder::drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
    GLuint shader, int style, ColorRec colorOne, ColorRec colorTwo, ReflectivityRec material, QSizeF previewSize)
{
    for (const TQGraphicsCylinderPreview::Segment &segment : TQGraphicsCylinderPreview::segmentsForStyle(style)) {
        drawSingleCylinderWithShader_style_colorOne_colorTwo_material_scale_offset_previewSize_fromPoint_toPoint(
            shader, style, colorOne, colorTwo, material, 1.0, QPointF(segment.offsetX, segment.offsetY),
            previewSize, {segment.fromX, 0.0f, 0.0f}, {segment.toX, 0.0f, 0.0f});
    }
}

void TQGraphicsCylinder::
    drawSingleCylinderWithShader_style_colorOne_colorTwo_material_scale_offset_previewSize_fromPoint_toPoint(
        GLuint shader, int style, ColorRec colorOne, ColorRec colorTwo, ReflectivityRec material, double /*scale*/,
        QPointF offset, QSizeF /*previewSize*/, Point from, Point to)
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(previewDetailForStyle(style));
    // The bind comes last in the test, so program 0 or a detail without a mesh leaves the current
    // bindings as they were.
    if (shader == 0 || !prefab || !bindWithPositionAttribute(previewDetailForStyle(style)))
        return;
    Inputs::setMatrix(shader, "projectionMatrix", TQGraphicsCylinderPreview::previewProjection());
    // The segment's offset reaches the program only through this matrix; the two end points stay
    // on the x axis.
    const GLMatrix4 rotation = TQGraphicsCylinderPreview::previewRotationForOffset(float(offset.x()), float(offset.y()));
    const float radius = TQGraphicsCylinderPreview::previewRadiusForStyle(style);
    checkGLError();
    // The final true is passed for solid styles as well as line styles, so each single-bond
    // preview reports a fifth of the viewport's width as its screen width.
    setParamsForPreviewWithShader_radius_rotation_colorOne_colorTwo_style_material_fromPoint_toPoint_adjustForLines(
        shader, radius, rotation, colorOne, colorTwo, style, material, from, to, true);
    drawPreviewElementsWithShader_forPrefab_inStyle(shader, *prefab, style);
}

// Puts the structure centre at the origin with an identity orientation, so among the uniforms set
// here only the rotation argument varies the bond's placement. Expects the program to be current,
// because glUniform calls act on the current program and not on the one named by shader.
void TQGraphicsCylinder::setPreviewUniforms(GLuint shader, float radius, const GLMatrix4 &rotation,
                                            ReflectivityRec material, bool adjustForLines) const
{
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    Inputs::setMatrix(shader, "orientationMatrix", glMatrixIdentity(), true);
    Inputs::setMatrix(shader, "rotationMatrix", rotation);
    Inputs::setInts(shader, "isTransparent", {0});
    Inputs::setFloats(shader, "bondRadius", {radius});
    // Passed ready-made beside the radius and must agree with it: the polyhedron preview's 0.125
    // gives 0.015625.
    Inputs::setFloats(shader, "bondRadiusSquared", {radius * radius});
    Inputs::setFloats(shader, "atomScale", {0.0f});
    Inputs::setInts(shader, "endCaps", {0});
    Inputs::setFloats(shader, "bondMaterial", {float(material.ambient), float(material.diffuse),
                                               float(material.specular), float(material.focus)});
    // The location is -1 when the program has no such active uniform, which includes one the
    // linker dropped because nothing uses it.
    const GLint lightEnabled = glGetUniformLocation(shader, "lightEnabled");
    if (lightEnabled != -1) {
        // Four flags go up in one call with only the first set, which matches the single position
        // given in "lightPositions".
        const GLint firstLightOnly[4] = {1, 0, 0, 0};
        glUniform1iv(lightEnabled, 4, firstLightOnly);
    }
    Inputs::setFloats(shader, "lightPositions", {-0.0125f, 0.0f, 1.0f, 1.0f});
    Inputs::setFloats(shader, "ambientIntensity", {1.0f});
    Inputs::setInts(shader, "modelType", {5});
    Inputs::setInts(shader, "isDepthFading", {0});
    Inputs::setFloats(shader, "bondThinRadius", {0.3f});
    Inputs::setFloats(shader, "minimumRadius", {0.0f});
    Inputs::setFloats(shader, "bondRotation", {0.0f, 0.0f});
    Inputs::setFloats(shader, "hollowColor", {1.0f, 1.0f, 1.0f, 1.0f});
    const std::array<GLint, 4> viewport = currentViewport();
    // Line previews are drawn into a strip a fifth of the picture's width.
    const GLint width = adjustForLines ? viewport[2] / 5 : viewport[2];
    // With a viewport 503 wide and 200 high the program is told 100 by 200 when adjusting for
    // lines, as the integer division drops the remainder, and 503 by 200 otherwise.
    Inputs::setFloats(shader, "screenSize", {float(width), float(viewport[3])});
    Inputs::setFloats(shader, "plotScale", {50.0f});
    Inputs::setFloats(shader, "lineWidth", {10.0f});
}

// These are current attribute values, which belong to the context and not to the program or the
// vertex array. They feed an input only while no array is enabled for it, and they keep their
// value until set again, which lets updateBondAtomTwoWithPosition_forShader replace a few of them
// between draws.
void TQGraphicsCylinder::setPreviewAttributes(GLuint shader, float radius, ColorRec colorOne, ColorRec colorTwo,
                                              int style, Point from, Point to) const
{
    // The 3.2 programs get the two end points by fixed location. The 4.1 programs get a midpoint
    // and a length by name instead.
    if (m_use320Profile) {
        Inputs::setAttributeAt(kBondEndOneLocation, {from[0], from[1], from[2]});
        checkGLError();
        Inputs::setAttributeAt(kBondEndTwoLocation, {to[0], to[1], to[2]});
        checkGLError();
        // Slot 10 holds a plain 1 on this path; on the other path
        // updateBondAtomTwoWithPosition_forShader writes a bond length to the same slot.
        Inputs::setAttributeAt(kBondSlot10Location, {1.0f});
        checkGLError();
        Inputs::setAttributeAt(kBondSlot9Location, {0.0f, 0.0f});
        checkGLError();
        Inputs::setAttributeAt(kBondSlot4Location, {0.0f, 0.0f, 0.0f});
        checkGLError();
    } else {
        // Ends at (-1, 0, 0) and (1, 0, 0) give midpoint (0, 0, 0) and length 2. The midpoint's z
        // is fixed at 0, while the length does count a difference in z.
        Inputs::setAttribute(shader, "vBondPosition", {(from[0] + to[0]) / 2.0f, (from[1] + to[1]) / 2.0f, 0.0f});
        Inputs::setAttribute(shader, "vBondLength", {distanceBetween(from, to)});
        Inputs::setAttribute(shader, "vDepthFadingStyle", {0.0f, 0.0f});
        Inputs::setAttribute(shader, "vDepthFadingAlpha", {1.0f, 1.0f});
    }
    Inputs::setAttribute(shader, "vBondRadius", {radius});
    Inputs::setAttribute(shader, "vBondColorOne",
                         {float(colorOne.red), float(colorOne.green), float(colorOne.blue), 1.0f});
    Inputs::setAttribute(shader, "vBondColorTwo",
                         {float(colorTwo.red), float(colorTwo.green), float(colorTwo.blue), 1.0f});
    Inputs::setAttribute(shader, "vBondStyle", {float(style), 0.0f});
    Inputs::setAttribute(shader, "vBondOffset", {0.0f, 0.5f});
    Inputs::setAttribute(shader, "vBondingPlane", {0.0f, 0.0f, 0.0f});
    Inputs::setMatrixAttribute(shader, "vBondRotationMatrix",
                               TQGraphicsCylinderPreview::bondRotationFromPoint_toPoint(from, to));
}

void TQGraphicsCylinder::
    setParamsForPreviewWithShader_radius_rotation_colorOne_colorTwo_style_material_fromPoint_toPoint_adjustForLines(
        GLuint shader, float radius, const GLMatrix4 &rotation, ColorRec colorOne, ColorRec colorTwo, int style,
        ReflectivityRec material, Point from, Point to, bool adjustForLines)
{
    if (shader == 0)
        return;
    setPreviewUniforms(shader, radius, rotation, material, adjustForLines);
    setPreviewAttributes(shader, radius, colorOne, colorTwo, style, from, to);
}

// Index offsets refer to the bound element buffer, so the prefab passed in must be the one that is
// bound; here it supplies only the index count.
void TQGraphicsCylinder::drawPreviewElementsWithShader_forPrefab_inStyle(GLuint shader,
                                                                         const TQGraphicsPrefab &prefab, int style)
{
    if (shader == 0)
        return;
    if (isLineStyle(style)) {
        glDisable(GL_CULL_FACE);
        // The mesh of a line style is a single point, hence one index whatever the bond's length.
        glDrawElements(GL_POINTS, 1, GL_UNSIGNED_INT, nullptr);
        checkGLError();
        return;
    }
    // A single instance goes through the same body-and-caps split as the instanced draws.
    if (m_use320Profile) {
        drawBodyThenCaps(shader, prefab.numberOfElements(), 1);
        return;
    }
    // The body relies on "endCaps" being 0 from the parameter set-up.
    glPatchParameteri(GL_PATCH_VERTICES, 4);
    const GLuint elements = prefab.numberOfElements();
    // The first 8 indexes are the two cap patches of 4, so the body starts 8 indexes, or 32 bytes,
    // into the buffer. With 72 indexes, 64 are drawn here. The test keeps the unsigned subtraction
    // from wrapping round when there are fewer than 8.
    glDrawElements(GL_PATCHES, GLsizei(elements >= 8 ? elements - 8 : 0), GL_UNSIGNED_INT,
                   reinterpret_cast<const void *>(8 * sizeof(GLuint)));
    Inputs::setInts(shader, "endCaps", {1});
    glDrawElements(GL_PATCHES, 8, GL_UNSIGNED_INT, nullptr);
}

// Draws in two stages from two meshes: first the side lines, then the rings. When the ring mesh is
// missing the sides have already been drawn and stay.
void TQGraphicsCylinder::drawBondOutlinesWithShader_style_verticalOffset(GLuint shader, int style,
                                                                         float verticalOffset)
{
    if (shader == 0 || !bindWithPositionAttribute(kOutlineSidesDetail))
        return;
    Inputs::setMatrix(shader, "projectionMatrix", TQGraphicsCylinderPreview::previewProjection());
    // Kept for the whole method: each stripe and ring multiplies its own turn or shift onto this
    // base rather than onto the previous result, so steps do not add up.
    const GLMatrix4 base = TQGraphicsCylinderPreview::outlineBaseTransform(verticalOffset);
    Inputs::setMatrix(shader, "transformMatrix", base);
    Inputs::setFloats(shader, "bondRadius", {TQGraphicsCylinderPreview::outlineRadiusForStyle(style)});
    Inputs::setFloats(shader, "bondLength", {1.75f});
    Inputs::setFloats(shader, "lineWidth", {5.0f});
    // Four vertices taken in pairs make two separate lines, read without indexes.
    glDrawArrays(GL_LINES, 0, 4);
    if (style == 12) {
        // Striated: two more silhouettes turned about the bond's own axis.
        const float sixty = 60.0f * 0.0174532925199f;
        // The angles are about 1.047 and -1.047 radians; with the unturned pair already drawn, the
        // silhouettes stand at 0, 60 and -60 degrees. The axis is y, the direction the bond has
        // before the base transform.
        for (float turn : {sixty, -sixty}) {
            Inputs::setMatrix(shader, "transformMatrix",
                              glMatrixMultiply(base, glMatrixMakeRotation(turn, 0.0f, 1.0f, 0.0f)));
            glDrawArrays(GL_LINES, 0, 4);
        }
    }

    const std::shared_ptr<TQGraphicsPrefab> ring = prefabAtDetail(kOutlineRingDetail);
    // The side lines' vertex array is still bound here, so the ring needs its own bind and
    // attribute set-up before it is drawn.
    if (!ring || !bindWithPositionAttribute(kOutlineRingDetail))
        return;
    Inputs::setFloats(shader, "lineWidth", {3.0f});
    // Each ring is the same circle moved along the bond's y axis. A style without ring positions
    // draws none.
    for (float height : TQGraphicsCylinderPreview::ringPositionsForStyle(style)) {
        Inputs::setMatrix(shader, "transformMatrix",
                          glMatrixMultiply(base, glMatrixMakeTranslation(0.0f, height, 0.0f)));
        // The loop mode joins the last vertex to the first. The draw uses no indexes, so the
        // prefab's element count serves as a vertex count.
        glDrawArrays(GL_LINE_LOOP, 0, GLsizei(ring->numberOfElements()));
    }
}

void TQGraphicsCylinder::drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(
    GLuint shader, int style, ColorRec colorOne, ColorRec colorTwo, ReflectivityRec material, QSizeF previewSize)
{
    const int detail = previewDetailForStyle(style);
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (shader == 0 || !prefab || !bindWithPositionAttribute(detail))
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, prefab->elementBuffer());
    if (!m_use320Profile)
        glPatchParameteri(GL_PATCH_VERTICES, 4);
    // Unlike the single-bond projection, this one depends on the preview size.
    Inputs::setMatrix(shader, "projectionMatrix", TQGraphicsCylinderPreview::polyPreviewProjection(previewSize));
    const Point centre{0.0f, 0.0f, 0.0f};
    // Both ends are given as the centre only as a starting value; the loop below sets the second
    // end for each corner before drawing it. The final false keeps the full viewport width as the
    // screen width.
    setParamsForPreviewWithShader_radius_rotation_colorOne_colorTwo_style_material_fromPoint_toPoint_adjustForLines(
        shader, 0.125f, glMatrixIdentity(), colorOne, colorTwo, style, material, centre, centre, false);
    for (const Point &corner : TQGraphicsCylinderPreview::polyPreviewCorners()) {
        updateBondAtomTwoWithPosition_forShader(corner, shader);
        drawPreviewElementsWithShader_forPrefab_inStyle(shader, *prefab, style);
    }
}

// Writes by location rather than by name, so it needs no program lookup. The values must be set
// before the draw they are meant for, and each corner overwrites those of the last.
void TQGraphicsCylinder::updateBondAtomTwoWithPosition_forShader(Point position, GLuint /*shader*/)
{
    Inputs::setMatrixAttributeAt(kBondRotationLocation,
                                 TQGraphicsCylinderPreview::bondRotationFromPoint_toPoint({0.4f, 0.0f, 0.0f}, position));
    if (m_use320Profile) {
        Inputs::setAttributeAt(kBondEndTwoLocation, {position[0], position[1], position[2]});
        return;
    }
    const Point origin{kPolyBondOriginX, kPolyBondOriginY, 0.0f};
    // A corner at (0.2, 0.4, 0) measured from the origin (0.2, -0.6, 0) gives length 1 and
    // midpoint (0.2, -0.1, 0). Here z is averaged too, since the corners need not lie in one
    // plane.
    Inputs::setAttributeAt(kBondSlot10Location, {distanceBetween(position, origin)});
    Inputs::setAttributeAt(kBondMidpointLocation, {(position[0] + origin[0]) / 2.0f, (position[1] + origin[1]) / 2.0f,
                                                   (position[2] + origin[2]) / 2.0f});
}
