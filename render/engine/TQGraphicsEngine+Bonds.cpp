// The bonds manager of a view's engine: it follows the atoms manager in the
// frame, so bonds draw after atoms and their capture follows the atoms'.
#include "render/engine/TQGraphicsEngine.h"

#include "render/atoms_bonds/TQGraphicsBondsManager.h"

void TQGraphicsEngine::installBondsManager()
{
    if (m_bondsManager)
        return;
    m_bondsManager = TQGraphicsBondsManager::create();
    m_sceneManagers.addManager(m_bondsManager);
    setSceneIntake_forKind(m_bondsManager, TQSceneIntake::Kind::Bonds);
    // Bond ends share the cards the atoms manager took of their atoms.
    m_bondsManager->setAtomCardsSource(m_atomsManager);
}

void TQGraphicsEngine::finishBackgroundRecordWrites()
{
    if (m_bondsManager)
        m_bondsManager->finishRecordBuilds();
}
