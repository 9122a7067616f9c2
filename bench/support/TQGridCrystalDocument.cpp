/*
 * Builds the nested binary record of a synthetic crystal whose size, bond count, model type and
 * polyhedra come from the options. document() wraps the result of structureRecord(), which in turn
 * gathers the sites, atoms, bonds and optional polyhedra as separate payloads. What ties the
 * payloads together is an atom's position in the atom list: bonds and polyhedra refer to atoms by
 * that number alone. GridIndexer must therefore number atoms in exactly the order in which
 * atomsPayload() appends them.
 */
#include "bench/support/TQGridCrystalDocument.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace {

using Writer = TQTestRecordWriter;

// "Rendered": lit spheres, as documents usually show their atoms.
constexpr int kGridSphereStyle = 14;

// Gives an atom's zero-based place in the atom list, with z running fastest and x slowest. With
// edge 10, atom (1, 2, 3) is (1 * 10 + 2) * 10 + 3 = 123. The sum is worked out in int before the
// cast, so edge^3 has to fit an int, which holds up to edge 1290.
struct GridIndexer {
    int edge;
    std::uint32_t operator()(int x, int y, int z) const { return std::uint32_t((x * edge + y) * edge + z); }
};

QByteArray bondRecord(std::uint32_t from, std::uint32_t to)
{
    return Writer()
        .addRecord("PAIR", Writer::uint32Bytes(from) + Writer::uint32Bytes(to))
        .addInt32("SPEC", 0)
        .data();
}

// Lists each bond once, from the atom at its lower end, so no pair appears again in reverse. Any
// bondsPerAtom below 3 gives the +x bonds alone. Edge 10 yields 9 * 10 * 10 = 900 bonds along each
// axis used, a little under the reserved 1000 per axis; edge 1 yields an empty list.
QByteArray bondsPayload(int edge, int bondsPerAtom)
{
    const GridIndexer index{edge};
    QList<QByteArray> bonds;
    bonds.reserve(qsizetype(edge) * edge * edge * (bondsPerAtom >= 3 ? 3 : 1));
    for (int x = 0; x < edge; ++x)
        for (int y = 0; y < edge; ++y)
            for (int z = 0; z < edge; ++z) {
                // Atoms in the last plane have no neighbour on that side. Without these bounds the
                // index would run on into another row: with edge 10, z + 1 from (0, 0, 9) gives
                // 10, which is atom (0, 1, 0).
                if (x + 1 < edge)
                    bonds.append(bondRecord(index(x, y, z), index(x + 1, y, z)));
                if (bondsPerAtom < 3)
                    continue;
                if (y + 1 < edge)
                    bonds.append(bondRecord(index(x, y, z), index(x, y + 1, z)));
                if (z + 1 < edge)
                    bonds.append(bondRecord(index(x, y, z), index(x, y, z + 1)));
            }
    return Writer::countedListPayload(std::uint32_t(bonds.size()), bonds);
}

QByteArray int32Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += Writer::uint32Bytes(std::uint32_t(value));
    return bytes;
}

// A tetrahedron on every atom whose grid coordinates are all even (one atom
// in eight), over four of its neighbours.
QByteArray polyhedraPayload(int edge)
{
    const GridIndexer index{edge};
    QList<QByteArray> polyhedra;
    // Requiring x + 1 < edge keeps all four corners inside the grid. Edge 4 uses 0 and 2 on each
    // axis and gives 8 tetrahedra; edge 5 also gives 8, because coordinate 4 has no atom beyond
    // it.
    for (int x = 0; x + 1 < edge; x += 2)
        for (int y = 0; y + 1 < edge; y += 2)
            for (int z = 0; z + 1 < edge; z += 2) {
                // The corners are alternate corners of one grid cube, so they are all sqrt(2) grid
                // steps apart and the tetrahedron is regular. The fourth lies across the cube's
                // diagonal from the host atom.
                const int a = int(index(x + 1, y, z)), b = int(index(x, y + 1, z)), c = int(index(x, y, z + 1)),
                          d = int(index(x + 1, y + 1, z + 1));
                // A flat run of 17 integers: the face count 4, then for each face its corner count
                // 3 and three atom numbers. Neighbouring faces run along their shared edge in
                // opposite directions (a to b in the first, b to a in the third), which keeps the
                // winding consistent; reordering one face alone would break that.
                const QByteArray faces = int32Bytes({4, 3, a, b, c, 3, a, c, d, 3, a, d, b, 3, b, d, c});
                polyhedra.append(Writer().addInt32("HOST", int(index(x, y, z))).addRecord("FACS", faces).data());
            }
    return Writer::countedListPayload(std::uint32_t(polyhedra.size()), polyhedra);
}

// Cell fractions to the viewing frame: the 3 Å cubic cell turned a little
// about x and y, so the grid is seen in depth as a saved view would show it.
MatrixRec gridOrientation()
{
    // Grid coordinates are whole cells, so this factor of 3 is what sets the atoms 3 Å apart; the
    // rotation leaves lengths alone.
    const MatrixRec cell(3, 0, 0, 0, 3, 0, 0, 0, 3);
    return matrixMultiply(rotationMatrixFromAngles(20.0, 30.0, 0.0), cell);
}

QByteArray structureRecord(const TQGridCrystalOptions &options)
{
    const int edge = options.edge;
    const MatrixRec orientation = gridOrientation();
    // Coordinates run from 0 to edge - 1, so their middle is 49.5 for edge 100, not 50. It goes
    // through the same orientation matrix as the record stores, which keeps the centre and the
    // turned grid in step.
    const double middle = 0.5 * (edge - 1);
    // Several numbers below follow from the 3 Å cell and have to change with it. The metric's
    // diagonal is 3 * 3 = 9, the bond limit 3.2 lies between the neighbour distance 3 and the face
    // diagonal 4.24, and 6 * edge exceeds the grid's full diagonal, about 5.2 * edge.
    Writer record;
    record.addText("TYPE", QStringLiteral("Crystal"))
        .addText("NAME", QStringLiteral("Generated grid"))
        .addBool("VISI", true)
        .addMatrix("OMAT", orientation)
        .addVector("PLTC", matrixTimesVector(orientation, vectorRecMake(middle, middle, middle)))
        .addDouble("MAXD", 6.0 * edge)
        .addInt32("MOD#", int(options.modelType))
        // The ball-and-stick and stick proportions the program stores with
        // every structure; without them atoms and bonds have no radius.
        .addDouble("mBSR", 0.2)
        .addDouble("BSSR", 0.4)
        .addDouble("BRFr", 0.25)
        .addDouble("SRFr", 0.4)
        .addDouble("tBRF", 0.3)
        .addReflectivity("AREF", reflectivityRecMake(0.2, 0.6, 0.4, 30))
        .addReflectivity("BREF", reflectivityRecMake(0.5, 0.9, 0.5, 30))
        .addDoubles("DCEL", {3, 3, 3, 90, 90, 90})
        .addMatrix("DMET", MatrixRec(9, 0, 0, 0, 9, 0, 0, 0, 9))
        .addVector("RMAX", vectorRecMake(edge, edge, edge))
        .addCountedList("SITS", {TQGridCrystalDocument::siteRecord(QStringLiteral("Si1"), 0.0),
                                 TQGridCrystalDocument::siteRecord(QStringLiteral("O1"), 0.5)})
        .addRecord("ATMS", TQGridCrystalDocument::atomsPayload(edge))
        .addCountedList("BSPS", {Writer()
                                     .addText("SYM1", QStringLiteral("Si"))
                                     .addText("SYM2", QStringLiteral("O"))
                                     .addDouble("maxD", 3.2)
                                     .addInt32("STYL", 1)
                                     .addLegacyColor("COL1", colorRecMake(0.6, 0.6, 0.6, 1))
                                     .addLegacyColor("COL2", colorRecMake(0.6, 0.6, 0.6, 1))
                                     .data()})
        .addRecord("BNDS", bondsPayload(edge, options.bondsPerAtom));
    if (options.polyhedra)
        record.addRecord("POLY", polyhedraPayload(edge));
    return record.data();
}

} // namespace

namespace TQGridCrystalDocument {

// The position x is used on all three axes, so 0.5 means the middle of the cell. The first two
// characters of the label go into the occupancy record, "Si" from "Si1" and "O1" from "O1", so
// both sites give a record of the same length. A label starting with O is coloured red, any other
// blue.
QByteArray siteRecord(const QString &label, double x)
{
    return Writer()
        .addRecord("OCCU", QByteArray("\x01\x02", 2) + label.left(2).toLatin1() + Writer::floatBytes(1.0f))
        .addText("LABL", label)
        .addVector("FRAC", vectorRecMake(x, x, x))
        .addBool("VIS?", true)
        .addInt32("SPH#", kGridSphereStyle)
        .addLegacyColor("COLR", label.startsWith(QLatin1Char('O')) ? colorRecMake(0.9, 0.2, 0.1, 1)
                                                                   : colorRecMake(0.2, 0.4, 0.9, 1))
        .addDouble("SRAD", 1.1)
        .addDouble("PRAD", 0.5)
        .data();
}

// The nesting order of these loops is the numbering that GridIndexer computes; swapping two of
// them would attach bonds and polyhedra to the wrong atoms. A step along one axis changes the
// parity of x + y + z, so direct neighbours always take different sites: (0, 0, 0) has site 0 and
// (1, 0, 0) has site 1.
QByteArray atomsPayload(int edge)
{
    QList<QByteArray> atoms;
    atoms.reserve(qsizetype(edge) * edge * edge);
    for (int x = 0; x < edge; ++x)
        for (int y = 0; y < edge; ++y)
            for (int z = 0; z < edge; ++z)
                atoms.append(Writer()
                                 .addInt32("SITE", (x + y + z) % 2)
                                 .addText("LABL", QStringLiteral("Si%1").arg((x + y + z) % 2 + 1))
                                 .addVector("FRAC", vectorRecMake(x, y, z))
                                 .addReflectivity("REFL", reflectivityRecMake(0.75, 0.75, 1.0, 10))
                                 .data());
    return Writer::countedListPayload(std::uint32_t(atoms.size()), atoms);
}

QByteArray document(const TQGridCrystalOptions &options)
{
    // The window state names the grid as the structure shown first; it
    // stores no window frame, so the viewer fits the grid to its view.
    return Writer()
        .addInt32("FVER", 10)
        .addContainer("WINS", Writer().addInt64("PRMS", 0))
        .addBlockList("STRS", {structureRecord(options)})
        .data();
}

} // namespace TQGridCrystalDocument
