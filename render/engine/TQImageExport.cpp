/*
 * Draws the scene at a chosen magnification into off-screen buffers, tile by tile, and assembles
 * the tiles into one QImage. The public entry plans the tiles, allocates the picture, switches the
 * engine to export settings under the busy lock, has the draw lists rebuilt and the tiles drawn
 * and read back, and then restores the engine. The engine's exportTile() carries scale, section
 * and projection offset to the drawing code between these steps. Side-by-side stereo pictures of
 * several columns are put in order at the end.
 */
#include "render/engine/TQImageExport.h"

#include <epoxy/gl.h>

#include "display/TQPlotSpecs.h"
#include "foundation/TQAlerts.h"
#include "model/TQCrystalAxes.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"
#include "render/engine/TQCrystalAxesDrawing.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQExportTiling.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSideBySideStereo = 2;

void exportRefusal(int width, int height)
{
    TQAlerts::showAlertWithMessageText_infoText(
        QStringLiteral("The picture is too large to export."),
        QString::asprintf("A picture of %d x %d pixels needs more memory than can be set aside for it. "
                          "Choose a smaller magnification.",
                          width, height));
}

// The settings the export draws with: those of the primary structure when it
// is shown, else of the first structure shown; none when nothing is shown.
std::shared_ptr<TQPlotSpecs> exportPlotSpecsOfStructures(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    std::shared_ptr<TQStructure> chosen;
    for (const std::shared_ptr<TQStructure> &structure : structures) {
        if (!structure || !structure->visible())
            continue;
        // A shown primary structure wins even after an earlier one was chosen: with A and B shown
        // and B primary, B is taken.
        if (structure->isPrimarySelection()) {
            chosen = structure;
            break;
        }
        if (!chosen)
            chosen = structure;
    }
    const std::shared_ptr<TQPlotSpecs> plotSpecs = chosen ? chosen->plotSpecs() : nullptr;
    // A chosen structure without settings also gives null, and the caller then keeps the settings
    // already active.
    return plotSpecs ? plotSpecs->copy() : nullptr;
}

} // namespace

TQImageExport::TQImageExport(TQGraphicsEngine &engine) : m_engine(engine)
{
}

// Returns a null image when the export is refused, when no tiling can be planned or when the
// picture cannot be allocated. These tests come before the lock and before the engine is changed,
// so the early returns have nothing to undo.
QImage TQImageExport::imageForExportWithMagnification_transparency(float magnification, bool transparency)
{
    if (TQGraphicsEngine::refusePreviewInsideLockedSection("an export"))
        return QImage();
    const std::array<int, 2> view = m_engine.viewportSizeOfBothEyes();
    const std::optional<TQExportTiling> plan = TQExportTiling::planForViewport_magnification_maximumTile(
        view[0], view[1], magnification, m_engine.maxViewportSize());
    // A NaN or infinite magnification counts as 0, so that the message has figures to show.
    const float asked = std::isfinite(magnification) ? magnification : 0.0f;
    if (!plan) {
        exportRefusal(int(std::min(float(INT_MAX), std::max(0.0f, float(view[0]) * asked))),
                      int(std::min(float(INT_MAX), std::max(0.0f, float(view[1]) * asked))));
        return QImage();
    }
    // Not premultiplied: the picture keeps the alpha the composite wrote.
    QImage bitmap(plan->fullWidth(), plan->fullHeight(), QImage::Format_RGBA8888);
    if (bitmap.isNull()) {
        exportRefusal(plan->width, plan->height);
        return QImage();
    }

    m_engine.getBusyLock();
    const std::array<GLint, 4> keptGLViewport = [] {
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return viewport;
    }();
    // The label scale is the magnification while the draw lists are rebuilt; it is changed again
    // before the tiles are drawn.
    m_engine.setLabelScale({magnification, magnification});
    m_engine.exportTile().exporting = true;
    m_engine.exportTile().scale = magnification;
    // Kept so that the active settings can be put back after the export, and read once more below
    // for the stereo mode.
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = m_engine.activePlotSpecs();
    if (std::shared_ptr<TQPlotSpecs> exportSettings = exportPlotSpecsOfStructures(m_engine.allStructures()))
        m_engine.setActivePlotSpecs(std::move(exportSettings));

    m_engine.setViewportSizeOfBothEyes_imageSize(view, {plan->fullWidth(), plan->fullHeight()});
    glViewport(0, 0, plan->tileWidth, plan->tileHeight);
    m_engine.sizeImageExportBuffers_width_height_transparency(plan->tileWidth, plan->tileHeight, transparency);

    std::shared_ptr<TQStructure> primary;
    rebuildDrawListsForExport(&primary);

    const std::shared_ptr<TQFrameScene> &scene = m_engine.scene();
    // Each tile shows one part in columns by rows of the picture, so the projection is enlarged by
    // these counts and then shifted per tile by projectionOffset.
    m_engine.exportTile().projectionScale = {double(plan->columns), double(plan->rows)};
    scene->setVolumeViewport({double(plan->tileWidth), double(plan->tileHeight)});
    scene->setVolumeViewportScale({magnification, magnification});
    // For drawing, the labels are scaled by tiles per magnification: 3 columns at magnification
    // 2.5 give 1.2.
    m_engine.setLabelScale({double(float(plan->columns) / magnification), double(float(plan->rows) / magnification)});
    drawExportTiles_plan_primary_bitmap(*plan, primary, bitmap);

    // From here on the engine is set back for the screen. This also runs when the tile drawing
    // gave up early, because that method simply returns.
    m_engine.exportTile().projectionOffset = {0.0, 0.0};
    m_engine.exportTile().projectionScale = {1.0, 1.0};
    m_engine.setViewportSizeOfBothEyes_imageSize(view, view);
    glViewport(keptGLViewport[0], keptGLViewport[1], keptGLViewport[2], keptGLViewport[3]);
    m_engine.exportTile().exporting = false;
    scene->setVolumeViewport(m_engine.viewport());
    scene->setVolumeViewportScale({1.0, 1.0});
    m_engine.setLabelScale({1.0, 1.0});
    // The labels were built for the export, so they are dropped, and the unit cell labels are made
    // again once the label scale is back at 1.
    for (const std::shared_ptr<TQStructure> &structure : m_engine.allStructures())
        if (structure)
            scene->clearLabelsForStructure(*structure);
    scene->regenerateUnitCellLabels();
    m_engine.setActivePlotSpecs(keptPlotSpecs);
    m_engine.releaseAllTextureUnits();
    m_engine.releaseBusyLock();

    const bool sideBySide = keptPlotSpecs && keptPlotSpecs->useStereo() && keptPlotSpecs->stereoMode() == kSideBySideStereo;
    // Each tile holds a left and a right half, so several columns leave the strips of the two eyes
    // alternating. With one column the picture is already a left and a right half.
    if (plan->columns >= 2 && sideBySide)
        return deinterleaveStereoPairImage_withStripCount(bitmap, plan->columns);
    return bitmap;
}

// Expects the export's label scale and settings to be in place already. Lists are cleared, queued
// for the visible structures and then processed in one go; primary is left untouched if no
// structure is the primary selection.
void TQImageExport::rebuildDrawListsForExport(std::shared_ptr<TQStructure> *primary)
{
    TQFrameScene &scene = *m_engine.scene();
    // Every list is queued again, so the labels are rebuilt at the
    // magnification set for the export.
    m_engine.sceneManagers().clearDrawLists();
    for (const std::shared_ptr<TQStructure> &structure : m_engine.allStructures()) {
        if (!structure)
            continue;
        if (structure->isPrimarySelection())
            *primary = structure;
        // Hidden structures lose their labels too, since this comes before the visibility test.
        scene.clearLabelsForStructure(*structure);
        if (structure->visible())
            structure->drawInView(scene);
    }
    m_engine.sceneManagers().processDrawListsWithGraphicsEngine(m_engine);
    TQGLChecks::checkGLError();
    scene.regenerateUnitCellLabels();
}

void TQImageExport::drawExportTiles_plan_primary_bitmap(const TQExportTiling &plan,
                                                       const std::shared_ptr<TQStructure> &primary, QImage &bitmap)
{
    // On failure the picture becomes fully transparent instead of null, and the caller still
    // restores the engine.
    std::optional<std::vector<unsigned char>> room = TQMemoryGuard::allocate<unsigned char>(size_t(plan.tileBytes()));
    if (!room) {
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not set aside the pixels of an export tile"));
        bitmap.fill(Qt::transparent);
        return;
    }
    std::vector<unsigned char> tile = std::move(*room);
    const size_t tileRowBytes = size_t(plan.tileWidth) * 4;
    m_engine.exportTile().divisions = {plan.columns, plan.rows};
    for (int column = 0; column < plan.columns; ++column) {
        for (int row = 0; row < plan.rows; ++row) {
            // Offset and section have to be set before the draw call, which uses them for this
            // tile.
            m_engine.exportTile().projectionOffset = plan.offsetForColumn_row(column, row);
            m_engine.exportTile().section = {column, row};
            glViewport(0, 0, plan.tileWidth, plan.tileHeight);
            m_engine.drawAllObjectsWithBuffers_viewportSize(m_engine.imageExportBuffers(),
                                                            {double(plan.tileWidth), double(plan.tileHeight)});
            // True for at most one tile, so the inset appears once in the whole picture.
            if (primary && axesInQuadX_Y_inBoundsX_boundsY_forStructure(column, row, plan.columns, plan.rows, primary)) {
                // The corner inset is drawn as on screen, over the tile.
                m_engine.exportTile().exporting = false;
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_engine.imageExportBuffers().OutputFramebuffer);
                // The tile size is divided by the export scale, giving the inset a view in screen
                // units: 2048 pixels at scale 4 count as 512.
                const std::array<double, 2> tileView = {plan.tileWidth / double(m_engine.exportScale()),
                                                        plan.tileHeight / double(m_engine.exportScale())};
                m_engine.crystalAxesDrawing().drawAxesForStructure_withViewport(primary, tileView);
                m_engine.crystalAxesDrawing().drawAxisLabelsForStructure_withViewport(primary, tileView);
                // Must be set again before the next tile is drawn.
                m_engine.exportTile().exporting = true;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_engine.imageExportBuffers().OutputFramebuffer);
            // Rows are packed without padding, as tileRowBytes assumes.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, plan.tileWidth, plan.tileHeight, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
            TQGLChecks::checkGLError();
            for (int tileRow = 0; tileRow < plan.tileHeight; ++tileRow) {
                unsigned char *target = bitmap.scanLine(plan.pictureRowForTileRow_ofRow(tileRow, row));
                std::memcpy(target + size_t(column) * tileRowBytes, tile.data() + size_t(tileRow) * tileRowBytes,
                            tileRowBytes);
            }
            m_engine.releaseAllTextureUnits();
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Tells whether the axes inset belongs in this tile. No structure, no axes, hidden axes or a
// position without a tile all give false.
bool TQImageExport::axesInQuadX_Y_inBoundsX_boundsY_forStructure(int column, int row, int columns, int rows,
                                                                 const std::shared_ptr<TQStructure> &structure)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes || !axes->show())
        return false;
    const std::optional<std::array<int, 2>> tile =
        TQExportTiling::axesTileForPosition_columns_rows(axes->position(), columns, rows);
    return tile && (*tile)[0] == column && (*tile)[1] == row;
}

// Gathers the even strips in the left half and the odd ones in the right. With width 1200 and 3
// columns a strip is 200 wide: the one at 400 moves to 200 and the one at 600 to 800.
QImage TQImageExport::deinterleaveStereoPairImage_withStripCount(const QImage &image, int stripCount)
{
    if (image.isNull() || stripCount < 1)
        return image;
    QImage result(image.size(), image.format());
    // A new QImage has undefined pixels, so any the strips do not reach must be set here.
    result.fill(Qt::transparent);
    const int width = image.width();
    const int strip = width / (2 * stripCount);
    QPainter painter(&result);
    // Source mode copies colour and alpha as they are instead of blending them over the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < stripCount; ++i) {
        painter.drawImage(QPoint(i * strip, 0), image, QRect(2 * i * strip, 0, strip, image.height()));
        painter.drawImage(QPoint(width / 2 + i * strip, 0), image, QRect((2 * i + 1) * strip, 0, strip, image.height()));
    }
    painter.end();
    return result;
}
