/*
 * Presents library objects to Qt's item views as a one-column tree. A node owns its child nodes
 * and points back to its parent, and a model index carries the raw node pointer, so either is good
 * only until its row is listed again. Child nodes are built when a view or a path lookup first
 * needs them. Removal and insertion change the library object first; objectChildrenChanged then
 * relists the built nodes of that object, so a folder shown in several places stays the same in
 * all of them.
 */
#include "app/TQSidebarTreeController.h"

#include "foundation/TQTextUtilities.h"

#include <QFont>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>

namespace {

constexpr int kSidebarIconSize = 18;

} // namespace

TQSidebarTreeController::TQSidebarTreeController(QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    // The root has no object to list; its children come from rearrangeObjects. Marking it built
    // lets collectNodesOfObject descend from it before a view has asked for rows.
    m_root->childrenBuilt = true;
}

TQSidebarTreeController::~TQSidebarTreeController() = default;

std::unique_ptr<TQSidebarTreeController::Node> TQSidebarTreeController::makeNode(const TQLibraryObjectRef &object,
                                                                                 Node *parent)
{
    auto node = std::make_unique<Node>();
    node->object = object;
    node->parent = parent;
    return node;
}

void TQSidebarTreeController::setContent(const TQLibraryObjectList &objects)
{
    m_content = objects;
    rearrangeObjects();
}

// The reset destroys the old nodes, so a caller that wants a row back afterwards keeps its object
// or index path, not its Node or QModelIndex.
void TQSidebarTreeController::rearrangeObjects()
{
    beginResetModel();
    m_root->children.clear();
    for (const TQLibraryObjectRef &object : m_content)
        m_root->children.push_back(makeNode(object, m_root.get()));
    endResetModel();
}

// Sends no model signal, so a view picks up the new mode only when it next asks, for example after
// rearrangeObjects.
void TQSidebarTreeController::setIndexMode(bool indexMode, QString indexCellIdentifier)
{
    m_indexMode = indexMode;
    m_indexCellIdentifier = std::move(indexCellIdentifier);
}

// Adds rows without beginInsertRows. That holds because rowCount and index call this before they
// answer, so no view has been told a smaller count.
void TQSidebarTreeController::buildChildren(Node *node) const
{
    if (node->childrenBuilt)
        return;
    node->childrenBuilt = true;
    const TQLibraryObjectArray children = node->object ? node->object->children() : nullptr;
    if (!children)
        return;
    for (const TQLibraryObjectRef &child : *children)
        node->children.push_back(makeNode(child, node));
}

// An invalid index stands for the root, which is why data, flags and mimeData test isValid
// themselves before they use the object.
TQSidebarTreeController::Node *TQSidebarTreeController::nodeForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex TQSidebarTreeController::indexForNode(const Node *node) const
{
    if (!node || node == m_root.get() || !node->parent)
        return QModelIndex();
    const auto &siblings = node->parent->children;
    for (size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row].get() == node)
            return createIndex(int(row), 0, const_cast<Node *>(node));
    }
    return QModelIndex();
}

// Walks up from the node and prepends each row: the third child of the second top row gives [1,
// 2]. Null and the root give an empty path.
QList<int> TQSidebarTreeController::indexPathOfNode(const Node *node) const
{
    QList<int> path;
    for (QModelIndex index = indexForNode(node); index.isValid(); index = index.parent())
        path.prepend(index.row());
    return path;
}

// Builds each level on the way down, so a path also resolves into folders no view has opened. A
// row out of range gives null, and so does an empty path.
TQSidebarTreeController::Node *TQSidebarTreeController::nodeAtIndexPath(const QList<int> &path) const
{
    Node *node = m_root.get();
    for (int row : path) {
        buildChildren(node);
        if (row < 0 || row >= int(node->children.size()))
            return nullptr;
        node = node->children[size_t(row)].get();
    }
    return node == m_root.get() ? nullptr : node;
}

QModelIndex TQSidebarTreeController::indexForIndexPath(const QList<int> &path) const
{
    return indexForNode(nodeAtIndexPath(path));
}

QList<TQSidebarTreeController::Node *> TQSidebarTreeController::topNodes() const
{
    return childNodes(m_root.get());
}

QList<TQSidebarTreeController::Node *> TQSidebarTreeController::childNodes(Node *node) const
{
    QList<Node *> nodes;
    buildChildren(node);
    for (const std::unique_ptr<Node> &child : node->children)
        nodes << child.get();
    return nodes;
}

// Matches by identity. Unbuilt branches are left out: they have no child nodes yet and read the
// current children when first opened.
void TQSidebarTreeController::collectNodesOfObject(Node *node, const TQLibraryObject *object,
                                                   QList<Node *> &found) const
{
    if (node->object.get() == object)
        found << node;
    if (!node->childrenBuilt)
        return;
    for (const std::unique_ptr<Node> &child : node->children)
        collectNodesOfObject(child.get(), object, found);
}

// Replaces the child rows by one removal and one insertion, so open or selected rows below the
// node are lost. The node must already be marked built: a view that calls rowCount between the two
// steps then gets 0, instead of setting off buildChildren and having the children added twice.
void TQSidebarTreeController::reloadChildrenOfNode(Node *node)
{
    const QModelIndex parentIndex = indexForNode(node);
    // Row ranges are inclusive: three children are rows 0 to 2. An empty list would give 0 to -1,
    // so it sends no signal.
    if (!node->children.empty()) {
        beginRemoveRows(parentIndex, 0, int(node->children.size()) - 1);
        node->children.clear();
        endRemoveRows();
    }
    node->childrenBuilt = true;
    const TQLibraryObjectArray children = node->object ? node->object->children() : nullptr;
    if (!children || children->empty())
        return;
    beginInsertRows(parentIndex, 0, int(children->size()) - 1);
    for (const TQLibraryObjectRef &child : *children)
        node->children.push_back(makeNode(child, node));
    endInsertRows();
}

void TQSidebarTreeController::objectChildrenChanged(const TQLibraryObjectRef &object)
{
    if (!object)
        return;
    QList<Node *> nodes;
    collectNodesOfObject(m_root.get(), object.get(), nodes);
    for (Node *node : nodes) {
        if (node->childrenBuilt)
            reloadChildrenOfNode(node);
    }
}

// Top-level rows are refused. The object leaves its parent object, and the relisting then drops
// the row under the built nodes of that parent. This destroys the node passed in, so the caller
// must not use it afterwards.
void TQSidebarTreeController::removeNode(Node *node)
{
    if (!node || !node->parent || node->parent == m_root.get())
        return;
    Node *parentNode = node->parent;
    const TQLibraryObjectRef removed = node->object;
    if (parentNode->object)
        parentNode->object->removeChildObjects({removed});
    objectChildrenChanged(parentNode->object);
}

// With the path [1, 2] the folder is the node at [1] and the object goes in at position 2. A path
// of one number leaves an empty folder path, for which nodeAtIndexPath gives null, so nothing is
// inserted at the top level.
void TQSidebarTreeController::insertObject_atIndexPath(const TQLibraryObjectRef &object, const QList<int> &path)
{
    if (path.isEmpty())
        return;
    Node *folder = nodeAtIndexPath(path.mid(0, path.size() - 1));
    if (!folder || !folder->object || folder->object->isLeaf())
        return;
    const TQLibraryObjectArray children = folder->object->children();
    TQLibraryObjectList list = children ? *children : TQLibraryObjectList();
    // A position past the end appends: 9 in a folder of two children becomes 2. A negative one
    // becomes 0.
    const qsizetype at = std::clamp<qsizetype>(path.back(), 0, qsizetype(list.size()));
    list.insert(list.begin() + at, object);
    folder->object->setChildren(list);
    objectChildrenChanged(folder->object);
}

QModelIndex TQSidebarTreeController::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return QModelIndex();
    Node *node = nodeForIndex(parent);
    buildChildren(node);
    if (row < 0 || row >= int(node->children.size()))
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex TQSidebarTreeController::parent(const QModelIndex &child) const
{
    const Node *node = nodeForIndex(child);
    if (!child.isValid() || !node->parent || node->parent == m_root.get())
        return QModelIndex();
    return indexForNode(node->parent);
}

int TQSidebarTreeController::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    Node *node = nodeForIndex(parent);
    buildChildren(node);
    return int(node->children.size());
}

int TQSidebarTreeController::columnCount(const QModelIndex &) const
{
    return 1;
}

// Tree rows open only onto folders; index rows onto any children.
bool TQSidebarTreeController::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_root->children.empty();
    // The answer comes from the object rather than from rowCount, so drawing a closed row does not
    // build its child nodes.
    const TQLibraryObjectRef object = nodeForIndex(parent)->object;
    if (!object)
        return false;
    if (m_indexMode) {
        const TQLibraryObjectArray children = object->children();
        return children && !children->empty();
    }
    return object->hasSubfolders() || (m_isHeader && m_isHeader(object));
}

QVariant TQSidebarTreeController::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeForIndex(index);
    if (!index.isValid() || !node->object)
        return QVariant();
    // Calling an empty std::function throws, so the test is checked first; without one, no row is
    // a header.
    const bool header = m_isHeader && m_isHeader(node->object);
    switch (role) {
    case Qt::DisplayRole:
        return node->object->title();
    case Qt::ToolTipRole:
        return TQTextUtilities::richTextShowingPlainText(node->object->title());
    case Qt::DecorationRole: {
        if (header)
            return QVariant();
        const QImage image = node->object->isLeaf() ? node->object->image() : node->object->folderImage();
        if (image.isNull())
            return QVariant();
        // Fits the picture into the square with its proportions kept: 64 by 32 becomes 18 by 9.
        return QIcon(QPixmap::fromImage(image.scaled(kSidebarIconSize, kSidebarIconSize, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation)));
    }
    case Qt::FontRole: {
        if (!header)
            return QVariant();
        QFont font;
        font.setBold(true);
        return font;
    }
    case kCellIdentifierRole:
        if (header)
            return QStringLiteral("HeaderCell");
        return m_indexMode ? m_indexCellIdentifier : QStringLiteral("ContentCell");
    default:
        return QVariant();
    }
}

// Headers cannot be selected but can still take drops, since the drop flag depends only on the
// object not being a leaf and the drag flag only on its lock.
Qt::ItemFlags TQSidebarTreeController::flags(const QModelIndex &index) const
{
    const Node *node = nodeForIndex(index);
    if (!index.isValid() || !node->object)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    const bool header = m_isHeader && m_isHeader(node->object);
    if (!header)
        flags |= Qt::ItemIsSelectable;
    if (!node->object->locked())
        flags |= Qt::ItemIsDragEnabled;
    if (!node->object->isLeaf())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList TQSidebarTreeController::mimeTypes() const
{
    return {TQLibraryObject::libraryObjectPasteboardType, QStringLiteral("text/plain"),
            QStringLiteral("text/uri-list")};
}

// The nodes do not travel with the drag, only their descriptions, so whoever accepts a drop of
// rows has to know the dragged rows by other means.
QMimeData *TQSidebarTreeController::mimeData(const QModelIndexList &indexes) const
{
    auto *data = new QMimeData();
    // Empty data under the private type marks the drag as the sidebar's own;
    // the rows' objects follow as text.
    data->setData(TQLibraryObject::libraryObjectPasteboardType, QByteArray());
    QStringList descriptions;
    for (const QModelIndex &index : indexes) {
        if (const Node *node = nodeForIndex(index); index.isValid() && node->object)
            descriptions << node->object->description();
    }
    data->setText(descriptions.join(QLatin1Char('\n')));
    return data;
}

Qt::DropActions TQSidebarTreeController::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TQSidebarTreeController::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}
