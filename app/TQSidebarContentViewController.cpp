// The sidebar: its content, the selection and its storage.
#include "app/TQSidebarContentViewController.h"

#include "app/TQAppController.h"
#include "app/TQExpandedOutlineView.h"
#include "app/TQSidebarHost.h"
#include "library/TQLibraryController.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

#include <QCborArray>
#include <QCborValue>
#include <QHeaderView>
#include <QItemSelectionModel>

// Holds the row numbers from the top of the tree down to the selected row, as a CBOR array;
// saveSelectedIndexPath() writes it and restoreSavedIndexPath() reads it.
const QString TQSidebarContentViewController::selectionIndexPathKey = QStringLiteral("SelectionIndexPath");

namespace {

constexpr int kSidebarTreeContent = 1;

// The index path stored under "SelectionIndexPath"; none for data that is not
// a list of row numbers.
std::optional<QList<int>> sidebarIndexPathFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    // An empty array is still a valid path with no steps, which differs from no path at all.
    const std::optional<QCborValue> value = TQKeyedUnarchiver::cborValueWithData(data);
    if (!value || !value->isArray())
        return std::nullopt;
    QList<int> path;
    for (const QCborValue &entry : value->toArray()) {
        // One bad entry rejects the whole path, because leaving it out would name a different row.
        // The upper limit is tested before the value is narrowed to int.
        if (!entry.isInteger() || entry.toInteger() < 0 || entry.toInteger() > std::numeric_limits<int>::max())
            return std::nullopt;
        path << int(entry.toInteger());
    }
    return path;
}

} // namespace

TQSidebarContentViewController::TQSidebarContentViewController(QObject *parent) : QObject(parent)
{
    initWithCoder();
}

TQSidebarContentViewController::~TQSidebarContentViewController()
{
    // The view is created without a parent, so nothing else in this class would delete it.
    if (m_sourceList)
        delete m_sourceList.data();
}

void TQSidebarContentViewController::initWithCoder()
{
    // Without an app controller the library stays unset until setLibraryController() supplies one;
    // the methods below therefore test it before use.
    if (const TQAppController *app = TQAppController::appController())
        m_libraryController = app->libraryController();
    m_draggedNodes.clear();
    m_contentType = kSidebarTreeContent;
}

void TQSidebarContentViewController::setLibraryController(std::shared_ptr<TQLibraryController> controller)
{
    m_libraryController = std::move(controller);
}

TQSidebarHost *TQSidebarContentViewController::windowController() const
{
    // The host is held weakly and may be gone, in which case this is null. The raw pointer does
    // not keep the host alive, so callers fetch it when needed and do not store it.
    return m_windowController.lock().get();
}

// Builds the view on first use. Other methods can be called earlier and do nothing, or report no
// row, while there is no view. The tree controller has to exist before viewDidLoad(), which hands
// it to the view as its model.
TQExpandedOutlineView *TQSidebarContentViewController::view()
{
    if (!m_sourceList) {
        m_sourceList = new TQExpandedOutlineView();
        m_sourceList->setController(this);
        if (!m_treeController)
            m_treeController = new TQSidebarTreeController(this);
        viewDidLoad();
    }
    return m_sourceList;
}

void TQSidebarContentViewController::viewDidLoad()
{
    // Headers are the direct children of the library's root. The root is looked up on each call,
    // so a library set later is followed without installing the test again. isHeaderItem() applies
    // the same rule.
    m_treeController->setHeaderTest([this](const TQLibraryObjectRef &object) {
        const TQLibraryObjectRef root = m_libraryController ? m_libraryController->rootObject() : nullptr;
        const TQLibraryObjectArray children = root ? root->children() : nullptr;
        return children && std::find(children->begin(), children->end(), object) != children->end();
    });
    // setModel() gives the view a new selection model, so the connection to selectionChanged has
    // to come after it.
    m_sourceList->setModel(m_treeController);
    m_sourceList->header()->setStretchLastSection(true);
    connect(m_sourceList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (TQSidebarHost *host = windowController())
            host->respondToSelectionChangedInOutlineView();
    });
    connect(m_sourceList, &QTreeView::doubleClicked, this,
            [this](const QModelIndex &index) { expandOrCollapseClickedRow(index); });
    reloadData();
}

void TQSidebarContentViewController::reloadData()
{
    if (!m_treeController)
        return;
    // With no host the tree is emptied rather than left with its former rows.
    const TQSidebarHost *host = windowController();
    m_treeController->setIndexMode(isIndexVisible(), indexCellIdentifier());
    m_treeController->setContent(host ? host->contents() : TQLibraryObjectList());
    if (m_sourceList)
        expandTopLevelItems();
}

void TQSidebarContentViewController::setContentType(int type)
{
    // Switches only how the index is shown; the rows themselves are fetched anew by reloadData().
    m_contentType = type;
    if (m_treeController)
        m_treeController->setIndexMode(isIndexVisible(), indexCellIdentifier());
}

TQLibraryObjectRef TQSidebarContentViewController::indexParent() const
{
    if (!m_libraryController)
        return nullptr;
    // Types 2 and 8 list the same files and differ only in their cell, which indexCellIdentifier()
    // chooses. The plain tree, type 1, falls to the default and gets the root.
    switch (m_contentType) {
    case 2:
    case 8:
        return m_libraryController->materialsFiles();
    case 3:
        return m_libraryController->inorganicsFiles();
    case 4:
        return m_libraryController->mineralsFiles();
    case 5:
        return m_libraryController->organicsFiles();
    case 6:
        return m_libraryController->hybridMaterialsFiles();
    case 7:
        return m_libraryController->learningFiles();
    default:
        return m_libraryController->rootObject();
    }
}

QString TQSidebarContentViewController::indexCellIdentifier() const
{
    return m_contentType == 8 ? QStringLiteral("IndexFormulaCell") : QStringLiteral("IndexCell");
}

// ---- Rows ----------------------------------------------------------------------------

QModelIndex TQSidebarContentViewController::indexOfShownRow(int row) const
{
    // Rows are counted from top to bottom as the view shows them, across all levels, with the
    // children of collapsed rows left out. If the first header is open with two closed rows in it,
    // those are rows 1 and 2, and row 3 is the next header. A number past the end gives an invalid
    // index.
    if (!m_sourceList || !m_treeController || row < 0)
        return QModelIndex();
    QModelIndex index = m_treeController->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = m_sourceList->indexBelow(index);
    return index;
}

TQLibraryObjectRef TQSidebarContentViewController::objectOfIndex(const QModelIndex &index) const
{
    return index.isValid() && m_treeController ? m_treeController->nodeForIndex(index)->object : nullptr;
}

// Finds only rows that are shown, so a title inside a collapsed folder gives -1; of equal titles
// the topmost wins. Without a view the first index is already invalid, and the loop ends before it
// touches m_sourceList.
int TQSidebarContentViewController::indexOfLibraryWithTitle(const QString &title) const
{
    int row = 0;
    for (QModelIndex index = indexOfShownRow(0); index.isValid(); index = m_sourceList->indexBelow(index), ++row) {
        const TQLibraryObjectRef object = objectOfIndex(index);
        if (object && object->title() == title)
            return row;
    }
    return -1;
}

int TQSidebarContentViewController::indexOfLibraryObject(const TQLibraryObjectRef &object) const
{
    int row = 0;
    for (QModelIndex index = indexOfShownRow(0); index.isValid(); index = m_sourceList->indexBelow(index), ++row) {
        // A null object is ruled out first, since it would otherwise match a row that carries no
        // object.
        if (object && objectOfIndex(index) == object)
            return row;
    }
    return -1;
}

void TQSidebarContentViewController::selectIndex(const QModelIndex &index)
{
    if (!m_sourceList)
        return;
    if (!index.isValid()) {
        m_sourceList->selectionModel()->clearSelection();
        return;
    }
    m_sourceList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // Makes the row current as well, so that keyboard movement starts from it. NoUpdate leaves the
    // selection made just above untouched.
    m_sourceList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_sourceList->scrollTo(index);
}

void TQSidebarContentViewController::selectRow(int row)
{
    selectIndex(indexOfShownRow(row));
}

// The counterpart of selectRow(), in the same count of shown rows. A selected row hidden in a
// collapsed folder gives -1, just as no selection does.
int TQSidebarContentViewController::selectedRow() const
{
    const TQSidebarTreeController::Node *selected = selectedFileBrowserTreeNode();
    if (!selected)
        return -1;
    int row = 0;
    for (QModelIndex index = indexOfShownRow(0); index.isValid(); index = m_sourceList->indexBelow(index), ++row) {
        if (m_treeController->nodeForIndex(index) == selected)
            return row;
    }
    return -1;
}

void TQSidebarContentViewController::expandTopLevelItems()
{
    const TQLibraryObjectRef root = m_libraryController ? m_libraryController->rootObject() : nullptr;
    const TQLibraryObjectArray tops = root ? root->children() : nullptr;
    if (!tops)
        return;
    for (const TQLibraryObjectRef &top : *tops) {
        // The header is opened first because expandLibraryObject() finds only shown rows, and its
        // children are not shown until then. A header with a single child has that child opened
        // too.
        expandLibraryObject(top);
        const TQLibraryObjectArray children = top->children();
        if (children && children->size() == 1)
            expandLibraryObject(children->front());
    }
}

void TQSidebarContentViewController::expandLibraryObject(const TQLibraryObjectRef &object)
{
    if (!object || !m_sourceList)
        return;
    for (QModelIndex index = indexOfShownRow(0); index.isValid(); index = m_sourceList->indexBelow(index)) {
        const TQLibraryObjectRef shown = objectOfIndex(index);
        // Rows are compared by title, not by object, and the search stops at the first shown row
        // that matches.
        if (shown && shown->title() == object->title()) {
            m_sourceList->expand(index);
            return;
        }
    }
}

// ---- Selection ---------------------------------------------------------------------------

TQSidebarTreeController::Node *TQSidebarContentViewController::selectedFileBrowserTreeNode() const
{
    // The base of the selection queries below. If several rows are selected, the first in the
    // selection model's list stands for them all.
    if (!m_sourceList || !m_treeController)
        return nullptr;
    const QModelIndexList selected = m_sourceList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_treeController->nodeForIndex(selected.front());
}

TQLibraryObjectRef TQSidebarContentViewController::selectedLibraryObject() const
{
    if (const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode())
        return node->object;
    // No selection counts as the root, so isRootSelected() is also true when nothing is selected.
    return m_libraryController ? m_libraryController->rootObject() : nullptr;
}

// Searches depth first and, unlike indexOfLibraryObject(), also finds rows in collapsed folders.
// An object that sits in several folders is found at its first place in tree order. The result is
// empty when the object is nowhere in the tree.
std::optional<QList<int>>
TQSidebarContentViewController::indexPathOfObject_inNodes(const TQLibraryObjectRef &object,
                                                          const QList<TQSidebarTreeController::Node *> &nodes) const
{
    for (TQSidebarTreeController::Node *node : nodes) {
        if (node->object == object)
            return m_treeController->indexPathOfNode(node);
        if (node->object && !node->object->isLeaf()) {
            if (std::optional<QList<int>> found = indexPathOfObject_inNodes(object, m_treeController->childNodes(node)))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QList<int>> TQSidebarContentViewController::indexPathOfObject(const TQLibraryObjectRef &object) const
{
    if (!object || !m_treeController)
        return std::nullopt;
    return indexPathOfObject_inNodes(object, m_treeController->topNodes());
}

void TQSidebarContentViewController::selectLibraryObject(const TQLibraryObjectRef &object)
{
    // An object that is not in the tree clears the selection instead of leaving the former one,
    // which would no longer match the request.
    const std::optional<QList<int>> path = indexPathOfObject(object);
    if (!path) {
        selectIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_treeController->indexForIndexPath(*path);
    // Opens each folder above the row, from the nearest outwards, so that the row is shown once it
    // is selected.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_sourceList->expand(parent);
    selectIndex(index);
}

bool TQSidebarContentViewController::isHeaderItem(const TQSidebarTreeController::Node *node) const
{
    const TQLibraryObjectRef root = m_libraryController ? m_libraryController->rootObject() : nullptr;
    const TQLibraryObjectArray children = root ? root->children() : nullptr;
    return node && children && std::find(children->begin(), children->end(), node->object) != children->end();
}

bool TQSidebarContentViewController::isRootSelected() const
{
    return m_libraryController && selectedLibraryObject() == m_libraryController->rootObject();
}

bool TQSidebarContentViewController::isRecentFilesSelected() const
{
    const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode();
    // Only the recent files folder itself counts here, while the user files and favourites tests
    // also accept rows inside their folders.
    return node && m_libraryController && node->object == m_libraryController->recentFiles();
}

bool TQSidebarContentViewController::isUserFilesSelected() const
{
    return m_libraryController && selectedObjectIsDescendantOfObject(m_libraryController->userFiles());
}

bool TQSidebarContentViewController::isFavouritesSelected() const
{
    return m_libraryController && selectedObjectIsDescendantOfObject(m_libraryController->favouriteFiles());
}

bool TQSidebarContentViewController::selectedObjectIsDescendantOfObject(const TQLibraryObjectRef &object) const
{
    if (!object)
        return false;
    // Starts at the selected row itself, so an object counts as its own descendant. The climb ends
    // at a node without an object.
    for (const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode(); node && node->object;
         node = node->parent) {
        if (node->object == object)
            return true;
    }
    return false;
}

TQLibraryObjectRef TQSidebarContentViewController::topLevelObjectForSelection() const
{
    const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode();
    if (!node)
        return nullptr;
    // Stops one level below the outermost object. In a chain A, B, C, D, where nothing above A has
    // an object, a selected D climbs to C and then B, and B is returned. A selected A is returned
    // as it is.
    while (node->parent && node->parent->object && node->parent->parent && node->parent->parent->object)
        node = node->parent;
    return node->object;
}

void TQSidebarContentViewController::selectParentObject()
{
    const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode();
    if (!node)
        return;
    const QModelIndex index = m_treeController->indexForNode(node);
    const QModelIndex parent = index.parent();
    // A row at the top has no parent to go to, so it is deselected, and selectedLibraryObject()
    // then falls back to the root.
    if (!parent.isValid()) {
        m_sourceList->selectionModel()->select(index, QItemSelectionModel::Deselect);
        return;
    }
    // A header row cannot be chosen.
    if (isHeaderItem(m_treeController->nodeForIndex(parent)))
        return;
    if (parent.parent().isValid())
        m_sourceList->expand(parent.parent());
    selectIndex(parent);
}

void TQSidebarContentViewController::deleteSelection()
{
    TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode();
    // Locked rows stay, and so do rows whose parent has no object.
    if (!node || !node->object || node->object->locked() || !node->parent || !node->parent->object)
        return;
    const TQLibraryObjectRef parentObject = node->parent->object;
    // The parent's path is taken before the removal and looked up again afterwards, so the new
    // selection does not rest on an index or node from before the change.
    const QList<int> parentPath = m_treeController->indexPathOfNode(node->parent);
    m_treeController->removeNode(node);
    selectIndex(m_treeController->indexForIndexPath(parentPath));
}

void TQSidebarContentViewController::expandOrCollapseClickedRow(const QModelIndex &clicked)
{
    if (!clicked.isValid() || !m_sourceList)
        return;
    m_sourceList->setExpanded(clicked, !m_sourceList->isExpanded(clicked));
}

bool TQSidebarContentViewController::saveSelectedIndexPath()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    const TQSidebarTreeController::Node *node = selectedFileBrowserTreeNode();
    if (!node) {
        // With nothing selected the key is removed, so that the next restore takes its default row
        // and not an outdated path.
        defaults.removeObjectForKey(selectionIndexPathKey);
        return true;
    }
    // The third row inside the second header is stored as [1, 2], since rows count from zero.
    QCborArray path;
    for (int row : m_treeController->indexPathOfNode(node))
        path.append(row);
    defaults.setData(QCborValue(path).toCbor(), selectionIndexPathKey);
    return true;
}

void TQSidebarContentViewController::restoreSavedIndexPath()
{
    if (!m_sourceList || !m_treeController)
        return;
    const std::optional<QList<int>> saved =
        sidebarIndexPathFromData(TQUserDefaults::standardUserDefaults().dataForKey(selectionIndexPathKey));
    // A path of one step would name a header row.
    if (saved && saved->size() != 1) {
        const QModelIndex index = m_treeController->indexForIndexPath(*saved);
        // A stored path may no longer fit the library, for instance after rows were removed; an
        // invalid index leads on to the default rows below.
        if (index.isValid()) {
            for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                m_sourceList->expand(parent);
            selectIndex(index);
            return;
        }
    }
    const TQLibraryObjectRef recents = m_libraryController ? m_libraryController->recentFiles() : nullptr;
    const TQLibraryObjectArray recentChildren = recents ? recents->children() : nullptr;
    // The default is "Recents" if it has any files, otherwise "Highlights", and failing that the
    // materials folder. Both lookups see only shown rows, so the headers must have been expanded
    // by then. If none is found the selection is left alone.
    int row = -1;
    if (recentChildren && !recentChildren->empty()) {
        row = indexOfLibraryWithTitle(QStringLiteral("Recents"));
    } else {
        row = indexOfLibraryWithTitle(QStringLiteral("Highlights"));
        if (row < 0 && m_libraryController)
            row = indexOfLibraryObject(m_libraryController->materialsFiles());
    }
    if (row >= 0)
        selectRow(row);
}
