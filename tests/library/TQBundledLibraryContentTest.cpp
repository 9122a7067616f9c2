// The bundled structure library as the browser reads it: every document has
// a picture of each of its structures (decoded, at the thumbnail size, not
// one flat colour) and its keywords; every keyword folder holds documents,
// and the ones a reader would look for; and among the documents every kind
// of scene the program draws is shown at least once.
#include "tests/library/LibraryControllerFixture.h"

#include "display/TQVolumetricDataset.h"
#include "document/TQDocumentImporter.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "document/TQWindowState.h"
#include "structure/TQCrystal.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <QDirIterator>
#include <QImage>
#include <QUrl>

#include <functional>
#include <set>

namespace {

using BundledLibrary = LibraryControllerTest;

// The test compares this for equality, so a picture stored larger or smaller than 640 by 480 fails
// even when its content is right.
constexpr QSize kBundledPreviewSize(640, 480);

// Built from the resources path at the moment of the call, so a test sets that path before it asks
// for documents or joins a file name to this folder.
QString bundledLibraryPath()
{
    return TQResources::resourcesPath() + QStringLiteral("/Base.lproj/Structures");
}

QStringList bundledDocumentPaths()
{
    // The directory iterator promises no order, so the sort below gives failures the same order on
    // each run and on each file system.
    QStringList paths;
    QDirIterator files(bundledLibraryPath(), {QStringLiteral("*.tqdx"), QStringLiteral("*.tqdz")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // A missing folder gives no files and thus an empty list, not an error; the caller's minimum
    // count turns that into a failure.
    while (files.hasNext())
        paths << files.next();
    paths.sort();
    return paths;
}

std::shared_ptr<TQDocumentImporter> bundledImporter(const QString &path)
{
    // The importer is picked from the URL, and the cast gives null both when none is found and
    // when it is of another class. Callers therefore assert the result before using it.
    return std::dynamic_pointer_cast<TQDocumentImporter>(TQFileImporter::importerForURL(QUrl::fromLocalFile(path)));
}

// A picture is not blank when a good part of it differs clearly from the
// colour of its corner, the background.
bool bundledPictureShowsSomething(const QImage &picture)
{
    // Expects a decoded picture: with a null one both counts would be 0, and the final comparison
    // 0 >= 0 would pass. The caller asserts that the image is not null first.
    const QColor background = picture.pixelColor(0, 0);
    int differing = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            const QColor colour = picture.pixelColor(x, y);
            // The sum of the three channel differences runs from 0 to 765. A shade 20 away in each
            // channel gives 60 and still counts as background; 21 in each gives 63 and counts as
            // drawn.
            const int difference = std::abs(colour.red() - background.red()) +
                                   std::abs(colour.green() - background.green()) +
                                   std::abs(colour.blue() - background.blue());
            differing += difference > 60;
        }
    // Rounds up as the loops do: a width of 10 visits columns 0, 4 and 8, and (10 + 3) / 4 is 3.
    // At 640 by 480 this makes 160 * 120 = 19200 samples.
    const int samples = ((picture.width() + 3) / 4) * ((picture.height() + 3) / 4);
    // One percent of the samples is enough, written as a product to stay in whole numbers. For
    // 19200 samples at least 192 must differ, so thin models such as sticks or wire frames can
    // still pass.
    return differing * 100 >= samples;
}

QStringList bundledLeafTitles(const TQLibraryObjectRef &folder)
{
    // A null folder gives an empty list, so a check that a title is absent would pass for a folder
    // that does not exist. Assert the folder first where that matters.
    QStringList titles;
    if (folder)
        for (const TQLibraryObjectRef &leaf : folder->descendants())
            titles << leaf->title();
    return titles;
}

// Every folder below, with its path of titles from the folder given.
void forEachBundledFolder(const TQLibraryObjectRef &folder, const QString &path,
                          const std::function<void(const TQLibraryObjectRef &, const QString &)> &visit)
{
    // A null array marks an object that is not a folder. An empty array still marks a folder, so
    // empty folders are visited too and the caller's count check can catch them.
    const TQLibraryObjectArray children = folder->children();
    if (!children)
        return;
    for (const TQLibraryObjectRef &child : *children)
        if (child->children()) {
            // Levels are joined by a colon and a space, as in "Structure Types: Close Packed". The
            // keyword check below normalises to the same form, so the two must change together.
            const QString childPath = path.isEmpty() ? child->title() : path + QStringLiteral(": ") + child->title();
            // The parent is visited before its subfolders, and the path is built afresh for each
            // child, so siblings do not see one another's titles.
            visit(child, childPath);
            forEachBundledFolder(child, childPath, visit);
        }
}

} // namespace

TEST_F(BundledLibrary, EveryDocumentHasAPreviewOfEachStructureAndItsKeywords)
{
    // Comes before the paths are gathered, since they are built from the resources path.
    TQResources::setResourcesPath(QString());
    const QStringList documents = bundledDocumentPaths();
    // Without a minimum, an empty or half-copied library would let the loop below pass without
    // checking much.
    ASSERT_GE(documents.size(), 70);
    for (const QString &path : documents) {
        SCOPED_TRACE(path.toStdString());
        const std::shared_ptr<TQDocumentImporter> importer = bundledImporter(path);
        ASSERT_TRUE(importer);
        // Serves as the count of structures: one formula string stands for one structure, so the
        // number of pictures is compared with it.
        const std::optional<QStringList> formulae = importer->generateFormulaeStrings();
        ASSERT_TRUE(formulae);
        const std::optional<QList<QByteArray>> previews = importer->structurePreviewsDataArray();
        ASSERT_TRUE(previews);
        // One picture per structure, and no document picture that would
        // stop a document of several structures from animating.
        EXPECT_EQ(previews->size(), formulae->size());
        EXPECT_FALSE(importer->hasDocumentPreview());
        for (const QByteArray &data : *previews) {
            // Data that cannot be decoded gives a null image. That is asserted, not expected,
            // because the checks after it read pixels.
            const QImage picture = QImage::fromData(data);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), kBundledPreviewSize);
            EXPECT_TRUE(bundledPictureShowsSomething(picture));
        }
        const std::optional<QStringList> keywords = importer->keywords();
        ASSERT_TRUE(keywords);
        EXPECT_GE(keywords->size(), 2);
        // The filter matches text anywhere in a keyword, with the colon and the space, so at least
        // one keyword has to name a level below Display.
        EXPECT_FALSE(keywords->filter(QStringLiteral("Display: ")).isEmpty());
        for (const QString &keyword : *keywords)
            EXPECT_FALSE(keyword.trimmed().isEmpty());
    }
}

TEST_F(BundledLibrary, TheBrowserShowsThePreviewsAndAnimatesDocumentsOfSeveralStructures)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    const TQLibraryObjectList leaves = controller->rootObject()->descendants();
    // The same object may be reached through more than one folder, and is then checked and counted
    // once. The raw pointers stay valid because the list of leaves holds the references.
    std::set<const TQLibraryObject *> seen;
    int animated = 0;
    for (const TQLibraryObjectRef &leaf : leaves) {
        if (!leaf->isNativeObject() || !seen.insert(leaf.get()).second)
            continue;
        SCOPED_TRACE(leaf->fileURL().toLocalFile().toStdString());
        // Asked for before the images are read, so the test does not depend on previews made
        // earlier by background work.
        leaf->createPreview();
        const std::optional<QList<QImage>> images = leaf->images();
        ASSERT_TRUE(images);
        EXPECT_EQ(images->size(), leaf->numStructures());
        EXPECT_FALSE(leaf->image().isNull());
        // Holds in both directions: two or more images must animate, and a single one must not.
        EXPECT_EQ(leaf->useAnimation(), images->size() > 1);
        animated += leaf->useAnimation();
    }
    // Shows that the loop really met documents of several structures; with none, the comparison
    // above would hold for still pictures alone.
    EXPECT_GE(animated, 4);
}

TEST_F(BundledLibrary, EveryKeywordFolderHoldsTheDocumentsOfItsKeyword)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef keywords = controller->smartFoldersRootObject();
    // Compared as a whole list, so a new top folder, a missing one or a changed order fails here.
    EXPECT_EQ(libraryChildTitles(keywords), QStringList({"Bonding", "Compounds", "Display", "Minerals", "Molecules",
                                                         "Properties", "Space Groups", "Structure Types"}));
    int folders = 0;
    forEachBundledFolder(keywords, QString(), [&](const TQLibraryObjectRef &folder, const QString &path) {
        // The prefix also leaves out the folders below Space Groups, since their paths start with
        // it. None of them counts towards the minimum at the end.
        if (path.startsWith(QStringLiteral("Space Groups")))
            return;
        SCOPED_TRACE(path.toStdString());
        ++folders;
        EXPECT_GT(folder->countOfDescendants(), 0);
        // A leaf of a keyword folder carries that keyword or one below it.
        for (const TQLibraryObjectRef &leaf : folder->descendants()) {
            // A leaf without keywords gets an empty list, for which any_of is false, so it fails
            // instead of being passed over.
            const QStringList own = leaf->keywords().value_or(QStringList());
            // Spaces around the levels are evened out first, so "Display:Stick" and "Display :
            // Stick" both become "Display: Stick". Comparing the start lets a deeper keyword count
            // for its parents: "Structure Types: Close Packed: Face-Centred Cubic" belongs in
            // "Structure Types: Close Packed" as well.
            const bool carries = std::any_of(own.begin(), own.end(), [&](const QString &keyword) {
                QStringList levels = keyword.split(QLatin1Char(':'));
                for (QString &level : levels)
                    level = level.trimmed();
                return levels.join(QStringLiteral(": ")).startsWith(path);
            });
            EXPECT_TRUE(carries) << leaf->title().toStdString();
        }
    });
    EXPECT_GE(folders, 40);

    // The rows name documents that must be present; a folder may hold others. Folder paths use a
    // slash here, as descendantWithPath expects, not the colon form used above.
    const struct {
        const char *folder;
        QStringList documents;
    } expected[] = {
        {"Display/Thermal Ellipsoids", {"Alpha-Quartz", "Corundum", "Rutile"}},
        {"Display/Space Filling", {"Halite Space Filling", "Silicon Supercell"}},
        {"Display/Wire Frame", {"Quartz Framework"}},
        {"Display/Stick", {"Caffeine Stick Model"}},
        {"Display/Large Structures", {"Silicon Supercell"}},
        {"Display/Animations", {"Group 14 Elements"}},
        {"Display/Atom Vectors", {"Iron Magnetic Moments", "Magnetite Ferrimagnetic Moments"}},
        {"Display/Lattice Planes", {"Halite Lattice Planes"}},
        {"Display/Volumetric Data", {"Rock Salt Density Point Cloud"}},
        {"Display/Pie Charts", {"Orthoclase Site Occupancies"}},
        {"Structure Types/Rock Salt", {"Halite", "Magnesium Oxide"}},
        {"Structure Types/Close Packed/Face-Centred Cubic", {"Aluminium", "Copper", "Gold", "Silver"}},
        {"Structure Types/Spinel", {"Magnetite", "Spinel"}},
        {"Minerals/Silicates/Nesosilicates", {"Andalusite", "Forsterite", "Pyrope", "Zircon"}},
        {"Minerals/Native Elements", {"Copper", "Diamond", "Graphite"}},
        {"Bonding/Metallic", {"Alpha-Iron", "Tungsten", "Copper Gold Cu3Au"}},
        {"Properties/Magnetic Materials", {"Alpha-Iron", "Magnetite", "Hematite"}},
        {"Properties/Semiconductors", {"Silicon", "Zinc Oxide"}},
        {"Molecules/Organic Molecules/Aromatic", {"Benzene", "Caffeine"}},
        {"Compounds/Elements", {"Tungsten", "Silicon"}},
    };
    for (const auto &row : expected) {
        SCOPED_TRACE(row.folder);
        const TQLibraryObjectRef folder = keywords->descendantWithPath(QString::fromLatin1(row.folder));
        // Stops the test at a missing folder. It also covers the last check of the test, whose
        // folder, Display/Large Structures, is one of these rows.
        ASSERT_TRUE(folder);
        const QStringList titles = bundledLeafTitles(folder);
        for (const QString &document : row.documents)
            EXPECT_TRUE(titles.contains(document)) << document.toStdString();
    }
    // A document shows in the folders of its own display only.
    EXPECT_FALSE(bundledLeafTitles(keywords->descendantWithPath(QStringLiteral("Display/Large Structures")))
                     .contains(QStringLiteral("Silicon")));
}

namespace {

using BundledSceneCheck = std::function<bool(const std::vector<std::shared_ptr<TQStructure>> &)>;

// Null for an empty list. Several checks below dereference the result directly, so they may run
// only after the test has asserted that the document has structures.
std::shared_ptr<TQStructure> firstOf(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    return structures.empty() ? nullptr : structures.front();
}

BundledSceneCheck modelTypeIs(int type)
{
    // The type is captured by value, because the check runs from the table long after this
    // function has returned. The other check makers here do the same.
    return [type](const auto &structures) { return firstOf(structures)->modelType() == type; };
}

// Polyhedra drawn in the style, hosted by atoms that draw them so.
BundledSceneCheck polyhedraInStyle(int style)
{
    return [style](const auto &structures) {
        const std::shared_ptr<TQStructure> structure = firstOf(structures);
        if (!structure || structure->modelType() != 3)
            return false;
        const TQPolyhedronArrayRef polyhedra = structure->polyhedra();
        // The test for an empty array is needed because all_of is true for no elements: a document
        // without polyhedra would otherwise pass in any style.
        return polyhedra && !polyhedra->empty() &&
               std::all_of(polyhedra->begin(), polyhedra->end(),
                           [style](const std::shared_ptr<TQPolyhedron> &polyhedron) {
                               return polyhedron->style() == style;
                           });
    };
}

bool showsThermalEllipsoids(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const auto crystal = std::dynamic_pointer_cast<TQCrystal>(firstOf(structures));
    const TQSiteArrayRef sites = crystal ? crystal->sites() : nullptr;
    // The null test on the crystal comes first and guards the calls after it. One site with an
    // ellipsoid is enough, since sites without thermal data may stand beside it.
    return crystal && crystal->modelType() == 6 && crystal->hasEllipsoids() && sites &&
           std::any_of(sites->begin(), sites->end(),
                       [](const std::shared_ptr<TQSite> &site) { return site->thermalEllipsoid() != nullptr; });
}

bool showsLatticePlanes(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const auto crystal = std::dynamic_pointer_cast<TQCrystal>(firstOf(structures));
    const TQLatticePlaneArrayRef planes = crystal ? crystal->latticePlanes() : nullptr;
    // At least two planes are asked for, and a single hidden plane, or one without intercepts,
    // fails the document.
    return planes && planes->size() >= 2 &&
           std::all_of(planes->begin(), planes->end(), [](const std::shared_ptr<TQLatticePlane> &plane) {
               return plane->visible() && plane->hasIntercepts();
           });
}

bool showsAtomVectors(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const TQAtomVectorArrayRef vectors = firstOf(structures)->atomVectors();
    return vectors && !vectors->empty();
}

BundledSceneCheck datasetShownAs(int mode)
{
    return [mode](const auto &structures) {
        const TQVolumetricDatasetArrayRef datasets = firstOf(structures)->datasets();
        // The size is tested before front() is called. Exactly one dataset is allowed, so the mode
        // found is surely that of the data shown.
        return datasets && datasets->size() == 1 && datasets->front()->visible() &&
               datasets->front()->displayMode() == mode && !datasets->front()->voxels().empty();
    };
}

bool animates(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    // The stored state has the first structure visible and the rest hidden; of five structures,
    // four must be hidden. The size test comes first, so begin() + 1 is a valid start.
    return structures.size() >= 2 && structures.front()->visible() &&
           std::none_of(structures.begin() + 1, structures.end(),
                        [](const std::shared_ptr<TQStructure> &structure) { return structure->visible(); });
}

bool drawsPieCharts(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    const TQAtomArrayRef atoms = firstOf(structures)->atoms();
    return atoms && std::any_of(atoms->begin(), atoms->end(), [](const std::shared_ptr<TQAtom> &atom) {
               // A crystal's atom shares the occupants of its site.
               TQOccupantListRef occupants = atom->occupants();
               // The atom's own occupants win; the site is asked only when the atom has none. Two
               // occupants are the least that divide a sphere, and one such atom is enough.
               if ((!occupants || occupants->empty()) && atom->site())
                   occupants = atom->site()->occupants();
               return atom->sphereStyle() == 31 && occupants && occupants->size() >= 2;
           });
}

bool isLarge(const std::vector<std::shared_ptr<TQStructure>> &structures)
{
    return objectArrayCount(firstOf(structures)->atoms()) >= 100000;
}

} // namespace

TEST_F(BundledLibrary, EveryKindOfSceneIsShownByADocument)
{
    TQResources::setResourcesPath(QString());
    const QString minerals = QStringLiteral("1 Reference/3 Minerals/");
    const QString nonSilicates = minerals + QStringLiteral("1 Non-Silicates/");
    const QString elements = QStringLiteral("1 Reference/2 Materials/1 Inorganics/Elements/");
    // Paths are relative to the bundled library and name exact files, so moving or renaming a
    // document there means changing its row here.
    const struct {
        QString document;
        const char *kind;
        BundledSceneCheck check;
    } scenes[] = {
        {elements + "Alpha-Iron.tqdx", "ball and stick", modelTypeIs(1)},
        {nonSilicates + "Halite Space Filling.tqdx", "space filling", modelTypeIs(2)},
        {nonSilicates + "Perovskite Group/Perovskite.tqdx", "polyhedra, rendered", polyhedraInStyle(15)},
        {minerals + "2 Silicates/Quartz Framework.tqdx", "wire frame", modelTypeIs(4)},
        {"1 Reference/2 Materials/2 Organics/Caffeine Stick Model.tqdx", "stick", modelTypeIs(5)},
        {minerals + "2 Silicates/Alpha-Quartz.tqdx", "thermal ellipsoids", showsThermalEllipsoids},
        {nonSilicates + "Hematite Group/Corundum.tqdx", "thermal ellipsoids", showsThermalEllipsoids},
        {nonSilicates + "Spinel Group/Spinel Translucent Polyhedra.tqdx", "polyhedra, translucent with atom",
         polyhedraInStyle(9)},
        {minerals + "Olivine Group/Forsterite Plain Polyhedra.tqdx", "polyhedra, plain fill", polyhedraInStyle(13)},
        {minerals + "Garnet Group/Pyrope Pattern Shaded Polyhedra.tqdx", "polyhedra, pattern shaded",
         polyhedraInStyle(14)},
        {nonSilicates + "Halite Lattice Planes.tqdx", "lattice planes", showsLatticePlanes},
        {elements + "Iron Magnetic Moments.tqdx", "atom vectors", showsAtomVectors},
        {nonSilicates + "Spinel Group/Magnetite Ferrimagnetic Moments.tqdx", "atom vectors", showsAtomVectors},
        {"1 Reference/1 Highlights/Rock Salt Electron Density.tqdz", "isosurface", datasetShownAs(4)},
        {nonSilicates + "Rock Salt Density Point Cloud.tqdz", "point cloud", datasetShownAs(1)},
        {elements + "Group 14 Elements.tqdx", "animation", animates},
        {"1 Reference/5 Thematic/Polymorphs/TiO2 Polymorphs.tqdx", "animation", animates},
        {minerals + "2 Silicates/Orthoclase Site Occupancies.tqdx", "pie charts", drawsPieCharts},
        {elements + "Silicon Supercell.tqdz", "large structure", isLarge},
    };
    for (const auto &scene : scenes) {
        SCOPED_TRACE(scene.document.toStdString() + ": " + scene.kind);
        const std::shared_ptr<TQDocumentImporter> importer =
            bundledImporter(bundledLibraryPath() + QLatin1Char('/') + scene.document);
        ASSERT_TRUE(importer);
        // Set before the import, so that a document that fails is reported by the assertion below.
        importer->setHideErrors(true);
        ASSERT_TRUE(importer->importData());
        // An assertion, because the checks read the first structure without testing for null.
        ASSERT_FALSE(importer->structures().empty());
        EXPECT_TRUE(scene.check(importer->structures()));
        // Wrapped in a string so that the text is compared and not the two pointers. Changing the
        // word in a row would silently drop its timing check.
        if (std::string(scene.kind) == "animation") {
            ASSERT_TRUE(importer->winState());
            EXPECT_GT(importer->winState()->animationTimePerStructure(), 0.0);
        }
    }
}
