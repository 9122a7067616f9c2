// Style previews: one atom, ellipsoid, bond or polyhedron style drawn with
// the scene's programs into the preview targets at up to twice the asked
// size, composited over a transparent background and reduced.
#include "render/frame/TQStylePreviews.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQFramebufferImage.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/frame/TQSpherePreviewDrawing.h"
#include "render/frame/TQStylePreviewSteps.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

using Point = std::array<float, 3>;

// Draws style pictures off screen and returns them as images. Each public picture method checks
// its preconditions and then hands a drawing callback to one common frame, which takes the busy
// lock, saves the view's state, lets the callback draw at an enlarged size, composites the layers,
// reduces the result to the size asked for, reads it back and restores the state. The callbacks
// must start the opaque pass, then the transparent one, and open and close the layers in order.
// The pictures share the engine's preview targets, its dummy atom and one cached settings object,
// so they cannot overlap.
constexpr int kStyleTargetSize = 1024;
// Must agree with the callbacks, which open and close layers 0 and 1 even when they have nothing
// translucent to draw.
constexpr int kPreviewLayers = 2;
using Steps = TQStylePreviewSteps;

// GL state a preview must hand back as it found it.
struct PreviewGLState {
    std::array<GLint, 4> viewport{};
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint program = 0;

    // Has to run before the preview's first GL change, since restore can only give back what was
    // read here. The engine's own viewport size, settings and colour mask are not included; the
    // frame keeps those itself.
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
        // Draw and read framebuffers are bound separately because the view may have had two
        // different ones, and binding GL_FRAMEBUFFER would set both to one.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        glUseProgram(GLuint(program));
    }
};

// Supersampling factor of a request: 2, or less when twice the size would
// not fit the 1024 x 1024 targets.
double previewSupersampling(QSizeF size)
{
    // For 300 x 200 the limit is 1024 / 300, about 3.4, so the factor is 2. For 640 x 480 it is
    // 1024 / 640 = 1.6, giving 1024 x 768. The caller admits sides from 1 to 1024 only, so there
    // is no division by zero and the factor does not drop below 1.
    const double side = std::max(size.width(), size.height());
    return std::min(2.0, double(kStyleTargetSize) / side);
}

} // namespace

// Shares ownership of the engine, which is dereferenced throughout without a null test, so it must
// be a real one.
TQStylePreviews::TQStylePreviews(std::shared_ptr<TQGraphicsEngine> engine)
    : m_engine(std::move(engine))
{
}

TQStylePreviews::~TQStylePreviews() = default;

std::shared_ptr<TQStylePreviews> TQStylePreviews::createWithEngine(std::shared_ptr<TQGraphicsEngine> engine)
{
    // The object has to be owned by a shared_ptr: deferred previews reach it through
    // weak_from_this, which would be empty otherwise, and they would then never run.
    return std::make_shared<TQStylePreviews>(std::move(engine));
}

TQSpherePreviewDrawing TQStylePreviews::sphereDrawing() const
{
    // A drawer is made afresh for each use around the engine's preview sphere. The sphere is
    // dereferenced here, so callers test previewSphere() first.
    return TQSpherePreviewDrawing(*m_engine->previewSphere());
}

// ---- Settings and predicates -------------------------------------------------------

std::shared_ptr<TQPlotSpecs> TQStylePreviews::previewPlotSpecs()
{
    // Built on first use and then kept. Callers receive the kept object itself, so a change they
    // make lasts; the atom picture takes a copy for that reason of ownership, and so does the
    // background picture with its own settings.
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

bool TQStylePreviews::ellipsoidStyleIsTransparent(int style)
{
    return style >= 19 && style <= 26;
}

bool TQStylePreviews::ellipsoidStyleHasAxes(int style)
{
    // All four lie in the translucent range 19 to 26, so axes drawn as a separate step occur only
    // with a translucent body.
    return style == 20 || style == 22 || style == 24 || style == 26;
}

bool TQStylePreviews::ellipsoidStyleHasEquators(int style)
{
    // The styles come in pairs, four apart from 5 and 6 up to 25 and 26. Styles 22 and 26 also
    // have axes, so they get both kinds of detail.
    switch (style) {
    case 5: case 6: case 9: case 10: case 13: case 14: case 17: case 18: case 21: case 22: case 25: case 26:
        return true;
    default:
        return false;
    }
}

// ---- The frame of every preview ------------------------------------------------------

QImage TQStylePreviews::drawStylePreviewWithSize_plotSpecs_drawing(QSizeF size,
                                                                   std::shared_ptr<TQPlotSpecs> plotSpecs,
                                                                   const std::function<void(QSizeF)> &drawing)
{
    // Fractions are cut off before the test, so a width of 0.9 becomes 0 and is refused. This
    // happens before the lock is taken, and so the early return has nothing to undo.
    const int width = int(size.width());
    const int height = int(size.height());
    if (width < 1 || height < 1 || width > kStyleTargetSize || height > kStyleTargetSize) {
        TQLog::processLog(
            QStringLiteral("TQGraphicsEngine cannot draw a style preview of %1 x %2 pixels").arg(width).arg(height));
        return QImage();
    }
    const double supersampling = previewSupersampling(QSizeF(width, height));
    // Whole pixels are needed because the same size becomes the viewport and the basis of the
    // texture coordinates later.
    const QSizeF drawn(std::trunc(width * supersampling), std::trunc(height * supersampling));

    // Taken before any state is read or changed. There is no return between here and
    // releaseBusyLock, and the lock is not re-entrant, which is why the picture methods refuse to
    // start inside a locked section.
    m_engine->getBusyLock();
    const PreviewGLState glState = PreviewGLState::current();
    const std::array<int, 2> keptViewportSize = m_engine->viewportSizeOfBothEyes();
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = m_engine->activePlotSpecs();
    const std::array<bool, 3> keptColorMask = m_engine->colorMask();
    // Made at the first preview: most views never draw one.
    m_engine->previewBuffers();

    m_engine->setActivePlotSpecs(plotSpecs);
    // The engine's idea of the viewport and GL's own must both be the enlarged size, or the
    // projection and the pixels would not match.
    m_engine->setViewportSizeOfBothEyes({int(drawn.width()), int(drawn.height())});
    glViewport(0, 0, int(drawn.width()), int(drawn.height()));
    // The view's mask could hold back colour channels, so all three are opened for the picture.
    m_engine->setColorMask({true, true, true});
    drawing(drawn);
    // The order is fixed: the callback fills the layers, this step composites and reduces them,
    // and the next reads the reduced result.
    finishPreviewWithSize(QSizeF(width, height), drawn);
    QImage image = completePreviewImageWithSize(QSizeF(width, height));

    m_engine->setColorMask(keptColorMask);
    m_engine->setActivePlotSpecs(keptPlotSpecs);
    m_engine->setViewportSizeOfBothEyes(keptViewportSize);
    // GL state goes back after the engine's setters, and so it also overrides the viewport that
    // completePreviewImageWithSize leaves behind.
    glState.restore();
    m_engine->releaseBusyLock();
    return image;
}

void TQStylePreviews::finishPreviewWithSize(QSizeF size, QSizeF drawnSize)
{
    // A style picture shows its one item: the view's cell frames stay out.
    m_engine->drawCompositeWithoutCellFrames_layers(m_engine->previewBuffers(), kPreviewLayers);
    TQGLChecks::checkGLError();
    // The composite was made at the enlarged size; from here on the target area is the size asked
    // for, so drawing the texture into it does the reduction.
    glViewport(0, 0, GLsizei(size.width()), GLsizei(size.height()));
    // Only the part of the 1024-pixel texture that was drawn on may be sampled. For a 300 x 200
    // picture drawn at 600 x 400 this gives 599 / 1024, about 0.585, and 399 / 1024, about 0.390.
    const std::array<float, 2> texCoords = {float((drawnSize.width() - 1.0) / kStyleTargetSize),
                                            float((drawnSize.height() - 1.0) / kStyleTargetSize)};
    // A copy, because the call takes a pointer that is not const, and the engine's own record
    // should not change through it.
    ScreenBuffers buffers = m_engine->previewBuffers();
    m_engine->drawTextureToScreen_withTexCoords_viewport(&buffers, texCoords,
                                                         {double(kStyleTargetSize), double(kStyleTargetSize)});
    TQGLChecks::checkGLError();
}

QImage TQStylePreviews::completePreviewImageWithSize(QSizeF size)
{
    // Relies on the reduced picture that finishPreviewWithSize has just left, so it reads the
    // asked size and not the enlarged one.
    QImage image = imageOfFramebuffer_width_height(m_engine->previewBuffers().OutputFramebuffer, int(size.width()),
                                                   int(size.height()));
    TQGLChecks::checkGLError();
    glViewport(0, 0, m_engine->viewportWidth(), m_engine->viewportHeight());
    return image;
}

// ---- Atoms ---------------------------------------------------------------------------------

QImage TQStylePreviews::imageForAtom_withReflectivity_size(const TQAtomDescriptor &atom,
                                                           ReflectivityRec reflectivity, QSizeF size)
{
    // Uses the standard preview lights with full ambient intensity; the longer method does all the
    // work.
    return imageForAtom_withReflectivity_spotlightVectors_spotlightIntensities_ambientIntensity_size(
        atom, reflectivity, Steps::lightDirections(), Steps::kLightIntensities, 1.0, size);
}

QImage TQStylePreviews::imageForAtom_withReflectivity_spotlightVectors_spotlightIntensities_ambientIntensity_size(
    const TQAtomDescriptor &atom, ReflectivityRec reflectivity, const std::array<VectorRec, 4> &spotlightVectors,
    const std::array<double, 4> &spotlightIntensities, double ambientIntensity, QSizeF size)
{
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("an atom preview") ||
        !m_engine->scene()->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !m_engine->previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs()->copy(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        const int style = atom.sphereStyle();
        const QString programName = m_engine->scene()->sphereProgramForStyle(style);
        const auto drawSphere = [&](const TQAtomDescriptor &shown) {
            const GLuint program = m_engine->setActiveShaderProgram(programName);
            sphereDrawing()
                .drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
                    program, &shown, reflectivity, spotlightVectors, spotlightIntensities, ambientIntensity, 1.4f,
                    {0.0f, 0.0f, 0.0f}, drawn, true, true);
        };
        m_engine->beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);
        // This test and the one in layer 0 exclude each other, so the sphere is drawn at most
        // once. With no program for the style neither passes, and the picture stays without a
        // sphere.
        if (!programName.isEmpty() && style != Steps::kTranslucentSphereStyle)
            drawSphere(atom);
        m_engine->beginTransparency(buffers);
        m_engine->beginTransparentFrame_layer(buffers, 0);
        if (!programName.isEmpty() && style == Steps::kTranslucentSphereStyle) {
            // Drawn through the blank atom so the caller's atom keeps its colour.
            const std::shared_ptr<TQAtom> translucent = m_engine->previewSphere()->dummyAtom();
            // The dummy atom is shared between previews, so style and colour must be set each time
            // or those of the last picture would show.
            translucent->setSphereStyle(style);
            translucent->setColor(Steps::withAlpha(atom.color(), 0.75));
            drawSphere(*translucent);
        }
        m_engine->finishTransparentFrame_layer(buffers, 0);
        m_engine->beginTransparentFrame_layer(buffers, 1);
        m_engine->finishTransparentFrame_layer(buffers, 1);
    });
}

void TQStylePreviews::drawSphereForAtom_radius_offset_transparent_size(const TQAtomDescriptor &atom, float radius,
                                                                       std::array<float, 3> offset,
                                                                       bool transparent, QSizeF size)
{
    const int style = atom.sphereStyle();
    const QString programName = m_engine->scene()->sphereProgramForStyle(style);
    if (programName.isEmpty() || !m_engine->previewSphere())
        return;
    GLuint program = m_engine->setActiveShaderProgram(programName);
    // The body is drawn only when the pass suits the style: a translucent sphere in a transparent
    // layer, any other in the opaque pass.
    if (transparent == (style == Steps::kTranslucentSphereStyle)) {
        const TQAtomDescriptor *shown = &atom;
        if (transparent) {
            const std::shared_ptr<TQAtom> translucent = m_engine->previewSphere()->dummyAtom();
            translucent->setSphereStyle(style);
            // The atom may be fainter than the preview's 0.75 but not denser: alpha 1.0 becomes
            // 0.75, while 0.5 stays 0.5.
            translucent->setColor(Steps::withAlpha(atom.color(), std::min(atom.color().alpha, 0.75)));
            shown = translucent.get();
        }
        Steps::bindTexture(GL_TEXTURE0 + Steps::kDepthUnit, m_engine->previewBuffers().ABufferMinDepthTexture[0]);
        sphereDrawing()
            .drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
                program, shown, Steps::kMaterial, Steps::lightDirections(), Steps::kLightIntensities, 1.0, radius,
                offset, size, true, true);
    }
    // Sphere styles 4 and 5 get equator lines by borrowing ellipsoid styles 5 and 9, both of which
    // have equators. They go on after the body and only once, in the opaque pass.
    if ((style == 4 || style == 5) && !transparent) {
        program = m_engine->setActiveShaderProgram(QStringLiteral("ellipsoidEquatorShader"));
        sphereDrawing().drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(
            program, style == 4 ? 5 : 9, true, atom.color(), radius, offset, size);
    }
}

// ---- Ellipsoids ----------------------------------------------------------------------------

QImage TQStylePreviews::imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t style, bool sphere,
                                                                                  ColorRec color,
                                                                                  ReflectivityRec reflectivity,
                                                                                  QSizeF size)
{
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("an ellipsoid preview") ||
        !m_engine->scene()->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !m_engine->previewSphere())
        return QImage();
    return drawStylePreviewWithSize_plotSpecs_drawing(size, previewPlotSpecs(), [&](QSizeF drawn) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        m_engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
        m_engine->beginOpaque(buffers);
        Steps::bindTexture(Steps::kBackgroundUnit, buffers.BackgroundTexture);
        // For a translucent style this opaque call draws everything but the body, such as axes and
        // equators; the body follows in the layers.
        drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
            style, sphere, color, reflectivity, 1.0f, {0.0f, 0.0f, 0.0f}, false, drawn);
        m_engine->beginTransparency(buffers);
        const bool translucent = ellipsoidStyleIsTransparent(style);
        // Sets its own alpha of 0.5, whatever the caller's colour holds. It is called in both
        // layers, since each is a separate pass over the geometry.
        const auto drawTranslucentBody = [&] {
            const GLuint program =
                m_engine->setActiveShaderProgram(m_engine->scene()->ellipsoidProgramForStyle(style));
            Steps::setDepthMinima(program);
            sphereDrawing().drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
                program, style, sphere, Steps::withAlpha(color, 0.5), reflectivity, 1.0f, {0.0f, 0.0f, 0.0f}, drawn);
        };
        m_engine->beginTransparentFrame_layer(buffers, 0);
        if (translucent)
            drawTranslucentBody();
        m_engine->finishTransparentFrame_layer(buffers, 0);
        m_engine->beginTransparentFrame_layer(buffers, 1);
        if (translucent)
            drawTranslucentBody();
        m_engine->finishTransparentFrame_layer(buffers, 1);
    });
}

void TQStylePreviews::drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
    int style, bool sphere, ColorRec color, ReflectivityRec material, float radius, std::array<float, 3> offset,
    bool transparent, QSizeF size)
{
    // Checked here too, because the polyhedron picture also calls this method and tests neither
    // the atoms intake nor the sphere.
    if (!m_engine->scene()->sceneIntakeForKind(TQSceneIntake::Kind::Atoms) || !m_engine->previewSphere())
        return;
    // The offset is a copy, so halving it does not reach the caller. An offset of (0.3, -0.5, 0)
    // becomes (0.15, -0.25, 0); depth is left alone, and a centred ellipsoid stays centred.
    if (m_engine->backingScaleFactor() > 1.0f) {
        offset[0] *= 0.5f;
        offset[1] *= 0.5f;
    }
    // An opaque body is drawn opaque whatever the colour's alpha says.
    const ColorRec bodyColour = transparent ? color : Steps::withAlpha(color, 1.0);
    GLuint program = m_engine->setActiveShaderProgram(m_engine->scene()->ellipsoidProgramForStyle(style));
    // Both sides must agree for a body to appear: style 22 is skipped in the opaque pass and drawn
    // in a transparent layer, and style 5 the other way round.
    if (ellipsoidStyleIsTransparent(style) == transparent) {
        if (transparent)
            Steps::setDepthMinima(program);
        sphereDrawing().drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
            program, style, sphere, bodyColour, material, radius, offset, size);
    }
    // Details belong to the opaque pass even when the body is translucent, so style 22 shows solid
    // axes and equators inside or around a see-through body.
    if (!transparent) {
        if (ellipsoidStyleHasAxes(style)) {
            program = m_engine->setActiveShaderProgram(QStringLiteral("ellipsoidAxesShader"));
            sphereDrawing().drawSingleEllipsoidAxesWithShader_style_sphere_radius_offset_previewSize(
                program, style, sphere, radius, offset, size);
        }
        if (ellipsoidStyleHasEquators(style)) {
            program = m_engine->setActiveShaderProgram(QStringLiteral("ellipsoidEquatorShader"));
            sphereDrawing().drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(
                program, style, sphere, bodyColour, radius, offset, size);
        }
    }
    // Not tied to the pass: an outlined style gets its outline on every call, at full alpha in the
    // opaque pass and at the caller's alpha in a transparent layer.
    if (TQGraphicsAtomsManager::doesEllipsoidStyleHaveOutline(style)) {
        program = m_engine->setActiveShaderProgram(QStringLiteral("ellipsoidOutlineShader"));
        sphereDrawing().drawSingleEllipsoidOutlineWithShader_style_sphere_color_radius_offset_previewSize(
            program, style, sphere, bodyColour, radius, offset, size);
    }
}

// ---- Background ----------------------------------------------------------------------------

QImage TQStylePreviews::imageForBackgroundWithPlotSpecs_size(const TQPlotSpecs &plotSpecs, QSizeF size)
{
    // The refusal has to come before the transparency switch below, or a refused call would leave
    // it turned off.
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("a background preview"))
        return QImage();
    m_engine->previewBuffers();
    // The other pictures count on a transparent background, so this is off only for the call
    // below. A size the frame rejects also returns through here, and the switch is turned back on.
    m_engine->setPreviewBackgroundTransparent(false);
    // The caller's settings are copied, so the frame can hold them as the active ones without
    // touching the original.
    QImage image = drawStylePreviewWithSize_plotSpecs_drawing(size, plotSpecs.copy(), [&](QSizeF) {
        const ScreenBuffers &buffers = m_engine->previewBuffers();
        m_engine->beginOpaque(buffers);
        m_engine->backgroundPass().drawBackgroundWithScreenBuffers(buffers);
        m_engine->beginTransparency(buffers);
        // Every peel layer is opened and closed in turn although all stay empty, as the picture
        // consists of the background alone.
        for (int layer = 0; layer < ScreenBuffers::kPeelLayers; ++layer) {
            m_engine->beginTransparentFrame_layer(buffers, layer);
            m_engine->finishTransparentFrame_layer(buffers, layer);
        }
    });
    m_engine->setPreviewBackgroundTransparent(true);
    return image;
}
