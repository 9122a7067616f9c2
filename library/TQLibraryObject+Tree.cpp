// Walks of a library subtree, and the two operations that build folders.
#include "library/TQLibraryObject.h"

#include <algorithm>

namespace {

void appendList(TQLibraryObjectList &list, const TQLibraryObjectList &more)
{
    list.insert(list.end(), more.begin(), more.end());
}

// Gives leaves() and subFolders() one answer for "nothing found", so a caller that gets a value
// can count on at least one entry.
std::optional<TQLibraryObjectList> absentWhenEmpty(TQLibraryObjectList list)
{
    if (list.empty())
        return std::nullopt;
    return list;
}

} // namespace

// Collects leaves only, depth first in child order. A folder is entered but not listed, so an
// empty one adds nothing: a folder holding leaf x and a subfolder with leaf y gives x, y. Called
// on a leaf, it returns an empty list.
TQLibraryObjectList TQLibraryObject::descendants() const
{
    TQLibraryObjectList found;
    const TQLibraryObjectArray list = children();
    if (!list)
        return found;
    for (const TQLibraryObjectRef &child : *list) {
        if (child->isLeaf())
            found.push_back(child);
        else
            appendList(found, child->descendants());
    }
    return found;
}

// Looks at direct children only, unlike descendants(). A leaf, an empty folder and a folder that
// holds just folders all give no value.
std::optional<TQLibraryObjectList> TQLibraryObject::leaves() const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return std::nullopt;
    TQLibraryObjectList found;
    std::copy_if(list->begin(), list->end(), std::back_inserter(found),
                 [](const auto &child) { return child->isLeaf(); });
    return absentWhenEmpty(std::move(found));
}

// Lists a folder ahead of the folders found inside it.
std::optional<TQLibraryObjectList> TQLibraryObject::subFolders() const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return std::nullopt;
    TQLibraryObjectList found;
    for (const TQLibraryObjectRef &child : *list) {
        // Leaves have no list and empty folders have nothing in theirs; both are passed over,
        // although hasSubfolders() does count an empty folder.
        const TQLibraryObjectArray grandchildren = child->children();
        if (!grandchildren || grandchildren->empty())
            continue;
        found.push_back(child);
        if (const auto deeper = child->subFolders())
            appendList(found, *deeper);
    }
    return absentWhenEmpty(std::move(found));
}

// Nodes are compared by identity, not by title. The direct children are checked first, then each
// child searches its own subtree. shared_from_this() requires this node to be held by a shared_ptr
// already.
TQLibraryObjectRef TQLibraryObject::parentOfChild(const TQLibraryObjectRef &object)
{
    const TQLibraryObjectArray list = children();
    if (!list || !object)
        return nullptr;
    if (std::find(list->begin(), list->end(), object) != list->end())
        return shared_from_this();
    for (const TQLibraryObjectRef &child : *list) {
        if (TQLibraryObjectRef parent = child->parentOfChild(object))
            return parent;
    }
    return nullptr;
}

bool TQLibraryObject::descendantsIncludeChild(const TQLibraryObjectRef &object)
{
    return parentOfChild(object) != nullptr;
}

TQLibraryObjectRef TQLibraryObject::childWithTitle(const QString &title) const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return nullptr;
    const auto found =
        std::find_if(list->begin(), list->end(), [&](const auto &child) { return child->title() == title; });
    return found == list->end() ? nullptr : *found;
}

// All direct children are tried before any subtree, then the subtrees in child order. With
// children A and B, a direct child B titled "x" therefore wins over an "x" inside A.
TQLibraryObjectRef TQLibraryObject::descendantWithTitle(const QString &title) const
{
    if (TQLibraryObjectRef child = childWithTitle(title))
        return child;
    const TQLibraryObjectArray list = children();
    if (!list)
        return nullptr;
    for (const TQLibraryObjectRef &child : *list) {
        if (TQLibraryObjectRef found = child->descendantWithTitle(title))
            return found;
    }
    return nullptr;
}

// Here each folder's whole subtree is searched before its next sibling, so a match nested in the
// first folder wins over a later direct child, the reverse of descendantWithTitle().
TQLibraryObjectRef TQLibraryObject::descendantFolderWithTitle(const QString &title) const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return nullptr;
    for (const TQLibraryObjectRef &child : *list) {
        if (child->isLeaf())
            continue;
        if (child->title() == title)
            return child;
        if (TQLibraryObjectRef found = child->descendantFolderWithTitle(title))
            return found;
    }
    return nullptr;
}

// Each component must equal the title of a direct child of the node reached so far: "A/B" finds B
// inside A. Empty components are not skipped, so a leading "/" asks for a child with an empty
// title.
TQLibraryObjectRef TQLibraryObject::descendantWithPath(const QString &path)
{
    TQLibraryObjectRef current = shared_from_this();
    for (const QString &component : path.split(u'/')) {
        current = current->childWithTitle(component);
        if (!current)
            return nullptr;
    }
    return current;
}

bool TQLibraryObject::childrenIncludesURL(const QUrl &url) const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return false;
    return std::any_of(list->begin(), list->end(), [&](const auto &child) {
        const QUrl childURL = child->fileURL();
        // The path comparison lets URLs match that differ only outside their path, such as in the
        // scheme. Without the isEmpty() test, a child that has no URL would match any URL with an
        // empty path.
        return childURL == url || (!childURL.isEmpty() && childURL.path() == url.path());
    });
}

// Turns a title with colons into nested folders and hands this node's children down to the last
// one. "A:B:C" on a node holding x leaves this node titled "A", with B inside it, C inside B and x
// inside C. Blank levels are skipped, and a leaf's missing list is passed down too, so the last
// level is then a leaf.
void TQLibraryObject::createChildrenFromTitlePath()
{
    const QStringList parts = title().split(u':');
    if (parts.size() < 2)
        return;
    setTitle(parts.front());
    TQLibraryObjectRef current = shared_from_this();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString level = parts[i].trimmed();
        if (level.isEmpty())
            continue;
        TQLibraryObjectRef next = create();
        next->setTitle(level);
        next->setImage(current->image());
        next->setChildren(current->children());
        // The old list has just passed to the new level. It must be dropped here because
        // addChildObjects() appends, and the children would otherwise stay at both levels.
        current->setChildren(TQLibraryObjectArray());
        current->addChildObjects({next});
        current = next;
    }
}

bool TQLibraryObject::subtreeIncludes(const TQLibraryObjectRef &object) const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const auto &child) { return child == object || child->subtreeIncludes(object); });
}

// The last test prevents a cycle: if the earlier folder lay below the later one, taking over the
// later one's children would put the earlier folder beneath itself.
bool TQLibraryObject::canMergeFolder_into(const TQLibraryObjectRef &later, const TQLibraryObjectRef &earlier)
{
    return !later->isLeaf() && !earlier->isLeaf() && later != earlier && !later->subtreeIncludes(earlier);
}

// Only folders merge. The keyword folders hold the library's own documents, so
// a document titled like a folder beside it must stay a document, and a folder
// that holds its namesake is left as it is: no node may become its own
// ancestor, which every walk of the tree would follow for ever.
void TQLibraryObject::mergeChildDirectoriesWithSameName()
{
    const TQLibraryObjectArray list = children();
    if (!list || list->size() < 2)
        return;
    // The work is done on a copy, since the stored list is const and may be in use by other
    // readers.
    TQLibraryObjectList merged = *list;
    for (size_t i = 0; i + 1 < merged.size(); ++i) {
        if (merged[i]->isLeaf())
            continue;
        const QString title = merged[i]->title();
        // There is no increment in the loop header: after an erase the next entry slides into the
        // same index and must be examined too.
        for (size_t later = i + 1; later < merged.size();) {
            const bool sameNode = merged[later] == merged[i];
            if (merged[later]->title() != title || !(sameNode || canMergeFolder_into(merged[later], merged[i]))) {
                ++later;
                continue;
            }
            // A node listed twice only loses its second entry; moving its children would append
            // them to the list they are already in.
            if (const TQLibraryObjectArray moved = merged[later]->children(); moved && !sameNode)
                merged[i]->addChildObjects(*moved);
            merged.erase(merged.begin() + qsizetype(later));
        }
    }
    setChildren(std::make_shared<const TQLibraryObjectList>(merged));
    // This runs after the merge so that folders brought together by it can merge in turn: A
    // holding C and a second A holding C become one A with two Cs, which then become one.
    mergeChildDirectoriesOfChildren();
}

void TQLibraryObject::mergeChildDirectoriesOfChildren()
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return;
    for (const TQLibraryObjectRef &child : *list) {
        if (!child->isLeaf())
            child->mergeChildDirectoriesWithSameName();
    }
}
