#pragma once

#include "TQLibraryStructure.h"

#include <QByteArray>

class TQTestRecordWriter;

// Writes a library structure as the document's structure record: every tag
// the document reader reads for a molecule or a crystal, in the reader's
// order, with the nested site, atom, bonding-rule, bond, polyhedron, dataset,
// scene-settings, axes, cell-frame and operator records, and the quick-read
// metadata the library shows without importing (formula, space group,
// volume, density).
class TQLibraryRecordWriter
{
public:
    static QByteArray structureRecord(const TQLibraryStructure &structure);

    static QByteArray siteRecord(const TQLibrarySite &site);
    static QByteArray crystalAtomRecord(const TQLibraryAtom &atom, bool withEllipsoid);
    static QByteArray moleculeAtomRecord(const TQLibraryAtom &atom);
    static QByteArray bondRuleRecord(const TQLibraryBondRule &rule);
    static QByteArray bondRecord(const TQLibraryBond &bond);
    static QByteArray polyhedronRecord(const TQLibraryPolyhedron &polyhedron);
    static QByteArray latticePlaneRecord(const TQLibraryLatticePlane &plane);
    static QByteArray atomVectorRecord(const TQLibraryAtomVector &vector);
    // The dataset with its voxel grid over the structure's displayed range.
    static QByteArray datasetRecord(const TQLibraryDataset &dataset, VectorRec rangeMin, VectorRec rangeMax);
    // The program's factory scene settings, background gradient included.
    static QByteArray plotSpecsRecord();
    static QByteArray axesRecord(bool show);
    static QByteArray cellFrameRecord(bool show);

    // u32 count, then each operator as nine i32 (row by row) and three f64.
    static QByteArray operatorsPayload(const std::vector<SymmetryOperatorRec> &operators);
    // i8 count, then per occupant a u8 length, the symbol and an f32 occupancy.
    static QByteArray occupantsPayload(const std::vector<TQLibraryOccupant> &occupants);
    // Plain text as a minimal RTF document: paragraphs at line breaks,
    // characters outside ASCII as unicode escapes.
    static QByteArray rtfFromPlainText(const QString &text);

private:
    static TQTestRecordWriter datasetRecordWithoutVoxels(const TQLibraryDataset &dataset);
    // The tags crystal and molecule atoms share, from "LABL" to "SLCT".
    static void addAtomDrawingTags(TQTestRecordWriter &record, const TQLibraryAtom &atom);
    static void addStructureSettings(TQTestRecordWriter &record, const TQLibraryStructure &structure);
    static void addCrystalSettings(TQTestRecordWriter &record, const TQLibraryStructure &structure);
    static void addElementLists(TQTestRecordWriter &record, const TQLibraryStructure &structure);
};
