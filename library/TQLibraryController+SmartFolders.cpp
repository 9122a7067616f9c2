// The smart folders: keyword folders and the space groups of the reference crystals.
#include "library/TQLibraryController.h"

#include "library/TQPreferencesController.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "structure/TQCrystal.h"

#include <algorithm>
#include <array>

namespace {

// The title both names the folder and finds it again in smartFoldersRootObject, so the two uses
// must stay the same.
const QString kSmartFoldersTitle = QStringLiteral("Keywords");

QImage smartFolderImage()
{
    return TQResources::imageNamed(QStringLiteral("TQActions"));
}

TQLibraryObjectRef smartFolder(const QString &title, const TQLibraryObjectList &children)
{
    TQLibraryObjectRef folder = TQLibraryObject::createFolder(title, children);
    folder->setImage(smartFolderImage());
    return folder;
}

std::optional<TQAttributedString> plainNotes(const QString &text)
{
    return TQAttributedString(text);
}

void sortByTitle(TQLibraryObjectList &folders)
{
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto &a, const auto &b) { return a->compareByTitle(b) < 0; });
}

// A system's space groups run from first to last, both included. The table's ranges follow one
// another without gap or overlap from 1 to 230, so each number falls in exactly one system.
struct CrystalSystem {
    // The argument for TQCrystal::crystalSystemStringForIndex, not the position in the table: the
    // sixth entry has index 7.
    int index;
    int first;
    int last;
};

// Rhombohedral settings are listed with the trigonal groups.
constexpr std::array<CrystalSystem, 7> kCrystalSystems{{
    {1, 1, 2},
    {2, 3, 15},
    {3, 16, 74},
    {4, 75, 142},
    {5, 143, 167},
    {7, 168, 194},
    {8, 195, 230},
}};

// Pads to three digits, 5 to "005" and 62 to "062", so that folder titles sorted as text follow
// the numbers.
QString spaceGroupNumberText(int number)
{
    if (number < 10)
        return QString::asprintf("00%d", number);
    if (number < 100)
        return QString::asprintf("0%d", number);
    return QString::asprintf("%d", number);
}

TQLibraryObjectRef spaceGroupFolder(int number, const TQLibraryObjectList &leaves)
{
    QString symbol = TQCrystal::spaceGroupSymbolWithNumber(number);
    if (symbol.isEmpty()) {
        TQLog::processLog(QString::asprintf("Unable to get space group symbol for number: %d", number));
        // The folder is still made when the symbol is unknown, so its structures stay reachable;
        // number 62 would then be titled "[062]  ?".
        symbol = QStringLiteral("?");
    }
    TQLibraryObjectRef folder =
        smartFolder(QStringLiteral("[%1]  %2").arg(spaceGroupNumberText(number), symbol), leaves);
    folder->setNotes(plainNotes(QStringLiteral("Crystal structures with space group '%1' (no. %2).").arg(symbol).arg(number)));
    return folder;
}

} // namespace

// Finds the Keywords folder or adds it under the root, so repeated calls return one folder. The
// root must be set before, as it is used without a check, and the call may change the tree.
TQLibraryObjectRef TQLibraryController::smartFoldersRootObject()
{
    const TQLibraryObjectRef root = rootObject();
    if (TQLibraryObjectRef existing = root->childWithTitle(kSmartFoldersTitle))
        return existing;
    TQLibraryObjectRef folder = smartFolder(kSmartFoldersTitle, {});
    root->addChildObjects({folder});
    return folder;
}

// Sets the counts of the folders below the object but not of the object itself; a caller that
// needs that one sets it separately, as loadCrystalSystemsSmartFolder does.
void TQLibraryController::countDescendantsForLibraryObject(const TQLibraryObjectRef &object)
{
    const TQLibraryObjectArray children = object ? object->children() : nullptr;
    if (!children)
        return;
    for (const TQLibraryObjectRef &child : *children) {
        if (child->isLeaf())
            continue;
        child->setCountOfDescendants(qint64(child->descendants().size()));
        countDescendantsForLibraryObject(child);
    }
}

TQLibraryObjectList TQLibraryController::addKeywordRelatedObjectsForLibraryObject(const TQLibraryObjectRef &object)
{
    // Each keyword's documents are gathered first and its folder made once,
    // rather than the folder's list being copied for every document added.
    QStringList keywordsInOrder;
    // The hash has no order of its own, so keywordsInOrder records when a keyword was first met.
    // That gives the stable sort below a fixed order for titles that compare equal.
    QHash<QString, TQLibraryObjectList> leavesByKeyword;
    for (const TQLibraryObjectRef &leaf : object->descendants()) {
        const std::optional<QStringList> keywords = leaf->keywords();
        if (!keywords)
            continue;
        for (const QString &keyword : *keywords) {
            auto found = leavesByKeyword.find(keyword);
            if (found == leavesByKeyword.end()) {
                keywordsInOrder << keyword;
                // insert returns the iterator of the new entry, so the append after it works for
                // new and known keywords alike. A leaf with three different keywords ends up in
                // three folders.
                found = leavesByKeyword.insert(keyword, {});
            }
            found->push_back(leaf);
        }
    }
    TQLibraryObjectList folders;
    folders.reserve(size_t(keywordsInOrder.size()));
    for (const QString &keyword : keywordsInOrder)
        folders.push_back(smartFolder(keyword, leavesByKeyword.value(keyword)));
    sortByTitle(folders);
    // The order of these steps matters: the title paths are expanded folder by folder, the merge
    // then works on the holder that has them all, and the counts come last so that they describe
    // the merged folders.
    for (const TQLibraryObjectRef &folder : folders)
        folder->createChildrenFromTitlePath();
    // The untitled holder exists for the merge and the count; its children are what the caller
    // gets.
    TQLibraryObjectRef holder = TQLibraryObject::createFolder(QString(), folders);
    holder->mergeChildDirectoriesWithSameName();
    countDescendantsForLibraryObject(holder);
    const TQLibraryObjectArray merged = holder->children();
    return merged ? *merged : TQLibraryObjectList();
}

TQLibraryObjectRef TQLibraryController::loadCrystalSystemsSmartFolder() const
{
    // One slot per number from 1 to 230, indexed by the number itself, so slot 0 stays empty.
    std::array<TQLibraryObjectList, 231> buckets;
    if (const TQLibraryObjectRef materials = materialsFiles()) {
        for (const TQLibraryObjectRef &leaf : materials->descendants()) {
            const std::optional<QString> symbol = leaf->spaceGroupString();
            if (!symbol)
                continue;
            const int number = TQCrystal::numberWithSpaceGroupSymbol(*symbol);
            // Numbers outside the range are left out, which also keeps the index inside the array.
            if (number >= 1 && number <= 230)
                buckets[size_t(number)].push_back(leaf);
        }
    }
    TQLibraryObjectList systems;
    for (const CrystalSystem &system : kCrystalSystems) {
        TQLibraryObjectList groups;
        for (int number = system.first; number <= system.last; ++number) {
            // Space groups without structures get no folder, while the seven systems are listed
            // even when they are empty.
            if (!buckets[size_t(number)].empty())
                groups.push_back(spaceGroupFolder(number, buckets[size_t(number)]));
        }
        const QString name = TQCrystal::crystalSystemStringForIndex(system.index);
        TQLibraryObjectRef folder = smartFolder(name, groups);
        folder->setNotes(plainNotes(QStringLiteral("Space groups with %1 symmetry.").arg(name.toLower())));
        systems.push_back(std::move(folder));
    }
    TQLibraryObjectRef spaceGroups = smartFolder(QStringLiteral("Space Groups"), systems);
    spaceGroups->setNotes(plainNotes(QStringLiteral("Crystal structures organised according to their crystal system.")));
    countDescendantsForLibraryObject(spaceGroups);
    // The count above covers the folders below this one, so its own is set here.
    spaceGroups->setCountOfDescendants(qint64(spaceGroups->descendants().size()));
    return spaceGroups;
}

TQLibraryObjectRef TQLibraryController::loadAnimationsSmartFolder() const
{
    TQLibraryObjectList leaves = rootObject()->descendants();
    // Sorting by title puts files of the same title side by side, so comparing with the last one
    // taken is enough to drop repeats: A, B, B, C gives A, B, C.
    sortByTitle(leaves);
    TQLibraryObjectList taken;
    for (const TQLibraryObjectRef &leaf : leaves) {
        // Checked before the titles, so a single-structure file cannot displace a multi-structure
        // one of the same title.
        if (!leaf->isMultiStructure())
            continue;
        if (!taken.empty() && taken.back()->title() == leaf->title())
            continue;
        taken.push_back(leaf);
    }
    TQLibraryObjectRef folder = smartFolder(QStringLiteral("Animations"), taken);
    folder->setNotes(plainNotes(QStringLiteral(
        "Multi-structure files corresponding to animations or simply showing different views of the same structure.")));
    return folder;
}

// Reads only the source folders' children (whole lists, replaced and never
// changed in place) and the leaves' metadata, so it may run off the main thread.
TQLibraryObjectList TQLibraryController::buildSmartFolderChildren() const
{
    TQLibraryObjectList sources;
    const auto appendChildren = [&sources](const TQLibraryObjectRef &folder) {
        // The list is loaded once into a local, so begin and end belong to the same list even if
        // the folder is given a new one meanwhile. A missing folder adds nothing.
        if (const TQLibraryObjectArray children = folder ? folder->children() : nullptr)
            sources.insert(sources.end(), children->begin(), children->end());
    };
    if (TQPreferencesController::showUserKeywords())
        appendChildren(userFiles());
    if (TQPreferencesController::showReferenceKeywords())
        appendChildren(materialsFiles());
    // An untitled folder joins the chosen sources into one tree for the keyword step. With both
    // preferences off it is empty and yields no keyword folders.
    TQLibraryObjectList children = addKeywordRelatedObjectsForLibraryObject(TQLibraryObject::createFolder(QString(), sources));
    if (TQPreferencesController::addSymmetryKeywords()) {
        children.push_back(loadCrystalSystemsSmartFolder());
        // The space groups were appended at the end, so the list is sorted again to bring them to
        // their alphabetical place.
        std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) {
            return a->title().compare(b->title(), Qt::CaseInsensitive) < 0;
        });
    }
    return children;
}

void TQLibraryController::attachSmartFolders(const TQLibraryObjectList &children)
{
    // The whole list of children is replaced, so loading again does not pile up old keyword
    // folders.
    smartFoldersRootObject()->setChildren(children);
}

void TQLibraryController::loadSmartFolders()
{
    attachSmartFolders(buildSmartFolderChildren());
}
