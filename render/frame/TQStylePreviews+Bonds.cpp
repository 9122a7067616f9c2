// Style previews of bonds: a single cylinder, line or row of spheres, drawn
// with the bond renderer's programs and the preview material.
#include "render/frame/TQStylePreviews.h"

#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQSpherePreviewDrawing.h"
#include "render/frame/TQStylePreviewSteps.h"

namespace {

// Draws the picture of one bond style, and the stick bonds that polyhedron pictures show. The
// style number picks the route: four dotted styles become a row of spheres, while the others go to
// the preview cylinder with a line or bond program from the scene. The bond picture runs as a
// callback of the common preview frame, which holds the busy lock, sets the viewport and reads the
// result; the stick bonds open no frame and draw into the pass their caller has begun.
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
    return TQGraphicsCylinder::isLineStyle(style) ? m_engine->scene()->wireBondProgramForStyle(style)
                                                  : m_engine->scene()->bondProgramForStyle(style);
}

QImage TQStylePreviews::imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1,
                                                                              ColorRec color2,
                                                                              ReflectivityRec /*reflectivity*/,
                                                                              QSizeF size)
{
    // The frame below takes the busy lock, which is not re-entrant, so a call made while it is
    // held ends here with a null image. Cylinder and sphere are both tested up front because the
    // callback dereferences them without a check.
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("a bond preview") || !m_engine->previewCylinder() ||
        !m_engine->previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_engine->beginOpaque(buffers);
        if (bondPreviewIsDottedFilled(style) || bondPreviewIsDottedRendered(style)) {
            // The two dotted sets do not overlap, so one flag settles both the program and the
            // sphere style: bond style 14 gives filled spheres in style 6, bond style 23 gives
            // rendered ones in style 14.
            const bool filled = bondPreviewIsDottedFilled(style);
            const GLuint program = m_engine->setActiveShaderProgram(filled ? QStringLiteral("atomFilledShader")
                                                                           : QStringLiteral("atomRenderedShader"));
            sphereDrawing().dottedBondPreviewWithShader_style_color_material_previewSize(
                program, filled ? 6 : 14, color1, TQStylePreviewSteps::kMaterial, drawn);
        } else {
            const GLuint program = m_engine->setActiveShaderProgram(bondPreviewProgramForStyle(style));
            m_engine->previewCylinder()->drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(
                program, style, color1, color2, TQStylePreviewSteps::kMaterial, drawn);
            // Silhouettes go on after the cylinder itself, under a second program. If style 16
            // counts as plain, it takes three draws, at 0.5, -0.5 and 0.
            if (!TQGraphicsCylinder::isLineStyle(style) && TQGraphicsBondsManager::isBondStylePlain(style)) {
                const GLuint outline = m_engine->setActiveShaderProgram(QStringLiteral("bondOutlinePreviewShader"));
                if (const GLint location = glGetUniformLocation(outline, "screenSize"); location != -1)
                    glUniform2f(location, float(drawn.width()), float(drawn.height()));
                for (float offset : bondPreviewOutlineOffsets(style))
                    m_engine->previewCylinder()->drawBondOutlinesWithShader_style_verticalOffset(outline, style,
                                                                                                 offset);
            }
        }
        // Nothing is translucent here, but both layers are still opened and closed, because the
        // frame composites two layers for every preview.
        m_engine->beginTransparency(buffers);
        m_engine->beginTransparentFrame_layer(buffers, 0);
        m_engine->finishTransparentFrame_layer(buffers, 0);
        m_engine->beginTransparentFrame_layer(buffers, 1);
        m_engine->finishTransparentFrame_layer(buffers, 1);
    });
}

void TQStylePreviews::drawPolyPreviewStickBondsWithColor_size(ColorRec color, QSizeF size)
{
    // Without a cylinder the polyhedron picture simply lacks its sticks.
    if (!m_engine->previewCylinder())
        return;
    const GLuint program = m_engine->setActiveShaderProgram(bondPreviewProgramForStyle(kStickBondStyle));
    m_engine->previewCylinder()->drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(
        program, kStickBondStyle, color, color, TQStylePreviewSteps::kMaterial, size);
}
