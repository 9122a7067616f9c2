// Thumbnails: a 640 x 480 picture of a set of structures, drawn with their
// preview elements into the thumbnail targets at a scale that suits the
// screen they were seen on, and handed back through JPEG.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQFramebufferImage.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphViewInterface.h"
#include "structure/TQStructure.h"

#include <QBuffer>
#include <QImageWriter>


namespace {

constexpr int kThumbnailWidth = 640;
constexpr int kThumbnailHeight = 480;
constexpr int kThumbnailQuality = 75;

// Gives an empty array if the writer fails, which previewImageForStructures_plotSpecs_screenSize
// turns into a null image.
QByteArray thumbnailJPEGOfPicture(const QImage &picture)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kThumbnailQuality);
    // JPEG keeps no alpha: the thumbnail's background is opaque anyway.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
        return QByteArray();
    return data;
}

} // namespace

// Decodes the JPEG bytes instead of returning the drawn picture, so the image shows the same
// compression as the stored thumbnail data.
QImage TQGraphicsEngine::previewImageForStructures_plotSpecs_screenSize(
    const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
    QSizeF screenSize)
{
    const QByteArray jpeg = thumbnailJPEGForStructures_plotSpecs_screenSize(structures, plotSpecs, screenSize);
    QImage picture;
    if (jpeg.isEmpty() || !picture.loadFromData(jpeg, "JPEG"))
        return QImage();
    return picture;
}

// Borrows the engine for one picture: it swaps in the given structures, a fixed size and a copy of
// the settings, draws, reads the pixels, then puts the view's state back. State changed here needs
// its matching restore further down.
QByteArray TQGraphicsEngine::thumbnailJPEGForStructures_plotSpecs_screenSize(
    const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
    QSizeF screenSize)
{
    if (!plotSpecs)
        return QByteArray();
    // The graph view takes the lock around a thumbnail; a caller that did not
    // is served all the same.
    if (TQBusyLock::sharedLock().owner() != this)
        getBusyLock();
    m_generatingPreview = true;
    const std::vector<std::shared_ptr<TQStructure>> keptStructures = std::exchange(m_allStructures, structures);
    TQGLChecks::checkGLError();

    // One pair is kept for both the viewport and the image size, which setViewportWidth_height
    // sets to the same values.
    const int keptWidth = m_viewportWidth;
    const int keptHeight = m_viewportHeight;
    m_viewportWidth = m_imageWidth = kThumbnailWidth;
    m_viewportHeight = m_imageHeight = kThumbnailHeight;
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = activePlotSpecs();
    // The copy takes the scale change below, so the caller's settings keep their own scale.
    setActivePlotSpecs(plotSpecs->copy());
    const std::shared_ptr<TQPlotSpecs> settings = activePlotSpecs();

    glFlush();
    TQGLChecks::checkGLError();
    const ScreenBuffers buffers = structurePreviewBuffers();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.OutputFramebuffer);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    const double k = thumbnailScaleForScreenSize_backingScale(screenSize, backingScaleFactor());
    setLabelScale({k, k});
    clearDrawLists();
    std::shared_ptr<TQStructure> mainStructure;
    // The view's picking lists stay as the view's last frame left them.
    m_scene->setRecordsPicking(false);
    for (const std::shared_ptr<TQStructure> &structure : structures) {
        if (!structure)
            continue;
        m_scene->clearLabelsForStructure(*structure);
        structure->drawInView(*m_scene);
        // Compared with the caller's object, not the copy made above. If several structures share
        // it, the last one counts.
        if (structure->plotSpecs() == plotSpecs)
            mainStructure = structure;
    }
    m_scene->setRecordsPicking(true);
    // A set scale is adapted to the thumbnail by k. A scale of zero is replaced by one that fits
    // the main structure into the height: a maxDim of 24 gives 480 / 24 = 20. With neither, it
    // stays zero.
    if (settings->scale() != 0.0)
        settings->setScale(settings->scale() * k);
    else if (mainStructure && mainStructure->maxDim() > 0.0)
        settings->setScale(kThumbnailHeight / mainStructure->maxDim());

    m_scene->regenerateUnitCellLabels();
    // The structures filled the draw lists above; they are processed here, before
    // drawAllObjectsWithBuffers_viewportSize draws.
    sceneManagers().processDrawListsWithGraphicsEngine(*this);
    TQGLChecks::checkGLError();

    setLabelScale({1.0, 1.0});
    glViewport(0, 0, kThumbnailWidth, kThumbnailHeight);
    if (mainStructure)
        m_scene->updateGrid_maxDim_usePerspective(mainStructure->maxDim(), settings->usePerspective());
    // This is the mutex-guarded viewport, kept apart from the integer sizes saved earlier, so it
    // has its own save and restore.
    const std::array<double, 2> keptViewport = viewport();
    setEngineViewport({double(kThumbnailWidth), double(kThumbnailHeight)});
    m_ABufferLayers = ScreenBuffers::kPeelLayers;
    drawAllObjectsWithBuffers_viewportSize(buffers, {double(kThumbnailWidth), double(kThumbnailHeight)});
    setEngineViewport(keptViewport);

    // The lists hold the thumbnail's objects, which must not remain for the view's next frame.
    clearPreviewDrawLists();
    sceneManagers().clearDrawLists();
    m_allStructures = keptStructures;

    // Read back while the lock is still held, because all thumbnails share one set of targets.
    const QImage picture =
        imageOfFramebuffer_width_height(buffers.OutputFramebuffer, kThumbnailWidth, kThumbnailHeight);
    TQGLChecks::checkGLError();
    m_bitmapImageSize = {double(kThumbnailWidth), double(kThumbnailHeight)};

    m_viewportWidth = m_imageWidth = keptWidth;
    m_viewportHeight = m_imageHeight = keptHeight;
    glViewport(0, 0, viewportWidth(), viewportHeight());
    m_scene->regenerateUnitCellLabels();
    for (const std::shared_ptr<TQStructure> &structure : structures)
        if (structure)
            m_scene->clearLabelsForStructure(*structure);
    glFlush();
    setActivePlotSpecs(keptPlotSpecs);
    releaseAllTextureUnits();
    // Runs whether this method or its caller took the lock.
    releaseBusyLock();
    m_generatingPreview = false;
    // Encoding needs only the picture in memory, so it can wait until the lock is released.
    return thumbnailJPEGOfPicture(picture);
}

// Takes the larger of the two ratios of thumbnail to screen pixels, so the picture fills the
// thumbnail and the longer side may run over. A 1280 x 720 screen at backing scale 2 is wider than
// 4:3 and gives 480 / 1440, about 0.33. A 600 x 800 screen at 1 gives 640 / 600, about 1.07. Sizes
// of zero or less give 1.
double TQGraphicsEngine::thumbnailScaleForScreenSize_backingScale(QSizeF screen, double backingScale)
{
    if (screen.width() <= 0.0 || screen.height() <= 0.0 || backingScale <= 0.0)
        return 1.0;
    if (screen.width() / screen.height() < double(kThumbnailWidth) / kThumbnailHeight)
        return kThumbnailWidth / (screen.width() * backingScale);
    return kThumbnailHeight / (screen.height() * backingScale);
}

void TQGraphicsEngine::clearPreviewDrawLists()
{
    m_scene->clearPreviewDrawLists();
}

void TQGraphicsEngine::fullTidyPreviewManagers()
{
    m_scene->fullTidyPreviewManagers();
}

void TQGraphicsEngine::setEngineViewport(std::array<double, 2> size)
{
    {
        // The mutex covers only the field; the scene is told after it is released.
        std::lock_guard guard(m_propertyMutex);
        m_viewport = size;
    }
    m_scene->setVolumeViewport(size);
}
