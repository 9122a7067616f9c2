// Style previews: one atom, ellipsoid, bond or polyhedron style drawn with
// the scene's programs into the preview targets at up to twice the asked
// size, composited over a transparent background and reduced.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQFramebufferImage.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQStylePreviewSteps.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

using Point = std::array<float, 3>;

// Side of the square preview targets in pixels. It limits both the asked size and the supersampled
// one, and turns drawn pixels into texture coordinates.
constexpr int kStyleTargetSize = 1024;
// The composite reads this many layers, so a drawing callback must begin layers 0 and 1 even when
// it has nothing to put there: beginning a layer is what clears the picture of an earlier preview.
constexpr int kPreviewLayers = 2;
using Steps = TQStylePreviewSteps;

// GL state a preview must hand back as it found it.
struct PreviewGLState {
    std::array<GLint, 4> viewport{};
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint program = 0;

    // The draw and read bindings are kept apart because the passes set them apart: a depth copy
    // reads from one framebuffer while it draws to another.
    static PreviewGLState current()
    {
        PreviewGLState state;
        glGetIntegerv(GL_VIEWPORT, state.viewport.data());
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &state.drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &state.readFramebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
        return state;
    }

    void restore() const
    {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        glUseProgram(GLuint(program));
    }
};

// Supersampling factor of a request: 2, or less when twice the size would
// not fit the 1024 x 1024 targets.
double previewSupersampling(QSizeF size)
{
    // The longer side decides. For 300 x 200, 1024 / 300 is about 3.4, so the factor is 2; for 800
    // x 600 it is 1.28. The caller has already refused sides below 1, so the division has a
    // positive divisor.
    const double side = std::max(size.width(), size.height());
    return std::min(2.0, double(kStyleTargetSize) / side);
}

} // namespace

// ---- Settings and predicates -------------------------------------------------------

std::shared_ptr<TQPlotSpecs> TQGraphicsEngine::previewPlotSpecs()
{
    // Kept after the first call, so a change made to the returned object carries over to later
    // previews. A caller that wants its own settings takes a copy.
    if (!m_previewPlotSpecs) {
        m_previewPlotSpecs = TQPlotSpecs::create();
        m_previewPlotSpecs->setBackColor(QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.0f));
        m_previewPlotSpecs->setUseBackGradient(false);
        m_previewPlotSpecs->setBackPictureData(std::nullopt);
        m_previewPlotSpecs->setBackPicture(QImage());
        m_previewPlotSpecs->setUseAmbientLighting(true);
    }
    return m_previewPlotSpecs;
}

bool TQGraphicsEngine::ellipsoidStyleIsTransparent(int style)
{
    // These styles draw their body in the peeled layers; the others draw it in the opaque pass.
    return style >= 19 && style <= 26;
}

bool TQGraphicsEngine::ellipsoidStyleHasAxes(int style)
{
    // All four are translucent styles: the axes go into the opaque pass and are seen through the
    // body.
    return style == 20 || style == 22 || style == 24 || style == 26;
}

bool TQGraphicsEngine::ellipsoidStyleHasEquators(int style)
{
    // Styles 5 to 18 in this list have an opaque body, while 21, 22, 25 and 26 have a translucent
    // one. Styles 22 and 26 carry axes as well.
    switch (style) {
    case 5: case 6: case 9: case 10: case 13: case 14: case 17: case 18: case 21: case 22: case 25: case 26:
        return true;
    default:
        return false;
    }
}

// ---- The frame of every preview ------------------------------------------------------

bool TQGraphicsEngine::refusePreviewInsideLockedSection(const char *operation) const
{
    // True tells the caller to return an empty image. The check has to come before
    // drawStylePreviewWithSize_plotSpecs_drawing, which takes the lock itself.
    if (!TQBusyLock::sharedLock().isHeld())
        return false;
    // Every holder runs on the GUI thread, so a held lock is held by a
    // section this call is nested in: waiting for it would never end.
    TQLog::processLog(QStringLiteral("TQGraphicsEngine: %1 was asked for while drawing; it is left empty")
                          .arg(QLatin1String(operation)));
    return true;
}

// Runs one preview: it puts the preview's plot specs, viewport and colour mask in place of the
// view's, lets drawing fill the opaque buffer and the layers at the supersampled size, composites
// and reduces the result, reads it back and restores what it replaced. The callback must leave its
// layers finished, because the composite follows at once.
QImage TQGraphicsEngine::drawStylePreviewWithSize_plotSpecs_drawing(QSizeF size,
                                                                    std::shared_ptr<TQPlotSpecs> plotSpecs,
                                                                    const std::function<void(QSizeF)> &drawing)
{
    const int width = int(size.width());
    const int height = int(size.height());
    // The test is on whole pixels, so a width of 0.5 becomes 0 and is refused. Nothing has been
    // locked or changed yet, which makes the early return possible here.
    if (width < 1 || height < 1 || width > kStyleTargetSize || height > kStyleTargetSize) {
        TQLog::processLog(
            QStringLiteral("TQGraphicsEngine cannot draw a style preview of %1 x %2 pixels").arg(width).arg(height));
        return QImage();
    }
    const double supersampling = previewSupersampling(QSizeF(width, height));
    // A request of 800 x 600 is drawn at 1024 x 768, and one of 300 x 200 at 600 x 400. Truncating
    // keeps the drawn size a whole number of pixels.
    const QSizeF drawn(std::trunc(width * supersampling), std::trunc(height * supersampling));

    // From here to releaseBusyLock() there must be no early return: it would leave the lock held
    // and the preview's settings in force for the view.
    getBusyLock();
    const PreviewGLState glState = PreviewGLState::current();
    const int keptWidth = m_viewportWidth;
    const int keptHeight = m_viewportHeight;
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = activePlotSpecs();
    const std::array<bool, 3> keptColorMask = m_colorMask;
    // Made at the first preview: most views never draw one.
    previewBuffers();

    setActivePlotSpecs(plotSpecs);
    m_viewportWidth = int(drawn.width());
    m_viewportHeight = int(drawn.height());
    glViewport(0, 0, m_viewportWidth, m_viewportHeight);
    m_colorMask = {true, true, true};
    drawing(drawn);
    finishPreviewWithSize(QSizeF(width, height), drawn);
    QImage image = completePreviewImageWithSize(QSizeF(width, height));

    m_colorMask = keptColorMask;
    setActivePlotSpecs(keptPlotSpecs);
    m_viewportWidth = keptWidth;
    m_viewportHeight = keptHeight;
    // GL state goes back after the steps above, which set the viewport and bind framebuffers
    // themselves, and before the lock is released, so the next holder finds the view's state.
    glState.restore();
    releaseBusyLock();
    return image;
}

// Works in two steps: the composite runs with the viewport at the drawn size, then the viewport
// shrinks to the asked size and the picture is drawn into it as a texture, which does the
// reduction.
void TQGraphicsEngine::finishPreviewWithSize(QSizeF size, QSizeF drawnSize)
{
    // A style picture shows its one item: the view's cell frames, which the
    // composite draws over its picture, stay out.
    std::shared_ptr<TQFrameScene> scene = std::exchange(m_scene, std::make_shared<TQFrameScene>(*this));
    drawComposite_layers(m_previewBuffers, kPreviewLayers);
    // The view's scene is away for the composite alone. The drawing callbacks take their program
    // names from it, so it has to be back before the next preview.
    m_scene = std::move(scene);
    TQGLChecks::checkGLError();
    glViewport(0, 0, GLsizei(size.width()), GLsizei(size.height()));
    // Far corner of the drawn part, one texel short of its edge so that sampling stays off the
    // unused rest of the target. A drawn size of 600 x 400 gives 599 / 1024 and 399 / 1024, about
    // 0.585 and 0.390.
    const std::array<float, 2> texCoords = {float((drawnSize.width() - 1.0) / kStyleTargetSize),
                                            float((drawnSize.height() - 1.0) / kStyleTargetSize)};
    drawTextureToScreen_withTexCoords_viewport(&m_previewBuffers, texCoords,
                                               {double(kStyleTargetSize), double(kStyleTargetSize)});
    TQGLChecks::checkGLError();
}

QImage TQGraphicsEngine::completePreviewImageWithSize(QSizeF size)
{
    // Reads just the part that finishPreviewWithSize reduced into, so it must run after that call
    // and with the same size.
    QImage image = imageOfFramebuffer_width_height(m_previewBuffers.OutputFramebuffer, int(size.width()),
                                                   int(size.height()));
    TQGLChecks::checkGLError();
    glViewport(0, 0, viewportWidth(), viewportHeight());
    return image;
}

// ---- Atoms ---------------------------------------------------------------------------------

QImage TQGraphicsEngine::imageForAtom_withReflectivity_size(const TQAtomDescriptor &atom,
                                                            ReflectivityRec reflectivity, QSizeF size)
{
    return imageForAtom_withReflectivity_spotlightVectors_spotlightIntensities_ambientIntensity_size(
        atom, reflectivity, Steps::lightDirections(), Steps::kLightIntensities, 1.0, size);
}

QImage TQGraphicsEngine::imageForAtom_withReflectivity_spotlightVectors_spotlightIntensities_ambientIntensity_size(
    const TQAtomDescriptor &atom, ReflectivityRec reflectivity, const std::array<VectorRec, 4> &spotlightVectors,
    const std::array<double, 4> &spotlightIntensities, double ambientIntensity, QSizeF size)
{
    if (refusePreviewInsideLockedSection("an atom preview") || !m_scene->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !previewSphere())
        return QImage();
    // The specs are copied, so a setting changed on the active specs while drawing does not reach
    // the shared preview specs.
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs()->copy(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_previewBuffers;
        const int style = atom.sphereStyle();
        const QString programName = m_scene->sphereProgramForStyle(style);
        const auto drawSphere = [&](const TQAtomDescriptor &shown) {
            const GLuint program = setActiveShaderProgram(programName);
            previewSphere()
                ->drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
                    program, &shown, reflectivity, spotlightVectors, spotlightIntensities, ambientIntensity, 1.4f,
                    {0.0f, 0.0f, 0.0f}, drawn, true, true);
        };
        beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);
        // A style without a program draws nothing in either pass. The passes still run, so the
        // composite finds cleared buffers instead of an older picture.
        if (!programName.isEmpty() && style != Steps::kTranslucentSphereStyle)
            drawSphere(atom);
        // Copies the opaque depth for the layers to start from, so an opaque sphere must be drawn
        // by now.
        beginTransparency(buffers);
        beginTransparentFrame_layer(buffers, 0);
        if (!programName.isEmpty() && style == Steps::kTranslucentSphereStyle) {
            // Drawn through the blank atom so the caller's atom keeps its colour.
            const std::shared_ptr<TQAtom> translucent = previewSphere()->dummyAtom();
            translucent->setSphereStyle(style);
            translucent->setColor(Steps::withAlpha(atom.color(), 0.75));
            drawSphere(*translucent);
        }
        finishTransparentFrame_layer(buffers, 0);
        beginTransparentFrame_layer(buffers, 1);
        finishTransparentFrame_layer(buffers, 1);
    });
}

void TQGraphicsEngine::drawSphereForAtom_radius_offset_transparent_size(const TQAtomDescriptor &atom, float radius,
                                                                        std::array<float, 3> offset,
                                                                        bool transparent, QSizeF size)
{
    const int style = atom.sphereStyle();
    const QString programName = m_scene->sphereProgramForStyle(style);
    if (programName.isEmpty() || !previewSphere())
        return;
    GLuint program = setActiveShaderProgram(programName);
    // The two sides agree in one pass only: a translucent sphere is skipped when transparent is
    // false and an opaque one when it is true. A caller can therefore make the same call in both
    // passes and get the body once.
    if (transparent == (style == Steps::kTranslucentSphereStyle)) {
        const TQAtomDescriptor *shown = &atom;
        if (transparent) {
            const std::shared_ptr<TQAtom> translucent = previewSphere()->dummyAtom();
            translucent->setSphereStyle(style);
            // An atom fainter than 0.75 keeps its own alpha: 0.4 stays 0.4, while 1.0 becomes
            // 0.75. The single atom preview sets 0.75 outright.
            translucent->setColor(Steps::withAlpha(atom.color(), std::min(atom.color().alpha, 0.75)));
            shown = translucent.get();
        }
        // kDepthUnit is an index to add to GL_TEXTURE0, whereas kBackgroundUnit is passed as it
        // stands. The texture holds the depth of the previous layer.
        Steps::bindTexture(GL_TEXTURE0 + Steps::kDepthUnit, m_previewBuffers.ABufferMinDepthTexture[0]);
        previewSphere()
            ->drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
                program, shown, Steps::kMaterial, Steps::lightDirections(), Steps::kLightIntensities, 1.0, radius,
                offset, size, true, true);
    }
    // Sphere styles 4 and 5 also get equators, in the opaque pass. The equator call takes
    // ellipsoid style numbers, so 4 is passed as 5 and 5 as 9, both of which
    // ellipsoidStyleHasEquators lists.
    if ((style == 4 || style == 5) && !transparent) {
        program = setActiveShaderProgram(QStringLiteral("ellipsoidEquatorShader"));
        previewSphere()->drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(
            program, style == 4 ? 5 : 9, true, atom.color(), radius, offset, size);
    }
}

// ---- Ellipsoids ----------------------------------------------------------------------------

QImage TQGraphicsEngine::imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t style, bool sphere,
                                                                                   ColorRec color,
                                                                                   ReflectivityRec reflectivity,
                                                                                   QSizeF size)
{
    if (refusePreviewInsideLockedSection("an ellipsoid preview") || !m_scene->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_previewBuffers;
        drawBackgroundWithScreenBuffers(buffers);
        // Follows the background because it binds the intermediate framebuffer, where the body
        // must go whatever the background pass left bound.
        beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);
        // Called for translucent styles too: it then leaves out the body but still draws the axes,
        // equators and outline the style has, which show through the layers peeled later.
        drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
            style, sphere, color, reflectivity, 1.0f, {0.0f, 0.0f, 0.0f}, false, drawn);
        beginTransparency(buffers);
        const bool translucent = ellipsoidStyleIsTransparent(style);
        // Runs once per layer. Layer 0 keeps the nearest surface, whose depth then becomes the
        // floor, so layer 1 keeps the next one behind it. The caller's alpha is replaced by 0.5 in
        // both.
        const auto drawTranslucentBody = [&] {
            const GLuint program = setActiveShaderProgram(m_scene->ellipsoidProgramForStyle(style));
            Steps::setDepthMinima(program);
            previewSphere()->drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
                program, style, sphere, Steps::withAlpha(color, 0.5), reflectivity, 1.0f, {0.0f, 0.0f, 0.0f}, drawn);
        };
        beginTransparentFrame_layer(buffers, 0);
        if (translucent)
            drawTranslucentBody();
        finishTransparentFrame_layer(buffers, 0);
        beginTransparentFrame_layer(buffers, 1);
        if (translucent)
            drawTranslucentBody();
        finishTransparentFrame_layer(buffers, 1);
    });
}

// Draws the parts of a style that belong to one pass, which the caller must have begun. Style 22
// shows the split: with transparent false it gives axes and equators without a body, and with
// transparent true the body without them.
void TQGraphicsEngine::drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
    int style, bool sphere, ColorRec color, ReflectivityRec material, float radius, std::array<float, 3> offset,
    bool transparent, QSizeF size)
{
    if (!m_scene->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !previewSphere())
        return;
    // Any scale above 1 halves x and y by the same factor, so 0.4 becomes 0.2 at scale 2 and at
    // scale 3; z is kept. The array is passed by value, so the caller's offset is unchanged.
    if (backingScaleFactor() > 1.0f) {
        offset[0] *= 0.5f;
        offset[1] *= 0.5f;
    }
    // An opaque body is drawn opaque whatever the colour's alpha says.
    const ColorRec bodyColour = transparent ? color : Steps::withAlpha(color, 1.0);
    GLuint program = setActiveShaderProgram(m_scene->ellipsoidProgramForStyle(style));
    if (ellipsoidStyleIsTransparent(style) == transparent) {
        if (transparent)
            Steps::setDepthMinima(program);
        previewSphere()->drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
            program, style, sphere, bodyColour, material, radius, offset, size);
    }
    if (!transparent) {
        if (ellipsoidStyleHasAxes(style)) {
            program = setActiveShaderProgram(QStringLiteral("ellipsoidAxesShader"));
            previewSphere()->drawSingleEllipsoidAxesWithShader_style_sphere_radius_offset_previewSize(
                program, style, sphere, radius, offset, size);
        }
        if (ellipsoidStyleHasEquators(style)) {
            program = setActiveShaderProgram(QStringLiteral("ellipsoidEquatorShader"));
            previewSphere()->drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(
                program, style, sphere, bodyColour, radius, offset, size);
        }
    }
    // Not tied to a pass: a style with an outline gets it on an opaque call and on a transparent
    // one.
    if (TQGraphicsAtomsManager::doesEllipsoidStyleHaveOutline(style)) {
        program = setActiveShaderProgram(QStringLiteral("ellipsoidOutlineShader"));
        previewSphere()->drawSingleEllipsoidOutlineWithShader_style_sphere_color_radius_offset_previewSize(
            program, style, sphere, bodyColour, radius, offset, size);
    }
}

// ---- Background ----------------------------------------------------------------------------

QImage TQGraphicsEngine::imageForBackgroundWithPlotSpecs_size(const TQPlotSpecs &plotSpecs, QSizeF size)
{
    if (refusePreviewInsideLockedSection("a background preview"))
        return QImage();
    // The targets are made before the flag is set, so making them at a first preview cannot
    // overwrite it.
    previewBuffers();
    m_previewBuffers.transparentBackground = false;
    QImage image = drawStylePreviewWithSize_plotSpecs_drawing(size, plotSpecs.copy(), [&](QSizeF) {
        const ScreenBuffers &buffers = m_previewBuffers;
        beginOpaque(buffers);
        drawBackgroundWithScreenBuffers(buffers);
        beginTransparency(buffers);
        // No layer gets any content here; going through them clears each one, which leaves the
        // background alone in the composite.
        for (int layer = 0; layer < ScreenBuffers::kPeelLayers; ++layer) {
            beginTransparentFrame_layer(buffers, layer);
            finishTransparentFrame_layer(buffers, layer);
        }
    });
    // Also reached when the size was refused and image is null, so the other previews get their
    // transparent background back either way.
    m_previewBuffers.transparentBackground = true;
    return image;
}
