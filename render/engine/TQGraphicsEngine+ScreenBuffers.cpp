#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQBackgroundPass.h"

namespace {

constexpr int kStructurePreviewWidth = 640;
constexpr int kStructurePreviewHeight = 480;
constexpr int kStylePreviewSize = 1024;

} // namespace

// The sets a view's engine keeps besides its display start empty: the display
// and the export are sized later by the viewport and by each export, the
// thumbnails' and the style previews' at their first use.
void TQGraphicsEngine::allocateScreenBufferSetsOfAView()
{
    m_screenTargets.initialiseTexturesAndBuffers(&m_displayBuffers);
    m_screenTargets.initialiseTexturesAndBuffers(&m_structurePreviewBuffers);
    m_structurePreviewBuffers.isPreview = true;
    m_screenTargets.initialiseTexturesAndBuffers(&m_previewBuffers);
    m_previewBuffers.isPreview = true;
    m_previewBuffers.transparentBackground = true;
    m_screenTargets.initialiseTexturesAndBuffers(&m_imageExportBuffers);
}

void TQGraphicsEngine::allocatePreviewSet_width_height(ScreenBuffers *buffers, int width, int height)
{
    m_screenTargets.allocateIntermediateBuffer_width_height(buffers, width, height);
    m_screenTargets.sizeTransparencyBuffers_width_height(buffers, width, height);
    m_screenTargets.allocateOutputBuffer_width_height(buffers, width, height);
    allocateBackgroundBuffer_width_height(buffers, width, height);
    buffers->Ready = true;
}

ScreenBuffers *TQGraphicsEngine::ownSetHoldingTargetsOf(ScreenBuffers &buffers)
{
    // Every set has a background target of its own once it is sized.
    for (ScreenBuffers *own : {&m_displayBuffers, &m_previewBuffers, &m_structurePreviewBuffers, &m_imageExportBuffers}) {
        if (own->BackgroundFramebuffer != 0 && own->BackgroundFramebuffer == buffers.BackgroundFramebuffer)
            return own;
    }
    return &buffers;
}

ScreenBuffers *TQGraphicsEngine::ownSetReadyToDraw(ScreenBuffers &buffers)
{
    ScreenBuffers *own = ownSetHoldingTargetsOf(buffers);
    if (own != &buffers)
        m_screenTargets.preparePictureTargets(own);
    return own;
}

const ScreenBuffers &TQGraphicsEngine::previewBuffers()
{
    if (!m_previewBuffers.Ready) {
        allocatePreviewSet_width_height(&m_previewBuffers, kStylePreviewSize, kStylePreviewSize);
        // Every style picture draws its own peel layers, outside any frame.
        m_screenTargets.preparePeelTargets(&m_previewBuffers);
    }
    return m_previewBuffers;
}

const ScreenBuffers &TQGraphicsEngine::structurePreviewBuffers()
{
    if (!m_structurePreviewBuffers.Ready)
        allocatePreviewSet_width_height(&m_structurePreviewBuffers, kStructurePreviewWidth, kStructurePreviewHeight);
    return m_structurePreviewBuffers;
}

void TQGraphicsEngine::allocateBackgroundBuffer_width_height(ScreenBuffers *buffers, int width, int height)
{
    m_screenTargets.allocateBackgroundBuffer_width_height(buffers, width, height);
    // New storage holds none of the background an earlier frame drew.
    m_backgroundPass->forgetFillKeptInFramebuffer(buffers->BackgroundFramebuffer);
}
