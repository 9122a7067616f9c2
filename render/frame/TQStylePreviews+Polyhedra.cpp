// Style previews of polyhedra: the preview tetrahedron in the style, with its
// central atom and stick bonds as the style shows them.
#include "render/frame/TQStylePreviews.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQAlerts.h"
#include "model/TQAtomDescriptor.h"
#include "platform/TQLog.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPolyhedron.h"
#include "render/frame/TQStylePreviewSteps.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"

namespace {

using Point = std::array<float, 3>;
using Steps = TQStylePreviewSteps;

} // namespace

// ---- Polyhedra -----------------------------------------------------------------------------

QImage TQStylePreviews::imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
    const TQAtomDescriptor &atom, ReflectivityRec reflectivity, QSizeF size, bool useEllipsoid, int32_t frameStyle)
{
    // Refusing here comes before any setting is touched, so a refused call changes nothing. The
    // null image is also what the caller gets when the preview polyhedron is missing.
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("a polyhedron preview") || !m_engine->previewPolyhedron())
        return QImage();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = previewPlotSpecs();
    // The preview settings keep it switched off from now on.
    plotSpecs->setUseDepthFading(false);
    // The callback runs before this call returns, so capturing the atom and the other arguments by
    // reference is sound. It receives the enlarged size, which every part must use to match the
    // viewport.
    return drawStylePreviewWithSize_plotSpecs_drawing(size, plotSpecs, [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        const int style = atom.polyStyle();
        const ColorRec color = atom.color();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_engine->beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);

        // Called with false in the opaque pass and with true in the layers. With a translucent
        // atom the opaque call leaves out the body but can still add details such as an
        // ellipsoid's axes.
        const auto centralAtom = [&](bool transparent) {
            drawPolyCentralAtomForAtom_reflectivity_size_transparent_useEllipsoid(atom, reflectivity, drawn,
                                                                                  transparent, useEllipsoid);
        };
        const auto polyhedron = [&] {
            drawPolyhedronForStyle_color_reflectivity_size_frameStyle(style, color, reflectivity, drawn, frameStyle);
        };
        const bool obsolete = style == 4 || style == 5 || style == 6 || style == 11;
        // Style 10, for example, draws sticks, then the atom, and then its tetrahedron further
        // down if that is opaque, or in both layers if it is translucent. Styles that fall to the
        // default add nothing to the tetrahedron.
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
        // An atom that is not opaque is drawn again in both layers below. For a style without a
        // central atom those calls return at once.
        const bool atomOpaque = useEllipsoid ? !ellipsoidStyleIsTransparent(atom.ellipsoidStyle())
                                             : atom.sphereStyle() != Steps::kTranslucentSphereStyle;
        // An obsolete style shows neither polyhedron nor central atom.
        if (!polyTranslucent && style != 2 && !obsolete)
            polyhedron();

        // All opaque parts must be down by now, as the layers that follow hold only translucent
        // ones.
        m_engine->beginTransparency(buffers);
        m_engine->beginTransparentFrame_layer(buffers, 0);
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
    // Tested here as well as in the caller, which filters out style 2 but still asks for a body in
    // styles 1, 7 and 12.
    if (style == 1 || style == 2 || style == 7 || style == 12 || !m_engine->previewPolyhedron())
        return;
    const QString programName = TQGraphicsPolyhedraManager::shaderForPolyStyle(style);
    // A style without a program gets neither faces nor outline, because the method leaves before
    // the second pass.
    if (programName.isEmpty())
        return;
    const bool translucent = TQGraphicsPolyhedraManager::polyStyleIsTransparent(style);
    GLuint program = m_engine->setActiveShaderProgram(programName);
    Steps::bindTexture(GL_TEXTURE0 + Steps::kDepthUnit, m_engine->previewBuffers().ABufferMinDepthTexture[0]);
    // Must follow the switch of program and precede the draw, which depends on the depth unit
    // prepared here.
    Steps::setDepthMinima(program);
    m_engine->previewPolyhedron()->drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
        style, Steps::withAlpha(color, translucent ? 0.75 : 1.0), reflectivity, program, size, *m_engine);

    // The same tetrahedron is drawn a second time for its edges. frameStyle reaches only this
    // program, so it changes the outline and not the faces.
    program = m_engine->setActiveShaderProgram(QStringLiteral("polyPreviewOutlineShader"));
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
    const bool whole = style == 2;
    // Of the styles that pass, only 2 counts as whole. Its radii, 1.4 for a sphere and 1.0 for an
    // ellipsoid, equal those of the plain atom and ellipsoid pictures.
    if (!whole && style != 7 && style != 9 && style != 10)
        return;
    if (useEllipsoid) {
        // Ellipsoid and sphere have separate radii and offsets: beside a tetrahedron the ellipsoid
        // is 0.7 at y -0.5, the sphere 0.45 at y -0.4.
        const Point offset = whole ? Point{0.0f, 0.0f, 0.0f} : Point{0.3f, -0.5f, 0.0f};
        const ColorRec color = transparent ? Steps::withAlpha(atom.color(), 0.25) : atom.color();
        drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
            atom.ellipsoidStyle(), atom.plotEllipsoidAsSphere(), color, reflectivity, whole ? 1.0f : 0.7f, offset,
            transparent, size);
        return;
    }
    const Point offset = whole ? Point{0.0f, 0.0f, 0.0f} : Point{0.3f, -0.4f, 0.0f};
    // The reflectivity argument ends here: the sphere method uses the fixed preview material,
    // while the ellipsoid branch passes the caller's value on.
    drawSphereForAtom_radius_offset_transparent_size(atom, whole ? 1.4f : 0.45f, offset, transparent, size);
}
