// What the style previews need of the engine beyond the passes.
#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQFrameScene.h"

#include <utility>

void TQGraphicsEngine::drawCompositeWithoutCellFrames_layers(ScreenBuffers buffers, int layers)
{
    // An empty scene for the composite: the view's scene is put back as it
    // was, without telling its volume renderer of the preview's size.
    std::shared_ptr<TQFrameScene> scene = std::exchange(m_scene, std::make_shared<TQFrameScene>(*this));
    drawComposite_layers(buffers, layers);
    m_scene = std::move(scene);
}
