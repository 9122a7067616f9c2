/*
 * Stands in for an on-screen graph view: it owns a context that shares with the master one, a
 * scene engine and a colour framebuffer whose pixels can be read back as an image. Drawing a frame
 * first settles what the engine depends on, namely scale, viewport, highlight colour and viewing
 * distance, and then hands over the visible structures. The plot settings and the contents are the
 * shared state, and the fitting steps write their results back into those settings. The master
 * graphics have to exist before a view is constructed.
 */
#include "bench/support/TQBenchGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQImageHelpers.h"
#include "foundation/TQScreen.h"
#include "library/TQPreferencesController.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQMasterGraphics.h"
#include "render/engine/TQOffscreenGraphicsContext.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQStructure.h"
#include "view/GraphViewGeometry.h"

#include <QOpenGLContext>

#include <cmath>

// Uses the master context's format and shares with it, so that shader programs and buffers made
// there can be used here.
TQBenchGraphView::TQBenchGraphView(QSize pixelSize, double backingScale)
    : m_context(TQOffscreenGraphicsContext::create(TQMasterGraphics::masterContext()->openGLContext()->format(),
                                                   TQMasterGraphics::masterContext()->openGLContext()))
    , m_pixelSize(pixelSize)
    , m_backingScale(backingScale)
{
    // Framebuffer objects aren't shared between contexts, so the one below has to be created with
    // this view's own context current.
    m_context->makeCurrent();
    m_engine = TQViewScene::createEngineWithGraphView_profile(
        this, TQDrawingPath::use320Profile() ? kTQProfile320Core : kTQProfile410Core);
    // A size with a zero side, such as 0 x 600, gets an engine but no framebuffer.
    if (pixelSize.isEmpty())
        return;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixelSize.width(), pixelSize.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_engine->setViewportWidth_height(unsigned(pixelSize.width()), unsigned(pixelSize.height()));
}

TQBenchGraphView::~TQBenchGraphView()
{
    m_engine.reset();
    // Another view's context may be current by now, and the framebuffer's name means something
    // only in this one. GL ignores the name 0 in both deletes.
    m_context->makeCurrent();
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteRenderbuffers(1, &m_colour);
}

// Turns off the optional drawing features so that a benchmark enables just what it measures. A
// scale of 0 marks the settings as unfitted, and drawFrame replaces it once they are the view's
// own.
std::shared_ptr<TQPlotSpecs> TQBenchGraphView::plainPlotSpecs(double scale)
{
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(scale);
    plotSpecs->setBackGradient(nullptr);
    plotSpecs->setBackPictureData(std::nullopt);
    plotSpecs->setShowGrid(false);
    plotSpecs->setUseStereo(false);
    plotSpecs->setUseDepthFading(false);
    plotSpecs->setUsePerspective(false);
    return plotSpecs;
}

QSizeF TQBenchGraphView::frameSize() const
{
    // Pixels to points: 2400 x 1600 pixels at a backing scale of 2 give 1200 x 800. Fitting works
    // in pixels, while rescaling and viewing distance work in points.
    return QSizeF(m_pixelSize) / m_backingScale;
}

// Null entries are dropped along with hidden structures, so callers may dereference what they get.
GraphViewContents TQBenchGraphView::visibleStructures() const
{
    GraphViewContents visible;
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (structure && structure->visible())
            visible.push_back(structure);
    }
    return visible;
}

double TQBenchGraphView::scale() const
{
    // Without settings this gives 0, the same value that marks a scale as unfitted.
    return m_plotSpecs ? m_plotSpecs->scale() : 0.0;
}

std::shared_ptr<TQGraphicsContext> TQBenchGraphView::graphicsContext() const
{
    return m_context;
}

ColorRec TQBenchGraphView::hiliteColor() const
{
    // White until calculateHiliteColor has chosen a colour.
    return m_hiliteColor.value_or(ColorRec(1.0, 1.0, 1.0, 1.0));
}

// Unlike fitUnfittedScale, this replaces a scale that is already set. With no settings, or a
// length or fit that isn't positive, nothing changes and the current scale is returned.
double TQBenchGraphView::resetScaleToFitContent()
{
    const double length = m_plotSpecs ? graphViewFitLengthForContents(m_contents) : 0.0;
    const double fitted = length > 0.0 ? graphViewScaleToFitLength(length, QSizeF(m_pixelSize)) : 0.0;
    if (fitted > 0.0)
        m_plotSpecs->setScale(fitted);
    return scale();
}

void TQBenchGraphView::rescaleStructuresForGraphSizeChangedFrom(QSizeF storedSize)
{
    // The factor comes from the stored size and the present one in points. It multiplies the scale
    // in each structure's settings: a factor of 0.5 turns 40 into 20.
    const double factor = graphViewRescaleFactor(storedSize, frameSize());
    if (factor == 1.0)
        return;
    for (const std::shared_ptr<TQStructure> &structure : m_contents) {
        if (const std::shared_ptr<TQPlotSpecs> settings = structure ? structure->plotSpecs() : nullptr)
            settings->setScale(settings->scale() * factor);
    }
}

// The order matters: the scale is fitted before the viewing distance, which is computed from it,
// and the highlight colour is settled before the engine draws. Without settings it returns false
// and leaves GL untouched.
bool TQBenchGraphView::drawFrame(bool needsFullRedraw)
{
    if (!m_plotSpecs)
        return false;
    m_context->makeCurrent();
    fitUnfittedScale();
    m_engine->setViewportWidth_height(unsigned(m_pixelSize.width()), unsigned(m_pixelSize.height()));
    calculateHiliteColor();
    const GraphViewContents visible = visibleStructures();
    requestUpdateViewDistance();
    return m_engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*m_plotSpecs, visible, true,
                                                                              needsFullRedraw);
}

void TQBenchGraphView::fitUnfittedScale()
{
    // Exactly 0 means not yet fitted; any other scale, set by the caller or by an earlier frame,
    // is kept.
    if (m_plotSpecs->scale() != 0.0)
        return;
    const double fitted =
        graphViewScaleToFitLength(graphViewLargestVisibleMaxDim(m_contents), QSizeF(m_pixelSize));
    // With nothing to fit, the default scale for the screen density is used, so the scale doesn't
    // stay at 0.
    m_plotSpecs->setScale(fitted > 0.0 ? fitted : graphViewDefaultScale(graphViewIsRetina(m_backingScale)));
}

void TQBenchGraphView::calculateHiliteColor()
{
    std::optional<QColor> pictureColor;
    // The picture is decoded again on each frame drawn. Without one the colour stays empty and the
    // background is judged from the settings alone.
    if (const std::optional<QByteArray> picture = m_plotSpecs->backPictureData())
        pictureColor = graphViewAverageColorForImage(QImage::fromData(*picture));
    const QColor background = graphViewHiliteBackgroundColor(*m_plotSpecs, pictureColor);
    // The present colour is passed in as well, so the choice depends on the previous frame's; an
    // empty answer keeps it.
    if (const std::optional<ColorRec> chosen =
            graphViewNewHiliteColor(TQImageHelpers::greyValueForColor(background), m_hiliteColor))
        m_hiliteColor = chosen;
}

void TQBenchGraphView::requestUpdateViewDistance()
{
    // Outside perspective, or with automatic distance switched off, the stored viewing distance is
    // left as it is.
    if (!m_plotSpecs->usePerspective() || !TQPreferencesController::autoCalculateViewDistance())
        return;
    GraphViewDistanceInputs inputs;
    inputs.widthPoints = frameSize().width();
    inputs.scale = m_plotSpecs->scale();
    inputs.displayDPI = TQScreen::displayDPI();
    inputs.userViewDistance = TQPreferencesController::userViewDistance();
    inputs.redBlueStereo = m_plotSpecs->useRedBlueStereo();
    inputs.stereoStandout = m_plotSpecs->stereoStandout();
    const std::optional<double> distance = graphViewCalculateViewDistance(inputs);
    if (!distance)
        return;
    m_plotSpecs->setViewDistance(*distance);
    // Structures carry settings of their own, so the distance is copied to the visible ones too.
    // Hidden ones keep their old value until they are visible in a later frame.
    for (const std::shared_ptr<TQStructure> &structure : visibleStructures()) {
        if (const std::shared_ptr<TQPlotSpecs> settings = structure->plotSpecs())
            settings->setViewDistance(*distance);
    }
}

QImage TQBenchGraphView::image()
{
    m_context->makeCurrent();
    // Rows of three bytes padded to four, as QImage keeps them.
    QImage picture(m_pixelSize, QImage::Format_RGB888);
    // Binding the read target alone leaves the draw binding as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Waits for pending drawing to this framebuffer, so no separate glFinish is needed. A width of
    // 5 takes 15 bytes a row, padded to 16, which matches the pack alignment set above.
    glReadPixels(0, 0, m_pixelSize.width(), m_pixelSize.height(), GL_RGB, GL_UNSIGNED_BYTE, picture.bits());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    return picture.mirrored(false, true);
}
