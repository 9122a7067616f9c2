#include "render/atoms_bonds/TQOcclusionTiles.h"

#include "platform/TQConcurrent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stays NaN once it met one, so that a tile holding a depth that is not a
// number is known and never hides anything.
float occlusionFarther(float farthest, float depth)
{
    return (depth > farthest || depth != depth) ? depth : farthest;
}

} // namespace

void TQOcclusionTiles::setDepth(std::span<const float> depth, const Viewport &viewport)
{
    setViewport(viewport);
    if (depth.size() == std::size_t(viewport.width) * std::size_t(std::max(viewport.height, 0)))
        addDepthRows(0, depth);
}

void TQOcclusionTiles::setViewport(const Viewport &viewport)
{
    m_viewport = viewport;
    const bool usable = viewport.width > 0 && viewport.height > 0;
    m_columns = usable ? (viewport.width + kTileSize - 1) / kTileSize : 0;
    m_rows = usable ? (viewport.height + kTileSize - 1) / kTileSize : 0;
    // A tile no depth reached holds +inf, which hides nothing.
    m_farthest.assign(std::size_t(m_columns) * std::size_t(m_rows), std::numeric_limits<float>::infinity());
}

void TQOcclusionTiles::addDepthRows(int firstRow, std::span<const float> rows)
{
    addDepthRect(0, firstRow, m_viewport.width, rows);
}

void TQOcclusionTiles::addDepthRect(int firstColumn, int firstRow, int width, std::span<const float> rows)
{
    if (isEmpty() || firstColumn < 0 || firstRow < 0 || firstColumn % kTileSize != 0 || firstRow % kTileSize != 0 ||
        width <= 0 || firstColumn + width > m_viewport.width || rows.size() % std::size_t(width) != 0)
        return;
    const int rowCount = std::min(int(rows.size() / std::size_t(width)), m_viewport.height - firstRow);
    if (rowCount <= 0)
        return;
    const DepthRect rect{rows.data(), firstColumn, firstRow, width, rowCount};
    const int firstTileRow = firstRow / kTileSize;
    const int tileRows = (rowCount + kTileSize - 1) / kTileSize;
    TQConcurrent::concurrentFor(std::size_t(tileRows), [&](std::size_t tileRow) {
        reduceTileRow(rect, firstTileRow + int(tileRow));
    });
}

void TQOcclusionTiles::reduceTileRow(const DepthRect &rect, int tileRow)
{
    const int firstTile = rect.firstColumn / kTileSize;
    const int tiles = (rect.width + kTileSize - 1) / kTileSize;
    const int rectEnd = rect.firstColumn + rect.width;
    float *farthest = m_farthest.data() + std::size_t(tileRow) * m_columns + firstTile;
    const int begin = tileRow * kTileSize;
    const int end = std::min(rect.firstRow + rect.rowCount, begin + kTileSize);
    std::fill(farthest, farthest + tiles, -std::numeric_limits<float>::infinity());
    for (int y = begin; y < end; ++y) {
        const float *pixels = rect.pixels + std::size_t(y - rect.firstRow) * rect.width - rect.firstColumn;
        for (int tile = 0; tile < tiles; ++tile) {
            const int first = (firstTile + tile) * kTileSize;
            const int last = std::min(rectEnd, first + kTileSize);
            float depth = farthest[tile];
            for (int x = first; x < last; ++x)
                depth = occlusionFarther(depth, pixels[x]);
            farthest[tile] = depth;
        }
    }
    // A tile only partly read, or holding a depth that is not a number, hides nothing.
    const bool wholeRows = end == std::min(begin + kTileSize, m_viewport.height);
    for (int tile = 0; tile < tiles; ++tile) {
        const int tileEnd = std::min((firstTile + tile + 1) * kTileSize, m_viewport.width);
        if (!wholeRows || tileEnd > rectEnd || std::isnan(farthest[tile]))
            farthest[tile] = std::numeric_limits<float>::infinity();
    }
}

TQOcclusionTiles::PixelRect TQOcclusionTiles::tilesReadForBox(const std::array<float, 3> &low,
                                                               const std::array<float, 3> &high) const
{
    const Viewport &view = m_viewport;
    const PixelRect whole{0, 0, view.width, view.height};
    ScreenExtent extent{};
    if (isEmpty() || !screenExtentOf(EyeCapsule{low, high, 0.0f}, extent))
        return whole;
    if (isBesideViewport(extent))
        return {};
    // The tiles tilesHide reaches for any rectangle inside this one.
    const auto firstTileOf = [](double pixel, int size) {
        return int(std::clamp(std::floor(pixel), 0.0, double(size - 1))) / kTileSize;
    };
    const int firstColumn = firstTileOf(extent.left - view.x - kScreenPadPixels, view.width);
    const int lastColumn = firstTileOf(extent.right - view.x + kScreenPadPixels, view.width);
    const int firstRow = firstTileOf(extent.bottom - view.y - kScreenPadPixels, view.height);
    const int lastRow = firstTileOf(extent.top - view.y + kScreenPadPixels, view.height);
    const int x = firstColumn * kTileSize;
    const int y = firstRow * kTileSize;
    return {x, y, std::min((lastColumn + 1) * kTileSize, view.width) - x,
            std::min((lastRow + 1) * kTileSize, view.height) - y};
}

bool TQOcclusionTiles::hidesCapsule(const EyeCapsule &capsule) const
{
    if (isEmpty())
        return false;
    ScreenExtent whole{};
    if (!screenExtentOf(capsule, whole))
        return false;
    if (isBesideViewport(whole))
        return true;
    const double across = std::max(whole.right - whole.left, whole.top - whole.bottom);
    const int pieces = std::clamp(int(std::ceil(across / kPiecePixels)), 1, kMostPieces);
    // The whole rectangle settles most; a long capsule it does not hide may
    // still be hidden piece by piece.
    const bool wholeHidden = tilesHide(whole);
    if (wholeHidden || pieces == 1)
        return wholeHidden;
    // Each piece a capsule of its own with the whole one's radius: together
    // they hold all of it.
    for (int piece = 0; piece < pieces; ++piece) {
        EyeCapsule part = capsule;
        const float from = float(piece) / float(pieces);
        const float to = float(piece + 1) / float(pieces);
        for (int axis = 0; axis < 3; ++axis) {
            const float step = capsule.b[axis] - capsule.a[axis];
            part.a[axis] = capsule.a[axis] + step * from;
            part.b[axis] = piece + 1 == pieces ? capsule.b[axis] : capsule.a[axis] + step * to;
        }
        ScreenExtent extent{};
        if (!screenExtentOf(part, extent) || !(isBesideViewport(extent) || tilesHide(extent)))
            return false;
    }
    return true;
}

// The window rectangle and nearest depth of the capsule's bounding box in eye
// space: a projective map sends the box to the hull of its corners' images
// while all of them lie before the eye, and x, y and depth, each a ratio of
// two linear functions, take their extremes at corners.
bool TQOcclusionTiles::screenExtentOf(const EyeCapsule &capsule, ScreenExtent &extent) const
{
    const double radius = capsule.radius;
    if (!(radius >= 0.0))
        return false;
    std::array<double, 3> low{}, high{};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(capsule.a[axis], capsule.b[axis]) - radius;
        high[axis] = std::max(capsule.a[axis], capsule.b[axis]) + radius;
    }
    const float *m = m_projection.m;
    const Viewport &view = m_viewport;
    extent = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) ? high[0] : low[0];
        const double y = (corner & 2) ? high[1] : low[1];
        const double z = (corner & 4) ? high[2] : low[2];
        const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
        // At or behind the eye the corner has no place on the screen.
        if (!(w > 1e-7))
            return false;
        const double ndcX = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
        const double ndcY = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
        const double ndcZ = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
        const double windowX = view.x + (ndcX + 1.0) * 0.5 * view.width;
        const double windowY = view.y + (ndcY + 1.0) * 0.5 * view.height;
        const double depth = view.depthNear + (ndcZ + 1.0) * 0.5 * (view.depthFar - view.depthNear);
        if (!std::isfinite(windowX) || !std::isfinite(windowY) || !std::isfinite(depth))
            return false;
        extent.left = std::min(extent.left, windowX);
        extent.right = std::max(extent.right, windowX);
        extent.bottom = std::min(extent.bottom, windowY);
        extent.top = std::max(extent.top, windowY);
        extent.nearestDepth = std::min(extent.nearestDepth, depth);
    }
    // Nearer than the near plane the clipper, not the depth test, decides.
    return extent.nearestDepth >= std::min(view.depthNear, view.depthFar);
}

// Wholly beside the viewport: clipped away, nothing drawn.
bool TQOcclusionTiles::isBesideViewport(const ScreenExtent &extent) const
{
    const Viewport &view = m_viewport;
    return extent.right + kScreenPadPixels < view.x || extent.top + kScreenPadPixels < view.y ||
           extent.left - kScreenPadPixels >= view.x + view.width || extent.bottom - kScreenPadPixels >= view.y + view.height;
}

bool TQOcclusionTiles::tilesHide(const ScreenExtent &extent) const
{
    if (isBesideViewport(extent))
        return true;
    const Viewport &view = m_viewport;
    const double left = std::floor(extent.left - view.x - kScreenPadPixels);
    const double right = std::floor(extent.right - view.x + kScreenPadPixels);
    const double bottom = std::floor(extent.bottom - view.y - kScreenPadPixels);
    const double top = std::floor(extent.top - view.y + kScreenPadPixels);
    const int firstColumn = int(std::max(left, 0.0)) / kTileSize;
    const int lastColumn = int(std::min(right, double(view.width - 1))) / kTileSize;
    const int firstRow = int(std::max(bottom, 0.0)) / kTileSize;
    const int lastRow = int(std::min(top, double(view.height - 1))) / kTileSize;
    const double nearest = extent.nearestDepth - kDepthPad;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float *farthest = m_farthest.data() + std::size_t(row) * m_columns;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (!(double(farthest[column]) < nearest))
                return false;
        }
    }
    return true;
}
