// The scene at a magnification of the view's size: drawn as a grid of tiles,
// each with its slice of the projection, into one reused set of export
// targets and assembled into one picture. Only one tile of pixels and the
// picture are held at once.
#include "render/engine/TQGraphicsEngine.h"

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
#include "structure/TQStructure.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The stereoMode() value at which each tile holds both eyes side by side, so that a picture of two
// or more columns has to be re-ordered once it is assembled.
constexpr int kSideBySideStereo = 2;

// Used both when no tiling can be planned and when the picture itself cannot be allocated. It only
// tells the user; the caller still has to return its null image.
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
    // The first visible structure is kept as a fallback while the loop goes on, since a primary
    // one may follow. With B and C shown and C primary the result is C; with C hidden it is B.
    std::shared_ptr<TQStructure> chosen;
    for (const std::shared_ptr<TQStructure> &structure : structures) {
        if (!structure || !structure->visible())
            continue;
        if (structure->isPrimarySelection()) {
            chosen = structure;
            break;
        }
        if (!chosen)
            chosen = structure;
    }
    const std::shared_ptr<TQPlotSpecs> plotSpecs = chosen ? chosen->plotSpecs() : nullptr;
    // The passes write stereo rotation and standout into the active settings, so the export gets a
    // copy and the structure's own settings stay as they were.
    return plotSpecs ? plotSpecs->copy() : nullptr;
}

} // namespace

void TQGraphicsEngine::setMaxViewportSize(std::array<int, 2> size)
{
    m_maxViewportSize = size;
}

// Borrows the engine's view state for the length of the export: sizes, scales, settings and GL
// viewport are overwritten for the tiles and put back before the busy lock is released. A refused
// export returns a null image, and each refusal comes before the first change, so those returns
// have nothing to restore.
QImage TQGraphicsEngine::imageForExportWithMagnification_transparency(float magnification, bool transparency)
{
    if (refusePreviewInsideLockedSection("an export"))
        return QImage();
    const std::optional<TQExportTiling> plan = TQExportTiling::planForViewport_magnification_maximumTile(
        m_viewportWidth, m_viewportHeight, magnification, m_maxViewportSize);
    // A NaN or infinite magnification is reported as a picture of 0 x 0 pixels.
    const float asked = std::isfinite(magnification) ? magnification : 0.0f;
    if (!plan) {
        exportRefusal(int(std::min(float(INT_MAX), std::max(0.0f, float(m_viewportWidth) * asked))),
                      int(std::min(float(INT_MAX), std::max(0.0f, float(m_viewportHeight) * asked))));
        return QImage();
    }
    // Not premultiplied: the picture keeps the alpha the composite wrote.
    QImage bitmap(plan->fullWidth(), plan->fullHeight(), QImage::Format_RGBA8888);
    if (bitmap.isNull()) {
        exportRefusal(plan->width, plan->height);
        return QImage();
    }

    getBusyLock();
    // Asked of GL because the viewport in force can differ from the stored view size: after a side
    // by side frame it may still cover only the right half.
    const std::array<GLint, 4> keptGLViewport = [] {
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return viewport;
    }();
    // Labels are built at this scale in rebuildDrawListsForExport; a second scale replaces it
    // below, before the tiles are drawn.
    setLabelScale({magnification, magnification});
    m_isExportingGraphics = true;
    m_exportScale = magnification;
    const std::shared_ptr<TQPlotSpecs> keptPlotSpecs = activePlotSpecs();
    // With no visible structure the settings already active stay in use.
    if (std::shared_ptr<TQPlotSpecs> exportSettings = exportPlotSpecsOfStructures(m_allStructures))
        setActivePlotSpecs(std::move(exportSettings));

    const int viewWidth = m_viewportWidth;
    const int viewHeight = m_viewportHeight;
    // The image size is that of the whole picture, while the GL viewport and the targets have the
    // size of one tile.
    m_imageWidth = plan->fullWidth();
    m_imageHeight = plan->fullHeight();
    glViewport(0, 0, plan->tileWidth, plan->tileHeight);

    // The layer form follows the tile size, which may exceed the display's.
    const bool keptArrayForm = m_useArrayTextures;
    // The flag is changed only for the allocations that follow and then put back, so that display
    // targets allocated later keep their own form.
    m_useArrayTextures = plan->tileWidth < TQDrawingPath::maximum3DTextureSize() && plan->tileHeight < TQDrawingPath::maximum3DTextureSize();
    allocateIntermediateBuffer_width_height(&m_imageExportBuffers, plan->tileWidth, plan->tileHeight);
    sizeTransparencyBuffers_width_height(&m_imageExportBuffers, plan->tileWidth, plan->tileHeight);
    allocateOutputBuffer_width_height(&m_imageExportBuffers, plan->tileWidth, plan->tileHeight);
    allocateBackgroundBuffer_width_height(&m_imageExportBuffers, plan->tileWidth, plan->tileHeight);
    m_useArrayTextures = keptArrayForm;
    m_imageExportBuffers.Ready = true;
    m_imageExportBuffers.isPreview = false;
    m_imageExportBuffers.transparentBackground = transparency;
    m_bitmapImageSize = {double(plan->tileWidth), double(plan->tileHeight)};

    // Stays null when no structure is the primary selection, and then no tile gets the axes inset.
    std::shared_ptr<TQStructure> primary;
    rebuildDrawListsForExport(&primary);

    // Enlarges the projection so that one tile covers one cell of the grid: 3 columns and 2 rows
    // give {3, 2}. The offset set for each tile then picks the cell.
    m_projectionMatrixScale = {double(plan->columns), double(plan->rows)};
    m_scene->setVolumeViewport({double(plan->tileWidth), double(plan->tileHeight)});
    m_scene->setVolumeViewportScale({magnification, magnification});
    // The tile passes need the scale relative to a tile, not to the view: 2 columns at
    // magnification 4 give 0.5 across.
    setLabelScale({double(float(plan->columns) / magnification), double(float(plan->rows) / magnification)});
    drawExportTiles_plan_primary_bitmap(*plan, primary, bitmap);

    // The offset still holds that of the last tile drawn, so it has to be reset along with the
    // scale before the view is drawn again.
    m_projectionMatrixOffset = {0.0, 0.0};
    m_projectionMatrixScale = {1.0, 1.0};
    m_viewportWidth = viewWidth;
    m_viewportHeight = viewHeight;
    m_imageWidth = viewWidth;
    m_imageHeight = viewHeight;
    glViewport(keptGLViewport[0], keptGLViewport[1], keptGLViewport[2], keptGLViewport[3]);
    m_isExportingGraphics = false;
    m_scene->setVolumeViewport(viewport());
    m_scene->setVolumeViewportScale({1.0, 1.0});
    setLabelScale({1.0, 1.0});
    // These labels were built at the export's magnification. They are dropped only after the label
    // scale is back at 1, so that what is built next suits the view.
    for (const std::shared_ptr<TQStructure> &structure : m_allStructures)
        if (structure)
            m_scene->clearLabelsForStructure(*structure);
    m_scene->regenerateUnitCellLabels();
    setActivePlotSpecs(keptPlotSpecs);
    releaseAllTextureUnits();
    releaseBusyLock();

    const bool sideBySide = keptPlotSpecs && keptPlotSpecs->useStereo() && keptPlotSpecs->stereoMode() == kSideBySideStereo;
    // With a single column the picture already has one eye in each half and needs no re-ordering.
    if (plan->columns >= 2 && sideBySide)
        return deinterleaveStereoPairImage_withStripCount(bitmap, plan->columns);
    return bitmap;
}

// Leaves in primary the last structure marked as primary selection, visible or not, and does not
// touch it when there is none. Labels are cleared for hidden structures too, but only visible ones
// are queued.
void TQGraphicsEngine::rebuildDrawListsForExport(std::shared_ptr<TQStructure> *primary)
{
    // Every list is queued again, so the labels are rebuilt at the
    // magnification set for the export.
    sceneManagers().clearDrawLists();
    for (const std::shared_ptr<TQStructure> &structure : m_allStructures) {
        if (!structure)
            continue;
        if (structure->isPrimarySelection())
            *primary = structure;
        m_scene->clearLabelsForStructure(*structure);
        if (structure->visible())
            structure->drawInView(*m_scene);
    }
    // Runs after the loop because it works on what all the structures have queued.
    sceneManagers().processDrawListsWithGraphicsEngine(*this);
    TQGLChecks::checkGLError();
    m_scene->regenerateUnitCellLabels();
}

// Draws each tile into the same export targets, reads it back and copies it into its place in the
// picture before the next tile overwrites it.
void TQGraphicsEngine::drawExportTiles_plan_primary_bitmap(const TQExportTiling &plan,
                                                          const std::shared_ptr<TQStructure> &primary, QImage &bitmap)
{
    // Without room for one tile the picture comes back fully transparent, not null, and the caller
    // goes on to restore the view as usual.
    std::optional<std::vector<unsigned char>> room = TQMemoryGuard::allocate<unsigned char>(size_t(plan.tileBytes()));
    if (!room) {
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not set aside the pixels of an export tile"));
        bitmap.fill(Qt::transparent);
        return;
    }
    std::vector<unsigned char> tile = std::move(*room);
    const size_t tileRowBytes = size_t(plan.tileWidth) * 4;
    m_ABufferLayers = ScreenBuffers::kPeelLayers;
    m_exportDivisions = {plan.columns, plan.rows};
    for (int column = 0; column < plan.columns; ++column) {
        for (int row = 0; row < plan.rows; ++row) {
            m_projectionMatrixOffset = plan.offsetForColumn_row(column, row);
            m_screenSection = {column, row};
            // Set again for each tile, because a side by side pass leaves the viewport on the
            // right half.
            glViewport(0, 0, plan.tileWidth, plan.tileHeight);
            drawAllObjectsWithBuffers_viewportSize(m_imageExportBuffers,
                                                   {double(plan.tileWidth), double(plan.tileHeight)});
            // The inset goes into one tile at most, and after the tile's own passes, so that it
            // lies over the finished output.
            if (primary && axesInQuadX_Y_inBoundsX_boundsY_forStructure(column, row, plan.columns, plan.rows, primary)) {
                // The corner inset is drawn as on screen, over the tile.
                m_isExportingGraphics = false;
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_imageExportBuffers.OutputFramebuffer);
                // The tile's size in view units: 1600 pixels at magnification 4 count as 400,
                // which keeps the inset in proportion to the view.
                const std::array<double, 2> tileView = {plan.tileWidth / double(m_exportScale),
                                                        plan.tileHeight / double(m_exportScale)};
                m_crystalAxesDrawing->drawAxesForStructure_withViewport(primary, tileView);
                m_crystalAxesDrawing->drawAxisLabelsForStructure_withViewport(primary, tileView);
                m_isExportingGraphics = true;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_imageExportBuffers.OutputFramebuffer);
            // Rows arrive without padding, as the copy below expects when it steps by
            // tileRowBytes.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, plan.tileWidth, plan.tileHeight, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
            TQGLChecks::checkGLError();
            for (int tileRow = 0; tileRow < plan.tileHeight; ++tileRow) {
                // glReadPixels delivers the bottom row first while scanLine counts from the top,
                // so the plan translates the row. Across, column 2 of tiles 100 pixels wide starts
                // at byte 800.
                unsigned char *target = bitmap.scanLine(plan.pictureRowForTileRow_ofRow(tileRow, row));
                std::memcpy(target + size_t(column) * tileRowBytes, tile.data() + size_t(tileRow) * tileRowBytes,
                            tileRowBytes);
            }
            releaseAllTextureUnits();
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// False for a null structure, for missing or hidden axes, and for a position that gives no tile.
// Otherwise true for the single tile that the position selects.
bool TQGraphicsEngine::axesInQuadX_Y_inBoundsX_boundsY_forStructure(int column, int row, int columns, int rows,
                                                                   const std::shared_ptr<TQStructure> &structure) const
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes || !axes->show())
        return false;
    const std::optional<std::array<int, 2>> tile =
        TQExportTiling::axesTileForPosition_columns_rows(axes->position(), columns, rows);
    return tile && (*tile)[0] == column && (*tile)[1] == row;
}

// Tiles of a stereo pair lie as left, right, left, right; this gathers the left strips in the left
// half and the right strips in the right half. At width 800 with 2 strips each is 200 wide: the
// second left strip moves from 400 to 200, while the second right strip stays at 600.
QImage TQGraphicsEngine::deinterleaveStereoPairImage_withStripCount(const QImage &image, int stripCount)
{
    if (image.isNull() || stripCount < 1)
        return image;
    QImage result(image.size(), image.format());
    result.fill(Qt::transparent);
    const int width = image.width();
    const int strip = width / (2 * stripCount);
    QPainter painter(&result);
    // Copies colour and alpha as they are, with no blending onto the cleared result.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < stripCount; ++i) {
        painter.drawImage(QPoint(i * strip, 0), image, QRect(2 * i * strip, 0, strip, image.height()));
        painter.drawImage(QPoint(width / 2 + i * strip, 0), image, QRect((2 * i + 1) * strip, 0, strip, image.height()));
    }
    painter.end();
    return result;
}
