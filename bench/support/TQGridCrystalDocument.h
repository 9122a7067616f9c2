// A generated crystal document for the benchmarks: atoms on a simple cubic
// grid (3 Å apart, two sites alternating like a rock-salt pattern), each
// bonded to its +x neighbour and, with three bonds per atom, also to its +y
// and +z neighbours; optionally every atom whose grid coordinates are all even
// carries a tetrahedron of four neighbours. Written with the test-only record
// writer, so the importer reads it like any stored document.
#pragma once

#include "structure/TQModelType.h"

#include <QByteArray>

struct TQGridCrystalOptions {
    int edge = 100; // edge^3 atoms
    int bondsPerAtom = 1; // 1 (+x) or 3 (+x, +y, +z)
    bool polyhedra = true;
    TQModelType modelType = kPolyhedralModel;
};

namespace TQGridCrystalDocument {

// The whole document (".tqdx" form).
QByteArray document(const TQGridCrystalOptions &options);

// The site record of the grid's two sites ("Si1" at 0, "O1" at 0.5).
QByteArray siteRecord(const QString &label, double x);
// The atom list payload alone (a counted list of edge^3 atom records).
QByteArray atomsPayload(int edge);

} // namespace TQGridCrystalDocument
