/*
 * Serialises one structure into the tagged binary record that a document stores for it.
 * structureRecord drives the work: it writes the common settings, the crystal data if there are
 * any, the element lists and a closing summary into one record, while smaller functions make the
 * nested records. What the structure does not specify comes from freshly created program objects.
 * Volumetric data take a detour through the program's own importer, which computes the voxels that
 * are stored with them.
 */
#include "TQLibraryRecordWriter.h"

#include "document/TQDocumentImporter.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/RecordConversions.h"
#include "model/TQCrystalAxes.h"
#include "model/TQUnitCellFrame.h"
#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQCrystal.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QColor>

namespace {

// A new structure: its settings are the program's factory values, which
// every library document carries.
const TQStructure &factoryStructure()
{
    // Created on the first call and shared by all later ones, so the many atom and bond records do
    // not each build a structure of their own.
    static const std::shared_ptr<TQStructure> structure = TQStructure::create();
    return *structure;
}

ReflectivityRec materialOf(const std::shared_ptr<TQReflectivity> &material)
{
    return TQReflectivity::reflectivityRecOf(material.get());
}

// One record per element in the order of the container. That order matters, because other records
// refer to list entries by number.
QList<QByteArray> blocks(const auto &elements, auto &&recordOf)
{
    QList<QByteArray> list;
    for (const auto &element : elements)
        list.append(recordOf(element));
    return list;
}

QByteArray int32Bytes(int value)
{
    // The cast keeps the bit pattern, so a negative value such as -1 is stored in two's complement
    // as FFFFFFFF.
    return TQTestRecordWriter::uint32Bytes(std::uint32_t(value));
}

QByteArray facesPayload(const std::vector<std::vector<int>> &faces)
{
    // The number of faces, then for each face its number of vertices and their indexes, all as
    // 32-bit integers. A tetrahedron takes 1 + 4 * (1 + 3) = 17 integers, or 68 bytes.
    QByteArray payload = int32Bytes(int(faces.size()));
    for (const std::vector<int> &face : faces) {
        payload.append(int32Bytes(int(face.size())));
        for (int vertex : face)
            payload.append(int32Bytes(vertex));
    }
    return payload;
}

} // namespace

QByteArray TQLibraryRecordWriter::rtfFromPlainText(const QString &text)
{
    // The space at the end closes the control word \fs24 and is not part of the text; without it,
    // a text starting with a digit would change the font size.
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs24 ");
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\n')
            rtf.append("\\par\n");
        else if (code == u'\\' || code == u'{' || code == u'}')
            rtf.append('\\').append(char(code));
        else if (code >= 0x20 && code < 0x80)
            rtf.append(char(code));
        else
            rtf.append("\\u").append(QByteArray::number(qint16(code))).append('?');
    }
    rtf.append('}');
    return rtf;
}

QByteArray TQLibraryRecordWriter::occupantsPayload(const std::vector<TQLibraryOccupant> &occupants)
{
    // The count is a single byte, so a site can have 255 occupants at most. Each one follows as a
    // length byte, its symbol and a 32-bit float: a lone Na takes 1 + 1 + 2 + 4 = 8 bytes.
    QByteArray payload(1, char(occupants.size()));
    for (const TQLibraryOccupant &occupant : occupants) {
        // The length byte counts the encoded bytes, not the characters, so the symbol is converted
        // before it is measured.
        const QByteArray symbolBytes = occupant.symbol.toUtf8();
        payload.append(char(symbolBytes.size()));
        payload.append(symbolBytes);
        payload.append(TQTestRecordWriter::floatBytes(float(occupant.occupancy)));
    }
    return payload;
}

QByteArray TQLibraryRecordWriter::operatorsPayload(const std::vector<SymmetryOperatorRec> &operators)
{
    // After the count each operator takes 60 bytes: nine 32-bit integers of the rotation, row by
    // row, then three doubles of the translation. Four operators make 4 + 240 = 244 bytes.
    QByteArray payload = TQTestRecordWriter::uint32Bytes(std::uint32_t(operators.size()));
    for (const SymmetryOperatorRec &op : operators) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                payload.append(int32Bytes(op.rot.m[row][column]));
        for (int axis = 0; axis < 3; ++axis)
            payload.append(TQTestRecordWriter::doubleBytes(op.trans.xyz[axis]));
    }
    return payload;
}

QByteArray TQLibraryRecordWriter::siteRecord(const TQLibrarySite &site)
{
    TQTestRecordWriter record;
    record.addRecord("OCCU", occupantsPayload(site.occupants))
        .addText("LABL", site.label)
        .addVector("FRAC", site.frac)
        .addBool("VIS?", true)
        .addBool("*LBL", false)
        .addInt32("SPH#", site.style.sphereStyle)
        .addInt32("POL#", site.style.polyStyle)
        .addInt32("ELL#", site.style.ellipsoidStyle)
        .addBool("ELS?", false)
        .addLegacyColor("COLR", site.style.color)
        .addDouble("SRAD", site.style.radius)
        .addDouble("PRAD", site.style.plotRadius)
        .addVector("ERRS", VectorRec())
        .addInt32("MULT", site.multiplicity)
        .addInt32("CNUM", site.coordNum);
    // The anisotropic values are written only for a site that has them; no zeros stand in for
    // missing ones.
    if (site.betas) {
        const std::array<double, 6> &b = *site.betas;
        record.addDoubles("BANI", {b[0], b[1], b[2], b[3], b[4], b[5]});
    }
    // Zero means that no isotropic value is known, and then the tag is left out.
    if (site.uIso > 0.0)
        record.addDouble("UISO", site.uIso);
    return record.data();
}

// Appends to the caller's record, so the tags that tell a crystal's atom from a molecule's can go
// before and after the shared ones.
void TQLibraryRecordWriter::addAtomDrawingTags(TQTestRecordWriter &record, const TQLibraryAtom &atom)
{
    record.addText("LABL", atom.label)
        .addVector("FRAC", atom.coordinates)
        .addBool("VISI", true)
        .addBool("*LBL", false)
        .addInt32("SPH#", atom.style.sphereStyle)
        .addInt32("PLY#", atom.style.polyStyle)
        .addLegacyColor("ACOL", atom.style.color)
        .addDouble("ARAD", atom.style.radius)
        .addDouble("PRAD", atom.style.plotRadius)
        .addBool("SLCT", false);
}

QByteArray TQLibraryRecordWriter::crystalAtomRecord(const TQLibraryAtom &atom, bool withEllipsoid)
{
    TQTestRecordWriter record;
    // An atom of a crystal names its site by number instead of carrying occupants; those are in
    // the site's record.
    record.addInt32("SITE", atom.site);
    addAtomDrawingTags(record, atom);
    // The caller passes one flag for the whole structure, the same that is written as "Ell?", so
    // either all atoms carry these tags or none does.
    if (withEllipsoid)
        record.addInt32("ELL#", atom.style.ellipsoidStyle)
            .addBool("ELLS", false)
            .addMatrix("PAXS", atom.ellipsoidAxesFractional)
            .addMatrix("AXES", atom.ellipsoidAxesOriented);
    record.addReflectivity("REFL", materialOf(factoryStructure().atomReflectivity()));
    return record.data();
}

QByteArray TQLibraryRecordWriter::moleculeAtomRecord(const TQLibraryAtom &atom)
{
    TQTestRecordWriter record;
    // A molecule has no sites to refer to, so each atom carries its own occupant list: its element
    // alone, with an occupancy of 1.
    record.addRecord("OCCU", occupantsPayload({{atom.symbol, 1.0}}));
    addAtomDrawingTags(record, atom);
    record.addReflectivity("REFL", materialOf(factoryStructure().atomReflectivity()));
    return record.data();
}

QByteArray TQLibraryRecordWriter::bondRuleRecord(const TQLibraryBondRule &rule)
{
    return TQTestRecordWriter()
        .addText("SYM1", rule.fromSymbol)
        .addText("SYM2", rule.toSymbol)
        .addDouble("minD", rule.minDistance)
        .addDouble("maxD", rule.maxDistance)
        .addInt32("STYL", rule.style)
        .addLegacyColor("COL1", rule.color1)
        .addLegacyColor("COL2", rule.color2)
        .addBool("PRM?", rule.isPrimary)
        .addBool("*LBL", false)
        .data();
}

QByteArray TQLibraryRecordWriter::bondRecord(const TQLibraryBond &bond)
{
    // The atom and rule numbers go out unchanged, so the atoms and rules must be written in the
    // very order the bonds were made for. The pair is one block of two 32-bit integers, eight
    // bytes.
    return TQTestRecordWriter()
        .addRecord("PAIR", TQTestRecordWriter::uint32Bytes(std::uint32_t(bond.atom1)) +
                               TQTestRecordWriter::uint32Bytes(std::uint32_t(bond.atom2)))
        .addInt32("SPEC", bond.rule)
        .addReflectivity("REFL", materialOf(factoryStructure().bondReflectivity()))
        .addBool("*LBL", false)
        .addBool("2ND?", false)
        .addBool("SLCT", false)
        .data();
}

QByteArray TQLibraryRecordWriter::polyhedronRecord(const TQLibraryPolyhedron &polyhedron)
{
    // Only the host and the faces belong to the polyhedron itself; frame, translucency and
    // material are the factory values for every polyhedron.
    return TQTestRecordWriter()
        .addInt32("HOST", polyhedron.host)
        .addRecord("FACS", facesPayload(polyhedron.faces))
        .addInt32("FSTY", factoryStructure().polyFrameStyle())
        .addDouble("FWID", factoryStructure().polyFrameWidth())
        .addDouble("TRNS", factoryStructure().polyTranslucency())
        .addReflectivity("REFL", materialOf(factoryStructure().polyReflectivity()))
        .data();
}

QByteArray TQLibraryRecordWriter::latticePlaneRecord(const TQLibraryLatticePlane &plane)
{
    // No vertices: the importer cuts the plane through the displayed range.
    return TQTestRecordWriter()
        .addVector("iHKL", plane.indices)
        .addBool("SHOW", true)
        .addBool("*SET", false)
        .addColor("COLR", plane.color)
        .addVector("PLPT", plane.pointOnPlane)
        .data();
}

QByteArray TQLibraryRecordWriter::atomVectorRecord(const TQLibraryAtomVector &vector)
{
    return TQTestRecordWriter()
        .addInt32("HOST", vector.host)
        .addLegacyColor("COLR", vector.color)
        .addVector("AVEC", vector.direction)
        .addBool("SLCT", false)
        .addInt32("STYL", 0)
        .addDouble("LENG", vector.length)
        .data();
}

QByteArray TQLibraryRecordWriter::datasetRecord(const TQLibraryDataset &dataset, VectorRec rangeMin,
                                                VectorRec rangeMax)
{
    // The record is built in two passes: first without voxels, so that the importer can read it,
    // then with the voxels that the decoded dataset yields.
    TQTestRecordWriter record = datasetRecordWithoutVoxels(dataset);
    // The voxels the program draws: the grid's values over the displayed
    // range, as the program's dataset makes them of the grid.
    const std::vector<std::shared_ptr<TQVolumetricDataset>> decoded =
        TQDocumentImporter::decodeVolumetricDataWithData(QByteArray(int32Bytes(1) + TQTestRecordWriter::uint32Bytes(
                                                             std::uint32_t(record.data().size())) + record.data()));
    // Unless exactly one dataset comes back, the record is returned as it stands, without the two
    // voxel tags.
    if (decoded.size() != 1 || !decoded.front())
        return record.data();
    TQVolumetricDataset &program = *decoded.front();
    // The range is the structure's displayed one, which may differ from the single cell the grid
    // covers. The voxels do not exist before this call, so it must precede the reading below.
    program.createVoxelsFromRangeMin_toRangeMax(rangeMin, rangeMax);
    // A view of the dataset's own voxels, which "decoded" keeps alive until the function ends.
    const std::span<const VoxelRec> voxels = program.voxels();
    QByteArray voxelBytes;
    voxelBytes.reserve(qsizetype(voxels.size() * sizeof(VoxelRec)));
    // Each voxel is written field by field as eight bytes: a 32-bit float, a byte for each of the
    // two flags and two zero bytes. Copying the struct instead would store whatever its padding
    // happens to hold.
    for (const VoxelRec &voxel : voxels) {
        voxelBytes.append(TQTestRecordWriter::floatBytes(voxel.value));
        voxelBytes.append(char(voxel.visible)).append(char(voxel.selected)).append(2, char(0));
    }
    record.addIntVector("NVOX", program.numVoxels()).addRecord("VOXD", voxelBytes);
    return record.data();
}

TQTestRecordWriter TQLibraryRecordWriter::datasetRecordWithoutVoxels(const TQLibraryDataset &dataset)
{
    QByteArray values;
    values.reserve(qsizetype(dataset.values.size() * 8));
    // Starting from the first value and not from zero keeps the range true to the data: 3, 5, 4
    // give 3 to 5, not 0 to 5. An empty dataset gives 0 to 0.
    double minimum = dataset.values.empty() ? 0.0 : dataset.values.front();
    double maximum = minimum;
    for (double value : dataset.values) {
        values.append(TQTestRecordWriter::doubleBytes(value));
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    // Title, mode, colour scale, threshold, opacity and dimensions are the dataset's own and the
    // range is the one just measured; the other settings are the same for every dataset. "RMIN"
    // and "RMAX" state the box of the grid, one whole cell, and not the displayed range.
    TQTestRecordWriter record;
    record.addText("TITL", dataset.title)
        .addBool("VISI", true)
        .addInt32("MODE", dataset.displayMode)
        .addInt32("VOX#", 2)
        .addInt32("SCAL", dataset.colorScale)
        .addBool("RMAP", true)
        .addBool("LOCK", false)
        .addLegacyColor("COLR", colorRecMake(0.0, 0.4, 1.0, 1.0))
        .addLegacyColor("MAXC", colorRecMake(1.0, 0.0, 0.0, 1.0))
        .addLegacyColor("TRNC", colorRecMake(1.0, 1.0, 1.0, 1.0))
        .addRange("THRS", dataset.threshold)
        .addDouble("SIZE", 2.0)
        .addDouble("OPAC", dataset.opacity)
        .addIntVector("NRAW", dataset.dimensions)
        .addRange("RANG", rangeRecMake(minimum, maximum))
        .addBool("*ABS", false)
        .addBool("*SAT", false)
        .addVector("RMIN", vectorRecMake(0, 0, 0))
        .addVector("RMAX", vectorRecMake(1, 1, 1))
        .addBool("*EXP", false)
        .addRecord("RAWD", values);
    return record;
}

QByteArray TQLibraryRecordWriter::plotSpecsRecord()
{
    TQPlotSpecs specs;
    // The defaults are loaded explicitly, and every value below is read back from this object, so
    // a change of the factory values reaches the library without an edit here.
    specs.loadFactoryDefaults();
    const std::shared_ptr<TQGradient> gradient = specs.backGradient();
    // Filled only if there is a gradient, but added below in any case: without one, "BGrd" is an
    // empty container.
    TQTestRecordWriter gradientRecord;
    if (gradient)
        gradientRecord.addLegacyColor("COL1", gradient->startColor())
            .addLegacyColor("COL2", gradient->stopColor())
            .addDouble("SCAL", gradient->scale())
            .addDouble("ANGL", gradient->angle())
            .addInt32("STYL", gradient->style());
    return TQTestRecordWriter()
        .addDouble("SCAL", specs.scale())
        .addBool("Sp1?", specs.useSpotlight1())
        .addVector("VEC1", specs.lightDirection1())
        .addDouble("ISp1", specs.pointIntensity1())
        .addBool("Sp2?", specs.useSpotlight2())
        .addVector("VEC2", specs.lightDirection2())
        .addDouble("ISp2", specs.pointIntensity2())
        .addBool("Sp3?", specs.useSpotlight3())
        .addVector("VEC3", specs.lightDirection3())
        .addDouble("ISp3", specs.pointIntensity3())
        .addBool("Sp4?", specs.useSpotlight4())
        .addVector("VEC4", specs.lightDirection4())
        .addDouble("ISp4", specs.pointIntensity4())
        .addBool("Amb?", specs.useAmbientLighting())
        .addDouble("IAmb", specs.ambientIntensity())
        .addBool("FAD?", specs.useDepthFading())
        .addDouble("DOpL", specs.depthOpacityLower())
        .addDouble("DOpU", specs.depthOpacityUpper())
        .addDouble("DBsL", specs.depthBaseLower())
        .addDouble("DBsU", specs.depthBaseUpper())
        .addDouble("DPlL", specs.depthPlateauLower())
        .addDouble("DPlU", specs.depthPlateauUpper())
        .addBool("PRS?", specs.usePerspective())
        .addDouble("DIST", specs.viewDistance())
        .addInt32("StM#", specs.stereoMode())
        .addBool("Gry?", specs.useRedBlueGreyscale())
        .addBool("Ste?", specs.useStereo())
        .addDouble("StSp", specs.stereoSeparation())
        .addDouble("StSt", specs.stereoStandout())
        .addDouble("StRo", specs.stereoRotation())
        .addBool("BGr?", specs.useBackGradient())
        .addContainer("BGrd", gradientRecord)
        .addLegacyColor("BCOL", specs.backColorRec())
        .addInt32("BPL#", specs.backPictureLayout())
        .addBool("*GRD", specs.showGrid())
        .data();
}

QByteArray TQLibraryRecordWriter::axesRecord(bool show)
{
    // A new object supplies the colours and the material; the caller decides only whether the axes
    // show, which they do for crystals and not for molecules.
    const std::shared_ptr<TQCrystalAxes> axes = TQCrystalAxes::create();
    return TQTestRecordWriter()
        .addBool("SHOW", show)
        .addLegacyColor("XCOL", axes->xColorRec())
        .addLegacyColor("YCOL", axes->yColorRec())
        .addLegacyColor("ZCOL", axes->zColorRec())
        .addReflectivity("REFL", axes->reflectivityRec())
        .data();
}

QByteArray TQLibraryRecordWriter::cellFrameRecord(bool show)
{
    // The frame shows only if both the structure and the program's default want it, so the
    // argument can hide the frame but cannot force it to appear.
    const std::shared_ptr<TQUnitCellFrame> frame = TQUnitCellFrame::create();
    return TQTestRecordWriter()
        .addBool("SHOW", show && frame->show())
        .addBool("SNG?", frame->single())
        .addInt32("STYL", frame->style())
        .addBool("OVL?", frame->useOverlapCorrection())
        .addBool("EFE?", frame->emphasizeFrontEdges())
        .addBool("*LBL", frame->showLabels())
        .addDouble("WDTH", frame->lineWidth())
        .addLegacyColor("LCol", colorRecFromColor(frame->lineColor()))
        .addBool("FIL?", frame->fillFaces())
        .addLegacyColor("FCol", colorRecFromColor(frame->faceColor()))
        .addDouble("FOpc", frame->faceOpacity())
        .data();
}

void TQLibraryRecordWriter::addStructureSettings(TQTestRecordWriter &record, const TQLibraryStructure &structure)
{
    const TQStructure &settings = factoryStructure();
    record.addText("TYPE", structure.isCrystal ? QStringLiteral("Crystal") : QStringLiteral("Molecule"))
        .addText("NAME", structure.name)
        .addRecord("NOTE", rtfFromPlainText(structure.notes));
    // A structure without keywords gets no tag rather than an empty list.
    if (!structure.keywords.isEmpty())
        record.addTextList("KWRD", structure.keywords);
    // View, orientation, size and model come from the structure, the materials and drawing sizes
    // from the factory structure. The line width "ABLW" is a mix: the structure's own value if it
    // has one, else the factory's.
    record.addBool("VISI", structure.visible)
        .addBool("LOCK", false)
        .addBool("Ell?", structure.hasEllipsoids)
        .addDouble("MAXD", structure.maxDimension)
        .addVector("PLTC", structure.plotCentre)
        .addVector("VIEW", vectorRecMake(0, 0, -1))
        .addMatrix("OMAT", structure.orientation)
        .addRecord("PLOT", plotSpecsRecord())
        .addInt32("MOD#", structure.modelType)
        .addRecord("AXES", axesRecord(structure.isCrystal))
        .addReflectivity("AREF", materialOf(settings.atomReflectivity()))
        .addReflectivity("BREF", materialOf(settings.bondReflectivity()))
        .addReflectivity("PREF", materialOf(settings.polyReflectivity()))
        .addReflectivity("SREF", materialOf(settings.surfReflectivity()))
        .addReflectivity("NREF", materialOf(settings.planeReflectivity()))
        .addBool("*SRF", settings.showSurface())
        .addInt32("SRFT", settings.surfaceType())
        .addInt32("SRF#", settings.surfaceStyle())
        .addDouble("SrPR", settings.surfaceProbeRadius())
        .addBool("SrC?", settings.useSurfaceColor())
        .addLegacyColor("SCol", settings.surfaceColorRec())
        .addDouble("SOpc", settings.surfaceOpacity())
        .addDouble("mBSR", settings.minBSSphereRadius())
        .addDouble("BSSR", settings.bsSphereRadiusFrac())
        .addDouble("BRFr", settings.bondRadiusFrac())
        .addDouble("SRFr", settings.stickRadiusFrac())
        .addDouble("tBRF", settings.thinBondRadiusFrac())
        .addDouble("ABLW", structure.atomBondLineWidth.value_or(settings.atomBondLineWidth()))
        .addDouble("SphT", settings.sphereTranslucency())
        .addDouble("ElPr", settings.ellipsoidProbability())
        .addDouble("ElSR", settings.ellipsoidSphereRadius())
        .addBool("EIP?", settings.useEllipsoidsInPolyhedra())
        .addInt32("PFr#", settings.polyFrameStyle())
        .addDouble("PFWD", settings.polyFrameWidth())
        .addDouble("PolT", settings.polyTranslucency())
        .addBool("Cnc?", settings.allowConcavePolyhedra())
        .addBool("Crv?", settings.useCurvatureShadingForPolyhedra())
        .addDouble("OOPT", settings.maxPolyhedralOutOfPlaneTolerance())
        .addDouble("LPEW", settings.latticePlaneEdgeWidth())
        .addInt32("ALT#", settings.atomLabelType())
        .addInt32("ALP#", settings.atomLabelPosition())
        .addBool("ALA?", settings.atomLabelAutoPosition())
        .addText("LFon", settings.labelFontName())
        .addDouble("LSiz", settings.labelFontSize())
        .addBool("SLAB", false)
        .addDouble("ZMIN", 0.0)
        .addDouble("ZMAX", 0.0);
}

void TQLibraryRecordWriter::addCrystalSettings(TQTestRecordWriter &record, const TQLibraryStructure &structure)
{
    const TQLibraryCell &cell = structure.cell;
    record.addDoubles("DCEL", {cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma});
    // A crystal object derives the reciprocal cell and both metric tensors from the six cell
    // parameters, so the stored values cannot disagree with "DCEL".
    const std::shared_ptr<TQCrystal> geometry = crystalWithCell(cell);
    // The lattice type goes out as a single byte and the origin shift as a default vector. The
    // lists of planes and sites are written even when they are empty.
    record.addDoubles("RCEL", {geometry->aStar(), geometry->bStar(), geometry->cStar(), geometry->alphaStar(),
                               geometry->betaStar(), geometry->gammaStar()})
        .addMatrix("RMET", geometry->reciprocalMetricTensor())
        .addMatrix("DMET", geometry->directMetricTensor())
        .addText("SPGR", structure.spaceGroupSymbol)
        .addByte("LTYP", std::uint8_t(structure.latticeType))
        .addVector("OSHF", VectorRec())
        .addInt32("ORG#", structure.originChoice)
        .addRecord("GEPS", operatorsPayload(structure.operators))
        .addBool("CEN?", structure.isCentrosymmetric)
        .addBool("INV?", structure.hasInversionOperator)
        .addInt32("NAIC", std::int32_t(structure.numAtomsInCell))
        .addVector("RMIN", structure.rangeMin)
        .addVector("RMAX", structure.rangeMax)
        .addRecord("CELF", cellFrameRecord(structure.showCellFrame))
        .addCountedList("LPLS", blocks(structure.latticePlanes, &TQLibraryRecordWriter::latticePlaneRecord))
        .addBool("LPSM", false)
        .addCountedList("SITS", blocks(structure.sites, &TQLibraryRecordWriter::siteRecord));
}

void TQLibraryRecordWriter::addElementLists(TQTestRecordWriter &record, const TQLibraryStructure &structure)
{
    const bool withEllipsoids = structure.hasEllipsoids;
    // The two kinds of atom record share one tag, so a reader has to know the structure's type,
    // written first of all as "TYPE", to tell which kind it holds.
    if (structure.isCrystal)
        record.addCountedList("ATMS", blocks(structure.atoms, [withEllipsoids](const TQLibraryAtom &atom) {
                                  return crystalAtomRecord(atom, withEllipsoids);
                              }));
    else
        record.addCountedList("ATMS", blocks(structure.atoms, &TQLibraryRecordWriter::moleculeAtomRecord));
    // These three lists are written even when empty, unlike the atom vectors and datasets below,
    // whose tags appear only if there is something to store.
    record.addCountedList("BSPS", blocks(structure.bondRules, &TQLibraryRecordWriter::bondRuleRecord))
        .addCountedList("BNDS", blocks(structure.bonds, &TQLibraryRecordWriter::bondRecord))
        .addCountedList("POLY", blocks(structure.polyhedra, &TQLibraryRecordWriter::polyhedronRecord));
    if (!structure.atomVectors.empty())
        record.addCountedList("AVEC", blocks(structure.atomVectors, &TQLibraryRecordWriter::atomVectorRecord));
    // The lambda passes on the displayed range, which each dataset needs for its voxels.
    if (!structure.datasets.empty())
        record.addCountedList("DATA", blocks(structure.datasets, [&structure](const TQLibraryDataset &dataset) {
                                  return datasetRecord(dataset, structure.rangeMin, structure.rangeMax);
                              }));
}

QByteArray TQLibraryRecordWriter::structureRecord(const TQLibraryStructure &structure)
{
    // All parts append to this one record, so the order of the calls is the order of the tags in
    // the file.
    TQTestRecordWriter record;
    addStructureSettings(record, structure);
    // A molecule has neither cell nor sites and skips this block entirely.
    if (structure.isCrystal)
        addCrystalSettings(record, structure);
    addElementLists(record, structure);
    // A short summary closes the record: the formula and, for a crystal, space group, volume and
    // density. The space group symbol is the same value that addCrystalSettings wrote under the
    // same tag.
    record.addText("CFOR", structure.formula);
    if (structure.isCrystal)
        record.addText("SPGR", structure.spaceGroupSymbol)
            .addDouble("CVOL", structure.volume)
            .addDouble("DENS", structure.density);
    // The preview is optional and comes last; without one the tag is absent.
    if (!structure.preview.isEmpty())
        record.addRecord("PREV", structure.preview);
    return record.data();
}
