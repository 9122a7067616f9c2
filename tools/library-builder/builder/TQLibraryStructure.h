#pragma once

#include "foundation/ValueRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQCrystal;

#include <array>
#include <memory>
#include <optional>
#include <vector>

// What the library builder writes for one structure: plain values, in the
// order and units the document stores them. Atoms, bonds and polyhedra refer
// to each other by index into these lists, as the document's records do.

// How a site or an atom draws: colour, element and drawing radius (Angstrom)
// and the sphere, polyhedron and ellipsoid styles.
struct TQLibraryDrawingStyle {
    ColorRec color;
    double radius = 0.0;
    double plotRadius = 0.0;
    int sphereStyle = 0;
    int polyStyle = 0;
    int ellipsoidStyle = 0;
};

struct TQLibraryOccupant {
    QString symbol;
    double occupancy = 1.0;
};

struct TQLibrarySite {
    QString label;
    QString symbol;                          // principal element: the first occupant's
    std::vector<TQLibraryOccupant> occupants;
    VectorRec frac;
    TQLibraryDrawingStyle style;
    int multiplicity = 0;
    int coordNum = 0;
    double uIso = 0.0;
    // beta11, beta22, beta33, beta23, beta13, beta12, when anisotropic.
    std::optional<std::array<double, 6>> betas;
};

struct TQLibraryAtom {
    int site = -1;             // index into the sites (crystals)
    QString symbol;            // principal element
    QString label;
    VectorRec coordinates;     // fractional for crystals, Cartesian for molecules
    TQLibraryDrawingStyle style;
    // Ellipsoid axis end points, fractional and oriented, one row per axis.
    MatrixRec ellipsoidAxesFractional;
    MatrixRec ellipsoidAxesOriented;
};

struct TQLibraryBondRule {
    QString fromSymbol;
    QString toSymbol;
    double minDistance = 0.0;
    double maxDistance = 0.0;
    int style = 0;
    ColorRec color1;
    ColorRec color2;
    bool isPrimary = true;
};

struct TQLibraryBond {
    int atom1 = 0;
    int atom2 = 0;
    int rule = -1;
};

struct TQLibraryPolyhedron {
    int host = 0;
    // Each face an ordered loop of atom indexes, counter-clockwise seen from outside.
    std::vector<std::vector<int>> faces;
};

struct TQLibraryDataset {
    QString title;
    IntVectorRec dimensions;        // nx, ny, nz; x slowest, z fastest
    std::vector<double> values;
    RangeRec threshold;
    int displayMode = 4;
    int colorScale = 1;
    double opacity = 1.0;
};

// A lattice plane of a crystal, by its Miller indices; the program cuts it
// through the displayed range at the point given.
struct TQLibraryLatticePlane {
    VectorRec indices;
    ColorRec color;
    VectorRec pointOnPlane;         // oriented view coordinates
};

// An arrow drawn from an atom (a magnetic moment, a displacement): its
// direction in the structure's stored frame and its length in Angstrom.
struct TQLibraryAtomVector {
    int host = 0;
    VectorRec direction;
    double length = 0.0;
    ColorRec color;
};

struct TQLibraryCell {
    double a = 10, b = 10, c = 10, alpha = 90, beta = 90, gamma = 90;
};

struct TQLibraryStructure {
    bool isCrystal = false;
    bool visible = true;
    QString name;
    QString notes;                  // plain text, stored as RTF
    QStringList keywords;
    QString formula;                // space-delimited terms, "Ca C O3"
    int modelType = 1;
    bool hasEllipsoids = false;
    bool showCellFrame = true;
    std::optional<double> atomBondLineWidth;    // points; the factory width when none
    MatrixRec orientation;          // stored coordinates -> oriented view coordinates
    VectorRec plotCentre;
    double maxDimension = 0.0;

    // Crystals only.
    TQLibraryCell cell;
    QString spaceGroupSymbol;
    char latticeType = 'P';
    int originChoice = 0;
    bool isCentrosymmetric = false;
    bool hasInversionOperator = false;
    std::vector<SymmetryOperatorRec> operators;
    qint64 numAtomsInCell = 0;
    VectorRec rangeMin;
    VectorRec rangeMax;
    double volume = 0.0;            // Angstrom^3
    double density = 0.0;           // g/cm^3

    std::vector<TQLibrarySite> sites;
    std::vector<TQLibraryAtom> atoms;
    std::vector<TQLibraryBondRule> bondRules;
    std::vector<TQLibraryBond> bonds;
    std::vector<TQLibraryPolyhedron> polyhedra;
    std::vector<TQLibraryDataset> datasets;
    std::vector<TQLibraryLatticePlane> latticePlanes;
    std::vector<TQLibraryAtomVector> atomVectors;

    // The structure's preview picture as image file data; empty for none.
    QByteArray preview;
};

// A crystal of the program with the cell's lengths and angles and its
// reciprocal cell and metric tensors computed: the cell geometry every
// document and view of the library takes.
std::shared_ptr<TQCrystal> crystalWithCell(const TQLibraryCell &cell);

// The structure's plot centre, the centre of the box of its atoms' view
// positions, and its plot size: the diameter of the sphere about that centre
// that holds every atom with its radius, every arrow's tip and, for a crystal
// that outlines its cells, the block of cells over its displayed range.
void setViewExtent(TQLibraryStructure &structure);
