// The volume renderer of a view's engine: made with the engine, fed by the
// draw facade's volume intake and walked by the frame like every manager.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQVolumetricDataset.h"
#include "render/scene/TQGraphicsVolume.h"
#include "render/scene/TQGraphicsVolumeManager.h"

void TQGraphicsEngine::installVolumeManager()
{
    if (m_volumeManager)
        return;
    m_volumeManager = TQGraphicsVolumeManager::create();
    syncVolumeManagerViewport();
    m_sceneManagers.addManager(m_volumeManager);
    setSceneIntake_forKind(m_volumeManager, TQSceneIntake::Kind::Volumes);
}

void TQGraphicsEngine::syncVolumeManagerViewport()
{
    if (m_volumeManager && m_viewportWidth > 0 && m_viewportHeight > 0)
        m_volumeManager->setViewport({double(m_viewportWidth), double(m_viewportHeight)});
}

void TQGraphicsEngine::installGraphicsVolumeBuilder()
{
    TQVolumetricDataset::setGraphicsVolumeBuilder(TQGraphicsVolume::builder());
}

void TQGraphicsEngine::completeVolumeOfDataset(TQVolumetricDataset &dataset)
{
    dataset.completeVolume(shared_from_this());
}
