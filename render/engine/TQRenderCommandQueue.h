#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"

#include <memory>
#include <vector>

class TQGraphicsRenderCommand;
class TQPassContext;
class TQPlotSpecs;
class TQRendererDiscRequest;
class TQStructure;

// The overlay shapes that model objects queue into a view's engine for the
// next frame (TQRenderer): generic render commands, drawn in the opaque pass
// when opaque and in every transparency layer when translucent, and flat
// discs, drawn in the opaque pass. The frame forgets the commands at its end,
// the discs when its draw lists are cleared. Draws with the programs and GL
// names of the engine it belongs to.
class TQRenderCommandQueue
{
public:
    // The engine is the view's; it owns this object and outlives it.
    explicit TQRenderCommandQueue(TQPassContext &engine);
    TQRenderCommandQueue(const TQRenderCommandQueue &) = delete;
    TQRenderCommandQueue &operator=(const TQRenderCommandQueue &) = delete;

    // Queues an overlay shape for the next frame: drawn in the opaque pass
    // when opaque, in every transparency layer when translucent; the frame
    // forgets it at its end.
    void queueRenderCommand(std::shared_ptr<TQGraphicsRenderCommand> command);
    // Queues a disc, drawn in the opaque pass until the draw lists are cleared.
    void queueDiscRenderCommand(std::shared_ptr<TQRendererDiscRequest> request);
    // Forgets the queued discs.
    void clearRenderRequests();
    // Forgets the queued commands: the end of the frame that drew them.
    void clearRenderCommands();
    const std::vector<std::shared_ptr<TQGraphicsRenderCommand>> &renderCommands() const { return m_renderCommands; }
    const std::vector<std::shared_ptr<TQRendererDiscRequest>> &discs() const { return m_discs; }
    // Whether a queued command belongs in the transparency layers.
    bool hasTranslucentCommands() const;
    // Draws the queued commands of the pass (translucent ones when
    // transparent is set) and, outside the transparency layers, the discs,
    // with the frame's projection, which already carries the eye's stereo
    // turn and shift. The structure is the frame's first one.
    void drawExtraElementsWithStructure_transparent(const std::shared_ptr<TQStructure> &structure, bool transparent);

private:
    void drawRenderCommandsWithProjection_transparent(const GLMatrix4 &projection, bool transparent);
    void drawDiscsWithPlotSpecs(const TQPlotSpecs &plotSpecs);

    TQPassContext &m_engine;
    std::vector<std::shared_ptr<TQGraphicsRenderCommand>> m_renderCommands;
    std::vector<std::shared_ptr<TQRendererDiscRequest>> m_discs;
    GLuint m_extrasVAO = 0;
};
