#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQViewportSizing.h"

void TQGraphicsEngine::setViewportWidth_height(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return;
    if (int(width) == m_viewportWidth && int(height) == m_viewportHeight)
        return;

    getBusyLock();
    const TQViewportSizing sizing = TQViewportSizing::forWindow(
        width, height, backingScaleFactor(), TQDrawingPath::textureMemoryMegabytes(), m_oversizeAmount, TQDrawingPath::maximum3DTextureSize());
    m_canDrawOversized = sizing.oversized;

    m_viewportWidth = int(width);
    m_viewportHeight = int(height);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    m_bufferWidth = sizing.bufferWidth;
    m_bufferHeight = sizing.bufferHeight;
    m_screenTargets.setUseArrayTextures(sizing.useArrayTextures);
    m_imageWidth = int(width);
    m_imageHeight = int(height);
    {
        std::lock_guard guard(m_propertyMutex);
        m_viewport = {double(width), double(height)};
    }
    m_aspectRatio = float(width) / float(height);
    syncVolumeManagerViewport();

    m_screenTargets.sizeTransparencyBuffers_width_height(&m_displayBuffers, m_bufferWidth, m_bufferHeight);
    m_screenTargets.sizePictureTargets_width_height(&m_displayBuffers, m_bufferWidth, m_bufferHeight);
    // A background held in a single texel stays so; each frame sizes it to its fill.
    if (m_displayBuffers.backgroundSize != std::array<std::uint32_t, 2>{1, 1})
        allocateBackgroundBuffer_width_height(&m_displayBuffers, m_bufferWidth, m_bufferHeight);
    // Frames down-sample straight into the window; the anti-aliasing target
    // is made again, at the new size, only by a down-sample asked for it.
    m_screenTargets.releaseAABuffer(&m_displayBuffers);
    m_displayBuffers.Ready = true;
    releaseBusyLock();
}
