// Single atoms and ellipsoids for the style preview images. A preview has no
// instance buffer: every value the atom and ellipsoid programs read from an
// instance record is set as a constant vertex attribute, and the uniforms a
// scene pass would set get fixed preview values. The caller has made the
// program current and set up the target and the viewport.
#include "render/frame/TQSpherePreviewDrawing.h"

#include "model/TQAtom.h"
#include "model/TQSiteOccupant.h"
#include "foundation/RecordConversions.h"
#include "model/TQElementLookup.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQPieChartSlices.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEllipsoidPrefab.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQPassUniforms.h"
#include "render/engine/TQGraphicsSphereGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using Inputs = TQGraphicsPrefabProgramInputs;
using Point = TQSpherePreview::Point;

// Record inputs at the locations both paths' atom and ellipsoid programs fix.
constexpr GLuint kCentreLocation = 1;
// In the axis, equator and outline draws the colour is written here with the same call as in the
// body draw, so its current value carries over from one draw to the next until something replaces
// it.
constexpr GLuint kColourLocation = 2;
constexpr GLuint kStylesLocation = 3;
constexpr GLuint kRadiusLocation = 4;
constexpr GLuint kSelectedLocation = 5;
// The three axes take locations 6, 7 and 8, one per column, so the last of them shares location 8
// with the first pie slice. That works because slices are set only for the sphere draw and axes
// only for the ellipsoid draws.
constexpr GLuint kFirstAxisLocation = 6;
constexpr GLuint kZScaleLocation = 9;
constexpr GLuint kOutlineDepthAlphaLocation = 10;
constexpr GLuint kDepthAlphaLocation = 14;
constexpr GLuint kFirstSliceLocation = 8;
// The highest index that every GL implementation must offer, since at least 16 vertex attributes
// are guaranteed. Location 0 is left out of the range because it carries the vertex positions.
constexpr GLuint kLastConstantLocation = 15;
// Sampler uniforms take the plain unit number, not the GL_TEXTURE enum. TQStylePreviewSteps holds
// the same two units, the background one as GL_TEXTURE6 because it goes to glActiveTexture, so a
// change to either number has to be made in both places.
constexpr GLint kPreviousLayerDepthUnit = 7;
constexpr GLint kBackgroundUnit = 6;
// The sphere style that lights with its first light only.
constexpr int kFilledInsetStyle = 7;
// Ellipsoid record translucency marks of the programs.
constexpr int kTranslucentEllipsoid = 1;
// The mark goes into the first component of the styles input. The axes and outline draws put 0
// there, which is neither mark.
constexpr int kOpaqueEllipsoid = 2;

// The record inputs of a prefab's vertex array read constants, not arrays.
void spherePreviewUseConstantInputs()
{
    // The enable flags belong to the bound vertex array, so this has to run after the prefab is
    // bound. The constants themselves are context state: they outlive a draw and a change of
    // vertex array, which is why each draw sets afresh the ones it depends on.
    for (GLuint location = kCentreLocation; location <= kLastConstantLocation; ++location)
        glDisableVertexAttribArray(location);
}

void spherePreviewPositionsFromBoundBuffer()
{
    // The null pointer means offset 0 in the buffer bound to GL_ARRAY_BUFFER at this moment, and
    // stride 0 means tightly packed, 12 bytes a vertex. Calling this before bindAtDetail would
    // capture whatever buffer was bound earlier.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
}

void spherePreviewIntAt(GLuint location, GLint x, GLint y = 0)
{
    glVertexAttribI4i(location, x, y, 0, 0);
}

void spherePreviewMatrix3(GLuint program, const char *name, const std::array<float, 9> &matrix, bool transpose)
{
    // A uniform the program lacks, or that the linker dropped as unused, gives -1 and is skipped,
    // so one helper serves programs with different inputs.
    const GLint location = glGetUniformLocation(program, name);
    if (location != -1)
        glUniformMatrix3fv(location, 1, transpose ? GL_TRUE : GL_FALSE, matrix.data());
}

// The identity equals its own transpose, so the differing transpose flags passed along with it
// give the same matrix.
constexpr std::array<float, 9> kIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The three axes at consecutive locations: as vectors for the 4.1 programs,
// which read view-space axes, as axis end points for the 3.2 programs, which
// subtract the centre.
void spherePreviewAxesAt(const TQSpherePreview::Axes &axes, Point centre)
{
    // For example, with centre (2, 0, 0) and axis (0, 1, 0), a 3.2 program is given (2, 1, 0) and
    // gets (0, 1, 0) back by subtracting the centre, while a 4.1 program is given (0, 1, 0)
    // directly. The centre passed here must therefore equal the one set at kCentreLocation.
    const bool ends = TQDrawingPath::use320Profile();
    for (GLuint column = 0; column < 3; ++column) {
        const float *axis = axes.data() + 3 * column;
        glVertexAttrib3f(kFirstAxisLocation + column, axis[0] + (ends ? centre[0] : 0.0f),
                         axis[1] + (ends ? centre[1] : 0.0f), axis[2] + (ends ? centre[2] : 0.0f));
    }
}

// Packs each light as direction in xyz and intensity in w, then sends the directions a second time
// through TQPassUniforms. A light counts as enabled only if its intensity is above 0 and, with
// firstLightOnly, if it is the first: intensities 1, 0.5, 0, 0 give flags 1, 1, 0, 0, or 1, 0, 0,
// 0 with the flag set.
void spherePreviewLights(GLuint program, const std::array<VectorRec, 4> &directions,
                         const std::array<double, 4> &intensities, bool firstLightOnly)
{
    std::array<GLfloat, 16> positions{};
    std::array<GLint, 4> enabled{};
    for (size_t light = 0; light < 4; ++light) {
        const bool used = light == 0 || !firstLightOnly;
        positions[4 * light] = float(directions[light].x);
        positions[4 * light + 1] = float(directions[light].y);
        positions[4 * light + 2] = float(directions[light].z);
        positions[4 * light + 3] = float(intensities[light]);
        enabled[light] = used && intensities[light] > 0.0 ? 1 : 0;
    }
    if (const GLint location = glGetUniformLocation(program, "lightPositions"); location != -1)
        glUniform4fv(location, 4, positions.data());
    if (const GLint location = glGetUniformLocation(program, "lightEnabled"); location != -1)
        glUniform1iv(location, 4, enabled.data());
    // The count stays 4 whatever the enabled flags say; firstLightOnly changes only lightEnabled,
    // not the directions or intensities sent.
    TQLightDirections::Vectors lights{};
    for (size_t light = 0; light < 4; ++light)
        lights[light] = {positions[4 * light], positions[4 * light + 1], positions[4 * light + 2]};
    TQPassUniforms::setLightDirections(program, lights, 4);
}

void spherePreviewMaterial(GLuint program, ReflectivityRec material)
{
    // The order ambient, diffuse, specular, focus is fixed by the components of the program's
    // atomMaterial vector.
    Inputs::setFloats(program, "atomMaterial", {float(material.ambient), float(material.diffuse),
                                                float(material.specular), float(material.focus)});
}

// The occupants a pie-chart preview shows: the atom's own, else its site's.
std::vector<TQPieChartSlices::Occupant> spherePreviewOccupants(const TQAtomDescriptor &atom)
{
    // An empty list is treated like a missing one, so an atom without occupants of its own falls
    // back to its site. Only a TQAtom can have a site here; for other descriptors the cast gives
    // null and the list stays as it was.
    TQOccupantListRef list = atom.occupants();
    if (!list || list->empty()) {
        if (const auto *displayed = dynamic_cast<const TQAtom *>(&atom); displayed && displayed->site())
            list = displayed->site()->occupants();
    }
    std::vector<TQPieChartSlices::Occupant> occupants;
    if (!list)
        return occupants;
    // Null entries are dropped and the rest keep their order. Occupancies are passed on as they
    // are; nothing here scales them to a sum of 1.
    for (const std::shared_ptr<TQSiteOccupant> &occupant : *list)
        if (occupant)
            occupants.push_back(
                {colorRecFromColor(TQElementLookup::colorForElement(occupant->symbol())), occupant->occupancy()});
    return occupants;
}

// Every slice is written even when the atom is null, in which case a default pie is used. Skipping
// the write would leave the slices of the previous draw in the attributes.
void spherePreviewSlices(const TQAtomDescriptor *atom)
{
    const TQPieChartSlices pie =
        atom ? TQPieChartSlices::forOccupants(spherePreviewOccupants(*atom)) : TQPieChartSlices{};
    for (GLuint slice = 0; slice < GLuint(TQPieChartSlices::kSliceCount); ++slice)
        glVertexAttrib4fv(kFirstSliceLocation + slice, pie.slices[slice].data());
}

const void *spherePreviewIndexOffset(GLuint firstIndex)
{
    // With an element buffer bound, glDrawElements reads its last argument as a byte offset. The
    // index is widened before it is multiplied: first index 60 becomes offset 240.
    return reinterpret_cast<const void *>(uintptr_t(firstIndex) * sizeof(GLuint));
}

GLMatrix4 spherePreviewIdentity()
{
    return glMatrixIdentity();
}

} // namespace

TQSpherePreviewDrawing::TQSpherePreviewDrawing(const TQGraphicsSphere &sphere)
    : m_sphere(sphere)
{
}

const TQSpherePreview::Axes &TQSpherePreviewDrawing::previewAxesFor(bool sphere, float radius) const
{
    // The ellipsoid case leaves the switch and shares the final return, so the function has a
    // result on every path. The sphere flag alone does not decide: the radius can select the
    // polyhedron centre axes.
    switch (TQSpherePreview::axesKindFor(sphere, radius)) {
    case TQSpherePreview::AxesKind::Sphere:
        return m_sphere.sphereOrthoAxes();
    case TQSpherePreview::AxesKind::PolyhedronCentre:
        return m_sphere.polyOrthoAxes();
    case TQSpherePreview::AxesKind::Ellipsoid:
        break;
    }
    return m_sphere.ellipsoidOrthoAxes();
}

// Binds the point prefab, loads every per-atom value as a constant, then the uniforms, and submits
// one point. A null atom is allowed and gives style 0 with the default colour. The
// ambientIntensity argument has no effect, as the uniform is always set to 1.
void TQSpherePreviewDrawing::
    drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
        GLuint shader, const TQAtomDescriptor *atom, ReflectivityRec material,
        const std::array<VectorRec, 4> &spotlightVectors, const std::array<double, 4> &spotlightIntensities,
        double /*ambientIntensity*/, float radius, Point offset, QSizeF previewSize, bool overrideProjectionMatrix,
        bool overrideOrientationMatrix)
{
    TQGraphicsSphere::checkGLError();
    // The zero test comes first, so no prefab is bound for a missing program. When the bind fails
    // nothing has been set or drawn, and the attribute calls below rely on it having succeeded.
    if (shader == 0 || !m_sphere.bindAtDetail(0))
        return;
    spherePreviewPositionsFromBoundBuffer();
    spherePreviewUseConstantInputs();
    const int style = atom ? atom->sphereStyle() : 0;
    const ColorRec colour = atom ? atom->color() : ColorRec();

    // The 3.2 programs take style and selection as integers at the fixed locations. The other
    // branch sets its inputs by name and passes all of them as floats, so a new input has to be
    // added to both branches in the matching type.
    if (TQDrawingPath::use320Profile()) {
        glVertexAttrib3f(kCentreLocation, offset[0], offset[1], offset[2]);
        glVertexAttrib4f(kColourLocation, float(colour.red), float(colour.green), float(colour.blue),
                         float(colour.alpha));
        spherePreviewIntAt(kStylesLocation, style, 0);
        glVertexAttrib1f(kRadiusLocation, radius);
        spherePreviewIntAt(kSelectedLocation, 0);
    } else {
        Inputs::setAttribute(shader, "vAtomOrigin", {offset[0], offset[1], offset[2]});
        Inputs::setAttribute(shader, "vAtomColor",
                             {float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha)});
        Inputs::setAttribute(shader, "vSphereStyle", {float(style)});
        Inputs::setAttribute(shader, "vAtomRadius", {radius});
        Inputs::setAttribute(shader, "vSelected", {0.0f});
        Inputs::setAttribute(shader, "vDepthAlpha", {1.0f});
    }
    // This has to follow spherePreviewUseConstantInputs, which turns off the arrays that would
    // otherwise hide the slice constants.
    if (TQGraphicsAtomsManager::isSphereStyleMultiColored(style))
        spherePreviewSlices(atom);

    const float w = float(previewSize.width());
    const float h = float(previewSize.height());
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    // Uniform values stay with the program, so when either override is off the draw uses the
    // matrix the program already holds, and the caller must have set it.
    if (overrideOrientationMatrix)
        Inputs::setMatrix(shader, "orientationMatrix", spherePreviewIdentity());
    if (overrideProjectionMatrix) {
        const GLMatrix4 projection = TQSpherePreview::previewProjection(previewSize);
        Inputs::setMatrix(shader, "projectionMatrix", projection);
        Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    }
    // Any alpha below 1 counts as translucent; exactly 1 is opaque. Only the translucent case
    // points depthMinima at unit 7, where the previous layer's depth texture must then be bound.
    const bool translucent = colour.alpha < 1.0;
    Inputs::setInts(shader, "isTransparent", {translucent ? 1 : 0});
    if (translucent)
        Inputs::setInts(shader, "depthMinima", {kPreviousLayerDepthUnit});
    Inputs::setFloats(shader, "atomScale", {1.0f});
    Inputs::setInts(shader, "isDepthFading", {0});
    Inputs::setFloats(shader, "minimumRadius", {0.1f});
    // The two corners go to consecutive locations, the lower one at the location found and the
    // upper one right after it, and span -10 to 10 both ways.
    if (const GLint bounds = glGetUniformLocation(shader, "screenBounds"); bounds != -1) {
        glUniform2f(bounds, -10.0f, -10.0f);
        glUniform2f(bounds + 1, 10.0f, 10.0f);
    }
    spherePreviewMaterial(shader, material);
    Inputs::setFloats(shader, "screenSize", {w, h});
    Inputs::setFloats(shader, "fullScreenSize", {w, h});
    // Width and height are divisors here, so neither may be 0. A 60 by 60 preview gives a pixel
    // size of about 0.0167.
    Inputs::setFloats(shader, "pixelSize", {1.0f / w, 1.0f / h});
    spherePreviewLights(shader, spotlightVectors, spotlightIntensities, style == kFilledInsetStyle);
    Inputs::setFloats(shader, "ambientIntensity", {1.0f});
    Inputs::setInts(shader, "backgroundTexture", {kBackgroundUnit});
    Inputs::setInts(shader, "ellipsoidSpheres", {0});
    // The line width grows with the shorter side: 60 by 60 pixels gives 2, and 120 by 90 gives 2 *
    // 90 / 60 = 3.
    Inputs::setFloats(shader, "lineWidth", {2.0f * std::min(w, h) / 60.0f});

    // One vertex is enough because centre, radius, colour and style all come from the constants
    // set above.
    glDrawArrays(GL_POINTS, 0, 1);
    TQGraphicsSphere::checkGLError();
}

void TQSpherePreviewDrawing::dottedBondPreviewWithShader_style_color_material_previewSize(GLuint shader, int style,
                                                                                         ColorRec color,
                                                                                         ReflectivityRec material,
                                                                                         QSizeF previewSize)
{
    // The single-sphere method reads style and colour from an atom, so the sphere set's dummy atom
    // is made to carry them. All seven draws share it.
    const std::shared_ptr<TQAtom> blank = m_sphere.dummyAtom();
    blank->setSphereStyle(style);
    blank->setColor(color);
    const std::array<VectorRec, 4> lights = {VectorRec(-0.57, 0.57, 0.57), VectorRec(), VectorRec(), VectorRec()};
    // Only the first light has an intensity above 0, so the default vectors of the other three
    // belong to lights that are never enabled.
    const std::array<double, 4> intensities = {1.0, 0.0, 0.0, 0.0};
    // Centres lie 1.75 apart and each sphere has radius 0.66, which leaves a gap of 1.75 - 1.32 =
    // 0.43 between neighbours. The row reaches from -5.91 to 5.91 and is symmetric about 0.
    for (float x : {-5.25f, -3.5f, -1.75f, 0.0f, 1.75f, 3.5f, 5.25f}) {
        drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
            shader, blank.get(), material, lights, intensities, 1.0, 0.66f, {x, 0.0f, 0.0f}, previewSize, true,
            true);
    }
}

// Sets what the equator and outline draws have in common. It changes the bound vertex array, so
// the caller binds its detail first, and a caller that wants other values, as the outline does for
// axes and colour, must write them afterwards.
void TQSpherePreviewDrawing::setPreviewDecorationInputs(GLuint shader, bool sphere, ColorRec color,
                                                        float radius) const
{
    const Point centre = TQSpherePreview::centreForRadius(radius);
    spherePreviewUseConstantInputs();
    glVertexAttrib3f(kCentreLocation, centre[0], centre[1], centre[2]);
    // The alpha of the given colour is ignored and 1 is used, in step with isTransparent being 0
    // below.
    glVertexAttrib4f(kColourLocation, float(color.red), float(color.green), float(color.blue), 1.0f);
    spherePreviewAxesAt(previewAxesFor(sphere, radius), centre);
    glVertexAttrib1f(kDepthAlphaLocation, 1.0f);
    glVertexAttrib1f(kOutlineDepthAlphaLocation, 1.0f);
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    Inputs::setInts(shader, "isDepthFading", {0});
    Inputs::setInts(shader, "isTransparent", {0});
}

void TQSpherePreviewDrawing::drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(
    GLuint shader, int style, bool sphere, ColorRec color, float radius, Point /*offset*/, QSizeF previewSize)
{
    // Detail 5 is the equator geometry. The element count in the 3.2 branch below asks for the
    // same number, and the two have to stay equal.
    if (shader == 0 || !m_sphere.bindAtDetail(5))
        return;
    spherePreviewPositionsFromBoundBuffer();
    setPreviewDecorationInputs(shader, sphere, color, radius);
    // The style goes into both components here, whereas the axes and outline draws pass 0 and the
    // style.
    spherePreviewIntAt(kStylesLocation, style, style);
    const float w = float(previewSize.width());
    const float h = float(previewSize.height());
    // The fixed preview tilt is folded into the projection, so oriMat and orientationMatrix can
    // stay identity. Putting the tilt there too would apply it twice.
    const GLMatrix4 projection =
        glMatrixMultiply(TQSpherePreview::previewProjection(previewSize), m_sphere.ellipsoidPreviewRotationMatrix());
    Inputs::setMatrix(shader, "projectionMatrix", projection);
    Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    spherePreviewMatrix3(shader, "oriMat", kIdentity3, false);
    Inputs::setMatrix(shader, "orientationMatrix", spherePreviewIdentity());
    Inputs::setFloats(shader, "eyeDistance", {10.0f});
    Inputs::setInts(shader, "minDetail", {2});
    Inputs::setInts(shader, "maxDetail", {10});
    Inputs::setFloats(shader, "minimumThermalRadius", {1.0f});
    Inputs::setFloats(shader, "minimumRadius", {0.1f});
    Inputs::setFloats(shader, "screenSize", {w, h});
    Inputs::setFloats(shader, "pixelSize", {1.0f / w, 1.0f / h});
    Inputs::setFloats(shader, "lineWidth", {TQSpherePreview::lineWidthForWidth_sixtieths(w, 4.0)});

    // Culling is not switched back on afterwards, so a caller that needs it for later draws has to
    // enable it again.
    glDisable(GL_CULL_FACE);
    if (TQDrawingPath::use320Profile()) {
        // The index buffer holds several strips separated by the restart index. Restart is enabled
        // for this draw only, so that the other indexed draws do not treat that value as a break.
        glPrimitiveRestartIndex(TQGraphicsSphereGeometry::kStripRestartIndex);
        glEnable(GL_PRIMITIVE_RESTART);
        glDrawElements(GL_TRIANGLE_STRIP, GLsizei(m_sphere.elementCountAtDetail(5)), GL_UNSIGNED_INT, nullptr);
        glDisable(GL_PRIMITIVE_RESTART);
    } else {
        // A sphere shows two of its three bands.
        glPatchParameteri(GL_PATCH_VERTICES, 4);
        // Each band is 16 indices, or four patches of 4 vertices: 32 indices draw two bands and 48
        // draw all three.
        glDrawElements(GL_PATCHES, sphere ? 32 : 48, GL_UNSIGNED_INT, nullptr);
    }
    TQGraphicsSphere::checkGLError();
}

void TQSpherePreviewDrawing::drawSingleEllipsoidAxesWithShader_style_sphere_radius_offset_previewSize(
    GLuint shader, int style, bool sphere, float radius, Point /*offset*/, QSizeF previewSize)
{
    if (shader == 0 || !m_sphere.bindAtDetail(6))
        return;
    spherePreviewPositionsFromBoundBuffer();
    const Point centre = TQSpherePreview::centreForRadius(radius);
    // The shared helper is not used here because location 2 must be left alone. The colour
    // constant is context state, so the body draw's value is still in force; this means the body
    // has to be drawn first.
    for (GLuint location = kCentreLocation; location <= kLastConstantLocation; ++location)
        if (location != kColourLocation)
            glDisableVertexAttribArray(location);
    // The colour stays that of the body drawn before.
    glVertexAttrib3f(kCentreLocation, centre[0], centre[1], centre[2]);
    spherePreviewIntAt(kStylesLocation, 0, style);
    spherePreviewAxesAt(previewAxesFor(sphere, radius), centre);
    glVertexAttrib1f(kDepthAlphaLocation, 1.0f);
    const float w = float(previewSize.width());
    const float h = float(previewSize.height());
    const GLMatrix4 projection =
        glMatrixMultiply(TQSpherePreview::previewProjection(previewSize), m_sphere.ellipsoidPreviewRotationMatrix());
    Inputs::setMatrix(shader, "projectionMatrix", projection);
    Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    Inputs::setMatrix(shader, "orientationMatrix", spherePreviewIdentity(), true);
    spherePreviewMatrix3(shader, "oriMat", kIdentity3, true);
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    // The pixel size is 2 / w here, against 1 / w in the other draws: for a width of 60 it is
    // about 0.033, one pixel measured in clip coordinates that run from -1 to 1.
    Inputs::setFloats(shader, "pixelSize", {2.0f / w, 2.0f / h});
    Inputs::setInts(shader, "isDepthFading", {0});
    Inputs::setInts(shader, "isTransparent", {0});
    Inputs::setFloats(shader, "lineWidth", {TQSpherePreview::lineWidthForWidth_sixtieths(w, 2.0)});
    // Twelve indices make six separate line segments, the same for spheres and ellipsoids.
    glDrawElements(GL_LINES, 12, GL_UNSIGNED_INT, nullptr);
    TQGraphicsSphere::checkGLError();
}

void TQSpherePreviewDrawing::drawSingleEllipsoidOutlineWithShader_style_sphere_color_radius_offset_previewSize(
    GLuint shader, int style, bool sphere, ColorRec color, float radius, Point /*offset*/, QSizeF previewSize)
{
    const bool use320 = TQDrawingPath::use320Profile();
    // The outline geometry differs by path: detail 3 is a triangle strip and detail 4 holds
    // 4-vertex patches. Binding one and drawing with the other's mode would misread the indices.
    const int detail = use320 ? 3 : 4;
    if (shader == 0 || !m_sphere.bindAtDetail(detail))
        return;
    spherePreviewPositionsFromBoundBuffer();
    // The shared inputs come first because the axes and the colour are replaced right after. In
    // the other order the helper would bring back the radius-dependent axes and an alpha of 1.
    setPreviewDecorationInputs(shader, sphere, color, radius);
    // The outline's axes follow the sphere flag alone.
    spherePreviewAxesAt(sphere ? m_sphere.sphereOrthoAxes() : m_sphere.ellipsoidOrthoAxes(),
                        TQSpherePreview::centreForRadius(radius));
    glVertexAttrib4f(kColourLocation, float(color.red), float(color.green), float(color.blue), float(color.alpha));
    spherePreviewIntAt(kStylesLocation, 0, style);
    spherePreviewIntAt(kSelectedLocation, 0);
    const float w = float(previewSize.width());
    const float h = float(previewSize.height());
    spherePreviewMatrix3(shader, "oriMat", kIdentity3, false);
    Inputs::setMatrix(shader, "orientationMatrix", spherePreviewIdentity());
    Inputs::setMatrix(shader, "rotationMatrix", spherePreviewIdentity());
    const GLMatrix4 projection =
        glMatrixMultiply(TQSpherePreview::previewProjection(previewSize), m_sphere.ellipsoidPreviewRotationMatrix());
    Inputs::setMatrix(shader, "projectionMatrix", projection);
    Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    Inputs::setFloats(shader, "pixelSize", {1.0f / w, 1.0f / h});
    Inputs::setFloats(shader, "lineWidth", {TQSpherePreview::lineWidthForWidth_sixtieths(w, 2.0)});
    Inputs::setInts(shader, "minDetail", {4});
    Inputs::setInts(shader, "maxDetail", {16});

    glDisable(GL_CULL_FACE);
    if (use320) {
        // No primitive restart is enabled here, unlike in the equator draw, so the whole buffer is
        // read as one continuous strip.
        glDrawElements(GL_TRIANGLE_STRIP, GLsizei(m_sphere.elementCountAtDetail(3)), GL_UNSIGNED_INT, nullptr);
    } else {
        // The patch size is context state and the body draw sets it to 3, so each patch draw sets
        // its own size first. The 16 indices make four patches.
        glPatchParameteri(GL_PATCH_VERTICES, 4);
        glDrawElements(GL_PATCHES, 16, GL_UNSIGNED_INT, nullptr);
    }
    TQGraphicsSphere::checkGLError();
}

void TQSpherePreviewDrawing::drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
    GLuint shader, int style, bool sphere, ColorRec color, ReflectivityRec material, float radius, Point offset,
    QSizeF previewSize)
{
    // The sphere flag and the radius matter here only for choosing the axes; from there on a
    // sphere and an ellipsoid are drawn in the same way.
    drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_rotation_projectionMatrixOverride_rotationMatrixOverride_orientationMatrixOverride(
        shader, style, color, material, radius, offset, previewSize, previewAxesFor(sphere, radius),
        m_sphere.ellipsoidPreviewMatrix(), true, true, true);
}

void TQSpherePreviewDrawing::
    drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_rotation_projectionMatrixOverride_rotationMatrixOverride_orientationMatrixOverride(
        GLuint shader, int style, ColorRec color, ReflectivityRec material, float radius, Point /*offset*/,
        QSizeF previewSize, const TQSpherePreview::Axes &axes, const GLMatrix4 & /*rotation*/,
        bool projectionMatrixOverride, bool /*rotationMatrixOverride*/, bool /*orientationMatrixOverride*/)
{
    // Cut-out styles use detail 2, whose index buffer holds the cut-out faces after the body. The
    // same number later selects the prefab and the element count, so all three must come from this
    // variable.
    const int detail = TQGraphicsAtomsManager::doesEllipsoidStyleHaveCutout(style) ? 2 : 1;
    if (shader == 0 || !m_sphere.bindAtDetail(detail))
        return;
    TQGraphicsSphere::checkGLError();
    spherePreviewPositionsFromBoundBuffer();
    spherePreviewUseConstantInputs();
    const Point centre = TQSpherePreview::centreForRadius(radius);
    glVertexAttrib3f(kCentreLocation, centre[0], centre[1], centre[2]);
    glVertexAttrib4f(kColourLocation, float(color.red), float(color.green), float(color.blue), 1.0f);
    // The programs take their translucency from the record's mark, not from
    // the colour: any alpha below 1 marks the item translucent.
    spherePreviewIntAt(kStylesLocation, color.alpha < 1.0 ? kTranslucentEllipsoid : kOpaqueEllipsoid, style);
    glVertexAttrib1f(kRadiusLocation, radius);
    spherePreviewIntAt(kSelectedLocation, 0);
    spherePreviewAxesAt(axes, centre);
    glVertexAttrib1f(kZScaleLocation, 1.0f);
    // Depth-faded opacity: a preview does not fade.
    glVertexAttrib1f(kDepthAlphaLocation, 1.0f);

    const float w = float(previewSize.width());
    const float h = float(previewSize.height());
    // When the flag is false the program keeps the projection it already holds, so the caller must
    // have loaded one.
    if (projectionMatrixOverride) {
        const GLMatrix4 projection = glMatrixMultiply(TQSpherePreview::previewProjection(previewSize),
                                                      m_sphere.ellipsoidPreviewRotationMatrix());
        Inputs::setMatrix(shader, "projectionMatrix", projection);
        Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    }
    Inputs::setMatrix(shader, "orientationMatrix", spherePreviewIdentity(), true);
    spherePreviewMatrix3(shader, "oriMat", kIdentity3, true);
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    Inputs::setMatrix(shader, "rotationMatrix", spherePreviewIdentity());
    // This is the same test that chose the record's translucency mark above. The mark and the
    // uniform must agree, so a change to the threshold belongs in both.
    const bool translucent = color.alpha < 1.0;
    Inputs::setInts(shader, "isTransparent", {translucent ? 1 : 0});
    Inputs::setInts(shader, "isDepthFading", {0});
    Inputs::setInts(shader, "minDetail", {4});
    Inputs::setInts(shader, "maxDetail", {16});
    Inputs::setFloats(shader, "eyeDistance", {50.0f});
    m_sphere.setRotationMatricesUniform(shader);
    Inputs::setFloats(shader, "sphereOverrideRadius", {1.0f});
    Inputs::setFloats(shader, "pixelSize", {1.0f / w, 1.0f / h});
    spherePreviewMaterial(shader, material);
    const std::array<VectorRec, 4> lights = {VectorRec(-0.57, 0.57, 0.57), VectorRec(), VectorRec(), VectorRec()};
    spherePreviewLights(shader, lights, {1.0, 0.0, 0.0, 0.0}, true);
    Inputs::setFloats(shader, "ambientIntensity", {1.0f});
    // The stripe scale is 1 at a width of 60 pixels and 2 at 120, so it grows in proportion to the
    // width.
    Inputs::setFloats(shader, "stripeScale", {w / 60.0f});
    Inputs::setFloats(shader, "lineWidth", {TQSpherePreview::lineWidthForWidth_sixtieths(w, 2.0)});
    // Half the drawn viewport in pixels, from which the 4.1 programs choose
    // their tessellation.
    Inputs::setFloats(shader, "pixelScale", {w / 2.0f, h / 2.0f});
    // The cut-out draw at the end leaves this uniform at 1, so it has to be cleared before each
    // body.
    Inputs::setInts(shader, "ellipsoidCutout", {0});
    Inputs::setInts(shader, "backgroundTexture", {kBackgroundUnit});
    if (translucent)
        Inputs::setInts(shader, "depthMinima", {kPreviousLayerDepthUnit});

    const auto ellipsoid = m_sphere.ellipsoidPrefabAtDetail(detail);
    const GLuint elements = m_sphere.elementCountAtDetail(detail);
    GLenum mode = GL_PATCHES;
    GLuint body = elements;
    GLuint cutout = 0;
    // The 3.2 path takes both lengths from the prefab and uses them directly as index counts.
    // Without a prefab both are 0, so the body call draws nothing and the cut-out draw is skipped.
    if (TQDrawingPath::use320Profile()) {
        mode = GL_TRIANGLES;
        body = ellipsoid ? ellipsoid->bodyTriangles() : 0;
        cutout = ellipsoid ? ellipsoid->cutoutTriangles() : 0;
    } else {
        glPatchParameteri(GL_PATCH_VERTICES, 3);
        // In the patch buffer the last 9 indices, three triangles, are the cut-out faces: with 69
        // elements the body takes 60 and the faces 9. The minimum keeps the unsigned subtraction
        // from wrapping when there are fewer than 9.
        if (detail == 2) {
            cutout = std::min<GLuint>(9, elements);
            body = elements - cutout;
        }
    }
    glDisable(GL_CULL_FACE);
    glDrawElements(mode, GLsizei(body), GL_UNSIGNED_INT, nullptr);
    TQGraphicsSphere::checkGLError();
    // The faces start where the body's indices end. They need a draw of their own because
    // ellipsoidCutout is a uniform and cannot change within one call.
    if (cutout > 0) {
        Inputs::setInts(shader, "ellipsoidCutout", {1});
        glDrawElements(mode, GLsizei(cutout), GL_UNSIGNED_INT, spherePreviewIndexOffset(body));
        TQGraphicsSphere::checkGLError();
    }
}

void TQSpherePreviewDrawing::drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_projectionMatrix_orientationMatrix(
    GLuint shader, int style, ColorRec color, ReflectivityRec material, float radius, Point offset,
    QSizeF previewSize, const MatrixRec &axes, const GLMatrix4 &projection, const MatrixRec &orientation)
{
    if (shader == 0)
        return;
    Inputs::setMatrix(shader, "projectionMatrix", projection);
    Inputs::setMatrix(shader, "fullProjectionMatrix", projection);
    // The turn affects the drawn shape through axesTurnedBy, which yields the axes handed to the
    // body draw; that method ignores its rotation argument.
    const GLMatrix4 turn = TQSpherePreview::rotationTurningYOnto(axes);
    const GLMatrix4 oriented = glMatrixFromMatrixRec(orientation);
    spherePreviewMatrix3(shader, "oriMat",
                         {oriented.m[0], oriented.m[1], oriented.m[2], oriented.m[4], oriented.m[5], oriented.m[6],
                          oriented.m[8], oriented.m[9], oriented.m[10]},
                         true);
    Inputs::setMatrix(shader, "orientationMatrix", oriented, true);
    drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_rotation_projectionMatrixOverride_rotationMatrixOverride_orientationMatrixOverride(
        shader, style, color, material, radius, offset, previewSize, TQSpherePreview::axesTurnedBy(axes, turn), turn,
        true, false, false);
}
