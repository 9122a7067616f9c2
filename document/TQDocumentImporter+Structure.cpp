// One structure record of a document's "STRS" list: a molecule or a crystal
// with its settings, its element lists in their fixed order, and the steps
// that finish it.
#include "document/ElementListDecoding.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "foundation/TQFonts.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "display/TQVolumetricDataset.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Makes a new material object for each call. structureWithData dereferences the atom, bond and
// polyhedron materials without a null test, so readViewSettings has to set them for every record.
std::shared_ptr<TQReflectivity> material(const TQDecoder &record, TQDecoder::Tag tag)
{
    return TQReflectivity::createWithReflectivityRec(record.decodeReflectivityRecForKey(tag));
}

// Six f64 of a cell record; the values a short payload lacks are zero.
std::array<double, 6> sixDoubles(QByteArrayView payload)
{
    std::array<double, 6> values{};
    // The 48 bytes are six f64 of 8 bytes, zeroed first. A payload of 16 bytes therefore fills the
    // first two values and leaves the other four at 0.
    unsigned char bytes[48] = {};
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0. The cap at 48 keeps a longer payload from writing past the buffer; its extra bytes are
    // ignored.
    if (!payload.isEmpty())
        std::memcpy(bytes, payload.data(), std::size_t(std::min<qsizetype>(payload.size(), 48)));
    for (int i = 0; i < 6; ++i)
        values[std::size_t(i)] = TQDocumentBytes::f64(bytes + 8 * i);
    return values;
}

// Runs before the other steps because they build on it: the orientation matrix and the ellipsoid
// flag set here are copied into the decoding context, and the atom, bond and polyhedron materials
// become the defaults for the elements.
void readViewSettings(const TQDecoder &record, TQStructure &structure)
{
    structure.setName(record.decodeStringForKey("NAME").value_or(QString()));
    structure.setNotes(record.decodeAttributedStringForKey("NOTE"));
    structure.setKeywords(record.decodeArrayOfStringsForKey("KWRD"));
    structure.setVisible(record.decodeBoolForKey("VISI"));
    structure.setIsLocked(record.decodeBoolForKey("LOCK"));
    // The optional is kept in a variable because it decides two things: the image itself, and
    // whether the structure is marked as needing a new one.
    const std::optional<QImage> preview = record.decodeImageForKey("PREV");
    structure.setPreviewImage(preview.value_or(QImage()));
    structure.setPreviewImageNeedsUpdate(!preview);
    structure.setHasEllipsoids(record.decodeBoolForKey("Ell?"));
    structure.setMaxDim(record.decodeDoubleForKey("MAXD"));
    structure.setPlotCentre(record.decodeVectorForKey("PLTC"));
    structure.setViewDn(record.decodeVectorForKey("VIEW"));
    structure.setOriMat(record.decodeMatrixForKey("OMAT"));
    // Both nested decoders return an object even when their record is absent, so the structure
    // gets plot specs and axes in every case.
    structure.setPlotSpecs(TQDocumentImporter::decodePlotSpecsWithData(record.dataForKey("PLOT")));
    structure.setModelType(record.decodeIntForKey("MOD#"));
    structure.setAxes(TQDocumentImporter::decodeAxesWithData(record.dataForKey("AXES")));
    structure.setAtomReflectivity(material(record, "AREF"));
    structure.setBondReflectivity(material(record, "BREF"));
    structure.setPolyReflectivity(material(record, "PREF"));
    structure.setSurfReflectivity(material(record, "SREF"));
    structure.setPlaneReflectivity(material(record, "NREF"));
}

void readSurfaceSettings(const TQDecoder &record, TQStructure &structure)
{
    structure.setShowSurface(record.decodeBoolForKey("*SRF"));
    // A type of 0 means the tag is absent or holds 0; either way the block at the end of this
    // function picks the type from the older flag.
    structure.setSurfaceType(record.decodeIntForKey("SRFT"));
    structure.setSurfaceStyle(record.decodeIntForKey("SRF#"));
    // Has to be read before the conversion below, which looks at the probe radius.
    structure.setSurfaceProbeRadius(record.decodeDoubleForKey("SrPR"));
    structure.setUseSurfaceColor(record.decodeBoolForKey("SrC?"));
    structure.setSurfaceColorRec(record.legacyDecodeColorRecForKey("SCol"));
    structure.setSurfaceOpacity(record.decodeDoubleForKey("SOpc"));
    // Older documents only said whether the surface used van der Waals radii.
    if (structure.surfaceType() == 0) {
        // With "SrV?" set, a probe radius of 1.4 gives type 3 and a radius of 0 gives type 2;
        // without the flag the type is 1. The type is thus set to something other than 0 for older
        // records, and a stored type other than 0 is left alone.
        if (record.decodeBoolForKey("SrV?"))
            structure.setSurfaceType(structure.surfaceProbeRadius() > 0.0 ? 3 : 2);
        else
            structure.setSurfaceType(1);
    }
}

// Two kinds of fallback are mixed here. Where the structure's own getter is passed as the default,
// a missing tag hands the current value back and nothing changes; the other rows overwrite the
// value with the decoder's fallback.
void readStyleSettings(const TQDecoder &record, TQStructure &structure)
{
    structure.setMinBSSphereRadius(record.decodeDoubleForKey("mBSR"));
    structure.setBsSphereRadiusFrac(record.decodeDoubleForKey("BSSR"));
    structure.setBondRadiusFrac(record.decodeDoubleForKey("BRFr"));
    structure.setStickRadiusFrac(record.decodeDoubleForKey("SRFr"));
    structure.setThinBondRadiusFrac(record.decodeDoubleForKey("tBRF"));
    structure.setAtomBondLineWidth(record.decodeDoubleForKey_default("ABLW", structure.atomBondLineWidth()));
    structure.setSphereTranslucency(record.decodeDoubleForKey_default("SphT", structure.sphereTranslucency()));
    structure.setEllipsoidProbability(record.decodeDoubleForKey("ElPr"));
    structure.setEllipsoidSphereRadius(record.decodeDoubleForKey("ElSR"));
    structure.setUseEllipsoidsInPolyhedra(record.decodeBoolForKey("EIP?"));
    // The polyhedron frame style and width are also copied by refreshStructureContext for the
    // polyhedron decoder, so they must be set before the element lists are read.
    structure.setPolyFrameStyle(record.decodeIntForKey("PFr#"));
    structure.setPolyFrameWidth(record.decodeDoubleForKey_default("PFWD", structure.polyFrameWidth()));
    structure.setPolyTranslucency(record.decodeDoubleForKey_default("PolT", structure.polyTranslucency()));
    structure.setAllowConcavePolyhedra(record.decodeBoolForKey("Cnc?"));
    structure.setUseCurvatureShadingForPolyhedra(record.decodeBoolForKey("Crv?"));
    structure.setMaxPolyhedralOutOfPlaneTolerance(
        record.decodeDoubleForKey_default("OOPT", structure.maxPolyhedralOutOfPlaneTolerance()));
    structure.setLatticePlaneEdgeWidth(record.decodeDoubleForKey_default("LPEW", structure.latticePlaneEdgeWidth()));
}

void readLabelSettings(const TQDecoder &record, TQStructure &structure)
{
    structure.setAtomLabelType(record.decodeIntForKey("ALT#"));
    structure.setAtomLabelPosition(record.decodeIntForKey("ALP#"));
    structure.setAtomLabelAutoPosition(record.decodeBoolForKey("ALA?"));
    structure.setLabelFontName(record.decodeStringForKey("LFon").value_or(QString()));
    // The size is kept even when the font family is replaced below, so a substituted font is still
    // drawn at the document's size.
    structure.setLabelFontSize(record.decodeDoubleForKey_default("LSiz", structure.labelFontSize()));
    // A font this system cannot draw (or none) gives way to the preferred label
    // font. Documents name the families of another desktop, which fontconfig
    // draws through its aliases (Helvetica with Nimbus Sans): those stay.
    if (!TQFonts::fontFamilyExists(structure.labelFontName()))
        structure.setLabelFontName(
            TQUserDefaults::standardUserDefaults().stringForKey(TQStructure::atomLabelFontNameKey));
    // The slab switch and its two z limits are read here as well, although they have nothing to do
    // with labels.
    structure.setIsSlab(record.decodeBoolForKey("SLAB"));
    structure.setAtomZMin(record.decodeDoubleForKey("ZMIN"));
    structure.setAtomZMax(record.decodeDoubleForKey("ZMAX"));
}

} // namespace

// The payload holds a, b, c and then alpha, beta, gamma, taken as stored with no change of unit.
// Without a payload the crystal keeps the cell it has; with a short one the missing values are set
// to 0.
void TQDocumentImporter::decodeCellParametersForCrystal_withData(TQCrystal *crystal,
                                                                 const std::optional<QByteArrayView> &data)
{
    if (!crystal || !data)
        return;
    const std::array<double, 6> cell = sixDoubles(*data);
    crystal->setA(cell[0]);
    crystal->setB(cell[1]);
    crystal->setC(cell[2]);
    crystal->setAlpha(cell[3]);
    crystal->setBeta(cell[4]);
    crystal->setGamma(cell[5]);
}

// Same layout as the direct cell. The reciprocal cell is taken from its own record and is not
// computed from the direct one here.
void TQDocumentImporter::decodeReciprocalCellParametersForCrystal_withData(TQCrystal *crystal,
                                                                           const std::optional<QByteArrayView> &data)
{
    if (!crystal || !data)
        return;
    const std::array<double, 6> cell = sixDoubles(*data);
    crystal->setAStar(cell[0]);
    crystal->setBStar(cell[1]);
    crystal->setCStar(cell[2]);
    crystal->setAlphaStar(cell[3]);
    crystal->setBetaStar(cell[4]);
    crystal->setGammaStar(cell[5]);
}

void TQDocumentImporter::decodeCellErrorsForCrystal_withData(TQCrystal *crystal,
                                                             const std::optional<QByteArrayView> &data)
{
    if (!crystal || !data)
        return;
    const std::array<double, 6> errors = sixDoubles(*data);
    crystal->setSigmaA(errors[0]);
    crystal->setSigmaB(errors[1]);
    crystal->setSigmaC(errors[2]);
    crystal->setSigmaAlpha(errors[3]);
    crystal->setSigmaBeta(errors[4]);
    crystal->setSigmaGamma(errors[5]);
    // The presence of the record decides this flag, not its values: a payload of zeros still marks
    // the crystal as having errors, while an absent one leaves the flag as it was.
    crystal->setHasErrs(true);
}

// The direct cell, the reciprocal cell and both metric tensors are read separately and none is
// derived from another here. Whatever writes such a record has to keep them consistent with each
// other.
void TQDocumentImporter::readCrystalSettings(const TQDecoder &record, TQCrystal &crystal)
{
    decodeCellParametersForCrystal_withData(&crystal, record.dataForKey("DCEL"));
    decodeReciprocalCellParametersForCrystal_withData(&crystal, record.dataForKey("RCEL"));
    decodeCellErrorsForCrystal_withData(&crystal, record.dataForKey("ERRC"));
    crystal.setReciprocalMetricTensor(record.decodeMatrixForKey("RMET"));
    crystal.setDirectMetricTensor(record.decodeMatrixForKey("DMET"));
    crystal.setSpaceGroupSymbol(record.decodeStringForKey("SPGR").value_or(QString()));
    crystal.setLtyp(char(record.decodeCharForKey("LTYP")));
    crystal.setOriginShift(record.decodeVectorForKey("OSHF"));
    crystal.setOriginChoice(record.decodeIntForKey("ORG#"));
    crystal.setGeps(decodeGepsWithData(record.dataForKey("GEPS")));
    crystal.setIsCentrosymmetric(record.decodeBoolForKey("CEN?"));
    crystal.setHasInversionOperator(record.decodeBoolForKey("INV?"));
    crystal.setNumAtomsInCell(record.decodeIntForKey("NAIC"));
    crystal.setRangeMin(record.decodeVectorForKey("RMIN"));
    crystal.setRangeMax(record.decodeVectorForKey("RMAX"));
    crystal.setCellFrame(decodeCellFrameWithData(record.dataForKey("CELF")));
    // Planes are placed with the orientation matrix read before.
    refreshStructureContext(crystal);
    // The choice rests on the tag being present, not on its content. A record with an empty "LPLS"
    // and a filled "PLNS" is read as the current format, and the older list is ignored.
    const bool current = record.hasKey("LPLS");
    crystal.setLatticePlanes(makeObjectArray(
        decodeLatticePlanesWithData_legacyFormat(record.dataForKey(current ? "LPLS" : "PLNS"), !current)));
    crystal.setLatticePlanesShapeMode(record.decodeBoolForKey("LPSM"));
    // The sites are set after the context was refreshed, so the context does not hold them yet;
    // the refresh at the start of readElementLists brings them in for the atoms.
    crystal.setSites(decodeSitesWithData(record.dataForKey("SITS")));
}

// Each list is read with what the lists before it left in the structure.
void TQDocumentImporter::readElementLists(const TQDecoder &record, TQStructure &structure)
{
    // For a molecule this is the first refresh of the record, and it replaces what the previous
    // structure left in the context. For a crystal it adds the sites.
    refreshStructureContext(structure);
    // Finding the bonds' blocks is a walk through the whole list on one core;
    // it reads nothing of the atoms, so it is done while they are decoded.
    const std::optional<QByteArrayView> bondData = record.dataForKey("BNDS");
    // Declared outside the lambda, which fills it by reference. It is read only after the atom
    // call has returned, so that call must not return before the side task is done.
    ElementListDecoding::CountedBlocks bondBlocks;
    structure.setAtoms(decodeAtomsWithData_alongside(record.dataForKey("ATMS"), [&] {
        if (bondData)
            bondBlocks = ElementListDecoding::countedBlocks(*bondData);
    }));
    structure.setBondSpecs(decodeBondSpecsWithData(record.dataForKey("BSPS")));
    // The refresh above was taken before the atoms and bonding rules were set. Without this second
    // one the bonds, polyhedra and atom vectors would look up their atom indices in an outdated
    // list.
    refreshStructureContext(structure);
    // An absent "BNDS" gives null, meaning no list, and is not turned into an empty list.
    structure.setBonds(bondData ? decodeBondsWithBlocks(bondBlocks) : nullptr);
    structure.setPolyhedra(decodePolyhedraWithData(record.dataForKey("POLY")));
    structure.setAtomVectors(decodeAtomVectorsWithData(record.dataForKey("AVEC")));
    structure.setDatasets(makeObjectArray(decodeVolumetricDataWithData(record.dataForKey("DATA"))));
}

// The context is a copy, not a live view: a list set on the structure later stays unseen until the
// next call. Call this after setting anything a following decoder reads. The lists are shared
// pointers, so only the pointers are copied and not the elements.
void TQDocumentImporter::refreshStructureContext(const TQStructure &structure)
{
    m_context.isMolecule = structure.isMolecule();
    m_context.oriMat = structure.oriMat();
    m_context.hasEllipsoids = structure.hasEllipsoids();
    m_context.sites = structure.sites();
    m_context.atoms = structure.atoms();
    m_context.bondSpecs = structure.bondSpecs();
    m_context.polyFrameStyle = structure.polyFrameStyle();
    m_context.polyFrameWidth = structure.polyFrameWidth();
}

// Must run after all lists are read, because it walks the datasets and lattice planes and gives
// them the structure's plot range and, for the planes, the cell geometry.
void TQDocumentImporter::finishStructure(TQStructure &structure)
{
    structure.updateNoteColorsForDarkMode();
    const VectorRec rangeMin = structure.rangeMin();
    const VectorRec rangeMax = structure.rangeMax();
    if (const auto datasets = structure.datasets()) {
        for (const auto &dataset : *datasets) {
            dataset->setPlotRangeMin(rangeMin);
            dataset->setPlotRangeMax(rangeMax);
        }
    }
    // Only a crystal has a metric tensor and lattice planes, so a molecule skips this block. The
    // pointer is to a const crystal, yet the planes themselves are changed through the shared
    // pointers in its list.
    if (const auto *crystal = dynamic_cast<const TQCrystal *>(&structure)) {
        const MatrixRec metric = crystal->directMetricTensor();
        const MatrixRec orientation = crystal->oriMat();
        if (const auto planes = crystal->latticePlanes()) {
            for (const auto &plane : *planes) {
                // Comes before the polygon step, which asks the plane for its point and so sees it
                // as this call leaves it.
                plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(metric, orientation,
                                                                                          rangeMin, rangeMax);
                // A plane stored with its polygon keeps it.
                if (!plane->hasIntercepts())
                    plane->calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
                        plane->orthoPointOnPlane(), orientation, rangeMin, rangeMax);
            }
        }
    }
    structure.updateDepthFadingRange();
}

std::shared_ptr<TQStructure> TQDocumentImporter::structureWithData(QByteArrayView data)
{
    const TQDecoder record(data);
    // Cleared before anything can fail, so a rejected record leaves no current structure instead
    // of the one decoded before it.
    m_curStructure.reset();
    const std::optional<QString> type = record.decodeStringForKey("TYPE");
    if (!type) {
        TQLog::processLog(QStringLiteral("No structure type detected when reading pattern data."));
        return nullptr;
    }
    // Both pointers refer to the same object for a crystal. A non-null crystal later selects the
    // crystal steps without a cast.
    std::shared_ptr<TQStructure> structure;
    std::shared_ptr<TQCrystal> crystal;
    if (*type == QLatin1String("Molecule")) {
        structure = TQMolecule::create();
    } else if (*type == QLatin1String("Crystal")) {
        crystal = TQCrystal::create();
        structure = crystal;
    } else {
        TQLog::processLog(QStringLiteral("Unknown structure type '%1' detected").arg(*type));
        return nullptr;
    }
    // Set before the settings are read, so curStructure() already names this structure while its
    // parts are being decoded.
    m_curStructure = structure;

    readViewSettings(record, *structure);
    readSurfaceSettings(record, *structure);
    readStyleSettings(record, *structure);
    readLabelSettings(record, *structure);
    // The element decoders use these three materials as the defaults for each atom, bond and
    // polyhedron. They must be taken after readViewSettings has set them and before
    // readElementLists runs, or elements would inherit the previous structure's materials.
    m_atomReflectivityRec = structure->atomReflectivity()->reflectivityRec();
    m_bondReflectivityRec = structure->bondReflectivity()->reflectivityRec();
    m_polyReflectivityRec = structure->polyReflectivity()->reflectivityRec();
    // Precedes the element lists because crystal atoms draw on the sites read here.
    if (crystal)
        readCrystalSettings(record, *crystal);
    readElementLists(record, *structure);
    finishStructure(*structure);
    return structure;
}
