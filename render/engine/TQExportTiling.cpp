/*
 * Plans how a magnified picture is split into equal tiles, using arithmetic alone. The plan
 * rejects unusable input, truncates the scaled sides, picks the grid, rounds the tile size up and
 * last checks the memory total, each step relying on the one before. The offset and corner lookups
 * then serve the passes that draw single tiles.
 */
#include "render/engine/TQExportTiling.h"

#include <climits>
#include <cmath>

namespace {

// Smallest power of two n with side / n <= maximum (1 when it fits).
int exportTilingDivisions(int side, int maximum)
{
    // Dividing as double keeps the fraction: a side of 4097 with a maximum of 2048 gives 2048.5 at
    // two divisions, still too large, so the answer is 4. Integer division would stop at 2 and the
    // rounded-up tile would be 2049.
    int divisions = 1;
    while (double(side) / divisions > double(maximum))
        divisions *= 2;
    return divisions;
}

int exportTilingCeilDivide(int side, int divisions)
{
    // Rounds up so the tiles cover the whole side: 1001 in 2 divisions gives 501, and the picture
    // becomes 1002.
    return (side + divisions - 1) / divisions;
}

} // namespace

qint64 TQExportTiling::bytesForWidth_height_columns_rows(qint64 width, qint64 height, qint64 columns, qint64 rows)
{
    const qint64 tileWidth = (width + columns - 1) / columns;
    const qint64 tileHeight = (height + rows - 1) / rows;
    return (columns * tileWidth * rows * tileHeight + tileWidth * tileHeight) * 4;
}

std::optional<TQExportTiling> TQExportTiling::planForViewport_magnification_maximumTile(int viewportWidth,
                                                                                     int viewportHeight,
                                                                                     float magnification,
                                                                                     std::array<int, 2> maximumTile)
{
    if (!std::isfinite(magnification) || magnification <= 0.0f || viewportWidth <= 0 || viewportHeight <= 0 ||
        maximumTile[0] <= 0 || maximumTile[1] <= 0)
        return std::nullopt;
    // The sides are multiplied in single precision, as the view's size is.
    const float scaledWidth = float(viewportWidth) * magnification;
    const float scaledHeight = float(viewportHeight) * magnification;
    // A row of the picture must stay addressable in bytes by an int.
    constexpr float kLargestSide = float(INT_MAX / 8);
    // This must come before the casts below, because converting a float beyond the int range is
    // undefined. A product that overflowed to infinity fails the upper bound.
    if (!(scaledWidth >= 1.0f && scaledHeight >= 1.0f && scaledWidth < kLargestSide && scaledHeight < kLargestSide))
        return std::nullopt;

    TQExportTiling plan;
    plan.width = int(scaledWidth);
    plan.height = int(scaledHeight);
    // One oversized side is enough to enter here; the side that fits still gets 1 division.
    if (plan.width > maximumTile[0] || plan.height > maximumTile[1]) {
        plan.columns = exportTilingDivisions(plan.width, maximumTile[0]);
        plan.rows = exportTilingDivisions(plan.height, maximumTile[1]);
    }
    plan.tileWidth = exportTilingCeilDivide(plan.width, plan.columns);
    plan.tileHeight = exportTilingCeilDivide(plan.height, plan.rows);
    if (bytesForWidth_height_columns_rows(plan.width, plan.height, plan.columns, plan.rows) > kMaximumBytes)
        return std::nullopt;
    return plan;
}

std::array<double, 2> TQExportTiling::offsetForColumn_row(int column, int row) const
{
    // Neighbouring tiles lie 2 apart and the grid is centred on 0: four columns give -3, -1, 1, 3,
    // and two rows give 1 for the top one and -1 for the bottom one.
    return {double(1 - columns + 2 * column), double(rows - 1 - 2 * row)};
}

std::optional<std::array<int, 2>> TQExportTiling::axesTileForPosition_columns_rows(int position, int columns, int rows)
{
    switch (position) {
    case 1:
        return std::array<int, 2>{0, 0};
    case 2:
        return std::array<int, 2>{columns - 1, 0};
    case 3:
        return std::array<int, 2>{columns - 1, rows - 1};
    case 4:
        return std::array<int, 2>{0, rows - 1};
    default:
        return std::nullopt;
    }
}
