// The committed structure library against its inputs: every document opens
// through the program's importer without an alert, and its records and the
// structures the importer makes of them hold the input's atoms, formula,
// space group, cell volume and density; the main atoms of every crystal show
// their whole first shell; the density grid has its peaks on the atoms, one
// sample per period; the library is what the builder makes from the inputs
// today, byte for byte, every time; and its folders are those the library
// tree looks up.

#include "TQCrystalInput.h"
#include "TQLibraryBuilder.h"
#include "TQLibraryBuilderTestSettings.h"
#include "TQLibraryLayoutCheck.h"
#include "TQMoleculeInput.h"
#include "TQUnitCellContents.h"

#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQWindowState.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "display/TQVolumetricDataset.h"
#include "model/TQSite.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"
#include "tests/support/TQAlertCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kInputs = TQ_LIBRARY_INPUTS_DIR;
const fs::path kLibrary = TQ_STRUCTURE_LIBRARY_DIR;

std::string fileBytes(const fs::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Relative path -> bytes of every file below a folder.
std::map<std::string, std::string> treeContents(const fs::path &root)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            contents[fs::relative(entry.path(), root).string()] = fileBytes(entry.path());
        else if (entry.is_directory())
            contents[fs::relative(entry.path(), root).string() + "/"] = {};
    return contents;
}

// The paths whose bytes differ or that only one tree has.
std::vector<std::string> differingFiles(const std::map<std::string, std::string> &first,
                                        const std::map<std::string, std::string> &second)
{
    std::vector<std::string> paths;
    for (const auto &[path, bytes] : first) {
        const auto other = second.find(path);
        if (other == second.end() || other->second != bytes)
            paths.push_back(path);
    }
    for (const auto &[path, bytes] : second)
        if (!first.count(path))
            paths.push_back(path);
    return paths;
}

class StructureLibrary : public TQLibraryBuilderTestSettings
{
protected:
    static TQLibraryBuilder builder() { return TQLibraryBuilder(appearance()); }
};

// The structure records of a document as the importer holds its bytes.
struct OpenedDocument {
    std::shared_ptr<TQFileImporter> importer;
    TQDecoder::TagMap top;
    std::vector<QByteArrayView> structures;
};

OpenedDocument openDocument(const fs::path &file)
{
    OpenedDocument document;
    document.importer = TQFileImporter::importerForURL(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    if (!document.importer)
        return document;
    const std::optional<TQDecoder::TagMap> top = TQDecoder::dictionaryForData(document.importer->data());
    if (!top)
        return document;
    document.top = *top;
    const auto found = top->find(QStringLiteral("STRS"));
    if (found != top->end())
        if (const auto blocks = TQFileImporter::splitData(found.value()))
            document.structures = *blocks;
    return document;
}

// Element -> number of distinct atoms of the cell, from a crystal record's
// atoms wrapped into the cell (atoms on the far faces fold onto the near ones).
std::map<QString, int> cellAtomsByElement(const TQDecoder &record, std::vector<VectorRec> *distinctPositions)
{
    std::vector<QString> siteSymbols;
    const std::optional<QByteArrayView> sites = record.dataForKey("SITS");
    if (sites)
        for (QByteArrayView block : TQFileImporter::splitData(sites->sliced(4)).value_or(std::vector<QByteArrayView>{})) {
            const TQDecoder site(block);
            const QByteArray occupants = site.copyDataForKey("OCCU").value_or(QByteArray());
            siteSymbols.push_back(QString::fromUtf8(occupants.mid(2, occupants.size() > 1 ? occupants.at(1) : 0)));
        }
    std::map<QString, int> counts;
    const std::optional<QByteArrayView> atoms = record.dataForKey("ATMS");
    if (!atoms)
        return counts;
    for (QByteArrayView block : TQFileImporter::splitData(atoms->sliced(4)).value_or(std::vector<QByteArrayView>{})) {
        const TQDecoder atom(block);
        const VectorRec wrapped = wrapVectorIntoCell(atom.decodeVectorForKey("FRAC"));
        const bool known = std::any_of(distinctPositions->begin(), distinctPositions->end(), [&](VectorRec seen) {
            return fracPointsEquivalent(seen, wrapped, 1.1e-4);
        });
        if (known)
            continue;
        distinctPositions->push_back(wrapped);
        const int site = atom.decodeIntForKey("SITE");
        if (site >= 0 && size_t(site) < siteSymbols.size())
            ++counts[siteSymbols[size_t(site)]];
    }
    return counts;
}

quint32 listCount(const TQDecoder &record, const char *tag)
{
    const std::optional<QByteArrayView> payload = record.dataForKey(tag);
    if (!payload || payload->size() < 4)
        return 0;
    return quint32(quint8(payload->at(0))) | quint32(quint8(payload->at(1))) << 8 |
           quint32(quint8(payload->at(2))) << 16 | quint32(quint8(payload->at(3))) << 24;
}

// The inputs of one document: itself, or the structure lines of a compose file.
std::vector<fs::path> structureInputs(const fs::path &input)
{
    if (input.extension() != ".compose")
        return {input};
    std::vector<fs::path> inputs;
    std::istringstream lines(fileBytes(input));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("structure ", 0) == 0)
            inputs.push_back((input.parent_path() / line.substr(10)).lexically_normal());
    return inputs;
}

// Element -> atoms of one cell of a crystal input, by the inputs' own
// expansion; sites of a mixed occupancy share a position and count as one
// site, shown as its first occupant.
std::map<QString, int> expectedCellAtoms(const TQCrystalInput &input, size_t *principalSites)
{
    std::vector<bool> principal(input.sites.size(), true);
    for (size_t site = 0; site < input.sites.size(); ++site)
        for (size_t earlier = 0; earlier < site; ++earlier)
            if (principal[earlier] && TQUnitCellContents::periodicDistance(input.cell, input.sites[earlier].fract,
                                                                           input.sites[site].fract) < 0.01)
                principal[site] = false;
    *principalSites = size_t(std::count(principal.begin(), principal.end(), true));
    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    std::map<QString, int> expected;
    for (const TQCellAtom &atom : contents.atoms)
        if (principal[size_t(atom.site)])
            ++expected[QString::fromStdString(input.sites[size_t(atom.site)].element)];
    return expected;
}

int atomCount(const std::map<QString, int> &byElement)
{
    int count = 0;
    for (const auto &[symbol, atoms] : byElement)
        count += atoms;
    return count;
}

// The amounts of a formula in their smallest whole ratio. Documents hold
// occupancies in single precision, so the amounts of mixed sites come back
// within a few parts in 1e8 of the input's.
void expectSameFormula(TQFormulaDictionary actual, const std::string &expected)
{
    std::optional<TQFormulaDictionary> wanted =
        TQStructure::dictionaryWithSpaceDelimitedFormulaString(QString::fromStdString(expected));
    ASSERT_TRUE(wanted) << expected;
    TQStructure::optimizeFormulaDictionary(actual);
    TQStructure::optimizeFormulaDictionary(*wanted);
    EXPECT_EQ(actual.keys(), wanted->keys()) << expected;
    for (auto entry = wanted->cbegin(); entry != wanted->cend(); ++entry)
        EXPECT_NEAR(actual.value(entry.key()).toDouble(), entry.value().toDouble(), 1e-6)
            << expected << ": " << entry.key().toStdString();
}

// The quick-read metadata and the lists of a crystal's record.
void expectCrystalRecordMatchesInput(const TQDecoder &record, const TQCrystalInput &input)
{
    EXPECT_EQ(record.decodeStringForKey("TYPE"), QStringLiteral("Crystal"));
    EXPECT_EQ(record.decodeStringForKey("CFOR"), QString::fromStdString(input.formulaSum));
    EXPECT_EQ(record.decodeStringForKey("SPGR"), QString::fromStdString(input.spaceGroupSymbol));
    EXPECT_NEAR(record.decodeDoubleForKey("CVOL"), input.statedVolume, 0.003 * input.statedVolume);
    EXPECT_NEAR(record.decodeDoubleForKey("DENS"), input.statedDensity, 0.003 * input.statedDensity);

    size_t principalSites = 0;
    const std::map<QString, int> expected = expectedCellAtoms(input, &principalSites);
    const int cellAtoms = atomCount(expected);
    EXPECT_EQ(record.decodeIntForKey("NAIC"), cellAtoms);
    EXPECT_EQ(listCount(record, "SITS"), quint32(principalSites));
    EXPECT_EQ(record.dataForKey("GEPS").value_or(QByteArrayView()).size(),
              qsizetype(4 + 60 * input.allOperations().size()));

    // The displayed atoms fold back onto exactly the atoms of one cell.
    std::vector<VectorRec> distinct;
    EXPECT_EQ(cellAtomsByElement(record, &distinct), expected);
    EXPECT_GE(listCount(record, "ATMS"), quint32(cellAtoms));
    EXPECT_GT(listCount(record, "BNDS"), 0u);
}

void expectMoleculeRecordMatchesInput(const TQDecoder &record, const TQMoleculeInput &input)
{
    EXPECT_EQ(record.decodeStringForKey("TYPE"), QStringLiteral("Molecule"));
    EXPECT_EQ(record.decodeStringForKey("CFOR"), QString::fromStdString(input.formula));
    EXPECT_EQ(listCount(record, "ATMS"), quint32(input.atoms.size()));
    EXPECT_GT(listCount(record, "BNDS"), 0u);
}

// The importer's structure holds every atom, bond and polyhedron of its
// record, each bond between two of its atoms under one of its rules and each
// polyhedron on one of its atoms with faces.
void expectImportedListsMatchRecord(const TQStructure &structure, const TQDecoder &record)
{
    EXPECT_EQ(objectArrayCount(structure.atoms()), listCount(record, "ATMS"));
    EXPECT_EQ(objectArrayCount(structure.bondSpecs()), listCount(record, "BSPS"));
    EXPECT_EQ(objectArrayCount(structure.bonds()), listCount(record, "BNDS"));
    EXPECT_EQ(objectArrayCount(structure.polyhedra()), listCount(record, "POLY"));
    const TQAtomArrayRef atoms = structure.atoms();
    const TQBondSpecificationArrayRef rules = structure.bondSpecs();
    const auto holds = [](const auto &list, const auto &element) {
        return element && list && std::find(list->begin(), list->end(), element) != list->end();
    };
    if (const TQBondArrayRef bonds = structure.bonds())
        for (const std::shared_ptr<TQBond> &bond : *bonds) {
            EXPECT_TRUE(holds(atoms, bond->atom1()) && holds(atoms, bond->atom2()));
            EXPECT_TRUE(holds(rules, bond->spec()));
        }
    if (const TQPolyhedronArrayRef polyhedra = structure.polyhedra())
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *polyhedra) {
            EXPECT_TRUE(holds(atoms, polyhedron->hostAtom()));
            const TQFaceListRef faces = polyhedron->faces();
            EXPECT_GE(faces ? faces->size() : 0u, 1u) << "a planar shell is one face";
        }
}

// The crystal the importer makes of a record: its space group, the atoms
// and formula of the cell its operators make of its sites, its cell's
// volume and density, and bonds.
void expectImportedCrystalMatchesInput(const std::shared_ptr<TQStructure> &structure, const TQCrystalInput &input)
{
    const std::shared_ptr<TQCrystal> crystal = std::dynamic_pointer_cast<TQCrystal>(structure);
    ASSERT_TRUE(crystal);
    EXPECT_EQ(crystal->spaceGroupSymbol(), QString::fromStdString(input.spaceGroupSymbol));
    const TQAtomArrayRef cell = crystal->arrayOfAtomsInZerothCell();
    ASSERT_TRUE(cell);
    std::map<QString, int> cellAtoms;
    for (const std::shared_ptr<TQAtom> &atom : *cell)
        ++cellAtoms[atom->principalElementSymbol()];
    size_t principalSites = 0;
    EXPECT_EQ(cellAtoms, expectedCellAtoms(input, &principalSites));
    EXPECT_EQ(objectArrayCount(crystal->sites()), principalSites);
    expectSameFormula(TQStructure::formulaDictionaryForAtoms_useRelativeAmounts(*cell, false), input.formulaSum);
    EXPECT_NEAR(crystal->volume(), input.statedVolume, 0.003 * input.statedVolume);
    // The crystal's density is in kg/m^3.
    EXPECT_NEAR(crystal->density() / 1000.0, input.statedDensity, 0.003 * input.statedDensity);
    EXPECT_GT(objectArrayCount(crystal->bonds()), 0u);
}

void expectImportedMoleculeMatchesInput(const std::shared_ptr<TQStructure> &structure, const TQMoleculeInput &input)
{
    ASSERT_TRUE(std::dynamic_pointer_cast<TQMolecule>(structure));
    const TQAtomArrayRef atoms = structure->atoms();
    ASSERT_TRUE(atoms);
    EXPECT_EQ(atoms->size(), input.atoms.size());
    expectSameFormula(TQStructure::formulaDictionaryForAtoms_useRelativeAmounts(*atoms, false), input.formula);
    EXPECT_GT(objectArrayCount(structure->bonds()), 0u);
}

} // namespace

TEST_F(StructureLibrary, EveryDocumentHoldsItsInputs)
{
    int documents = 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(kInputs)) {
        if (!entry.is_regular_file() || TQLibraryBuilder::documentExtensionForInput(entry.path()).isEmpty())
            continue;
        const fs::path relative = fs::relative(entry.path(), kInputs);
        fs::path document = kLibrary / relative;
        document.replace_extension(".tqdx");
        if (!fs::exists(document))
            document.replace_extension(".tqdz");
        SCOPED_TRACE(document.string());
        ASSERT_TRUE(fs::exists(document));

        TQAlertCapture alerts;
        const OpenedDocument opened = openDocument(document);
        ASSERT_TRUE(opened.importer);
        opened.importer->setHideErrors(false);
        ASSERT_TRUE(opened.importer->importData());
        EXPECT_EQ(alerts.alerts(), QStringList());
        EXPECT_TRUE(opened.importer->winState());

        const std::vector<fs::path> inputs = structureInputs(entry.path());
        ASSERT_EQ(opened.structures.size(), inputs.size());
        const std::vector<std::shared_ptr<TQStructure>> &imported = opened.importer->structures();
        ASSERT_EQ(imported.size(), inputs.size());
        for (size_t index = 0; index < inputs.size(); ++index) {
            SCOPED_TRACE(inputs[index].filename().string());
            const TQDecoder record(opened.structures[index]);
            EXPECT_EQ(record.decodeBoolForKey("VISI"), index == 0);
            EXPECT_EQ(imported[index]->visible(), index == 0);
            if (inputs[index].extension() == ".cif") {
                const TQCrystalInput input = TQCrystalInput::readFile(inputs[index].string());
                expectCrystalRecordMatchesInput(record, input);
                expectImportedCrystalMatchesInput(imported[index], input);
                expectImportedListsMatchRecord(*imported[index], record);
            } else {
                const TQMoleculeInput input = TQMoleculeInput::readFile(inputs[index].string());
                expectMoleculeRecordMatchesInput(record, input);
                expectImportedMoleculeMatchesInput(imported[index], input);
                expectImportedListsMatchRecord(*imported[index], record);
            }
        }
        ++documents;
    }
    EXPECT_GE(documents, 40);
}

TEST_F(StructureLibrary, BoundaryAtomsAreNotCountedTwice)
{
    struct Case {
        const char *document;
        std::map<QString, int> cell;
    };
    const std::vector<Case> cases = {
        {"1 Reference/3 Minerals/1 Non-Silicates/Halite.tqdx", {{"Na", 4}, {"Cl", 4}}},
        {"1 Reference/3 Minerals/1 Non-Silicates/Native Elements/Graphite.tqdx", {{"C", 4}}},
        {"1 Reference/3 Minerals/1 Non-Silicates/Native Elements/Diamond.tqdx", {{"C", 8}}},
        {"1 Reference/3 Minerals/2 Silicates/Alpha-Quartz.tqdx", {{"Si", 3}, {"O", 6}}},
        {"1 Reference/3 Minerals/1 Non-Silicates/TiO2 Polymorphs/Rutile.tqdx", {{"Ti", 2}, {"O", 4}}},
        {"2 Learning/Quiz/Caesium Chloride.tqdx", {{"Cs", 1}, {"Cl", 1}}},
    };
    for (const Case &crystal : cases) {
        SCOPED_TRACE(crystal.document);
        const OpenedDocument opened = openDocument(kLibrary / crystal.document);
        ASSERT_EQ(opened.structures.size(), 1u);
        const TQDecoder record(opened.structures.front());
        std::vector<VectorRec> distinct;
        EXPECT_EQ(cellAtomsByElement(record, &distinct), crystal.cell);
        int total = 0;
        for (const auto &[symbol, count] : crystal.cell)
            total += count;
        EXPECT_EQ(record.decodeIntForKey("NAIC"), total);
    }
}

TEST_F(StructureLibrary, TheDensityDocumentCarriesItsGrid)
{
    const OpenedDocument opened = openDocument(kLibrary / "1 Reference/1 Highlights/Rock Salt Electron Density.tqdz");
    ASSERT_TRUE(opened.importer);
    ASSERT_EQ(opened.structures.size(), 1u);
    const TQDecoder record(opened.structures.front());
    const auto datasets = TQDocumentImporter::decodeVolumetricDataWithData(record.dataForKey("DATA"));
    ASSERT_EQ(datasets.size(), 1u);
    const TQVolumetricDataset &dataset = *datasets.front();
    const IntVectorRec dimensions = dataset.numInputData();
    EXPECT_EQ(dimensions.x, 24);
    EXPECT_EQ(dimensions.y, 24);
    EXPECT_EQ(dimensions.z, 24);
    EXPECT_EQ(dataset.voxelType(), 2);
    // Rock salt's density peaks on the sodium at the origin corner and on the chlorine at the centre.
    const RangeRec range = dataset.inputDataRange();
    EXPECT_GT(range.max, range.min);
}

namespace {

// Atom -> the atoms its bonds lead to, each bond counted at both ends.
std::map<const TQAtom *, std::vector<const TQAtom *>> bondedAtoms(const TQStructure &structure)
{
    std::map<const TQAtom *, std::vector<const TQAtom *>> neighbours;
    if (const TQBondArrayRef bonds = structure.bonds())
        for (const std::shared_ptr<TQBond> &bond : *bonds) {
            neighbours[bond->atom1().get()].push_back(bond->atom2().get());
            neighbours[bond->atom2().get()].push_back(bond->atom1().get());
        }
    return neighbours;
}

} // namespace

// The coordination of the atoms each crystal is shown for, as a
// crystallography text gives it: the document's rules give every site of the
// table its whole first shell, and every atom of the site inside the
// displayed cell is drawn with all of it, metals and frameworks included.
TEST_F(StructureLibrary, TheMainAtomsShowTheirWholeFirstShell)
{
    struct Shell {
        const char *site;
        int coordination;
    };
    struct Case {
        std::string document;
        std::vector<Shell> shells;
    };
    const std::string inorganics = "1 Reference/2 Materials/1 Inorganics/";
    const std::string nonSilicates = "1 Reference/3 Minerals/1 Non-Silicates/";
    const std::string minerals = "1 Reference/3 Minerals/";
    const std::vector<Case> cases = {
        {"1 Reference/1 Highlights/Magnesium Diboride.tqdx", {{"Mg1", 12}, {"B1", 9}}},
        {"1 Reference/1 Highlights/YBa2Cu3O7.tqdx", {{"Y1", 8}, {"Ba1", 10}, {"Cu1", 4}, {"Cu2", 5}}},
        {inorganics + "Alloys/Copper Gold Cu3Au.tqdx", {{"Au1", 12}, {"Cu1", 12}}},
        {inorganics + "Alloys/Nickel Aluminide.tqdx", {{"Ni1", 8}, {"Al1", 8}}},
        {inorganics + "Elements/Alpha-Iron.tqdx", {{"Fe1", 8}}},
        {inorganics + "Elements/Alpha-Titanium.tqdx", {{"Ti1", 12}}},
        {inorganics + "Elements/Aluminium.tqdx", {{"Al1", 12}}},
        {inorganics + "Elements/Beta-Tin.tqdx", {{"Sn1", 6}}},
        {inorganics + "Elements/Black Phosphorus.tqdx", {{"P1", 3}}},
        {inorganics + "Elements/Magnesium.tqdx", {{"Mg1", 12}}},
        {inorganics + "Elements/Silicon.tqdx", {{"Si1", 4}}},
        {inorganics + "Elements/Tungsten.tqdx", {{"W1", 8}}},
        {inorganics + "Oxides/Magnesium Oxide.tqdx", {{"Mg1", 6}}},
        {inorganics + "Oxides/Zinc Oxide.tqdx", {{"Zn1", 4}}},
        {inorganics + "Perovskites/Strontium Titanate.tqdx", {{"Ti1", 6}, {"Sr1", 12}}},
        {"1 Reference/2 Materials/2 Organics/Urea.tqdx", {{"C1", 3}, {"N1", 3}}},
        {nonSilicates + "Calcite.tqdx", {{"C1", 3}, {"Ca1", 6}}},
        {nonSilicates + "Fluorite.tqdx", {{"Ca1", 8}}},
        {nonSilicates + "Halite.tqdx", {{"Na1", 6}}},
        {nonSilicates + "Hematite Group/Corundum.tqdx", {{"Al1", 6}}},
        {nonSilicates + "Hematite Group/Hematite.tqdx", {{"Fe1", 6}}},
        {nonSilicates + "Native Elements/Copper.tqdx", {{"Cu1", 12}}},
        {nonSilicates + "Native Elements/Diamond.tqdx", {{"C1", 4}}},
        {nonSilicates + "Native Elements/Gold.tqdx", {{"Au1", 12}}},
        {nonSilicates + "Native Elements/Graphite.tqdx", {{"C1", 3}, {"C2", 3}}},
        {nonSilicates + "Native Elements/Silver.tqdx", {{"Ag1", 12}}},
        {nonSilicates + "Perovskite Group/Perovskite.tqdx", {{"Ti1", 6}}},
        {nonSilicates + "Pyrite.tqdx", {{"Fe1", 6}}},
        {nonSilicates + "Spinel Group/Magnetite.tqdx", {{"Fe1", 4}, {"Fe2", 6}}},
        {nonSilicates + "Spinel Group/Spinel.tqdx", {{"Mg1", 4}, {"Al1", 6}}},
        {nonSilicates + "TiO2 Polymorphs/Anatase.tqdx", {{"Ti1", 6}}},
        {nonSilicates + "TiO2 Polymorphs/Brookite.tqdx", {{"Ti1", 6}}},
        {nonSilicates + "TiO2 Polymorphs/Rutile.tqdx", {{"Ti1", 6}}},
        {minerals + "2 Silicates/Alpha-Quartz.tqdx", {{"Si1", 4}}},
        {minerals + "2 Silicates/Orthoclase.tqdx", {{"T1Si/T1Al", 4}, {"T2Si/T2Al", 4}}},
        {minerals + "Al2SiO5 Polymorphs/Andalusite.tqdx", {{"Si1", 4}, {"Al1", 6}, {"Al2", 5}}},
        {minerals + "Garnet Group/Pyrope.tqdx", {{"Si1", 4}, {"Al1", 6}, {"Mg1", 8}}},
        {minerals + "Olivine Group/Forsterite.tqdx", {{"Si1", 4}, {"Mg1", 6}, {"Mg2", 6}}},
        {minerals + "Sodalite Group/Sodalite.tqdx", {{"Si1", 4}, {"Al1", 4}, {"Na1", 4}}},
        {minerals + "Zircon Group/Zircon.tqdx", {{"Si1", 4}, {"Zr1", 8}}},
        {"1 Reference/5 Thematic/Battery Materials/Lithium Cobalt Oxide.tqdx", {{"Co1", 6}, {"Li1", 6}}},
        {"1 Reference/5 Thematic/Battery Materials/Lithium Iron Phosphate.tqdx", {{"P1", 4}, {"Fe1", 6}, {"Li1", 6}}},
        {"2 Learning/Quiz/Caesium Chloride.tqdx", {{"Cs1", 8}}},
        {"2 Learning/Quiz/Cuprite.tqdx", {{"Cu1", 2}}},
        {"2 Learning/Quiz/Nickel Arsenide.tqdx", {{"Ni1", 6}}},
        {"2 Learning/Quiz/Wurtzite.tqdx", {{"Zn1", 4}}},
        {"2 Learning/Quiz/Zinc Blende.tqdx", {{"Zn1", 4}}},
        {"2 Learning/Zeolite Frameworks/LTA.tqdx", {{"T1", 4}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.document);
        const OpenedDocument opened = openDocument(kLibrary / row.document);
        ASSERT_TRUE(opened.importer);
        ASSERT_TRUE(opened.importer->importData());
        const std::shared_ptr<TQCrystal> crystal =
            std::dynamic_pointer_cast<TQCrystal>(opened.importer->structures().front());
        ASSERT_TRUE(crystal);
        const TQSiteArrayRef sites = crystal->sites();
        ASSERT_TRUE(sites);
        const auto neighbours = bondedAtoms(*crystal);
        for (const Shell &shell : row.shells) {
            SCOPED_TRACE(shell.site);
            const auto site = std::find_if(sites->begin(), sites->end(), [&](const std::shared_ptr<TQSite> &candidate) {
                return candidate->label() == QLatin1String(shell.site);
            });
            ASSERT_NE(site, sites->end());
            // The rules give the site its whole shell...
            EXPECT_EQ((*site)->coordNum(), shell.coordination);
            // ...and each of its atoms in the displayed cell shows it, every
            // neighbour bonded once.
            std::set<size_t> bondCounts;
            for (const std::shared_ptr<TQAtom> &atom : *crystal->atoms()) {
                if (atom->site() != *site || !crystal->rangeIncludesPoint(atom->fracCoordinates()))
                    continue;
                const auto found = neighbours.find(atom.get());
                const std::vector<const TQAtom *> bonded =
                    found == neighbours.end() ? std::vector<const TQAtom *>() : found->second;
                bondCounts.insert(bonded.size());
                EXPECT_EQ(std::set<const TQAtom *>(bonded.begin(), bonded.end()).size(), bonded.size());
            }
            EXPECT_EQ(bondCounts, std::set<size_t>{size_t(shell.coordination)});
        }
    }
}

namespace {

// The model density of rock salt sampled where the program draws it: a
// periodic box of n samples per edge, sample i at i / n of the cell.
class RockSaltDensity
{
public:
    explicit RockSaltDensity(const TQVolumetricDataset &dataset)
        : m_values(dataset.inputData()), m_counts(dataset.numInputData()), m_step(dataset.voxelSize())
    {
    }

    double at(int i, int j, int k) const
    {
        const auto wrap = [](int index, int count) { return ((index % count) + count) % count; };
        const int x = wrap(i, m_counts.x), y = wrap(j, m_counts.y), z = wrap(k, m_counts.z);
        return m_values[size_t(z + m_counts.z * (y + m_counts.y * x))];
    }

    // The sample that lies on a fractional point, if one does.
    std::optional<IntVectorRec> sampleAt(VectorRec point) const
    {
        IntVectorRec sample;
        for (int axis = 0; axis < 3; ++axis) {
            const double index = point.xyz[axis] / m_step.xyz[axis];
            if (std::abs(index - std::round(index)) > 1e-6)
                return std::nullopt;
            sample.xyz[axis] = int(std::lround(index));
        }
        return sample;
    }

    // Whether the sample is higher than all 26 around it, across the cell's faces too.
    bool isStrictLocalMaximum(IntVectorRec sample) const
    {
        const double centre = at(sample.x, sample.y, sample.z);
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k)
                    if ((i || j || k) && at(sample.x + i, sample.y + j, sample.z + k) >= centre)
                        return false;
        return true;
    }

    IntVectorRec counts() const { return m_counts; }

private:
    const std::vector<double> &m_values;
    IntVectorRec m_counts;
    VectorRec m_step;
};

} // namespace

TEST_F(StructureLibrary, TheDensityGridSamplesOnePeriodWithItsPeaksOnTheAtoms)
{
    const fs::path document = kLibrary / "1 Reference/1 Highlights/Rock Salt Electron Density.tqdz";
    const OpenedDocument opened = openDocument(document);
    ASSERT_TRUE(opened.importer);
    ASSERT_TRUE(opened.importer->importData());
    const std::shared_ptr<TQCrystal> crystal =
        std::dynamic_pointer_cast<TQCrystal>(opened.importer->structures().front());
    ASSERT_TRUE(crystal);
    const TQDecoder record(opened.structures.front());
    const auto datasets = TQDocumentImporter::decodeVolumetricDataWithData(record.dataForKey("DATA"));
    ASSERT_EQ(datasets.size(), 1u);
    const TQVolumetricDataset &dataset = *datasets.front();
    // The box is one cell, which the program repeats.
    ASSERT_TRUE(dataset.isPeriodic());
    const RockSaltDensity density(dataset);
    const IntVectorRec counts = density.counts();
    ASSERT_EQ(dataset.inputData().size(), size_t(counts.x) * size_t(counts.y) * size_t(counts.z));

    // A sample on every atom of the cell, each a peak of its own, also at
    // the cell's faces, where the next cell's first sample is its neighbour.
    const TQAtomArrayRef cell = crystal->arrayOfAtomsInZerothCell();
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->size(), 8u);
    double highest = 0.0;
    for (double value : dataset.inputData())
        highest = std::max(highest, value);
    for (const std::shared_ptr<TQAtom> &atom : *cell) {
        const VectorRec position = atom->fracCoordinates();
        SCOPED_TRACE(atom->principalElementSymbol().toStdString() + " at " + std::to_string(position.x) + " " +
                     std::to_string(position.y) + " " + std::to_string(position.z));
        const std::optional<IntVectorRec> sample = density.sampleAt(position);
        ASSERT_TRUE(sample);
        EXPECT_TRUE(density.isStrictLocalMaximum(*sample));
        // Chlorine, with the most electrons, holds the grid's highest value.
        if (atom->principalElementSymbol() == QLatin1String("Cl")) {
            EXPECT_DOUBLE_EQ(density.at(sample->x, sample->y, sample->z), highest);
        }
    }

    // One sample per period: the face-centring translations carry the grid
    // onto itself, sample for sample.
    ASSERT_EQ(counts.x % 2 + counts.y % 2 + counts.z % 2, 0);
    const IntVectorRec half = intVectorRecMake(counts.x / 2, counts.y / 2, counts.z / 2);
    for (const IntVectorRec shift : {intVectorRecMake(half.x, half.y, 0), intVectorRecMake(half.x, 0, half.z),
                                     intVectorRecMake(0, half.y, half.z)}) {
        int mismatches = 0;
        for (int i = 0; i < counts.x; ++i)
            for (int j = 0; j < counts.y; ++j)
                for (int k = 0; k < counts.z; ++k) {
                    const double value = density.at(i, j, k);
                    const double shifted = density.at(i + shift.x, j + shift.y, k + shift.z);
                    mismatches += std::abs(value - shifted) > 1e-9 * highest;
                }
        EXPECT_EQ(mismatches, 0) << shift.x << " " << shift.y << " " << shift.z;
    }
}

namespace {

// The previews the committed document holds, one per structure: the pictures
// themselves come from the engine, which needs a display, and are compared by
// the regeneration check that has one; everything else is built here.
std::vector<QByteArray> committedPreviews(const fs::path &document, const QByteArray &)
{
    fs::path file = kLibrary / document;
    if (!fs::exists(file))
        file.replace_extension(".tqdz");
    const auto importer =
        std::dynamic_pointer_cast<TQDocumentImporter>(TQFileImporter::importerForURL(QUrl::fromLocalFile(
            QString::fromStdString(file.string()))));
    if (!importer)
        return {};
    const std::optional<QList<QByteArray>> previews = importer->structurePreviewsDataArray();
    return previews ? std::vector<QByteArray>(previews->begin(), previews->end()) : std::vector<QByteArray>();
}

} // namespace

TEST_F(StructureLibrary, GeneratingTwiceGivesTheCommittedBytes)
{
    QTemporaryDir first;
    QTemporaryDir second;
    builder().build(kInputs, first.path().toStdString(), committedPreviews);
    builder().build(kInputs, second.path().toStdString(), committedPreviews);
    const auto firstContents = treeContents(first.path().toStdString());
    EXPECT_EQ(differingFiles(firstContents, treeContents(second.path().toStdString())), std::vector<std::string>{});
    // A stale library means the inputs changed without the target
    // `structure-library` being run.
    EXPECT_EQ(differingFiles(firstContents, treeContents(kLibrary)), std::vector<std::string>{});
}

TEST_F(StructureLibrary, LayoutIsTheOneTheLibraryTreeLooksUp)
{
    EXPECT_EQ(TQLibraryLayoutCheck::check(kLibrary), std::vector<std::string>{});
    std::vector<std::string> top;
    for (const fs::directory_entry &entry : fs::directory_iterator(kLibrary))
        top.push_back(entry.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"1 Reference", "2 Learning", "3 Personal"}));
    // The folders the program fills itself stay, empty but for their notes.
    for (const char *folder : {"1 Reference/4 Elements", "3 Personal/1 Recents", "3 Personal/2 Favourites",
                               "3 Personal/3 User Files"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> entries;
        for (const fs::directory_entry &entry : fs::directory_iterator(kLibrary / folder))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{"folder.txt"});
    }
}
