// Style previews of bonds and polyhedra: a single cylinder, line or row of
// spheres drawn with the bond renderer's programs, and the preview tetrahedron
// in its style with its central atom and stick bonds.
#include "render/frame/TQStylePreviews.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQAlerts.h"
#include "model/TQAtomDescriptor.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPolyhedron.h"
#include "render/frame/TQSpherePreviewDrawing.h"
#include "render/frame/TQStylePreviewSteps.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"

namespace {

using Point = std::array<float, 3>;
using Steps = TQStylePreviewSteps;

// Draws the pictures of bond styles and of polyhedron styles, each as a callback of the common
// preview frame, which supplies the enlarged drawing size and does the locking, compositing and
// reading back. A polyhedron picture is put together from up to three parts: stick bonds, a
// central atom and a tetrahedron, chosen by the style number. Opaque parts go between beginOpaque
// and beginTransparency, translucent ones into each of the two layers that follow. The part
// methods test the style themselves, so a caller may ask for a part that the style does not have.
constexpr int kStickBondStyle = 26;

bool bondPreviewIsDottedFilled(int style)
{
    return style == 14 || style == 21;
}

bool bondPreviewIsDottedRendered(int style)
{
    return style == 23 || style == 30;
}

// Vertical offsets of the outline silhouettes of a plain style: three for
// the triple, two for the double, one for any other.
std::vector<float> bondPreviewOutlineOffsets(int style)
{
    if (style == 16)
        return {0.5f, -0.5f, 0.0f};
    if (style == 15)
        return {0.4f, -0.4f};
    return {0.0f};
}

} // namespace

QString TQStylePreviews::bondPreviewProgramForStyle(int style) const
{
    // Line styles have their own family of programs in the scene. The same isLineStyle test later
    // keeps the outline pass away from them, so the two decisions stay in step.
    return TQGraphicsCylinder::isLineStyle(style) ? m_engine->scene()->wireBondProgramForStyle(style)
                                                  : m_engine->scene()->bondProgramForStyle(style);
}

QImage TQStylePreviews::imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1,
                                                                              ColorRec color2,
                                                                              ReflectivityRec /*reflectivity*/,
                                                                              QSizeF size)
{
    // The sphere is required even for a style drawn with the cylinder, because the test comes
    // before the style is looked at.
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("a bond preview") || !m_engine->previewCylinder() ||
        !m_engine->previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        // Clearing to zero alpha leaves the picture transparent wherever the bond does not cover
        // it. It has to come before the opaque pass starts.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_engine->beginOpaque(buffers);
        if (bondPreviewIsDottedFilled(style) || bondPreviewIsDottedRendered(style)) {
            const bool filled = bondPreviewIsDottedFilled(style);
            const GLuint program = m_engine->setActiveShaderProgram(filled ? QStringLiteral("atomFilledShader")
                                                                           : QStringLiteral("atomRenderedShader"));
            // A dotted bond shows one colour: color2 is not used on this route. Both routes take
            // the fixed preview material, as the reflectivity argument is ignored.
            sphereDrawing().dottedBondPreviewWithShader_style_color_material_previewSize(
                program, filled ? 6 : 14, color1, TQStylePreviewSteps::kMaterial, drawn);
        } else {
            const GLuint program = m_engine->setActiveShaderProgram(bondPreviewProgramForStyle(style));
            m_engine->previewCylinder()->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                program, style, color1, color2, TQStylePreviewSteps::kMaterial, drawn);
            if (!TQGraphicsCylinder::isLineStyle(style) && TQGraphicsBondsManager::isBondStylePlain(style)) {
                const GLuint outline = m_engine->setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
                // The location is -1 when the linked program has no active uniform of this name.
                // The value is the enlarged size being drawn, not the size asked for, so a 100 x
                // 50 request passes 200 x 100.
                if (const GLint location = glGetUniformLocation(outline, "screenSize"); location != -1)
                    glUniform2f(location, float(drawn.width()), float(drawn.height()));
                for (float offset : bondPreviewOutlineOffsets(style))
                    m_engine->previewCylinder()->drawBondOutlinesWithShader_style_verticalOffset(outline, style,
                                                                                                 offset);
            }
        }
        m_engine->beginTransparency(buffers);
        m_engine->beginTransparentFrame_layer(buffers, 0);
        m_engine->finishTransparentFrame_layer(buffers, 0);
        m_engine->beginTransparentFrame_layer(buffers, 1);
        m_engine->finishTransparentFrame_layer(buffers, 1);
    });
}

void TQStylePreviews::drawPolyPreviewStickBondsWithColor_size(ColorRec color, QSizeF size)
{
    // Cylinder availability is tested here because the polyhedron picture checks only for its
    // polyhedron before it starts.
    if (!m_engine->previewCylinder())
        return;
    const GLuint program = m_engine->setActiveShaderProgram(bondPreviewProgramForStyle(kStickBondStyle));
    m_engine->previewCylinder()->drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(
        program, kStickBondStyle, color, color, TQStylePreviewSteps::kMaterial, size);
}

// ---- Polyhedra -----------------------------------------------------------------------------

QImage TQStylePreviews::imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
    const TQAtomDescriptor &atom, ReflectivityRec reflectivity, QSizeF size, bool useEllipsoid, int32_t frameStyle)
{
    // Only the polyhedron is essential. A missing cylinder or sphere is handled in the part
    // methods, which then draw nothing.
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("a polyhedron preview") || !m_engine->previewPolyhedron())
        return QImage();
    // This is the cached settings object itself, not a copy, so the change made next also reaches
    // later previews that use it.
    const std::shared_ptr<TQPlotSpecs> plotSpecs = previewPlotSpecs();
    // The preview settings keep it switched off from now on.
    plotSpecs->setUseDepthFading(false);
    return drawStylePreviewWithSize_plotSpecs_drawing(size, plotSpecs, [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        const int style = atom.polyStyle();
        const ColorRec color = atom.color();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_engine->beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);

        // The flag names the pass, not the atom: the atom's body is drawn only if its own style
        // matches the pass.
        const auto centralAtom = [&](bool transparent) {
            drawPolyCentralAtomForAtom_reflectivity_size_transparent_useEllipsoid(atom, reflectivity, drawn,
                                                                                  transparent, useEllipsoid);
        };
        const auto polyhedron = [&] {
            drawPolyhedronForStyle_color_reflectivity_size_frameStyle(style, color, reflectivity, drawn, frameStyle);
        };
        const bool obsolete = style == 4 || style == 5 || style == 6 || style == 11;
        // These are the parts that accompany or replace the tetrahedron in the opaque pass. Styles
        // 9 and 10 get the tetrahedron as well, while 2, 7 and 12 do not, since
        // drawPolyhedronForStyle turns them away.
        switch (style) {
        case 2:
        case 9:
            centralAtom(false);
            break;
        case 7:
        case 10:
            drawPolyPreviewStickBondsWithColor_size(color, drawn);
            centralAtom(false);
            break;
        case 12:
            drawPolyPreviewStickBondsWithColor_size(color, drawn);
            break;
        case 4:
        case 5:
        case 6:
        case 11:
            TQAlerts::beep();
            TQLog::processLog(QString::asprintf("An obsolete polyhedral style (%d) was detected!", style));
            break;
        default:
            break;
        }

        const bool polyTranslucent = TQGraphicsPolyhedraManager::polyStyleIsTransparent(style);
        // The style that counts is that of the shape on show: the ellipsoid style with
        // useEllipsoid, the sphere style without it.
        const bool atomOpaque = useEllipsoid ? !ellipsoidStyleIsTransparent(atom.ellipsoidStyle())
                                             : atom.sphereStyle() != Steps::kTranslucentSphereStyle;
        // An obsolete style shows neither polyhedron nor central atom.
        if (!polyTranslucent && style != 2 && !obsolete)
            polyhedron();

        m_engine->beginTransparency(buffers);
        m_engine->beginTransparentFrame_layer(buffers, 0);
        // Translucent parts are issued once in each layer, because every layer is a separate pass
        // over the geometry. Drawing them in layer 0 alone would leave layer 1 empty.
        if (polyTranslucent)
            polyhedron();
        if (!atomOpaque)
            centralAtom(true);
        m_engine->finishTransparentFrame_layer(buffers, 0);
        m_engine->beginTransparentFrame_layer(buffers, 1);
        if (polyTranslucent)
            polyhedron();
        if (!atomOpaque)
            centralAtom(true);
        m_engine->finishTransparentFrame_layer(buffers, 1);
    });
}

void TQStylePreviews::drawPolyhedronForStyle_color_reflectivity_size_frameStyle(int style, ColorRec color,
                                                                                ReflectivityRec reflectivity,
                                                                                QSizeF size, int frameStyle)
{
    // These styles show no body: 2 is the atom alone, 7 sticks with an atom, 12 sticks alone, and
    // 1 gets nothing from the switch either.
    if (style == 1 || style == 2 || style == 7 || style == 12 || !m_engine->previewPolyhedron())
        return;
    const QString programName = TQGraphicsPolyhedraManager::shaderForPolyStyle(style);
    if (programName.isEmpty())
        return;
    const bool translucent = TQGraphicsPolyhedraManager::polyStyleIsTransparent(style);
    GLuint program = m_engine->setActiveShaderProgram(programName);
    // kDepthUnit is an index and needs GL_TEXTURE0 added, whereas kBackgroundUnit is handed to the
    // same helper as it stands.
    Steps::bindTexture(GL_TEXTURE0 + Steps::kDepthUnit, m_engine->previewBuffers().ABufferMinDepthTexture[0]);
    Steps::setDepthMinima(program);
    // Faces of a translucent style get alpha 0.75 and its outline 0.9 below, so the edges read
    // more strongly than the faces. An opaque style uses 1.0 for both.
    m_engine->previewPolyhedron()->drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
        style, Steps::withAlpha(color, translucent ? 0.75 : 1.0), reflectivity, program, size, *m_engine);

    program = m_engine->setActiveShaderProgram(QStringLiteral("polyPreviewOutlineShader"));
    // Repeated because it works on one program and the program has just changed. The texture bound
    // above belongs to the context and stays bound across the switch.
    Steps::setDepthMinima(program);
    if (const GLint location = glGetUniformLocation(program, "edgeHiliteStyle"); location != -1)
        glUniform1i(location, frameStyle);
    m_engine->previewPolyhedron()->drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
        style, Steps::withAlpha(color, translucent ? 0.9 : 1.0), reflectivity, program, size, *m_engine);
}

void TQStylePreviews::drawPolyCentralAtomForAtom_reflectivity_size_transparent_useEllipsoid(
    const TQAtomDescriptor &atom, ReflectivityRec reflectivity, QSizeF size, bool transparent, bool useEllipsoid)
{
    const int style = atom.polyStyle();
    // Style 2 shows the atom by itself, centred and large; 7, 9 and 10 show it smaller and moved
    // aside. For any other style the call does nothing, which lets the layers ask without
    // checking.
    const bool whole = style == 2;
    if (!whole && style != 7 && style != 9 && style != 10)
        return;
    if (useEllipsoid) {
        const Point offset = whole ? Point{0.0f, 0.0f, 0.0f} : Point{0.3f, -0.5f, 0.0f};
        // The 0.25 only matters in a transparent layer. In the opaque pass the ellipsoid method
        // forces the body to alpha 1.
        const ColorRec color = transparent ? Steps::withAlpha(atom.color(), 0.25) : atom.color();
        drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
            atom.ellipsoidStyle(), atom.plotEllipsoidAsSphere(), color, reflectivity, whole ? 1.0f : 0.7f, offset,
            transparent, size);
        return;
    }
    // The sphere's offset is used as given, unlike the ellipsoid's, which is halved in x and y on
    // a screen with a backing scale above 1.
    const Point offset = whole ? Point{0.0f, 0.0f, 0.0f} : Point{0.3f, -0.4f, 0.0f};
    drawSphereForAtom_radius_offset_transparent_size(atom, whole ? 1.4f : 0.45f, offset, transparent, size);
}
