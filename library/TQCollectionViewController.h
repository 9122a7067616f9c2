#pragma once

#include "foundation/TQAttributedString.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionIndexPath.h"
#include "library/TQLibraryObject.h"
#include "platform/TQNotificationCenter.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QDropEvent;
class QKeyEvent;
class QMimeData;
class QWidget;
class TQBrowserHost;
class TQCollectionHeaderView;
class TQCollectionView;
class TQCollectionViewItem;
class TQCollectionViewModel;

// The icon grid of the browser pane: the library objects it is given, as
// square thumbnails with their titles, in sections. It holds the browser's
// selection, takes the keyboard, opens a structure on a pinch or a double
// click, renames folders in place, marks favourites, and turns drags within
// the grid, onto folders and of files from outside into requests to the
// browser pane, which decides every change to the library.
class TQCollectionViewController : public QObject
{
    Q_OBJECT

public:
    // Settings keys.
    static const QString thumbnailHeightKey; // "ThumbnailHeight"

    static const QString selectionChangedNotification;
    static constexpr double kMinItemHeight = 90.0;
    static constexpr double kMaxItemHeight = 400.0;

    explicit TQCollectionViewController(QObject *parent = nullptr);
    ~TQCollectionViewController() override;

    // The grid view, made on first use (the cells, their layout and the drops).
    TQCollectionView *collectionView();
    void awakeFromNib();
    void viewDidLoad();
    void viewDidAppear();

    // ---- Feeding the grid --------------------------------------------------------
    void clearLibraryObjects();
    void addLibraryObjects(const TQLibraryObjectList &objects);
    void addLibraryObjects_withSectionTitle(const std::optional<TQLibraryObjectList> &objects,
                                            const std::optional<TQAttributedString> &title);
    void reloadData();

    // ---- Queries ------------------------------------------------------------------
    TQLibraryObjectRef libraryObjectAtIndexPath(const TQCollectionIndexPath &path) const;
    std::optional<TQAttributedString> sectionTitleForIndex(qsizetype index) const;
    std::optional<TQCollectionIndexPath> indexPathForLibraryObject(const TQLibraryObjectRef &object) const;
    TQCollectionViewItem *collectionViewItemForLibraryObject(const TQLibraryObjectRef &object) const;
    TQCollectionViewItem *collectionViewItemAtIndexPath(const TQCollectionIndexPath &path) const;
    // Points are in the grid's viewport coordinates.
    TQCollectionViewItem *collectionViewItemAtPoint(QPointF point) const;
    TQLibraryObjectRef libraryObjectAtPoint(QPointF point) const;
    TQLibraryObjectList selectedLibraryObjects() const;
    QList<TQCollectionIndexPath> selectionIndexPaths() const;
    qint64 numSelectedLibraryObjects() const;
    QRectF imageRectForLibraryObject(const TQLibraryObjectRef &object) const;
    TQLibraryObjectArray libraryObjectsBeingDragged() const;
    qsizetype numberOfSections() const;
    qsizetype numberOfItemsInSection(qsizetype section) const;

    // ---- Selection and editing commands -----------------------------------------
    void selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object, bool deselectOthers);
    void deselectLibraryObject(const TQLibraryObjectRef &object);
    void deselectAll();
    void startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object);
    void libraryObject_setFavourite(const TQLibraryObjectRef &object, bool favourite);
    void updateTitleForLibraryObject(const TQLibraryObjectRef &object);
    static QImage scaleImage_toFitSize(const QImage &image, const QSizeF &size);

    // ---- Actions ------------------------------------------------------------------
    void itemSizeChanged();
    // A pinch of `magnification` at a point of the grid's viewport.
    void magnifyAtPoint_magnification(QPointF point, double magnification);
    // Whether the key was taken (otherwise it goes on to the next responder).
    bool keyDown(QKeyEvent *event);
    void rightMouseDownAtPoint(QPointF point);

    // ---- Section headers ----------------------------------------------------------
    // The header of a section, made from "CollectionHeaderView"; none out of range.
    TQCollectionHeaderView *makeHeaderViewForSection(qsizetype section, QWidget *parent) const;
    QSizeF referenceSizeForHeaderInSection(qsizetype section) const;
    double heightOfHeaderText(const std::optional<TQAttributedString> &title) const;

    // ---- Dragging and dropping ----------------------------------------------------
    // Whether the objects at these paths may be dragged (none of them locked).
    bool canDragItemsAtIndexPaths(const QList<TQCollectionIndexPath> &paths) const;
    void draggingSessionWillBeginAtIndexPaths(const QList<TQCollectionIndexPath> &paths);
    // The drag from this grid has ended, dropped anywhere or cancelled.
    void draggingSessionEnded();
    // The data the dragged items put on the pasteboard.
    QMimeData *mimeDataForIndexPaths(const QList<TQCollectionIndexPath> &paths) const;
    // Where a drop at a point of the viewport lands.
    void dropTargetAtPoint(QPointF point, TQCollectionIndexPath *path, TQCollectionDropKind *kind) const;
    Qt::DropAction validateDrop(const QMimeData *data, const TQCollectionIndexPath &path, TQCollectionDropKind kind);
    bool acceptDrop(const QMimeData *data, const TQCollectionIndexPath &path, TQCollectionDropKind kind);
    bool isDragFromThisGrid() const { return m_indexPathsOfItemsBeingDragged.has_value(); }

    // ---- Notification handlers ----------------------------------------------------
    void respondToPreviewGenerated(const TQLibraryObject *object);
    void respondToItemDoubleClicked(TQCollectionViewItem *item);
    void respondToItemFavouriteChanged(TQCollectionViewItem *item);
    void respondToItemNameChanged(TQCollectionViewItem *item);

    // ---- Fields ----------------------------------------------------------------------
    bool isLoadingViewer() const { return m_isLoadingViewer; }
    void setIsLoadingViewer(bool value) { m_isLoadingViewer = value; }
    std::optional<QList<TQCollectionIndexPath>> indexPathsOfItemsBeingDragged() const
    {
        return m_indexPathsOfItemsBeingDragged;
    }
    TQLibraryObjectRef libraryObjectDragTarget() const { return m_libraryObjectDragTarget; }
    bool hasSelection() const { return m_hasSelection; }
    bool showHeader() const { return m_showHeader; }
    void setShowHeader(bool show) { m_showHeader = show; }
    TQBrowserHost *windowController() const;
    void setWindowController(std::weak_ptr<TQBrowserHost> host) { m_windowController = std::move(host); }
    TQBrowserController *browserController() const { return m_browserController; }
    void setBrowserController(TQBrowserController *browser) { m_browserController = browser; }
    std::shared_ptr<const std::vector<TQLibraryObjectList>> itemArrays() const { return m_itemArrays; }
    std::shared_ptr<const QList<TQAttributedString>> sectionTitles() const { return m_sectionTitles; }
    double itemHeight() const { return m_itemHeight; }
    // Kept within minItemHeight .. maxItemHeight, as the size control does.
    void setItemHeight(double height);
    double gridSpacing() const { return m_gridSpacing; }
    // The grid's view, which lays its cells out (a flow of square cells).
    TQCollectionView *flowLayout() const;
    double minItemHeight() const { return m_minItemHeight; }
    double maxItemHeight() const { return m_maxItemHeight; }
    QMargins sectionInset() const { return m_sectionInset; }

signals:
    void hasSelectionChanged(bool hasSelection);

private:
    void init();
    void observeNotifications();
    TQCollectionViewItem *makeItemForRow(int row);
    void configureItem(TQCollectionViewItem *item, const TQLibraryObjectRef &object);
    void installItems();
    void onSelectionChanged(const QList<int> &selectedRows, const QList<int> &deselectedRows);
    void markItemsSelected(const QList<int> &rows, bool selected);
    void itemPressed(TQCollectionViewItem *item, Qt::KeyboardModifiers modifiers);
    void itemDragRequested(TQCollectionViewItem *item);
    int rowForIndexPath(const TQCollectionIndexPath &path) const;
    std::optional<TQCollectionIndexPath> indexPathForRow(int row) const;
    bool ownsItem(const TQCollectionViewItem *item) const;
    void setHasSelection(bool value);
    void selectRowsDirectly(const QList<int> &rows, bool clearFirst);
    void clearDropTarget();
    void setDropTarget(const TQLibraryObjectRef &target);
    bool acceptDropFromThisGrid(const TQCollectionIndexPath &path, TQCollectionDropKind kind);
    bool acceptDropOfFiles(const QMimeData *data, const TQCollectionIndexPath &path);

    bool m_isLoadingViewer = false;
    std::optional<QList<TQCollectionIndexPath>> m_indexPathsOfItemsBeingDragged;
    TQLibraryObjectRef m_libraryObjectDragTarget;
    bool m_hasSelection = false;
    bool m_showHeader = false;
    std::weak_ptr<TQBrowserHost> m_windowController;
    QPointer<TQBrowserController> m_browserController;
    std::shared_ptr<const std::vector<TQLibraryObjectList>> m_itemArrays;
    std::shared_ptr<const QList<TQAttributedString>> m_sectionTitles;
    double m_itemHeight = 0.0;
    double m_gridSpacing = 0.0;
    double m_minItemHeight = 0.0;
    double m_maxItemHeight = 0.0;
    QMargins m_sectionInset;

    QPointer<TQCollectionView> m_collectionView;
    TQCollectionViewModel *m_model = nullptr;
    QList<QPointer<TQCollectionViewItem>> m_items;
    // Set while a command changes the selection: the view reports it, but the
    // grid announces only the user's own selections.
    bool m_selectingDirectly = false;
    std::vector<TQNotificationObservation> m_observations;
};
