// What the frame's passes read while TQImageExport and TQStructureThumbnails
// draw through them, and the export's set of targets.
#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQFrameScene.h"

void TQGraphicsEngine::setMaxViewportSize(std::array<int, 2> size)
{
    m_maxViewportSize = size;
}

// Changes only the stored sizes. Neither the GL viewport nor any target follows, so the caller has
// to keep those in step.
void TQGraphicsEngine::setViewportSizeOfBothEyes_imageSize(std::array<int, 2> viewport, std::array<int, 2> image)
{
    m_viewportWidth = viewport[0];
    m_viewportHeight = viewport[1];
    m_imageWidth = image[0];
    m_imageHeight = image[1];
}

void TQGraphicsEngine::sizeImageExportBuffers_width_height_transparency(int width, int height, bool transparency)
{
    // The layer form follows the tile size, which may exceed the display's.
    const bool keptArrayForm = m_screenTargets.useArrayTextures();
    const int largestArray = TQDrawingPath::maximum3DTextureSize();
    // Both sides must lie below the limit: at a limit of 2048, a tile 2048 wide already does
    // without array textures. The flag is put back after the allocations, so display targets keep
    // their form.
    m_screenTargets.setUseArrayTextures(width < largestArray && height < largestArray);
    m_screenTargets.allocateIntermediateBuffer_width_height(&m_imageExportBuffers, width, height);
    m_screenTargets.sizeTransparencyBuffers_width_height(&m_imageExportBuffers, width, height);
    m_screenTargets.allocateOutputBuffer_width_height(&m_imageExportBuffers, width, height);
    allocateBackgroundBuffer_width_height(&m_imageExportBuffers, width, height);
    m_screenTargets.setUseArrayTextures(keptArrayForm);
    m_imageExportBuffers.Ready = true;
    m_imageExportBuffers.isPreview = false;
    m_imageExportBuffers.transparentBackground = transparency;
}

// Only replaces the list; nothing is queued, and the structure cards are not compared until the
// draw lists are next cleared.
void TQGraphicsEngine::setAllStructures(std::vector<std::shared_ptr<TQStructure>> structures)
{
    m_allStructures = std::move(structures);
}

// The lock covers the stored size alone and is released before the call into the scene. The
// integer sizes m_viewportWidth and m_viewportHeight are not touched.
void TQGraphicsEngine::setViewport(std::array<double, 2> size)
{
    {
        std::lock_guard guard(m_propertyMutex);
        m_viewport = size;
    }
    m_scene->setVolumeViewport(size);
}
