// Style previews of bonds: a single cylinder, line or row of spheres, drawn
// with the bond renderer's programs and the preview material.
#include "render/engine/TQGraphicsEngine.h"

#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQStylePreviewSteps.h"

namespace {

// Passed to both the program lookup and the cylinder's draw in
// drawPolyPreviewStickBondsWithColor_size, which have to agree on the style.
constexpr int kStickBondStyle = 26;

// These two styles are drawn as a row of spheres with atomFilledShader, so they never reach the
// cylinder or its program lookup.
bool bondPreviewIsDottedFilled(int style)
{
    return style == 14 || style == 21;
}

// The other two sphere-row styles, which differ from the filled pair in using atomRenderedShader.
bool bondPreviewIsDottedRendered(int style)
{
    return style == 23 || style == 30;
}

// Vertical offsets of the outline silhouettes of a plain style: three for
// the triple, two for the double, one for any other.
std::vector<float> bondPreviewOutlineOffsets(int style)
{
    // The caller draws one outline per entry, so style 16 gives three passes, at 0.5, -0.5 and 0.
    if (style == 16)
        return {0.5f, -0.5f, 0.0f};
    if (style == 15)
        return {0.4f, -0.4f};
    return {0.0f};
}

} // namespace

// Line styles take their program from the scene's wire set and the others from its bond set. The
// scene must exist by now, as it is used without a check.
QString TQGraphicsEngine::bondPreviewProgramForStyle(int style) const
{
    return TQGraphicsCylinder::isLineStyle(style) ? m_scene->wireBondProgramForStyle(style)
                                                  : m_scene->bondProgramForStyle(style);
}

// Runs the clear, the opaque bond and the transparent layers as one callback of the shared
// style-preview routine. The result is a null image if the preview is refused or if the cylinder
// or sphere is not available.
QImage TQGraphicsEngine::imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1,
                                                                               ColorRec color2,
                                                                               ReflectivityRec /*reflectivity*/,
                                                                               QSizeF size)
{
    if (refusePreviewInsideLockedSection("a bond preview") || !previewCylinder() || !previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_previewBuffers;
        // Only the draw binding changes here. The clear to zero alpha leaves no colour from the
        // preview drawn before, since all style pictures share this set.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        beginOpaque(buffers);
        if (bondPreviewIsDottedFilled(style) || bondPreviewIsDottedRendered(style)) {
            const bool filled = bondPreviewIsDottedFilled(style);
            const GLuint program = setActiveShaderProgram(filled ? QStringLiteral("atomFilledShader")
                                                                 : QStringLiteral("atomRenderedShader"));
            // The 6 or 14 is the sphere's style argument, not the bond style: bond style 14 passes
            // 6, while bond style 23 passes 14. Only color1 is used for a row of spheres.
            previewSphere()->dottedBondPreviewWithShader_style_color_material_previewSize(
                program, filled ? 6 : 14, color1, TQStylePreviewSteps::kMaterial, drawn);
        } else {
            const GLuint program = setActiveShaderProgram(bondPreviewProgramForStyle(style));
            previewCylinder()->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                program, style, color1, color2, TQStylePreviewSteps::kMaterial, drawn);
            // Plain cylinders get their silhouettes in a second pass with another program, after
            // the bond itself. Line styles are left out even if they count as plain.
            if (!TQGraphicsCylinder::isLineStyle(style) && TQGraphicsBondsManager::isBondStylePlain(style)) {
                const GLuint outline = setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
                // glUniform2f writes to the program in use, so this has to follow
                // setActiveShaderProgram. A location of -1 means the linked program has no active
                // uniform of that name.
                if (const GLint location = glGetUniformLocation(outline, "screenSize"); location != -1)
                    glUniform2f(location, float(drawn.width()), float(drawn.height()));
                for (float offset : bondPreviewOutlineOffsets(style))
                    previewCylinder()->drawBondOutlinesWithShader_style_verticalOffset(outline, style, offset);
            }
        }
        // Nothing is drawn between each begin and finish, because the bond went into the opaque
        // pass. Both layers are still opened and closed in order.
        beginTransparency(buffers);
        beginTransparentFrame_layer(buffers, 0);
        finishTransparentFrame_layer(buffers, 0);
        beginTransparentFrame_layer(buffers, 1);
        finishTransparentFrame_layer(buffers, 1);
    });
}

// Draws into whatever target the caller has bound, without clearing or locking. Both bond colours
// are the same here.
void TQGraphicsEngine::drawPolyPreviewStickBondsWithColor_size(ColorRec color, QSizeF size)
{
    if (!previewCylinder())
        return;
    const GLuint program = setActiveShaderProgram(bondPreviewProgramForStyle(kStickBondStyle));
    previewCylinder()->drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(
        program, kStickBondStyle, color, color, TQStylePreviewSteps::kMaterial, size);
}
