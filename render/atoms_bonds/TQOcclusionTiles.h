#pragma once

#include "foundation/GLMatrix4.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// What the depth buffer already hides, coarsely: the viewport cut into
// square tiles, each holding the farthest depth of its pixels. A shape whose
// nearest possible window depth lies beyond the farthest depth of every
// tile it may touch cannot pass a "less" or "less or equal" depth test
// anywhere, so leaving it out of the draw changes no pixel. The test is
// conservative: anything it cannot place for certain (behind or at the eye,
// before the near plane, a number that is not finite) counts as seen.
class TQOcclusionTiles
{
public:
    // Small tiles: in a crowd of thin bonds a tile any of whose pixels
    // shows the background through a gap hides nothing.
    static constexpr int kTileSize = 2;
    // Pixels added on every side of a shape's rectangle on the screen, for
    // the rasteriser's rounding and the vertex stage's float arithmetic.
    static constexpr double kScreenPadPixels = 1.0;
    // A long capsule is tested in pieces about this long on the screen (at
    // most kMostPieces), so that a thin one lying across the screen is held
    // to the tiles along it, not to its whole rectangle.
    static constexpr double kPiecePixels = 6.0;
    static constexpr int kMostPieces = 12;
    // Window depth taken off a shape's nearest depth for the same reasons:
    // 32 steps of a float depth near 1, where a perspective puts most of a
    // scene and neighbouring layers of a crystal lie a few steps apart.
    static constexpr double kDepthPad = 32.0 / (1 << 24);

    struct Viewport {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        double depthNear = 0.0;
        double depthFar = 1.0;
    };

    // A swept sphere in eye coordinates: the points within `radius` of the
    // segment from a to b.
    struct EyeCapsule {
        std::array<float, 3> a{};
        std::array<float, 3> b{};
        float radius = 0.0f;
    };

    // Takes the depth of the viewport's pixels, rows from the bottom up (as
    // GL reads them), and reduces it to tiles on all cores. The viewport
    // places the depth on the window; depth.size() must be width x height.
    void setDepth(std::span<const float> depth, const Viewport &viewport);
    // The same a run of rows at a time, so the whole depth need not be held:
    // setViewport clears the tiles, then each call adds whole rows from
    // firstRow, a multiple of kTileSize. Tiles no call covered hide nothing.
    void setViewport(const Viewport &viewport);
    void addDepthRows(int firstRow, std::span<const float> rows);

    // Pixels of the viewport, from its lower left corner.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };
    // Rows of a part of the viewport only, `width` pixels each, from pixel
    // (firstColumn, firstRow), both multiples of kTileSize. Of the tiles the
    // rows reach, those they do not cover whole keep hiding nothing.
    void addDepthRect(int firstColumn, int firstRow, int width, std::span<const float> rows);
    // The part of the viewport, in whole tiles, whose depth the test of any
    // capsule inside the eye-space box from `low` to `high` may read: the
    // whole viewport when the box has no place on the screen, nothing when it
    // lies wholly beside the viewport. Needs the viewport and projection only.
    PixelRect tilesReadForBox(const std::array<float, 3> &low, const std::array<float, 3> &high) const;
    // The projection the shapes are drawn with (column-major).
    void setProjection(const GLMatrix4 &projection) { m_projection = projection; }

    bool isEmpty() const { return m_columns == 0 || m_rows == 0; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    float farthestDepthOfTile(int column, int row) const { return m_farthest[std::size_t(row) * m_columns + column]; }

    // True only when nothing of the capsule can show: every tile its padded
    // rectangle on the screen touches holds depths nearer than its nearest
    // point, or it lies wholly outside the viewport.
    bool hidesCapsule(const EyeCapsule &capsule) const;

private:
    struct ScreenExtent {
        double left, right, bottom, top, nearestDepth;
    };
    bool screenExtentOf(const EyeCapsule &capsule, ScreenExtent &extent) const;
    bool tilesHide(const ScreenExtent &extent) const;
    bool isBesideViewport(const ScreenExtent &extent) const;
    struct DepthRect {
        const float *pixels;
        int firstColumn, firstRow, width, rowCount;
    };
    void reduceTileRow(const DepthRect &rect, int tileRow);

    GLMatrix4 m_projection = glMatrixIdentity();
    Viewport m_viewport;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<float> m_farthest;
};
