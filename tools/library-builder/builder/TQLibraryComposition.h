#pragma once

#include "foundation/ValueRecords.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a compose file asks of its document, one line each ("#" starts a
// comment line):
//   structure <input path relative to the compose file>   (one or more)
//   density <points per cell edge>    a model electron density on the first crystal
//   density-display <isosurface|point-cloud>
//   compressed                        write the compressed form
//   model <ball-and-stick|space-filling|polyhedral|wire-frame|stick|thermal-ellipsoids>
//   polyhedron-style <rendered|plain-fill|pattern-shaded|translucent|translucent-with-atom>
//   pie-charts                        sites of several occupants drawn as pie charts
//   cells <n>                         the first crystal shown over n x n x n cells
//   plane <h> <k> <l>                 a lattice plane of the first crystal
//   vector <site> <u> <v> <w> <length>  an arrow on every atom of a site of the first crystal
//   cell-frame <shown|hidden>         whether the crystals outline their cells
//   radii covalent                    the crystals' atoms drawn with covalent radii, not ionic ones
//   line-width <points>               the width of wire-frame and stick lines
struct TQLibraryComposition {
    struct AtomVector {
        QString site;
        VectorRec direction;   // [uvw], cell fractions
        double length = 0.0;   // Angstrom
    };

    std::vector<std::filesystem::path> structures;
    int densityPoints = 0;
    int densityDisplayMode = 4;
    bool compressed = false;
    std::optional<int> modelType;
    std::optional<int> polyhedronStyle;
    bool pieCharts = false;
    int cellsPerEdge = 1;
    std::vector<VectorRec> planes;
    std::vector<AtomVector> atomVectors;
    std::optional<bool> showCellFrame;
    bool covalentRadii = false;
    std::optional<double> lineWidth;

    // Throws std::runtime_error naming the line it cannot read.
    static TQLibraryComposition parse(const std::string &text, const std::filesystem::path &folder);
};
