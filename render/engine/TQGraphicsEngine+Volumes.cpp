// The volume renderer of a view's scene follows the engine's viewport; datasets
// complete their drawing sides with the engine.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQVolumetricDataset.h"
#include "render/engine/TQFrameScene.h"

void TQGraphicsEngine::syncVolumeManagerViewport()
{
    if (m_scene && m_viewportWidth > 0 && m_viewportHeight > 0)
        m_scene->setVolumeViewport({double(m_viewportWidth), double(m_viewportHeight)});
}

void TQGraphicsEngine::completeVolumeOfDataset(TQVolumetricDataset &dataset)
{
    dataset.completeVolume(shared_from_this());
}
