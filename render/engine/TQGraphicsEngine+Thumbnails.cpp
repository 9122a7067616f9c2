// Thumbnails: a 640 x 480 picture of a set of structures, drawn with their
// preview elements into the thumbnail targets at a scale that suits the
// screen they were seen on, and handed back through JPEG.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/scene/TQGraphicsGrid.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/scene/TQGraphicsSurfaceManager.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "structure/TQStructure.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>

namespace {

constexpr int kThumbnailWidth = 640;
constexpr int kThumbnailHeight = 480;
constexpr int kThumbnailQuality = 75;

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
    checkGLError();

    const int keptWidth = m_viewportWidth;
    const int keptHeight = m_viewportHeight;
    m_viewportWidth = m_imageWidth = kThumbnailWidth;
    m_viewportHeight = m_imageHeight = kThumbnailHeight;
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = activePlotSpecs();
    setActivePlotSpecs(plotSpecs->copy());
    const std::shared_ptr<TQPlotSpecs> settings = activePlotSpecs();

    glFlush();
    checkGLError();
    const ScreenBuffers buffers = structurePreviewBuffers();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.OutputFramebuffer);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    const double k = thumbnailScaleForScreenSize_backingScale(screenSize, backingScaleFactor());
    setLabelScale({k, k});
    clearDrawLists();
    std::shared_ptr<TQStructure> mainStructure;
    for (const std::shared_ptr<TQStructure> &structure : structures) {
        if (!structure)
            continue;
        clearLabelsForStructure(*structure);
        structure->drawPreviewInView(m_graphView);
        if (structure->plotSpecs() == plotSpecs)
            mainStructure = structure;
    }
    if (settings->scale() != 0.0)
        settings->setScale(settings->scale() * k);
    else if (mainStructure && mainStructure->maxDim() > 0.0)
        settings->setScale(kThumbnailHeight / mainStructure->maxDim());

    if (m_unitCellManager)
        m_unitCellManager->regenerateLabelsWithGraphicsEngine(*this);
    m_sceneManagers.processDrawListsWithGraphicsEngine(*this);
    checkGLError();

    setLabelScale({1.0, 1.0});
    glViewport(0, 0, kThumbnailWidth, kThumbnailHeight);
    if (mainStructure && m_gridManager)
        m_gridManager->updateGridWithGraphicsEngine_maxDim_usePerspective(*this, mainStructure->maxDim(),
                                                                           settings->usePerspective());
    const std::array<double, 2> keptViewport = viewport();
    setEngineViewport({double(kThumbnailWidth), double(kThumbnailHeight)});
    m_ABufferLayers = ScreenBuffers::kPeelLayers;
    drawAllObjectsWithBuffers_viewportSize(buffers, {double(kThumbnailWidth), double(kThumbnailHeight)});
    setEngineViewport(keptViewport);

    if (m_atomsManager)
        m_atomsManager->clearDrawListsForPreviews();
    if (m_bondsManager)
        m_bondsManager->clearDrawListsForPreviews();
    if (m_polyManager)
        m_polyManager->clearDrawListsForPreviews();
    if (m_latticePlaneManager)
        m_latticePlaneManager->clearDrawListsForPreviews();
    m_sceneManagers.clearDrawLists();
    m_allStructures = keptStructures;

    QImage picture(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGBA8888);
    std::vector<unsigned char> rows(size_t(kThumbnailWidth) * kThumbnailHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.OutputFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kThumbnailWidth, kThumbnailHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    checkGLError();
    for (int row = 0; row < kThumbnailHeight; ++row)
        std::memcpy(picture.scanLine(row), rows.data() + size_t(kThumbnailHeight - 1 - row) * kThumbnailWidth * 4,
                    size_t(kThumbnailWidth) * 4);
    m_bitmapImageSize = {double(kThumbnailWidth), double(kThumbnailHeight)};

    m_viewportWidth = m_imageWidth = keptWidth;
    m_viewportHeight = m_imageHeight = keptHeight;
    glViewport(0, 0, viewportWidth(), viewportHeight());
    if (m_unitCellManager)
        m_unitCellManager->regenerateLabelsWithGraphicsEngine(*this);
    for (const std::shared_ptr<TQStructure> &structure : structures)
        if (structure)
            clearLabelsForStructure(*structure);
    glFlush();
    setActivePlotSpecs(keptPlotSpecs);
    releaseAllTextureUnits();
    releaseBusyLock();
    m_generatingPreview = false;
    return thumbnailJPEGOfPicture(picture);
}

double TQGraphicsEngine::thumbnailScaleForScreenSize_backingScale(QSizeF screen, double backingScale)
{
    if (screen.width() <= 0.0 || screen.height() <= 0.0 || backingScale <= 0.0)
        return 1.0;
    if (screen.width() / screen.height() < double(kThumbnailWidth) / kThumbnailHeight)
        return kThumbnailWidth / (screen.width() * backingScale);
    return kThumbnailHeight / (screen.height() * backingScale);
}

void TQGraphicsEngine::fullTidyPreviewManagers()
{
    if (m_atomsManager)
        m_atomsManager->clearDrawListsForPreviews();
    if (m_bondsManager)
        m_bondsManager->clearDrawListsForPreviews();
    if (m_polyManager)
        m_polyManager->clearDrawListsForPreviews();
    if (m_unitCellManager)
        m_unitCellManager->clearAllBuffers();
    if (m_latticePlaneManager)
        m_latticePlaneManager->clearDrawListsForPreviews();
    if (m_surfaceManager)
        m_surfaceManager->clearDrawLists();
}

void TQGraphicsEngine::setEngineViewport(std::array<double, 2> size)
{
    {
        std::lock_guard guard(m_propertyMutex);
        m_viewport = size;
    }
    if (m_volumeManager)
        m_volumeManager->setViewport(size);
}
