#pragma once

#include "document/TQFileImporter.h"
#include "foundation/ValueRecords.h"

#include <QByteArrayView>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQAnisotropicThermalEllipsoid;
class TQAtom;
class TQAtomVector;
class TQBond;
class TQBondSpecification;
class TQCrystalAxes;
class TQDecoder;
class TQElementArena;
class TQGradient;
class TQLatticePlane;
class TQPlotSpecs;
class TQPolyhedron;
class TQSite;
class TQSiteOccupant;
class TQStructure;
class TQCrystal;
class TQSymmetryOperator;
class TQUnitCellFrame;
class TQVolumetricDataset;
class TQWindowState;

namespace ElementListDecoding {
struct CountedBlocks;
}

// The importer of the program's own documents, plain ("tqdx") or compressed
// ("tqdz"). A file whose bytes begin with "TQDZ" is decompressed in memory as
// it is opened, whatever its name, so every later read sees the plain
// document.
class TQDocumentImporter : public TQFileImporter
{
public:
    // An immutable element list; null is no list, which is not an empty one.
    template <class T>
    using ElementArray = std::shared_ptr<const std::vector<std::shared_ptr<T>>>;

    // What the element decoders read of the structure being decoded. The
    // structure record fills it before each list, so the decoders (and their
    // concurrent work items) read one consistent snapshot and write nothing.
    struct StructureContext {
        bool isMolecule = false;
        // From stored to oriented view coordinates (for a crystal it includes
        // the cell).
        MatrixRec oriMat{};
        bool hasEllipsoids = false;
        ElementArray<TQSite> sites;
        ElementArray<TQAtom> atoms;
        ElementArray<TQBondSpecification> bondSpecs;
        int32_t polyFrameStyle = 0;
        double polyFrameWidth = 0.0;
    };

    TQDocumentImporter() = default;

    // The base construction, then decompression of a compressed file; false
    // (no importer) when the file cannot be read or its compressed form is
    // refused (wrong version, a size the stream cannot hold or a file may
    // not have, one there is no memory for, a stream that ends early or asks
    // for more). A plain file is read when first needed: whole for the
    // import (TQDocumentFile::documentBytes), in the parts they use for the
    // quick reads.
    bool initWithURL(const QUrl &url) override;

    // Writes the plain form of a compressed document into the folder, named
    // after it with the extension "tqdx", and returns its URL. The plain
    // bytes go to a temporary file beside the target that replaces it only
    // once they are complete: a failure leaves any earlier file untouched and
    // no partial file behind.
    static std::optional<QUrl> decompressFile_inDirectory(const QUrl &compressedFile, const QUrl &directory);

    // ---- Import ----------------------------------------------------------------

    // Reads the document into structures and a window state. NO for a
    // truncated top level, a newer format (after its alert, shown even when
    // errors are hidden), or a structure list that is present but gives no
    // structure (it cannot be split, or every record failed). Running out of
    // memory (or any other exception) gives NO as well, with what was built
    // let go and readFailure saying why: nothing is thrown out of it.
    bool importData() override;
    // No version: YES. A version above 10 shows "Unknown file format" and
    // gives NO.
    static bool verifyFormatWithData(const std::optional<QByteArrayView> &data);
    // u32 count, then count i32; none for no payload or a count of 0.
    static std::optional<QList<qint32>> structureListIndicesWithData(const std::optional<QByteArrayView> &data);
    // The structures of the block list, in block order, records that give
    // none left out; none when the list cannot be split.
    std::optional<std::vector<std::shared_ptr<TQStructure>>> structuresWithData(const std::optional<QByteArrayView> &data);
    // One structure record (TQDocumentImporter+Structure.cpp); none without a
    // known type, with its log line.
    std::shared_ptr<TQStructure> structureWithData(QByteArrayView data);
    // The structure at the window state's primary selection index (the first
    // for the unset index); none without a window state or outside the list.
    std::shared_ptr<TQStructure> structureWithPrimarySelection() const override;
    qint64 primarySelectionIndex() const override;

    // The six f64 of "DCEL", "RCEL" and "ERRC" ("ERRC" also sets hasErrs);
    // nothing without a crystal or a payload. A short payload reads as zeros
    // where it ends.
    static void decodeCellParametersForCrystal_withData(TQCrystal *crystal, const std::optional<QByteArrayView> &data);
    static void decodeReciprocalCellParametersForCrystal_withData(TQCrystal *crystal,
                                                                  const std::optional<QByteArrayView> &data);
    static void decodeCellErrorsForCrystal_withData(TQCrystal *crystal, const std::optional<QByteArrayView> &data);

    // The structure being decoded, and the last one decoded after an import.
    const std::shared_ptr<TQStructure> &curStructure() const { return m_curStructure; }
    const std::optional<QList<qint32>> &structureListIndices() const { return m_structureListIndices; }
    void setStructureListIndices(std::optional<QList<qint32>> indices) { m_structureListIndices = std::move(indices); }

    // A window state filled from the document's "WINS" record; none without
    // a record.
    static std::shared_ptr<TQWindowState> winStateWithData(const std::optional<QByteArrayView> &data);

    // The volumetric datasets of a structure record ("DATA"): an i32 count
    // (0 or less: none), then count blocks of a u32 length and a dataset
    // record, read one after another. An absent payload gives an empty list;
    // a count or length running past the payload keeps the datasets read
    // completely before it. See TQDocumentImporter+Dataset.cpp.
    static std::vector<std::shared_ptr<TQVolumetricDataset>>
    decodeVolumetricDataWithData(const std::optional<QByteArrayView> &data);
    // One dataset record, its drawing side requested; never fails. A grid
    // block that does not fit its dimensions keeps what it holds, the points
    // it lacks being zero; dimensions that are negative or too large leave
    // the dataset empty (no values, no voxels, zero dimensions). Either is
    // logged.
    static std::shared_ptr<TQVolumetricDataset> decodeVolumetricDatasetWithData(QByteArrayView data);

    // ---- State read by the element decoders ----------------------------------

    const StructureContext &structureContext() const { return m_context; }
    void setStructureContext(StructureContext context) { m_context = std::move(context); }
    // The structure's materials: the defaults of each atom's, bond's and
    // polyhedron's own material.
    ReflectivityRec atomReflectivityRec() const { return m_atomReflectivityRec; }
    void setAtomReflectivityRec(ReflectivityRec material) { m_atomReflectivityRec = material; }
    ReflectivityRec bondReflectivityRec() const { return m_bondReflectivityRec; }
    void setBondReflectivityRec(ReflectivityRec material) { m_bondReflectivityRec = material; }
    ReflectivityRec polyReflectivityRec() const { return m_polyReflectivityRec; }
    void setPolyReflectivityRec(ReflectivityRec material) { m_polyReflectivityRec = material; }

    // ---- Sites and atoms (TQDocumentImporter+Atoms.cpp) ----------------------
    //
    // The large lists ("SITS", "ATMS", "BNDS", "POLY") are a u32 count and a
    // block list; block i is decoded into slot i of a pre-sized array by one
    // concurrent work item, and the list is the filled slots in order.

    // No list for an absent or corrupt payload or a count above the blocks.
    ElementArray<TQSite> decodeSitesWithData(const std::optional<QByteArrayView> &data) const;
    static std::shared_ptr<TQSite> decodeSiteWithData(QByteArrayView data);
    // As the sites, but a corrupt list or a count above the blocks shows
    // "Error reading atoms!" (unless hideErrors). Each atom is placed at the
    // orientation matrix times its stored coordinates.
    ElementArray<TQAtom> decodeAtomsWithData(const std::optional<QByteArrayView> &data) const;
    std::shared_ptr<TQAtom> decodeMoleculeAtomWithData(QByteArrayView data) const;
    std::shared_ptr<TQAtom> decodeCrystalAtomWithData(QByteArrayView data) const;
    // A signed count byte, then per occupant a u8 symbol length, the symbol
    // and an f32 occupancy; an occupant cut off by the end is dropped.
    static std::vector<std::shared_ptr<TQSiteOccupant>>
    decodeOccupantsWithData(const std::optional<QByteArrayView> &data);
    // Six f64 beta11, 22, 33, 23, 13, 12; null when absent, short or invalid.
    static std::shared_ptr<TQAnisotropicThermalEllipsoid>
    decodeThermalEllipsoidWithData(const std::optional<QByteArrayView> &data);

    // ---- Bonding rules and bonds (TQDocumentImporter+Bonds.cpp) --------------

    // Read one after another; an absent payload gives an empty list, a cut
    // list keeps the rules read completely.
    static ElementArray<TQBondSpecification> decodeBondSpecsWithData(const std::optional<QByteArrayView> &data);
    static std::shared_ptr<TQBondSpecification> decodeBondSpecificationWithData(QByteArrayView data);
    ElementArray<TQBond> decodeBondsWithData(const std::optional<QByteArrayView> &data) const;
    // Null, with the log line "decodeBondWithData: failed", when "PAIR" is
    // absent, short or names an atom outside the list.
    std::shared_ptr<TQBond> decodeBondWithData(QByteArrayView data) const;

    // ---- Polyhedra (TQDocumentImporter+Polyhedra.cpp) ------------------------

    ElementArray<TQPolyhedron> decodePolyhedraWithData(const std::optional<QByteArrayView> &data) const;
    // Faces are loops of at least three atoms of the structure: an index
    // outside the atom list is left out, a face left with fewer than three
    // atoms is dropped, and a polyhedron left without faces is null.
    std::shared_ptr<TQPolyhedron> decodePolyhedronWithData(QByteArrayView data) const;

    // ---- Atom vectors (TQDocumentImporter+AtomVectors.cpp) -------------------

    // Read one after another; no list when absent or the count is 0.
    ElementArray<TQAtomVector> decodeAtomVectorsWithData(const std::optional<QByteArrayView> &data) const;
    // Null when "HOST" names no atom of the list.
    std::shared_ptr<TQAtomVector> decodeAtomVectorWithData(QByteArrayView data) const;

    // ---- Lattice planes (TQDocumentImporter+LatticePlanes.cpp) ---------------

    // Exactly count blocks read one after another ("LPLS", or the legacy
    // "PLNS"); an absent payload gives an empty list. Plane vertices are
    // placed with the context's orientation matrix.
    std::vector<std::shared_ptr<TQLatticePlane>>
    decodeLatticePlanesWithData_legacyFormat(const std::optional<QByteArrayView> &data, bool legacy) const;
    std::shared_ptr<TQLatticePlane> decodeLatticePlaneWithData(QByteArrayView data) const;
    static std::shared_ptr<TQLatticePlane> decodeLegacyLatticePlaneWithData(QByteArrayView data);

    // ---- Scene records (TQDocumentImporter+Scene.cpp) ------------------------
    //
    // Every field is set from the record: an absent tag gives the record's
    // default, not the new object's own value.

    // The stored scale times the screen's backing scale factor; a record
    // without a scale leaves 0, which the view fits. Absent: a new object.
    static std::shared_ptr<TQPlotSpecs> decodePlotSpecsWithData(const std::optional<QByteArrayView> &data);
    static std::shared_ptr<TQGradient> decodeGradientWithData(const std::optional<QByteArrayView> &data);
    // The stored show flag, colours and material; the rest from the user's
    // preferences, and always the lower-left position.
    static std::shared_ptr<TQCrystalAxes> decodeAxesWithData(const std::optional<QByteArrayView> &data);
    // Null for an absent payload.
    static std::shared_ptr<TQUnitCellFrame> decodeCellFrameWithData(const std::optional<QByteArrayView> &data);
    // u32 count, then per operator nine i32 and three f64; null when absent
    // or the count is 0; a cut list keeps the operators read completely.
    static ElementArray<TQSymmetryOperator> decodeGepsWithData(const std::optional<QByteArrayView> &data);

    // ---- Metadata and previews without an import (TQDocumentImporter+Metadata.cpp)
    //
    // Each read builds the top-level map afresh and decodes only the records
    // it needs; none changes the importer, so each runs on any thread with an
    // importer of its own. The format version is not checked here.

    // The first block of "STRS"; none without one.
    std::optional<QByteArrayView> dataForFirstStructure() const;
    // "NOTE", "KWRD", "SPGR", "CVOL" and "DENS" of the first structure record.
    std::optional<TQAttributedString> notes() const override;
    std::optional<QStringList> keywords() const override;
    std::optional<QString> spaceGroupString() const override;
    double volume() const override;
    double density() const override;
    // One formula per structure record, "?" where a record has none.
    std::optional<QStringList> generateFormulaeStrings() const override;
    bool containsCrystal() const override { return containsStructureType(QStringLiteral("Crystal")); }
    bool containsMolecule() const override { return containsStructureType(QStringLiteral("Molecule")); }
    // A record of the type comes before the first record without a type.
    bool containsStructureType(const QString &type) const;
    // "ATPS" and "ALBF" (YES when absent) of "WINS"; NO, outputs untouched,
    // without "ATPS".
    bool loadAnimationTimePerFrame_loopBack(double &timePerFrame, bool &loopBack) const override;

    bool hasDocumentPreview() const override;
    std::optional<QImage> documentPreview() const;
    std::optional<QByteArray> documentPreviewData() const;
    // The "PREV" bytes of the structure records in order, at most max of them
    // when max is 1 or more; none when "STRS" is missing or cannot be split.
    std::optional<QList<QByteArray>> structurePreviewsDataArrayWithMaxCount(int max) const;
    std::optional<QList<QByteArray>> structurePreviewsDataArrayStopAfterFirst(bool stopAfterFirst) const;
    // Bytes that are no readable image are skipped.
    std::optional<QList<QImage>> structurePreviewsStopAfterFirst(bool stopAfterFirst) const;
    std::optional<QList<QImage>> structurePreviews() const { return structurePreviewsStopAfterFirst(false); }
    std::optional<QList<QByteArray>> structurePreviewsDataArray() const
    {
        return structurePreviewsDataArrayStopAfterFirst(false);
    }
    std::optional<QImage> firstStructurePreview() const;
    std::optional<QByteArray> firstStructurePreviewData() const;
    // The document preview (when there is one), then every structure preview.
    std::optional<QList<QImage>> previewImages() const override;
    QList<QByteArray> previewDataArray() const { return previewDataArrayWithMaxCount(0); }
    QList<QByteArray> previewDataArrayWithMaxCount(int max) const;
    // The document preview, else the first structure preview, else the icon.
    std::optional<QImage> previewImage() const override;
    std::optional<QByteArray> previewData() const;
    QImage iconImage() const override;

protected:
    using SharedBytes = std::shared_ptr<const QByteArray>;
    SharedBytes readData() const override;

private:
    // What the quick reads read: the document's bytes when they are in
    // memory, else the document of the records they use, read from the file
    // once (TQDocumentFile::quickReadDocument; empty when it cannot be read).
    const QByteArray &quickReadData() const;
    // The blocks of "STRS"; none without a map, without "STRS" or when it
    // cannot be split.
    std::optional<std::vector<QByteArrayView>> structureBlocks() const;
    // What an element takes from the shared object it refers to when its
    // record is silent (a crystal atom from its site, a bond from its rule),
    // read once per list: work items all reading the same few objects would
    // contend for them. Defined in TQDocumentImporter+Atoms.cpp and +Bonds.cpp.
    struct SiteDefaults;
    struct BondDefaults;
    // The atoms of a large list are made in the list's arena (none: one by
    // one).
    std::shared_ptr<TQAtom> decodeCrystalAtomWithData_siteDefaults_arena(QByteArrayView data,
                                                                        const std::vector<SiteDefaults> &sites,
                                                                        TQElementArena *arena) const;
    std::shared_ptr<TQAtom> decodeMoleculeAtomWithData_arena(QByteArrayView data, TQElementArena *arena) const;
    std::shared_ptr<TQBond> decodeBondWithData_defaults(QByteArrayView data, const BondDefaults &defaults) const;
    // The atom list with side() run beside its decoding (after the list's
    // alert when it is corrupt, so messages keep their order); the bonds of
    // a list already split.
    ElementArray<TQAtom> decodeAtomsWithData_alongside(const std::optional<QByteArrayView> &data,
                                                       const std::function<void()> &side) const;
    ElementArray<TQBond> decodeBondsWithBlocks(const ElementListDecoding::CountedBlocks &list) const;

    bool importDocument();
    void abandonImport(TQReadOnlyFile::Failure failure, const QString &reason);

    // The steps of one structure record (TQDocumentImporter+Structure.cpp).
    void readCrystalSettings(const TQDecoder &record, TQCrystal &crystal);
    void readElementLists(const TQDecoder &record, TQStructure &structure);
    void refreshStructureContext(const TQStructure &structure);
    static void finishStructure(TQStructure &structure);

    std::shared_ptr<TQStructure> m_curStructure;
    std::optional<QList<qint32>> m_structureListIndices;
    mutable std::optional<QByteArray> m_quickReadData;

    StructureContext m_context;
    ReflectivityRec m_atomReflectivityRec{};
    ReflectivityRec m_bondReflectivityRec{};
    ReflectivityRec m_polyReflectivityRec{};
};
