#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

// How a magnified picture of the view is cut into tiles that each fit the
// largest drawable viewport, worked out without a context: the tile counts
// (powers of two), the tile size, the assembled picture (which may exceed the
// asked size by less than a tile row or column), each tile's projection
// offset and where its rows land in the picture.
class TQExportTiling
{
public:
    // Largest memory an export may hold at once, in bytes: the assembled
    // picture plus one tile's pixels. Larger requests are refused rather
    // than left to fail half way.
    static constexpr qint64 kMaximumBytes = qint64(2047) * 1024 * 1024;

    int width = 0;  // asked size: trunc(view size x magnification)
    int height = 0;
    int columns = 1; // nx
    int rows = 1;    // ny
    int tileWidth = 0;
    int tileHeight = 0;

    // Nothing when the magnification is not a positive finite number, the
    // view has no size, a side comes out below one pixel or beyond what an
    // image can hold, or the picture and a tile together exceed kMaximumBytes.
    static std::optional<TQExportTiling> planForViewport_magnification_maximumTile(int viewportWidth,
                                                                                   int viewportHeight,
                                                                                   float magnification,
                                                                                   std::array<int, 2> maximumTile);

    int fullWidth() const { return columns * tileWidth; }
    int fullHeight() const { return rows * tileHeight; }
    qint64 tileBytes() const { return qint64(tileWidth) * tileHeight * 4; }
    qint64 pictureBytes() const { return qint64(fullWidth()) * fullHeight() * 4; }
    // The bytes an export of the asked size would hold, also when refused.
    static qint64 bytesForWidth_height_columns_rows(qint64 width, qint64 height, qint64 columns, qint64 rows);

    // Projection offset of a tile: columns left to right, rows top to bottom,
    // in normalised device units of the whole picture (1 - nx + 2i, ny - 1 - 2j).
    std::array<double, 2> offsetForColumn_row(int column, int row) const;
    // The picture row (counted from the top) of row s of tile row j, s
    // counted from the tile's bottom as OpenGL reads it.
    int pictureRowForTileRow_ofRow(int tileRow, int row) const { return row * tileHeight + (tileHeight - 1 - tileRow); }

    // The tile (column, row) of an nx x ny grid that holds the crystal axes
    // inset at a corner position (1 top left, 2 top right, 3 bottom right,
    // 4 bottom left); nothing for any other position.
    static std::optional<std::array<int, 2>> axesTileForPosition_columns_rows(int position, int columns, int rows);
};
