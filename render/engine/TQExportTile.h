#pragma once

#include <array>

// What the passes read while an export or a thumbnail draws one tile of a
// larger picture (TQImageExport, TQStructureThumbnails) through the view's
// engine. A frame of the view draws with the values a view starts with.
struct TQExportTile {
    bool exporting = false;
    // Pixels of the exported picture per pixel of the view.
    float scale = 0.0f;
    // The export's grid of tiles and the tile being drawn.
    std::array<int, 2> divisions{};
    std::array<int, 2> section{};
    // The tile's slice of the projection, in units of the whole picture.
    std::array<double, 2> projectionScale{};
    std::array<double, 2> projectionOffset{};
    // A thumbnail draws other structures than the view's, without the corner axes.
    bool generatingPreview = false;
};
