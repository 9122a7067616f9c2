#pragma once

#include <QImage>

#include <memory>

class TQExportTiling;
class TQGraphicsEngine;
class TQStructure;

// The high-resolution export of a view: its scene at a magnification of the
// view's size, drawn by the view's engine as a grid of tiles, each with its
// slice of the projection, into the engine's one reused set of export targets
// and assembled into one picture. Only one tile of pixels and the picture are
// held at once. Side-by-side stereo strips are put back into two halves.
class TQImageExport
{
public:
    // The engine is the view's; it outlives this object.
    explicit TQImageExport(TQGraphicsEngine &engine);

    // The scene at m times the view's size, drawn in tiles when larger than
    // the engine's largest viewport. An empty image, after an alert, when the
    // picture cannot be held; an empty image, logged, when asked for inside a
    // locked section (a frame, another export).
    QImage imageForExportWithMagnification_transparency(float magnification, bool transparency);

    static QImage deinterleaveStereoPairImage_withStripCount(const QImage &image, int stripCount);
    static bool axesInQuadX_Y_inBoundsX_boundsY_forStructure(int column, int row, int columns, int rows,
                                                             const std::shared_ptr<TQStructure> &structure);

private:
    void rebuildDrawListsForExport(std::shared_ptr<TQStructure> *primary);
    void drawExportTiles_plan_primary_bitmap(const TQExportTiling &plan, const std::shared_ptr<TQStructure> &primary,
                                             QImage &bitmap);

    TQGraphicsEngine &m_engine;
};
