// The icon grid: feeding, queries, the cells and the selection commands.
#include "library/TQCollectionViewController.h"

#include "foundation/TQImageHelpers.h"
#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQCollectionHeaderView.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQCollectionViewModel.h"
#include "library/TQLibraryController.h"
#include "library/TQSelectedImageView.h"
#include "platform/TQUserDefaults.h"

#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Collects lists of library objects into titled sections, shows them as a grid of square cells,
// and answers lookups by section and item, by row, by object or by point. The add calls only
// gather data; reloadData hands it to the model and builds one cell for each row that has an
// object. Index paths are resolved against the gathered lists and rows against the model, so the
// two agree only once reloadData has run after a change. The selection commands raise a flag while
// they work, because the view reports their changes through the same signal as the user's. The
// view is made on first use.
const QString TQCollectionViewController::thumbnailHeightKey = QStringLiteral("ThumbnailHeight");

const QString TQCollectionViewController::selectionChangedNotification =
    QStringLiteral("CollectionViewSelectionChanged");

TQCollectionViewController::TQCollectionViewController(QObject *parent) : QObject(parent)
{
    init();
}

TQCollectionViewController::~TQCollectionViewController()
{
    // Dropped by hand because members are otherwise destroyed only after this body, when the view
    // has already been deleted.
    m_observations.clear();
    // The pointer turns null if the view was destroyed elsewhere, for example by a parent widget,
    // which prevents a second delete.
    if (m_collectionView)
        delete m_collectionView.data();
}

void TQCollectionViewController::init()
{
    m_itemArrays.reset();
    m_sectionTitles.reset();
    // The limits must be set before the stored height is read, since the clamp below uses them.
    m_minItemHeight = kMinItemHeight;
    m_maxItemHeight = kMaxItemHeight;
    m_isLoadingViewer = false;
    m_indexPathsOfItemsBeingDragged.reset();
    m_libraryObjectDragTarget.reset();
    // A stored height outside the limits is pulled to the nearer one: 0 becomes 90 and 1000
    // becomes 400.
    m_itemHeight = std::clamp(TQUserDefaults::standardUserDefaults().doubleForKey(thumbnailHeightKey),
                              m_minItemHeight, m_maxItemHeight);
    m_gridSpacing = 0.0;
    // The order is left, top, right, bottom, so there is no inset below the cells.
    m_sectionInset = QMargins(10, 4, 10, 0);
    m_hasSelection = false;
    m_showHeader = false;
    observeNotifications();
}

TQCollectionView *TQCollectionViewController::flowLayout() const
{
    // Unlike collectionView(), this doesn't create the view, so it returns null until that has
    // been called.
    return m_collectionView;
}

TQCollectionView *TQCollectionViewController::collectionView()
{
    if (!m_collectionView) {
        // The member is assigned before awakeFromNib and viewDidLoad are called, since both return
        // at once while it is null.
        m_collectionView = new TQCollectionView();
        m_collectionView->setDelegate(this);
        m_model = new TQCollectionViewModel(m_collectionView);
        m_collectionView->setModel(m_model);
        // Connected after setModel, because a Qt item view gets a new selection model with each
        // model it is given; a connection made earlier would not follow the change.
        connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection &selected, const QItemSelection &deselected) {
                    QList<int> selectedRows;
                    QList<int> deselectedRows;
                    for (const QModelIndex &index : selected.indexes())
                        selectedRows << index.row();
                    for (const QModelIndex &index : deselected.indexes())
                        deselectedRows << index.row();
                    onSelectionChanged(selectedRows, deselectedRows);
                });
        awakeFromNib();
        viewDidLoad();
    }
    return m_collectionView;
}

void TQCollectionViewController::awakeFromNib()
{
    if (!m_collectionView)
        return;
    // The fraction is cut off, so a height of 120.7 gives cells of 120. Grid, icon and model cell
    // sizes share this edge; itemSizeChanged sets the same three and has to stay in step.
    const int edge = int(m_itemHeight);
    m_collectionView->setGridSize(QSize(edge, edge));
    m_collectionView->setIconSize(QSize(edge, edge));
    m_model->setCellSize(QSize(edge, edge));
    m_collectionView->setSpacing(int(m_gridSpacing));
    m_collectionView->setSectionInset(m_sectionInset);
}

void TQCollectionViewController::viewDidLoad()
{
    if (!m_collectionView)
        return;
    m_collectionView->verticalScrollBar()->setValue(0);
    m_isLoadingViewer = false;
    m_collectionView->setMouseTracking(true);
    m_collectionView->setAcceptDrops(true);
    // In a Qt scroll area the mouse and drop events arrive at the viewport, so it has to accept
    // drops as well as the view itself.
    m_collectionView->viewport()->setAcceptDrops(true);
    m_collectionView->setDragEnabled(true);
    m_collectionView->setDragDropMode(QAbstractItemView::DragDrop);
    m_collectionView->setDefaultDropAction(Qt::MoveAction);
}

void TQCollectionViewController::viewDidAppear()
{
    m_isLoadingViewer = false;
}

// ---- Feeding the grid ----------------------------------------------------------------

void TQCollectionViewController::clearLibraryObjects()
{
    // Lookups by index path find nothing from here on, but the cells already shown stay until
    // reloadData runs.
    m_itemArrays.reset();
    m_sectionTitles.reset();
}

void TQCollectionViewController::addLibraryObjects(const TQLibraryObjectList &objects)
{
    // A title is always passed along, so the fallback name for a missing title is not used on this
    // path.
    addLibraryObjects_withSectionTitle(objects, TQAttributedString(QString()));
}

void TQCollectionViewController::addLibraryObjects_withSectionTitle(const std::optional<TQLibraryObjectList> &objects,
                                                                    const std::optional<TQAttributedString> &title)
{
    // A missing list adds neither a section nor a title, which keeps both lists the same length. A
    // list that is present but empty does add a section, with no items.
    if (!objects)
        return;
    // The lists are copied, extended and swapped in rather than changed in place, since
    // itemArrays() and sectionTitles() hand out shared pointers to them. A caller holding one
    // keeps the contents it was given.
    auto titles = std::make_shared<QList<TQAttributedString>>(m_sectionTitles ? *m_sectionTitles
                                                                               : QList<TQAttributedString>());
    titles->append(title.value_or(TQAttributedString(QStringLiteral("Untitled"))));
    auto arrays = std::make_shared<std::vector<TQLibraryObjectList>>(m_itemArrays ? *m_itemArrays
                                                                                   : std::vector<TQLibraryObjectList>());
    arrays->push_back(*objects);
    m_sectionTitles = std::move(titles);
    m_itemArrays = std::move(arrays);
}

void TQCollectionViewController::reloadData()
{
    // Called for its effect: it makes the view and the model if needed, and the lines below use
    // both without a test.
    collectionView();
    // Emptied before the model changes, so that a row number can't lead to a cell of the previous
    // contents.
    m_items.clear();
    m_model->setSections(m_itemArrays ? *m_itemArrays : TQCollectionViewModel::Sections());
    installItems();
    setHasSelection(false);
    // A current item keeps the view from choosing one (and selecting it) when
    // it takes the focus.
    if (m_model->rowCount() > 0)
        m_collectionView->selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
    // Only the first section gets a pinned header. Its height is rounded up so that a fraction
    // isn't lost: 25.2 becomes 26.
    if (m_showHeader && numberOfSections() > 0)
        m_collectionView->setPinnedHeader(makeHeaderViewForSection(0, m_collectionView),
                                          int(std::ceil(referenceSizeForHeaderInSection(0).height())));
    else
        m_collectionView->setPinnedHeader(nullptr, 0);
    m_collectionView->verticalScrollBar()->setValue(0);
    // The layout runs once control is back in the event loop. With the view as context the call is
    // cancelled if the view is destroyed first, and the captured guarded pointer is tested as
    // well.
    QTimer::singleShot(0, m_collectionView, [view = m_collectionView] {
        if (view)
            view->doItemsLayout();
    });
}

void TQCollectionViewController::installItems()
{
    const int rows = m_model->rowCount();
    m_items.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        TQCollectionViewItem *item = makeItemForRow(row);
        // A null is appended for a row without an object, so that the position in m_items stays
        // equal to the row number, as collectionViewItemAtIndexPath requires.
        m_items.append(item);
        m_collectionView->setIndexWidget(m_model->index(row), item ? item->view() : nullptr);
    }
}

TQCollectionViewItem *TQCollectionViewController::makeItemForRow(int row)
{
    const TQLibraryObjectRef object = m_model->objectAtRow(row);
    if (!object)
        return nullptr;
    TQCollectionViewItem *item = TQCollectionViewItem::createFromInterfaceFile();
    // Sized before configureItem, whose closing updateSubviews call then works with the final cell
    // size.
    item->view()->resize(int(m_itemHeight), int(m_itemHeight));
    connect(item, &TQCollectionViewItem::pressed, this, &TQCollectionViewController::itemPressed);
    connect(item, &TQCollectionViewItem::dragRequested, this, &TQCollectionViewController::itemDragRequested);
    configureItem(item, object);
    return item;
}

void TQCollectionViewController::configureItem(TQCollectionViewItem *item, const TQLibraryObjectRef &object)
{
    // Leaves show their stored image, or an icon until a preview exists, and can't be renamed
    // here. Folders show a folder image, are never marked as favourites and can be renamed unless
    // locked.
    if (object->isLeaf()) {
        const QImage stored = object->image();
        if (!stored.isNull()) {
            item->setImage(stored);
        } else {
            item->setImage(object->iconImage());
            // The previews come back later as "LibraryObjectPreviewGenerated".
            QThreadPool::globalInstance()->start([object] { object->createPreview(); });
        }
        const TQBrowserController *browser = m_browserController;
        // Without a browser or a library controller the leaf counts as not favourite.
        const bool favourite = browser && browser->libraryController() &&
                               browser->libraryController()->isFavouriteLibraryObject(object);
        item->setIsFavourite(favourite);
        item->setIsFolder(false);
        item->setIsEditable(false);
    } else {
        item->setImage(object->folderImage());
        item->setIsFavourite(false);
        item->setIsFolder(true);
        item->setIsEditable(!object->locked());
    }
    item->setName(object->title());
    item->setRepresentedObject(object);
    item->setIsMultiStructure(object->isMultiStructure());
    // Comes after the setters above, so the subviews are updated from the complete new state.
    item->updateSubviews();
    item->announceTextColorChange();
}

// ---- Queries --------------------------------------------------------------------------

qsizetype TQCollectionViewController::numberOfSections() const
{
    return m_sectionTitles ? m_sectionTitles->size() : 0;
}

qsizetype TQCollectionViewController::numberOfItemsInSection(qsizetype section) const
{
    // Returns 0 for a section out of range instead of failing; libraryObjectAtIndexPath and
    // indexPathForLibraryObject rely on this as their own range check.
    if (!m_itemArrays || section < 0 || section >= qsizetype(m_itemArrays->size()))
        return 0;
    return qsizetype((*m_itemArrays)[size_t(section)].size());
}

TQLibraryObjectRef TQCollectionViewController::libraryObjectAtIndexPath(const TQCollectionIndexPath &path) const
{
    // The section needs no separate check: with two sections, the path {5, 0} gets an item count
    // of 0, and item 0 is then already out of range.
    if (numberOfSections() == 0 || path.item < 0 || path.item >= numberOfItemsInSection(path.section))
        return nullptr;
    return (*m_itemArrays)[size_t(path.section)][size_t(path.item)];
}

std::optional<TQAttributedString> TQCollectionViewController::sectionTitleForIndex(qsizetype index) const
{
    if (!m_sectionTitles || index < 0 || index >= m_sectionTitles->size())
        return std::nullopt;
    return m_sectionTitles->at(index);
}

std::optional<TQCollectionIndexPath>
TQCollectionViewController::indexPathForLibraryObject(const TQLibraryObjectRef &object) const
{
    // Only the first section is searched, so objects in later sections yield no path, and the
    // methods that start from an object treat them as absent. A non-zero count also proves that
    // the first list exists, which the next line needs.
    if (!object || numberOfItemsInSection(0) == 0)
        return std::nullopt;
    const TQLibraryObjectList &section = (*m_itemArrays)[0];
    // If the object occurs twice, the first position wins.
    const auto found = std::find(section.begin(), section.end(), object);
    if (found == section.end())
        return std::nullopt;
    return TQCollectionIndexPath{0, qsizetype(found - section.begin())};
}

int TQCollectionViewController::rowForIndexPath(const TQCollectionIndexPath &path) const
{
    // -1 means there is no such row, or no model yet.
    return m_model ? m_model->rowForSection_item(path.section, path.item) : -1;
}

std::optional<TQCollectionIndexPath> TQCollectionViewController::indexPathForRow(int row) const
{
    qsizetype section = 0;
    qsizetype item = 0;
    if (!m_model || !m_model->sectionAndItemForRow(row, &section, &item))
        return std::nullopt;
    return TQCollectionIndexPath{section, item};
}

TQCollectionViewItem *TQCollectionViewController::collectionViewItemAtIndexPath(const TQCollectionIndexPath &path) const
{
    const int row = rowForIndexPath(path);
    // Catches the -1 from rowForIndexPath as well as rows that have no cell entry. The result can
    // still be null for a valid row whose entry is empty.
    if (row < 0 || row >= m_items.size())
        return nullptr;
    return m_items.at(row);
}

TQCollectionViewItem *TQCollectionViewController::collectionViewItemForLibraryObject(const TQLibraryObjectRef &object) const
{
    const std::optional<TQCollectionIndexPath> path = indexPathForLibraryObject(object);
    return path ? collectionViewItemAtIndexPath(*path) : nullptr;
}

TQCollectionViewItem *TQCollectionViewController::collectionViewItemAtPoint(QPointF point) const
{
    for (const QPointer<TQCollectionViewItem> &item : m_items) {
        // Cells are children of the viewport, so their geometry is in the same coordinates as the
        // point. The first visible match is returned.
        if (item && item->view() && item->view()->isVisible() && QRectF(item->view()->geometry()).contains(point))
            return item;
    }
    return nullptr;
}

TQLibraryObjectRef TQCollectionViewController::libraryObjectAtPoint(QPointF point) const
{
    const TQCollectionViewItem *item = collectionViewItemAtPoint(point);
    return item ? item->representedObject() : nullptr;
}

QList<TQCollectionIndexPath> TQCollectionViewController::selectionIndexPaths() const
{
    QList<TQCollectionIndexPath> paths;
    if (!m_collectionView)
        return paths;
    // Qt gives the selected indexes in no particular order, so callers must not take the result to
    // be in grid order.
    for (const QModelIndex &index : m_collectionView->selectionModel()->selectedIndexes()) {
        if (const std::optional<TQCollectionIndexPath> path = indexPathForRow(index.row()))
            paths << *path;
    }
    return paths;
}

TQLibraryObjectList TQCollectionViewController::selectedLibraryObjects() const
{
    TQLibraryObjectList objects;
    for (const TQCollectionIndexPath &path : selectionIndexPaths()) {
        // Paths that no longer lead to an object are skipped, so this list can be shorter than
        // numSelectedLibraryObjects(), which counts paths.
        if (TQLibraryObjectRef object = libraryObjectAtIndexPath(path))
            objects.push_back(std::move(object));
    }
    return objects;
}

qint64 TQCollectionViewController::numSelectedLibraryObjects() const
{
    return selectionIndexPaths().size();
}

QRectF TQCollectionViewController::imageRectForLibraryObject(const TQLibraryObjectRef &object) const
{
    const TQCollectionViewItem *item = collectionViewItemForLibraryObject(object);
    if (!item || !item->view() || !m_collectionView)
        return QRectF();
    const QRectF inItem = item->activeImageRect();
    // Moves the rectangle from cell to viewport coordinates: for a cell at (120, 0), an image at
    // (10, 10) inside it ends up at (130, 10), with its size unchanged.
    return inItem.translated(item->view()->mapTo(m_collectionView->viewport(), QPoint(0, 0)));
}

TQLibraryObjectArray TQCollectionViewController::libraryObjectsBeingDragged() const
{
    // Null stands both for no drag in progress and for a drag whose paths lead to no object. The
    // paths are resolved on each call against the current lists, not those from the start of the
    // drag.
    if (!m_indexPathsOfItemsBeingDragged)
        return nullptr;
    TQLibraryObjectList objects;
    for (const TQCollectionIndexPath &path : *m_indexPathsOfItemsBeingDragged) {
        if (TQLibraryObjectRef object = libraryObjectAtIndexPath(path))
            objects.push_back(std::move(object));
    }
    if (objects.empty())
        return nullptr;
    return std::make_shared<const TQLibraryObjectList>(std::move(objects));
}

TQBrowserHost *TQCollectionViewController::windowController() const
{
    // The lock is released on return, so the raw pointer doesn't keep the host alive. Use it at
    // once and don't store it.
    return m_windowController.lock().get();
}

// ---- Selection and editing commands -------------------------------------------------

void TQCollectionViewController::selectRowsDirectly(const QList<int> &rows, bool clearFirst)
{
    if (!m_collectionView)
        return;
    QItemSelectionModel *selection = m_collectionView->selectionModel();
    // The selection model emits its signal during the calls below, so the flag has to be up before
    // the first change and down only after the last.
    m_selectingDirectly = true;
    // Removes the selection but leaves the current index where it is.
    if (clearFirst)
        selection->clearSelection();
    for (int row : rows) {
        selection->select(m_model->index(row), QItemSelectionModel::Select);
        // NoUpdate moves the current index without touching the selection, so all the given rows
        // stay selected and the last one ends up current.
        selection->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
    }
    m_selectingDirectly = false;
}

void TQCollectionViewController::selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object,
                                                                    bool deselectOthers)
{
    // Happens before the lookup, so an object that isn't found still leaves the grid with nothing
    // selected.
    if (deselectOthers)
        deselectAll();
    const std::optional<TQCollectionIndexPath> path = indexPathForLibraryObject(object);
    if (!path || !m_collectionView)
        return;
    const int row = rowForIndexPath(*path);
    selectRowsDirectly({row}, false);
    m_collectionView->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

void TQCollectionViewController::deselectLibraryObject(const TQLibraryObjectRef &object)
{
    const std::optional<TQCollectionIndexPath> path = indexPathForLibraryObject(object);
    if (!path || !m_collectionView)
        return;
    const QModelIndex index = m_model->index(rowForIndexPath(*path));
    if (!m_collectionView->selectionModel()->isSelected(index))
        return;
    // Raised here as in selectRowsDirectly, which can only add rows or clear them all and so can't
    // take out a single one.
    m_selectingDirectly = true;
    m_collectionView->selectionModel()->select(index, QItemSelectionModel::Deselect);
    m_selectingDirectly = false;
}

void TQCollectionViewController::deselectAll()
{
    // With no rows given, only the clearing step takes effect.
    selectRowsDirectly({}, true);
}

void TQCollectionViewController::startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object)
{
    // Looked up first because the selecting call clears the old selection before its own lookup.
    // An object outside the grid thus leaves the selection as it was.
    if (!object || !indexPathForLibraryObject(object))
        return;
    selectLibraryObject_deselectOthers(object, true);
    if (TQCollectionViewItem *item = collectionViewItemForLibraryObject(object))
        item->startEditingTitle();
}

void TQCollectionViewController::libraryObject_setFavourite(const TQLibraryObjectRef &object, bool favourite)
{
    // Changes only what the cell shows; the library itself isn't told. Nothing happens if the
    // object has no cell.
    TQCollectionViewItem *item = collectionViewItemForLibraryObject(object);
    if (!item)
        return;
    item->setIsFavourite(favourite);
    item->updateSubviews();
    if (item->imageView())
        item->imageView()->update();
}

void TQCollectionViewController::updateTitleForLibraryObject(const TQLibraryObjectRef &object)
{
    // A null object has no cell, so title() isn't called on it.
    if (TQCollectionViewItem *item = collectionViewItemForLibraryObject(object))
        item->setName(object->title());
}

QImage TQCollectionViewController::scaleImage_toFitSize(const QImage &image, const QSizeF &size)
{
    // Also keeps the divisions below from meeting a zero height.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || size.width() <= 0.0 || size.height() <= 0.0)
        return QImage();
    const double imageAspect = double(image.width()) / double(image.height());
    const double targetAspect = size.width() / size.height();
    // The side that runs out first sets the scale: a 400 by 200 image in a 100 by 100 target has
    // aspect 2 against 1 and becomes 100 by 50, while a 200 by 400 one becomes 50 by 100. The
    // fitted size can exceed that of a small image.
    const QSizeF fitted = imageAspect > targetAspect ? QSizeF(size.width(), size.width() / imageAspect)
                                                     : QSizeF(size.height() * imageAspect, size.height());
    return TQImageHelpers::resizeImage_toSize(image, fitted.toSize());
}

void TQCollectionViewController::setItemHeight(double height)
{
    // Changes only the number. itemSizeChanged must follow to resize the grid and store the
    // setting.
    m_itemHeight = std::clamp(height, m_minItemHeight, m_maxItemHeight);
}

void TQCollectionViewController::itemSizeChanged()
{
    if (!m_collectionView)
        return;
    const int edge = int(m_itemHeight);
    m_collectionView->setGridSize(QSize(edge, edge));
    m_collectionView->setIconSize(QSize(edge, edge));
    m_model->setCellSize(QSize(edge, edge));
    // The cell widgets are resized one by one, before the new layout is computed; empty entries
    // are passed over.
    for (const QPointer<TQCollectionViewItem> &item : m_items) {
        if (item && item->view())
            item->view()->resize(edge, edge);
    }
    m_collectionView->doItemsLayout();
    m_collectionView->viewport()->update();
    if (TQBrowserHost *host = windowController())
        host->updateBrowserBottomBar();
    // Stores the full value, not the whole-number edge used for the cells, and init() reads it
    // back under the same key. Without a view the method returns earlier and nothing is stored.
    TQUserDefaults::standardUserDefaults().setDouble(m_itemHeight, thumbnailHeightKey);
}

// ---- Section headers ----------------------------------------------------------------

TQCollectionHeaderView *TQCollectionViewController::makeHeaderViewForSection(qsizetype section, QWidget *parent) const
{
    // A section out of range has no title and therefore gets no header.
    const std::optional<TQAttributedString> title = sectionTitleForIndex(section);
    if (!title)
        return nullptr;
    auto *header = new TQCollectionHeaderView(parent);
    header->showTitle(*title);
    return header;
}

double TQCollectionViewController::heightOfHeaderText(const std::optional<TQAttributedString> &title) const
{
    if (!title)
        return 0.0;
    const QMarginsF insets = TQCollectionHeaderView::edgeInsets();
    const double gridWidth = m_collectionView ? m_collectionView->viewport()->width() : 0.0;
    // Insets wider than the viewport, or a missing view, give a width of 0 rather than a negative
    // one.
    const double width = std::max(0.0, gridWidth - insets.left() - insets.right());
    const QFontMetricsF metrics(TQAttributedString::defaultFont());
    // The very large height leaves the width as the only limit, so the result is the full height
    // of the wrapped text. It is measured in the default font from the plain string.
    return metrics.boundingRect(QRectF(0.0, 0.0, width, 1e7), Qt::TextWordWrap, title->string()).height();
}

QSizeF TQCollectionViewController::referenceSizeForHeaderInSection(qsizetype section) const
{
    if (!m_showHeader)
        return QSizeF(0.0, 0.0);
    const QMarginsF insets = TQCollectionHeaderView::edgeInsets();
    const double width = m_collectionView ? m_collectionView->width() : 0.0;
    // A text height of 16 with insets of 4 above and below gives 16 + 4 + 4 + 2 = 26. A section
    // without a title still gets the insets and the extra 2, since its text height counts as 0.
    return QSizeF(width, heightOfHeaderText(sectionTitleForIndex(section)) + insets.top() + insets.bottom() + 2.0);
}
