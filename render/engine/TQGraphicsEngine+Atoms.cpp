// The atoms manager of a view's engine: the first of the frame's scene
// managers, so atoms draw before bonds, polyhedra and the rest.
#include "render/engine/TQGraphicsEngine.h"

#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

void TQGraphicsEngine::installAtomsManager()
{
    if (m_atomsManager)
        return;
    m_atomsManager = TQGraphicsAtomsManager::create();
    m_sceneManagers.addManager(m_atomsManager);
    setSceneIntake_forKind(m_atomsManager, TQSceneIntake::Kind::Atoms);
    if (m_bondsManager)
        m_bondsManager->setAtomCardsSource(m_atomsManager);
}
