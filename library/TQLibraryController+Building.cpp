// Building the library tree from the library folder among the resources.
#include "library/TQLibraryController.h"

#include "foundation/TQAlerts.h"
#include "library/TQFolderListing.h"
#include "library/TQPreferencesController.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

namespace {

// Only the start of the folder's name is fixed; findStructuresFolderName stores the full name it
// finds.
const QString kLibraryFolderPrefix = QStringLiteral("Structures");
const QString kEmptyLibraryMessage = QStringLiteral("Error finding contents for library browser!");

// Maps titles of folders below Minerals to titles of the Materials folders that receive their
// leaves. A folder needs an entry only where the two titles differ, since
// mergeDestinationForFolder looks up an unlisted folder by its own title. The table is a local
// static, built on the first call.
const QHash<QString, QString> &mineralDestinations()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Non-Silicates"), QStringLiteral("Inorganics")},
        {QStringLiteral("Native Elements"), QStringLiteral("Elements")},
        {QStringLiteral("Alunite Group"), QStringLiteral("Alunite")},
        {QStringLiteral("Perovskite Group"), QStringLiteral("Perovskites")},
        {QStringLiteral("Hematite Group"), QStringLiteral("Oxides")},
        {QStringLiteral("Pyrochlore Group"), QStringLiteral("Pyrochlores")},
        {QStringLiteral("Spinel Group"), QStringLiteral("Spinels")},
        {QStringLiteral("TiO2 Polymorphs"), QStringLiteral("TiO2")},
        {QStringLiteral("Ice - H2O"), QStringLiteral("H2O")},
        {QStringLiteral("Epidote Group"), QStringLiteral("Epidote")},
        {QStringLiteral("Lawsonite Group"), QStringLiteral("Lawsonite")},
        {QStringLiteral("Melilite Group"), QStringLiteral("Melilite")},
        {QStringLiteral("Cancrinite Group"), QStringLiteral("Cancrinite")},
        {QStringLiteral("Nepheline-Kalsilite Series"), QStringLiteral("Nepheline-Kalsilite")},
        {QStringLiteral("Scapolite Group"), QStringLiteral("Scapolite")},
        {QStringLiteral("Sodalite Group"), QStringLiteral("Sodalite")},
        {QStringLiteral("Leucite Family"), QStringLiteral("Leucite")},
        {QStringLiteral("Zeolite Group"), QStringLiteral("Zeolites")},
        {QStringLiteral("Al2SiO5 Polymorphs"), QStringLiteral("Al2SiO5")},
        {QStringLiteral("Garnet Group"), QStringLiteral("Garnet")},
        {QStringLiteral("Humite Group"), QStringLiteral("Humite")},
        {QStringLiteral("Olivine Group"), QStringLiteral("Olivine")},
        {QStringLiteral("Phenacite Group"), QStringLiteral("Phenacite")},
        {QStringLiteral("Titanite Group"), QStringLiteral("Titanite")},
        {QStringLiteral("Zircon Group"), QStringLiteral("Zircon")},
        {QStringLiteral("Tourmaline Group"), QStringLiteral("Tourmalines")},
        {QStringLiteral("Apophyllite Group"), QStringLiteral("Apophyllite")},
        {QStringLiteral("Chlorite Group"), QStringLiteral("Chlorites")},
        {QStringLiteral("Clay Minerals"), QStringLiteral("Clays")},
        {QStringLiteral("Gillespite Group"), QStringLiteral("Gillespite")},
        {QStringLiteral("Mica Group"), QStringLiteral("Micas")},
    };
    return table;
}

// Each folder's count is a stored number, set when the folder was made and not derived on reading,
// so it has to be set again once the merge has added leaves below it.
void setCountsOfSubFolders(const TQLibraryObjectRef &folder)
{
    const auto subFolders = folder->subFolders();
    if (!subFolders)
        return;
    for (const TQLibraryObjectRef &subFolder : *subFolders)
        subFolder->setCountOfDescendants(qint64(subFolder->descendants().size()));
}

} // namespace

// Drops the number that orders a folder on disk: "02 Minerals" becomes "Minerals", while "3D
// Shapes" stays whole because its first word is not all digits. A string without a space is
// returned as it is, even if it is a number. An empty prefix also counts as digits only, so a
// single leading space is removed.
QString TQLibraryController::stringByRemovingNumericPrefixFromString(const QString &string)
{
    const qsizetype space = string.indexOf(u' ');
    if (space < 0)
        return string;
    const QStringView prefix = QStringView(string).left(space);
    const bool digitsOnly = std::all_of(prefix.begin(), prefix.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digitsOnly ? string.mid(space + 1) : string;
}

TQLibraryObjectList TQLibraryController::fileBrowserObjectsInDirectoryAtPath_notes(
    const QString &path, std::optional<TQAttributedString> *notes)
{
    return TQFolderListing(path).objectsInRootFolder_notes(notes);
}

// Must succeed before pathForStructures gives a usable path, as it fills in the folder name used
// there. On failure the stored name is left as it was.
bool TQLibraryController::findStructuresFolderName()
{
    const QString resources = TQResources::resourcesPath();
    if (resources.isEmpty())
        return false;
    // The entries come unsorted and the first match wins, so the resources should hold just one
    // entry with this prefix.
    const QStringList entries =
        QDir(resources + QStringLiteral("/Base.lproj")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : entries) {
        if (name.startsWith(kLibraryFolderPrefix)) {
            m_structuresFolderName = name;
            return true;
        }
    }
    return false;
}

// Joins the name stored by findStructuresFolderName to the resources path without checking that
// the folder exists.
QString TQLibraryController::pathForStructures() const
{
    return TQResources::resourcesPath() + QStringLiteral("/Base.lproj/") + m_structuresFolderName;
}

// The three steps depend on each other: the folder name gives the path, the files under that path
// give the tree, and the processing then looks up folders in that tree by title. When the folder
// is missing, the alert is shown and the tree is left untouched.
void TQLibraryController::loadStructures()
{
    if (!findStructuresFolderName()) {
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("Structures library missing!"),
            QStringLiteral("Unable to locate the structures library. This program may be damaged."));
        return;
    }
    loadStructureFiles();
    processStandardStructures();
}

TQLibraryObjectList TQLibraryController::loadLibraryFilesInFolder_notes_keywords(
    const QString &name, std::optional<TQAttributedString> *notes, std::optional<QStringList> *keywords)
{
    // No keywords are read for a library folder; the reset makes sure the caller does not keep an
    // earlier value. A null pointer is accepted here.
    if (keywords != nullptr)
        keywords->reset();
    return fileBrowserObjectsInDirectoryAtPath_notes(pathForStructures() + u'/' + name, notes);
}

// Here the title is still the name on disk, numeric prefix included, since it is needed to find
// the folder. The prefix is removed only for the title that the node shows.
TQLibraryObjectRef TQLibraryController::directoryObjectWithPath_title(const QString &path, const QString &title)
{
    // A plain file lying beside the top folders gives null, and loadStructureFiles then leaves it
    // out.
    if (!QFileInfo(path + u'/' + title).isDir())
        return nullptr;
    std::optional<TQAttributedString> notes;
    std::optional<QStringList> keywords;
    TQLibraryObjectList children = loadLibraryFilesInFolder_notes_keywords(title, &notes, &keywords);
    TQLibraryObjectRef folder =
        folderObjectWithTitle_children_notes(stringByRemovingNumericPrefixFromString(title), children, notes);
    folder->setKeywords(keywords);
    return folder;
}

// Builds a folder node complete enough for the list's columns; the dashes fill the space group and
// formula columns, which have no value for a folder.
TQLibraryObjectRef TQLibraryController::folderObjectWithTitle_children_notes(
    const QString &title, const TQLibraryObjectList &children, const std::optional<TQAttributedString> &notes)
{
    TQLibraryObjectRef folder = TQLibraryObject::create();
    folder->setTitle(title);
    folder->setChildren(children);
    folder->setNotes(notes);
    // The count is taken from the node's own descendants, so it has to come after setChildren;
    // before it, the new node would have nothing to count.
    folder->setCountOfDescendants(qint64(folder->descendants().size()));
    folder->setSpaceGroupString(QStringLiteral("-"));
    folder->setFormulaString(QStringLiteral("-"));
    return folder;
}

// Gives images to the top folders and their children here and leaves the deeper levels to
// addImagesForSubfolders. A child takes the image for its own title, else that of its top folder,
// else the one for "Reference". A top folder has no such fallback and may end up with a null
// image.
void TQLibraryController::setFolderIcons(const TQLibraryObjectList &topFolders) const
{
    for (const TQLibraryObjectRef &top : topFolders) {
        const QImage topImage = folderImageForTitle(top->title());
        top->setImage(topImage);
        const TQLibraryObjectArray children = top->children();
        if (!children)
            continue;
        for (const TQLibraryObjectRef &child : *children) {
            QImage image = folderImageForTitle(child->title());
            if (image.isNull())
                image = topImage;
            if (image.isNull())
                image = folderImageForTitle(QStringLiteral("Reference"));
            child->setImage(image);
            child->addImagesForSubfolders();
        }
    }
}

void TQLibraryController::loadStructureFiles()
{
    const QString path = pathForStructures();
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Sorting happens on the names on disk, so the numeric prefixes decide the order before they
    // are cut from the titles. The comparison goes character by character: "10 B" sorts before "2
    // A", whereas "02 A" sorts before "10 B".
    std::sort(names.begin(), names.end());
    TQLibraryObjectList topFolders;
    for (const QString &name : names) {
        if (TQLibraryObjectRef folder = directoryObjectWithPath_title(path, name))
            topFolders.push_back(std::move(folder));
    }
    setFolderIcons(topFolders);
    const TQLibraryObjectRef root = rootObject();
    // The root's children are replaced even when nothing was found, so an empty library shows as
    // empty and not with the folders of an earlier load.
    root->setChildren(topFolders);
    if (topFolders.empty()) {
        TQAlerts::showAlertWithMessageText_infoText(kEmptyLibraryMessage, std::nullopt);
        return;
    }
    // A first choice for the materials folder: the first child of Reference, whatever its title.
    // processStandardStructures replaces it when Reference has a child titled "Materials".
    if (const TQLibraryObjectRef reference = root->childWithTitle(QStringLiteral("Reference"))) {
        const TQLibraryObjectArray children = reference->children();
        if (children && !children->empty())
            setMaterialsFiles(children->front());
    }
}

// Adapts the loaded tree to the preferences and links its parts: it hides Highlights and Quiz if
// they are switched off, fills Elements, records the Materials and Minerals folders and merges the
// minerals into the materials. Each step is skipped when its folder is missing, so a reduced
// library still loads.
void TQLibraryController::processStandardStructures()
{
    const TQLibraryObjectRef reference = referenceRootObject();
    if (reference && !TQPreferencesController::showLibraryHighlights()) {
        if (const TQLibraryObjectArray children = reference->children()) {
            // The filtered children go into a new list that replaces the old one in a single call,
            // so the list being read is not changed during the loop.
            TQLibraryObjectList kept;
            std::copy_if(children->begin(), children->end(), std::back_inserter(kept),
                         [](const auto &child) { return child->title() != u"Highlights"; });
            reference->setChildren(kept);
        }
    }
    if (const TQLibraryObjectRef learning = learningFiles()) {
        if (const TQLibraryObjectRef quiz = learning->childWithTitle(QStringLiteral("Quiz"))) {
            // The quiz folder is recorded before it may be taken out of the tree, so the quiz
            // files stay reachable through the controller even when the library does not list
            // them.
            setQuizFiles(quiz);
            if (!TQPreferencesController::showLibraryQuiz())
                learning->removeChildObjects({quiz});
        }
    }
    if (reference) {
        if (const TQLibraryObjectRef elements = reference->childWithTitle(QStringLiteral("Elements"))) {
            const TQLibraryObjectRef native =
                reference->descendantWithPath(QStringLiteral("Minerals/Non-Silicates/Native Elements"));
            const TQLibraryObjectRef materialElements =
                reference->descendantWithPath(QStringLiteral("Materials/Inorganics/Elements"));
            // Both sources are required. If one path is not found, Elements keeps the children it
            // was loaded with.
            if (native && materialElements) {
                // Elements is filled before the merge on purpose. The merge table sends "Native
                // Elements" to "Elements", so copying after it could pick up the same minerals
                // from both sources. The originals stay listed in their own folders.
                TQLibraryObjectList copies;
                for (const TQLibraryObjectRef &source : {native, materialElements}) {
                    if (const TQLibraryObjectArray children = source->children()) {
                        for (const TQLibraryObjectRef &child : *children)
                            copies.push_back(child->copyWithZone());
                    }
                }
                elements->setChildren(copies);
            }
        }
        if (const TQLibraryObjectRef materials = reference->childWithTitle(QStringLiteral("Materials")))
            setMaterialsFiles(materials);
        if (const TQLibraryObjectRef minerals = reference->childWithTitle(QStringLiteral("Minerals")))
            setMineralsFiles(minerals);
        // Comes last in this block because it changes the Materials folder that the steps above
        // read.
        mergeMaterialsAndMineralsInReferenceLibrary(reference);
    }
    const TQLibraryObjectArray rootChildren = rootObject()->children();
    if (!rootChildren || rootChildren->empty())
        TQAlerts::showAlertWithMessageText_infoText(kEmptyLibraryMessage, std::nullopt);
}

// The mapped title of a mineral folder, else its own.
static QString destinationTitleOf(const QString &title)
{
    return mineralDestinations().value(title, title);
}

// Finds the Materials folder that should receive the leaves of a mineral folder, in three stages:
// the title's entry in the table, then a folder with the same title, then the nearest ancestor
// with a match. For instance, a folder below "Garnet Group" whose own title matches nothing ends
// up at "Garnet", provided Materials has that folder.
TQLibraryObjectRef TQLibraryController::mergeDestinationForFolder(const TQLibraryObjectRef &folder,
                                                                  const TQLibraryObjectRef &minerals,
                                                                  const TQLibraryObjectRef &materials) const
{
    const QString title = folder->title();
    // An entry in the table is final. If its target does not exist, the mismatch is logged and
    // null is returned, without trying the folder's own title or its ancestors, so the folder's
    // leaves are not merged.
    if (mineralDestinations().contains(title)) {
        const QString mapped = mineralDestinations().value(title);
        TQLibraryObjectRef destination = materials->descendantFolderWithTitle(mapped);
        if (!destination)
            TQLog::processLog(
                QStringLiteral("*** INCONSISTENCY in Destination Dictionary - folder not found with name %1").arg(mapped));
        return destination;
    }
    if (TQLibraryObjectRef destination = materials->descendantFolderWithTitle(title))
        return destination;
    // Up through the folder's ancestors, stopping at the Minerals folder itself.
    TQLibraryObjectRef ancestor = minerals->parentOfChild(folder);
    while (ancestor && ancestor != minerals) {
        // Ancestors go through the table too, but a mapped title that is not found here is not
        // logged; the climb simply goes on to the next parent.
        if (TQLibraryObjectRef destination = materials->descendantFolderWithTitle(destinationTitleOf(ancestor->title())))
            return destination;
        ancestor = minerals->parentOfChild(ancestor);
    }
    return nullptr;
}

// Adds the folder's leaves to the matching Materials folder without removing them from the mineral
// folder, so a mineral can be reached from both places. Without leaves or a destination nothing
// changes.
void TQLibraryController::mergeMineralFolder(const TQLibraryObjectRef &folder, const TQLibraryObjectRef &minerals,
                                             const TQLibraryObjectRef &materials)
{
    const std::optional<TQLibraryObjectList> leaves = folder->leaves();
    if (!leaves)
        return;
    if (const TQLibraryObjectRef destination = mergeDestinationForFolder(folder, minerals, materials))
        destination->addChildObjects(*leaves);
}

// Returns the Materials folder, merged if Minerals exists as well and unchanged if it does not.
// The result is null when there is no reference folder or no Materials in it.
TQLibraryObjectRef TQLibraryController::mergeMaterialsAndMineralsInReferenceLibrary(const TQLibraryObjectRef &reference)
{
    if (!reference)
        return nullptr;
    const TQLibraryObjectRef minerals = reference->childWithTitle(QStringLiteral("Minerals"));
    const TQLibraryObjectRef materials = reference->childWithTitle(QStringLiteral("Materials"));
    if (!minerals || !materials)
        return materials;
    if (const auto folders = minerals->subFolders()) {
        for (const TQLibraryObjectRef &folder : *folders)
            mergeMineralFolder(folder, minerals, materials);
    }
    // Has to follow the whole loop, since several mineral folders can add leaves to the same
    // Materials folder.
    setCountsOfSubFolders(materials);
    return materials;
}

// Lists the leaves below a container once each, in the order they are first met. Two leaves are
// the same only if they are the same object, so a separate copy for the same file is kept. A null
// container gives an empty list.
TQLibraryObjectList TQLibraryController::distinctLeavesBelow(const TQLibraryObjectRef &container)
{
    TQLibraryObjectList distinct;
    if (!container)
        return distinct;
    // Raw pointers are enough here, because the references in the distinct list keep those objects
    // alive for as long as the set is used.
    std::unordered_set<const TQLibraryObject *> seen;
    for (const TQLibraryObjectRef &leaf : container->descendants()) {
        if (seen.insert(leaf.get()).second)
            distinct.push_back(leaf);
    }
    return distinct;
}

// Reads the metadata of the leaves in parallel, one index per leaf. The duplicates have to go
// first: a leaf listed in two folders would otherwise be loaded by two tasks at the same time.
void TQLibraryController::loadMetadataInContainer(const TQLibraryObjectRef &container)
{
    TQLibraryObjectList leaves = distinctLeavesBelow(container);
    // A user's file that cannot be found has nothing to read.
    std::erase_if(leaves, [](const TQLibraryObjectRef &leaf) { return leaf->isUnavailable(); });
    // The tasks refer to the local list by reference, so it must neither change nor go away while
    // they run. Unavailable leaves are therefore erased before this point and not skipped inside
    // it.
    TQConcurrent::concurrentFor(leaves.size(), [&leaves](std::size_t index) { leaves[index]->loadMetadata(); });
}
