// Queries other parts of the program ask of the library tree.
#include "library/TQLibraryController.h"

#include "platform/TQLog.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <random>

namespace {

const QString kPathSeparator = QStringLiteral(" \u27a4 ");

// The part after the last dot goes, together with that dot: "/a/NaCl.cif" has 11 characters and a
// suffix of 3, so the left 11 - 3 - 1 = 7 remain, "/a/NaCl". A path without a suffix comes back
// unchanged.
QString pathWithoutExtension(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

// Takes the list by value and returns it, so the caller's list keeps its order. The stable sort
// leaves leaves that compare equal in the order they arrived in.
template <class Compare>
TQLibraryObjectList sortedLeaves(TQLibraryObjectList leaves, Compare compare)
{
    std::stable_sort(leaves.begin(), leaves.end(), compare);
    return leaves;
}

// Turns the three-way comparison into the "less than" that sorting needs; equal titles must give
// false, hence the strict < 0.
bool byIndexTitle(const TQLibraryObjectRef &a, const TQLibraryObjectRef &b)
{
    return a->compareByChildrenAndIndexTitle(b) < 0;
}

// The formula-index title of a member of a formula group: the title without
// the formula written into it.
QString formulaIndexTitle(const TQLibraryObjectRef &member)
{
    const std::optional<QString> formula = member->formulaString();
    if (!formula)
        return member->title();
    // The formula is stripped of its spaces before it is looked for, because titles are matched
    // against the closed-up form: "Na Cl" is searched as "NaCl".
    const QString bare = QString(*formula).remove(u' ');
    QString title = member->title();
    // The first pattern found wins and one occurrence of it is removed. "Halite (NaCl)" matches
    // the third pattern and ends as "- Halite"; "NaCl - Halite" matches the second and ends the
    // same way.
    for (const QString &pattern :
         {QStringLiteral(" - ") + bare, bare + QStringLiteral(" - "), QStringLiteral(" (") + bare + u')'}) {
        if (title.contains(pattern)) {
            title.remove(title.indexOf(pattern), pattern.size());
            break;
        }
    }
    return QStringLiteral("- ") + title;
}

} // namespace

// A library walk that reaches a leaf by its folders is the display path the
// window shows; the root's own title is never part of it.
QString TQLibraryController::pathForLibraryObject(const TQLibraryObjectRef &object) const
{
    if (!object)
        return QString();
    const QUrl url = object->fileURL();
    // A file outside the library folder is shown by its path on disc. The slash added to the
    // prefix keeps a sibling folder whose name merely begins like the library folder's from
    // passing as part of it.
    if (!url.isEmpty() && !url.toLocalFile().startsWith(pathForStructures() + u'/'))
        return pathWithoutExtension(url.toLocalFile());
    const TQLibraryObjectRef root = rootObject();
    if (!root)
        return QString();
    QString text = object->title();
    TQLibraryObjectRef parent = parentForChildObject(object);
    // Climbs from the object to the root and puts each parent's title in front, so a leaf "Quartz"
    // in "Silicates" in "Reference" reads "Reference ➤ Silicates ➤ Quartz". The climb also ends
    // when no parent is found, leaving the path built so far.
    while (parent && parent != root) {
        // Both titles go into one arg call, which fills the places in a single pass; a title that
        // itself contains "%1" is therefore not replaced again.
        text = QStringLiteral("%1 \u27a4 %2").arg(parent->title(), text);
        parent = parentForChildObject(parent);
    }
    return text;
}

QString TQLibraryController::filePathForLibraryObject(const TQLibraryObjectRef &object) const
{
    if (!object || object->fileURL().isEmpty())
        return QString();
    const QString path = pathWithoutExtension(object->fileURL().toLocalFile());
    // Exactly two parts mean the library folder occurs once in the path. The rest keeps its
    // leading slash, so "/Minerals/Quartz" becomes " ➤ Minerals ➤ Quartz". Any other path is
    // returned as it is on disc, without its extension.
    const QStringList parts = path.split(QStringLiteral("Base.lproj/") + m_structuresFolderName);
    if (parts.size() != 2)
        return path;
    return QString(parts[1]).replace(u'/', kPathSeparator);
}

TQLibraryObjectRef TQLibraryController::randomStructureObject() const
{
    const TQLibraryObjectRef materials = materialsFiles();
    if (!materials)
        return nullptr;
    const TQLibraryObjectList leaves = materials->descendants();
    if (leaves.empty())
        return nullptr;
    // One generator per thread, seeded on that thread's first call, so no lock is needed around
    // the draw.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are inclusive, hence size - 1. The empty case has to be returned before this,
    // since 0 - 1 would wrap to the largest size_t.
    std::uniform_int_distribution<size_t> pick(0, leaves.size() - 1);
    return leaves[pick(generator)];
}

TQLibraryObjectRef TQLibraryController::parentForChildObject(const TQLibraryObjectRef &object) const
{
    // The parent is found by asking the root, so an object can be looked up only once a root is
    // set; before that the answer is null.
    const TQLibraryObjectRef root = rootObject();
    return root ? root->parentOfChild(object) : nullptr;
}

TQLibraryObjectList TQLibraryController::listOfChemicalFormulae()
{
    // An empty optional means the list has not been built; an empty list is a valid cached result.
    // The cache holds until clearListCaches resets it.
    if (std::optional<TQLibraryObjectList> cached = m_arrayOfChemicalFormulae.load())
        return *cached;
    TQLibraryObjectList list = listOfChemicalFormulaeInParentObject(materialsFiles());
    m_arrayOfChemicalFormulae.store(list);
    return list;
}

// Sorting by formula brings equal formulae together, so one pass that looks at the last entry is
// enough to group them. Leaves with formulae A, B, B, B, C give the list A, a folder of the three
// B leaves, C.
TQLibraryObjectList TQLibraryController::listOfChemicalFormulaeInParentObject(const TQLibraryObjectRef &parent) const
{
    if (!parent)
        return {};
    const TQLibraryObjectList leaves = sortedLeaves(
        parent->descendants(), [](const auto &a, const auto &b) { return a->compareByFormula(b) < 0; });
    TQLibraryObjectList list;
    TQLibraryObjectList groups;
    for (const TQLibraryObjectRef &leaf : leaves) {
        const std::optional<QString> formula = leaf->formulaString();
        const TQLibraryObjectRef previous = list.empty() ? nullptr : list.back();
        // A leaf without a formula never joins the entry before it, even if that one has none
        // either.
        const bool sameAsPrevious = previous && formula && previous->formulaString() == formula;
        if (!sameAsPrevious) {
            list.push_back(leaf);
            continue;
        }
        if (previous->isLeaf()) {
            // The first member moves from the list into a new group.
            TQLibraryObjectRef group = TQLibraryObject::createFolder(QString(*formula).remove(u' '), {previous});
            // The group carries the formula as the leaves write it, spaces included, so that the
            // next leaf compares equal to the group just as it did to the first member.
            group->setFormulaString(formula);
            list.back() = group;
            groups.push_back(group);
        }
        list.back()->addChildObjects({leaf});
    }
    for (const TQLibraryObjectRef &group : groups) {
        for (const TQLibraryObjectRef &member : *group->children())
            member->setTitleForFormulaIndex(formulaIndexTitle(member));
    }
    return list;
}

TQLibraryObjectList TQLibraryController::listOfStructureNames() const
{
    const TQLibraryObjectRef materials = materialsFiles();
    return materials ? sortedLeaves(materials->descendants(), byIndexTitle) : TQLibraryObjectList();
}

TQLibraryObjectList TQLibraryController::listOfMineralNames() const
{
    const TQLibraryObjectRef minerals = mineralsFiles();
    return minerals ? sortedLeaves(minerals->descendants(), byIndexTitle) : TQLibraryObjectList();
}

TQLibraryObjectList TQLibraryController::listOfTeachingResources() const
{
    const TQLibraryObjectRef learning = learningFiles();
    const TQLibraryObjectArray children = learning ? learning->children() : nullptr;
    if (!children)
        return {};
    TQLibraryObjectList leaves;
    for (const TQLibraryObjectRef &child : *children) {
        if (child->title() == u"Quiz" || child->title() == u"Zeolite Frameworks")
            continue;
        // A file lying directly in the Learning folder adds nothing; the list is made from what
        // its subfolders hold.
        const TQLibraryObjectList below = child->isLeaf() ? TQLibraryObjectList() : child->descendants();
        leaves.insert(leaves.end(), below.begin(), below.end());
    }
    return sortedLeaves(std::move(leaves), byIndexTitle);
}

void TQLibraryController::printChildrenForLibraryObject(const TQLibraryObjectRef &object) const
{
    if (!object)
        return;
    if (object->isLeaf()) {
        TQLog::processLog(QStringLiteral("  %1").arg(object->title()));
        return;
    }
    TQLog::processLog(QStringLiteral("+ %1").arg(object->title()));
    for (const TQLibraryObjectRef &child : *object->children())
        printChildrenForLibraryObject(child);
}

TQLibraryObjectList TQLibraryController::directoryObjectsInDirectoryAtPath(const QString &path)
{
    TQLibraryObjectList folders;
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        // Hidden folders are listed too, but names that begin with a dot are dropped here.
        if (name.startsWith(u'.'))
            continue;
        const QString directoryPath = path + u'/' + name;
        TQLibraryObjectRef folder = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(directoryPath));
        folder->setChildren(directoryObjectsInDirectoryAtPath(directoryPath));
        folders.push_back(std::move(folder));
    }
    // Sorting happens at every level, as each call sorts the folders it found before handing them
    // to its caller as children.
    std::stable_sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) { return a->compareByTitle(b) < 0; });
    return folders;
}
