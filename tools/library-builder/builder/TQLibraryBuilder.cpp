/*
 * Walks the input tree and turns each structure input into a document in the matching output
 * folder. An input passes through structuresForInput, which reads a single file or assembles a
 * composition, then through documentForInput, which adds keywords and previews and encodes the
 * result. The set of written paths is carried through the whole walk, and removeStale uses it at
 * the end to decide which documents and notes go. Errors are thrown up through build, so a failed
 * build stops before that removal.
 */
#include "TQLibraryBuilder.h"

#include "TQCrystalInput.h"
#include "TQLibraryCrystalBuilder.h"
#include "TQLibraryDensityGrid.h"
#include "TQLibraryComposition.h"
#include "TQLibraryDocumentWriter.h"
#include "TQLibraryKeywords.h"
#include "TQLibraryMoleculeBuilder.h"
#include "TQMoleculeInput.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtomDescriptor.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::string kNoteName = "folder.txt";

std::string readBytes(const fs::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + file.string());
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Writes only when the bytes differ, so an unchanged library keeps its files' times.
void writeBytes(const fs::path &file, const std::string &bytes)
{
    if (fs::exists(file) && readBytes(file) == bytes)
        return;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open is caught here too, since writing to a stream that did not open leaves it in
    // the failed state.
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

// Directory iteration has no fixed order, so the entries are sorted to process inputs in the same
// order on each run. Names starting with a dot are left out, which keeps hidden files and folders
// from being built or mirrored.
std::vector<fs::path> sortedEntries(const fs::path &directory)
{
    std::vector<fs::path> entries;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory))
        if (entry.path().filename().string()[0] != '.')
            entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}


// Removes the documents and notes below the output that this build did not
// write, then folders left empty that no input has.
void removeStale(const fs::path &output, const std::set<fs::path> &written, const std::set<fs::path> &folders)
{
    // Paths are collected first and removed afterwards, so the tree does not change under the
    // iterator. The lookup in `written` compares path text; it works because both sides are formed
    // by appending names to `output`. When a document changes from .tqdx to .tqdz, the old file is
    // found here, as only the new path was recorded.
    std::vector<fs::path> stale;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(output)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && !written.count(entry.path()) &&
            (extension == ".tqdx" || extension == ".tqdz" || entry.path().filename() == kNoteName))
            stale.push_back(entry.path());
    }
    for (const fs::path &file : stale)
        fs::remove(file);
    std::vector<fs::path> directories;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(output))
        if (entry.is_directory() && !folders.count(entry.path()))
            directories.push_back(entry.path());
    // A parent sorts before its children, so the reverse order visits "a/b" before "a", and "a"
    // can be found empty once "a/b" is gone.
    std::sort(directories.rbegin(), directories.rend());
    for (const fs::path &directory : directories)
        if (fs::is_empty(directory))
            fs::remove(directory);
}

} // namespace

// buildFolder uses this only to tell inputs from other files; the extension on disk is chosen
// there, once it is known whether the document is compressed. The match is case-sensitive.
QString TQLibraryBuilder::documentExtensionForInput(const fs::path &input)
{
    const std::string extension = input.extension().string();
    if (extension == ".cif" || extension == ".xyz" || extension == ".compose")
        return QStringLiteral("tqdx");
    return {};
}

TQLibraryStructure TQLibraryBuilder::structureForFile(const fs::path &file) const
{
    if (file.extension() == ".cif")
        return TQLibraryCrystalBuilder::structureFromInput(TQCrystalInput::readFile(file.string()), m_appearance);
    if (file.extension() == ".xyz")
        return TQLibraryMoleculeBuilder::structureFromInput(TQMoleculeInput::readFile(file.string()), m_appearance);
    // A composition that lists another composition ends here, so compositions cannot be nested.
    throw std::runtime_error("not a structure input: " + file.string());
}

namespace {

// A colour of each lattice plane in turn.
const std::array<ColorRec, 3> kBuilderPlaneColors = {
    colorRecMake(1.0, 0.55, 0.0, 0.6), colorRecMake(0.2, 0.6, 1.0, 0.6), colorRecMake(0.3, 0.85, 0.3, 0.6)};
// Arrows in a green no element of the library's magnetic structures wears.
const ColorRec kBuilderVectorColor = colorRecMake(0.15, 0.85, 0.25, 1.0);
constexpr int kRenderedPieChartSphereStyle = 31;

// The pointer refers into the vector and is valid only until the vector grows. It is null when
// there are only molecules.
TQLibraryStructure *firstCrystal(std::vector<TQLibraryStructure> &structures)
{
    const auto crystal = std::find_if(structures.begin(), structures.end(),
                                      [](const TQLibraryStructure &structure) { return structure.isCrystal; });
    return crystal == structures.end() ? nullptr : &*crystal;
}

// Crystal atoms carry copies of their site's symbol, label and style, so each change to the sites
// must be followed by this call or the atoms keep the old look. Atoms with a negative site index
// are left as they are.
void restyleAtomsFromSites(TQLibraryStructure &structure)
{
    for (TQLibraryAtom &atom : structure.atoms)
        if (atom.site >= 0)
            TQLibraryAppearance::styleAtomFromSite(atom, structure.sites[size_t(atom.site)]);
}

// Polyhedra take their style from their host atom, so the style goes to the
// sites that host polyhedra (every site not drawn as a blank anion).
void applyPolyhedronStyle(TQLibraryStructure &structure, int style)
{
    for (TQLibrarySite &site : structure.sites)
        if (site.style.polyStyle == TQAtomDescriptor::defaultPolyStyle())
            site.style.polyStyle = style;
    restyleAtomsFromSites(structure);
}

// A crystal's sites take the covalent radii that molecules are drawn with.
void applyCovalentRadii(TQLibraryStructure &structure, const TQLibraryAppearance &appearance)
{
    if (!structure.isCrystal)
        return;
    // Molecules are skipped above because styleForSymbol already gave them covalent radii.
    for (TQLibrarySite &site : structure.sites)
        site.style.radius = site.style.plotRadius = appearance.covalentRadius(site.symbol);
    restyleAtomsFromSites(structure);
}

void applyPieCharts(TQLibraryStructure &structure)
{
    // Only sites shared by two or more occupants change; a site with a single occupant keeps its
    // sphere style.
    for (TQLibrarySite &site : structure.sites)
        if (site.occupants.size() > 1)
            site.style.sphereStyle = kRenderedPieChartSphereStyle;
    restyleAtomsFromSites(structure);
}

// Each plane through the centre of the displayed range.
void addLatticePlanes(TQLibraryStructure &crystal, const std::vector<VectorRec> &planes)
{
    // A displayed range from 0 to 1 on each axis gives the centre 0.5, 0.5, 0.5, which the
    // orientation matrix then transforms. Colours repeat after three planes: index 3 gives 3 % 3 =
    // 0, the first colour again.
    const VectorRec centre = vectorMidpoint(crystal.rangeMin, crystal.rangeMax);
    for (size_t index = 0; index < planes.size(); ++index)
        crystal.latticePlanes.push_back({planes[index], kBuilderPlaneColors[index % kBuilderPlaneColors.size()],
                                         matrixTimesVector(crystal.orientation, centre)});
}

void addAtomVectors(TQLibraryStructure &crystal, const std::vector<TQLibraryComposition::AtomVector> &vectors)
{
    for (const TQLibraryComposition::AtomVector &vector : vectors) {
        bool found = false;
        // The search goes on after a match, because a site usually has several atoms with its
        // label and each one gets an arrow. A label that matches none is an error, so a misspelt
        // site does not pass silently.
        for (size_t index = 0; index < crystal.atoms.size(); ++index)
            if (crystal.atoms[index].label == vector.site) {
                crystal.atomVectors.push_back({int(index), vector.direction, vector.length, kBuilderVectorColor});
                found = true;
            }
        if (!found)
            throw std::runtime_error("no atom of site " + vector.site.toStdString());
    }
}

} // namespace

std::vector<TQLibraryStructure> TQLibraryBuilder::composedStructures(const fs::path &file, bool *compressed) const
{
    const TQLibraryComposition composition = TQLibraryComposition::parse(readBytes(file), file.parent_path());
    *compressed = composition.compressed;
    std::vector<TQLibraryStructure> structures;
    // The cell count reaches only the first structure, and only if it is a .cif file; the rest are
    // built by structureForFile as they would be on their own.
    for (const fs::path &source : composition.structures)
        structures.push_back(structures.empty() && source.extension() == ".cif"
                                 ? TQLibraryCrystalBuilder::structureFromInput(
                                       TQCrystalInput::readFile(source.string()), m_appearance,
                                       composition.cellsPerEdge)
                                 : structureForFile(source));
    // Taken after the last structure is added, since further growth of the vector could leave the
    // pointer dangling.
    TQLibraryStructure *crystal = firstCrystal(structures);
    const bool needsCrystal = composition.densityPoints > 0 || !composition.planes.empty() ||
                              !composition.atomVectors.empty() || composition.cellsPerEdge > 1;
    // A crystal further down the list is not enough: these settings act on one crystal, and it
    // must be the first structure. The parser rejects a composition without structures, so front()
    // exists.
    if (needsCrystal && (!crystal || crystal != &structures.front()))
        throw std::runtime_error("densities, planes, vectors and cells need a crystal first: " + file.string());
    if (composition.densityPoints > 0) {
        // The parser accepts any whole number from 1, so "density 1" gets through it and is
        // refused here.
        if (composition.densityPoints < 2)
            throw std::runtime_error("a density grid needs at least 2 points per edge: " + file.string());
        TQLibraryDataset dataset = TQLibraryDensityGrid::densityDataset(*crystal, composition.densityPoints);
        dataset.displayMode = composition.densityDisplayMode;
        crystal->datasets.push_back(std::move(dataset));
    }
    // When the crystal is not the first structure, the check above has made sure that both lists
    // are empty, so nothing is added to it.
    if (crystal) {
        addLatticePlanes(*crystal, composition.planes);
        addAtomVectors(*crystal, composition.atomVectors);
    }
    // Unlike the density, planes and arrows, these settings go to every structure of the document.
    // A setting the composition leaves out keeps the value the structure was built with.
    for (TQLibraryStructure &structure : structures) {
        if (composition.modelType)
            structure.modelType = *composition.modelType;
        if (composition.polyhedronStyle)
            applyPolyhedronStyle(structure, *composition.polyhedronStyle);
        if (composition.pieCharts)
            applyPieCharts(structure);
        if (composition.covalentRadii)
            applyCovalentRadii(structure, m_appearance);
        if (composition.showCellFrame)
            structure.showCellFrame = *composition.showCellFrame;
        if (composition.lineWidth)
            structure.atomBondLineWidth = composition.lineWidth;
    }
    // The first structure shows; the others are the frames after it.
    for (size_t index = 1; index < structures.size(); ++index)
        structures[index].visible = false;
    // Arrows and other radii change how far a structure reaches.
    for (TQLibraryStructure &structure : structures)
        setViewExtent(structure);
    return structures;
}

std::vector<TQLibraryStructure> TQLibraryBuilder::structuresForInput(const fs::path &input, bool *compressed) const
{
    *compressed = false;
    // Puts the input's path in front of the message. A bad line in a composition then reads like
    // "Name.compose: cannot read 'cells 0': not a positive whole number: 0".
    try {
        if (input.extension() == ".compose")
            return composedStructures(input, compressed);
        return {structureForFile(input)};
    } catch (const std::exception &error) {
        throw std::runtime_error(input.string() + ": " + error.what());
    }
}

QByteArray TQLibraryBuilder::documentForInput(const fs::path &input, const QStringList &keywords,
                                              const fs::path &document, const PreviewMaker &previews,
                                              bool *compressed) const
{
    std::vector<TQLibraryStructure> structures = structuresForInput(input, compressed);
    // The display keywords are worked out from all structures together, and each structure carries
    // the same full list.
    const QStringList allKeywords = keywords + TQLibraryKeywords::displayKeywordsForStructures(structures);
    for (TQLibraryStructure &structure : structures)
        structure.keywords = allKeywords;
    if (previews) {
        // The document is encoded twice: first uncompressed and without pictures as input for the
        // preview maker, then below with the pictures in place. Keywords are set before both, so
        // the preview bytes already contain them.
        const std::vector<QByteArray> pictures =
            previews(document, TQLibraryDocumentWriter::documentBytes(structures, false));
        // Pictures are matched to structures by index, so a different count would leave a
        // structure without its picture or read past the end.
        if (pictures.size() != structures.size())
            throw std::runtime_error(input.string() + ": no preview for every structure");
        for (size_t index = 0; index < structures.size(); ++index)
            structures[index].preview = pictures[index];
    }
    return TQLibraryDocumentWriter::documentBytes(structures, *compressed);
}

// Handles one folder without its subfolders, which build queues separately. Files that are neither
// a note, the keywords file nor an input are passed over without an error.
void TQLibraryBuilder::buildFolder(const fs::path &source, const fs::path &target, const fs::path &relative,
                                   const PreviewMaker &previews, std::set<fs::path> &written) const
{
    const TQLibraryKeywords keywords = TQLibraryKeywords::readFolder(source);
    QStringList documentNames;
    for (const fs::path &entry : sortedEntries(source)) {
        const fs::path destination = target / entry.filename();
        if (fs::is_directory(entry) || entry.filename() == TQLibraryKeywords::kFileName) {
            continue;
        } else if (entry.filename() == kNoteName) {
            writeBytes(destination, readBytes(entry));
            written.insert(destination);
        } else if (!documentExtensionForInput(entry).isEmpty()) {
            const QString name = QString::fromStdString(entry.stem().string());
            documentNames.append(name);
            QStringList documentKeywords;
            try {
                documentKeywords = keywords.keywordsForDocument(name);
            } catch (const std::exception &error) {
                throw std::runtime_error(entry.string() + ": " + error.what());
            }
            // The preview maker receives a .tqdx path even if the file ends up as .tqdz, because
            // the path is needed before `compressed` is known. "Salts/Halite.compose" is passed on
            // as "Salts/Halite.tqdx".
            fs::path document = relative / entry.filename();
            document.replace_extension(".tqdx");
            bool compressed = false;
            const QByteArray bytes = documentForInput(entry, documentKeywords, document, previews, &compressed);
            fs::path file = destination;
            file.replace_extension(compressed ? ".tqdz" : ".tqdx");
            writeBytes(file, bytes.toStdString());
            written.insert(file);
        }
    }
    // Checked after the loop, when all document names are known. A keyword section left over after
    // an input was renamed or removed stops the build.
    const QStringList unknown = keywords.sectionsNotIn(documentNames);
    if (!unknown.isEmpty())
        throw std::runtime_error((source / TQLibraryKeywords::kFileName).string() + ": keywords for no document: " +
                                 unknown.join(QStringLiteral(", ")).toStdString());
}

void TQLibraryBuilder::build(const fs::path &inputs, const fs::path &output, const PreviewMaker &previews) const
{
    std::set<fs::path> written;
    std::set<fs::path> folders{output};
    fs::create_directories(output);
    // Folders still to do are kept in a list in place of recursion. Subfolders are queued before
    // the folder's own files are built, and their targets are created at once, so buildFolder can
    // rely on its target existing.
    std::vector<std::pair<fs::path, fs::path>> pending{{inputs, output}};
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the element and push_back
        // may move the list.
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (const fs::path &entry : sortedEntries(source))
            if (fs::is_directory(entry)) {
                const fs::path destination = target / entry.filename();
                fs::create_directories(destination);
                folders.insert(destination);
                pending.push_back({entry, destination});
            }
        buildFolder(source, target, fs::relative(target, output), previews, written);
    }
    // Must come after the whole walk: before that, `written` lacks the documents of folders still
    // pending, and they would be removed as stale.
    removeStale(output, written, folders);
}
