/*
 * Draws structures into the engine's preview framebuffer and returns the picture as JPEG. The
 * engine is borrowed for this: its structures, sizes, plot specs and viewport are saved, replaced
 * for the drawing and put back afterwards. Structures first fill the draw lists, then the scale is
 * settled, and only then are the lists processed and drawn. An early return between those steps
 * would leave the view with the thumbnail's settings.
 */
#include "render/engine/TQStructureThumbnails.h"

#include <epoxy/gl.h>

#include "display/TQPlotSpecs.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQFramebufferImage.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

constexpr int kThumbnailWidth = TQStructureThumbnails::kWidth;
constexpr int kThumbnailHeight = TQStructureThumbnails::kHeight;
constexpr int kThumbnailQuality = 75;

// Gives an empty array when the writer fails, which callers read as no thumbnail.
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

TQStructureThumbnails::TQStructureThumbnails(TQGraphicsEngine &engine, PreviewManagers previewManagers)
    : m_engine(engine), m_previewManagers(previewManagers)
{
}

// Decodes the JPEG instead of returning the drawn picture, so it shows the same compression as the
// stored form. A null image means that there was no thumbnail or that it did not decode.
QImage TQStructureThumbnails::previewImageForStructures_plotSpecs_screenSize(
    const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
    QSizeF screenSize)
{
    const QByteArray jpeg = thumbnailJPEGForStructures_plotSpecs_screenSize(structures, plotSpecs, screenSize);
    QImage picture;
    if (jpeg.isEmpty() || !picture.loadFromData(jpeg, "JPEG"))
        return QImage();
    return picture;
}

QByteArray TQStructureThumbnails::thumbnailJPEGForStructures_plotSpecs_screenSize(
    const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
    QSizeF screenSize)
{
    if (!plotSpecs)
        return QByteArray();
    // A caller may hold the lock around a thumbnail; one that does not is
    // served all the same.
    if (TQBusyLock::sharedLock().owner() != &m_engine)
        m_engine.getBusyLock();
    const std::shared_ptr<TQFrameScene> &scene = m_engine.scene();
    if (m_previewManagers == PreviewManagers::TidiedFirst)
        scene->fullTidyPreviewManagers();
    m_engine.exportTile().generatingPreview = true;
    // A copy, not a reference, because the next call replaces the engine's list.
    const std::vector<std::shared_ptr<TQStructure>> keptStructures = m_engine.allStructures();
    m_engine.setAllStructures(structures);
    TQGLChecks::checkGLError();

    const std::array<int, 2> keptSize = m_engine.viewportSizeOfBothEyes();
    m_engine.setViewportSizeOfBothEyes_imageSize({kThumbnailWidth, kThumbnailHeight},
                                                 {kThumbnailWidth, kThumbnailHeight});
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = m_engine.activePlotSpecs();
    // The engine gets a copy because the scale is changed below, and the caller's plot specs must
    // not change with it.
    m_engine.setActivePlotSpecs(plotSpecs->copy());
    const std::shared_ptr<TQPlotSpecs> settings = m_engine.activePlotSpecs();

    glFlush();
    TQGLChecks::checkGLError();
    const ScreenBuffers buffers = m_engine.structurePreviewBuffers();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.OutputFramebuffer);
    // Sets the value that the following clear writes: 1.0, the far end of the depth range.
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    const double k = thumbnailScaleForScreenSize_backingScale(screenSize, m_engine.backingScaleFactor());
    // In force while the structures fill the lists and the lists are processed; it goes back to 1
    // before the actual drawing.
    m_engine.setLabelScale({k, k});
    // Drops what the view left in the lists, so that only the given structures are drawn.
    m_engine.clearDrawLists();
    std::shared_ptr<TQStructure> mainStructure;
    // The view's picking lists stay as the view's last frame left them.
    scene->setRecordsPicking(false);
    for (const std::shared_ptr<TQStructure> &structure : structures) {
        if (!structure)
            continue;
        scene->clearLabelsForStructure(*structure);
        structure->drawInView(*scene);
        // Compares with the caller's pointer, not the copy made above, since the structures refer
        // to the original. If several share it, the last one is the main structure.
        if (structure->plotSpecs() == plotSpecs)
            mainStructure = structure;
    }
    scene->setRecordsPicking(true);
    // A scale already set is shrunk with the picture: 40 with k at 0.5 becomes 20. A scale of 0 is
    // replaced by one that fits the main structure's maxDim into the thumbnail's height. With
    // neither to go by, it stays 0.
    if (settings->scale() != 0.0)
        settings->setScale(settings->scale() * k);
    else if (mainStructure && mainStructure->maxDim() > 0.0)
        settings->setScale(kThumbnailHeight / mainStructure->maxDim());

    scene->regenerateUnitCellLabels();
    m_engine.sceneManagers().processDrawListsWithGraphicsEngine(m_engine);
    TQGLChecks::checkGLError();

    m_engine.setLabelScale({1.0, 1.0});
    glViewport(0, 0, kThumbnailWidth, kThumbnailHeight);
    if (mainStructure)
        scene->updateGrid_maxDim_usePerspective(mainStructure->maxDim(), settings->usePerspective());
    const std::array<double, 2> keptViewport = m_engine.viewport();
    // Changed just around the draw call, then restored from the saved value.
    m_engine.setViewport({double(kThumbnailWidth), double(kThumbnailHeight)});
    m_engine.drawAllObjectsWithBuffers_viewportSize(buffers, {double(kThumbnailWidth), double(kThumbnailHeight)});
    m_engine.setViewport(keptViewport);

    scene->clearPreviewDrawLists();
    m_engine.sceneManagers().clearDrawLists();
    m_engine.setAllStructures(keptStructures);

    const QImage picture =
        imageOfFramebuffer_width_height(buffers.OutputFramebuffer, kThumbnailWidth, kThumbnailHeight);
    TQGLChecks::checkGLError();

    m_engine.setViewportSizeOfBothEyes_imageSize(keptSize, keptSize);
    // Uses the engine's own sizes, so it must come after they have been restored on the line
    // above.
    glViewport(0, 0, m_engine.viewportWidth(), m_engine.viewportHeight());
    scene->regenerateUnitCellLabels();
    for (const std::shared_ptr<TQStructure> &structure : structures)
        if (structure)
            scene->clearLabelsForStructure(*structure);
    glFlush();
    m_engine.setActivePlotSpecs(keptPlotSpecs);
    m_engine.releaseAllTextureUnits();
    m_engine.releaseBusyLock();
    m_engine.exportTile().generatingPreview = false;
    // Encoding needs only the image in memory, so it waits until the engine has been handed back
    // and the lock released.
    return thumbnailJPEGOfPicture(picture);
}

// Takes the larger of the two ratios of thumbnail to screen pixels. For a screen four thumbnails
// wide and two high, the height decides: 1/2 at a backing scale of 1, and 1/4 at 2.
double TQStructureThumbnails::thumbnailScaleForScreenSize_backingScale(QSizeF screen, double backingScale)
{
    // A size or backing scale that is not positive has no usable ratio and would divide by zero,
    // so the scale is left at 1.
    if (screen.width() <= 0.0 || screen.height() <= 0.0 || backingScale <= 0.0)
        return 1.0;
    if (screen.width() / screen.height() < double(kThumbnailWidth) / kThumbnailHeight)
        return kThumbnailWidth / (screen.width() * backingScale);
    return kThumbnailHeight / (screen.height() * backingScale);
}
