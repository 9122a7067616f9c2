// The browser pane: the library changes that drops in the grid, the list and
// the sidebar ask for.
#include "library/TQBrowserController.h"

#include "document/TQFileImporter.h"
#include "library/TQBrowserContainerView.h"
#include "library/TQBrowserHost.h"
#include "library/TQBrowserListView.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "library/TQUserFilesListing.h"
#include "platform/TQLog.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>

QList<QUrl> TQBrowserController::fileURLsForDragOperation(const QMimeData *drag)
{
    // Keeps the drag's order and leaves out URLs that are not local files, so a mixed drag yields
    // just its files.
    QList<QUrl> files;
    if (!drag || !drag->hasUrls())
        return files;
    for (const QUrl &url : drag->urls()) {
        if (url.isLocalFile())
            files << url;
    }
    return files;
}

bool TQBrowserController::urlPassesAsImportable(const QUrl &url) const
{
    const QFileInfo info(url.toLocalFile());
    // A folder passes whatever it contains; its contents are not looked at here.
    if (info.isDir())
        return true;
    const QStringList types = TQFileImporter::importFileUTIs();
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    // The match includes parent types, so a file passes when its type descends from a listed one.
    if (std::any_of(types.begin(), types.end(), [&mime](const QString &type) { return mime.inherits(type); }))
        return true;
    // The suffix is the fallback when the type does not match. It is lowered first, so "Photo.PNG"
    // is looked up as "png" and the list must hold lower-case suffixes without a dot.
    return TQFileImporter::importFileTypes().contains(info.suffix().toLower());
}

bool TQBrowserController::canAddFileURLs(const QList<QUrl> &urls)
{
    // Reset first, so that an early refusal does not leave the answer of an earlier drag behind.
    m_allowDrag = false;
    const TQBrowserHost *host = windowController();
    const TQLibraryObjectRef target = host ? host->selectedLibraryObject() : nullptr;
    if (!target || !m_libraryController || !m_libraryController->canAddFileToLibraryObject(target))
        return false;
    for (const QUrl &url : urls) {
        // One file that the target already holds refuses the whole drag, even after importable
        // ones were met. Otherwise a single importable URL is enough, and an empty list gives
        // false.
        if (target->childrenIncludesURL(url)) {
            m_allowDrag = false;
            return false;
        }
        if (urlPassesAsImportable(url))
            m_allowDrag = true;
    }
    return m_allowDrag;
}

void TQBrowserController::addFileURLs_toParent_atIndex(const QList<QUrl> &urls, const TQLibraryObjectRef &parent,
                                                       qsizetype index)
{
    if (!parent || !m_libraryController)
        return;
    // The listing answers through a callback, and the controller may be deleted before it comes.
    // The lambda therefore captures a guarded pointer and must not use this directly.
    const QPointer<TQBrowserController> self(this);
    TQUserFilesListing::listURLs_forWindow_completion(
        urls, m_view ? m_view->window() : nullptr, [self, parent, index](const TQUserObjectList &objects) {
            if (self)
                self->addUserObjects_toParent_atIndex(objects, parent, index);
        });
}

void TQBrowserController::addUserObjects_toParent_atIndex(const TQUserObjectList &objects,
                                                          const TQLibraryObjectRef &parent, qsizetype index)
{
    TQBrowserHost *host = windowController();
    if (!m_libraryController)
        return;
    // The index comes from the shown items, which need not be the parent's
    // children (search results): it is kept within the parent's own list.
    const TQLibraryObjectArray children = parent->children();
    const qsizetype count = children ? qsizetype(children->size()) : 0;
    // With 5 children, an index of 12 becomes 5 and -1 becomes 0; a parent without a child list
    // takes everything at 0.
    const qsizetype at = std::clamp<qsizetype>(index, 0, count);
    // The host is told before and after the change, and the keyword reload belongs between the two
    // calls. A return added in between would leave the host without its closing call.
    if (host)
        host->willChangeContents();
    m_libraryController->addUserObjects_toParent_atIndex(objects, parent, at);
    if (TQPreferencesController::showUserKeywords())
        m_libraryController->reloadKeywords();
    if (host)
        host->didChangeContents();
    m_libraryController->saveUserFileBookmarks();
    // The selection may have changed while the files were being listed, so the view is refreshed
    // only if the parent is still the selected object. Its children are read again because the
    // array fetched above dates from before the insertion.
    if (host && parent == host->selectedLibraryObject()) {
        const TQLibraryObjectArray shown = parent->children();
        showLibraryObjects(shown ? *shown : TQLibraryObjectList());
    }
}

bool TQBrowserController::target_isInsideObjects(const TQLibraryObjectRef &target, const TQLibraryObjectList &objects)
{
    // True when the target is one of the objects or lies anywhere below one of them.
    return std::any_of(objects.begin(), objects.end(), [&target](const TQLibraryObjectRef &object) {
        return object == target || object->subtreeIncludes(target);
    });
}

bool TQBrowserController::moveLibraryObjects_intoLibraryObject(const TQLibraryObjectList &objects,
                                                               const TQLibraryObjectRef &target)
{
    if (!target || target->isLeaf())
        return false;
    // A folder moved into itself or into one of its own folders would become
    // its own ancestor, and the tree a cycle.
    if (target_isInsideObjects(target, objects))
        return false;
    const TQBrowserHost *host = windowController();
    // The dragged objects are taken to be children of the selected object, which is the one they
    // are removed from. All checks come before the first change, so a false return leaves both
    // folders as they were.
    const TQLibraryObjectRef source = host ? host->selectedLibraryObject() : nullptr;
    if (!source)
        return false;
    target->addChildObjects(objects);
    source->removeChildObjects(objects);
    // The selection stays on the source, so its remaining children are shown and the moved objects
    // disappear from view.
    const TQLibraryObjectArray shown = source->children();
    showLibraryObjects(shown ? *shown : TQLibraryObjectList());
    return true;
}

bool TQBrowserController::moveLibraryObjects_toIndex(const TQLibraryObjectList &objects, qsizetype index)
{
    const TQBrowserHost *host = windowController();
    const TQLibraryObjectRef parent = host ? host->selectedLibraryObject() : nullptr;
    const TQLibraryObjectArray children = parent ? parent->children() : nullptr;
    if (!children)
        return false;
    // The index refers to the list before anything is taken out, so each moved object in front of
    // it shifts the insertion point back by one. Moving A and C in [A, B, C, D] to index 3 counts
    // 2, leaves [B, D] and inserts at 1, giving [B, A, C, D].
    qsizetype before = 0;
    for (const TQLibraryObjectRef &object : objects) {
        const auto found = std::find(children->begin(), children->end(), object);
        // Every object must be a child of the selected parent; the first one missing ends the move
        // before the order is touched.
        if (found == children->end()) {
            TQLog::processLog(QStringLiteral("Unexpected error: cannot find child object in parent's array"));
            return false;
        }
        if (found - children->begin() < index)
            ++before;
    }
    TQLibraryObjectList reordered;
    for (const TQLibraryObjectRef &child : *children) {
        if (std::find(objects.begin(), objects.end(), child) == objects.end())
            reordered.push_back(child);
    }
    const qsizetype at = std::clamp<qsizetype>(index - before, 0, qsizetype(reordered.size()));
    // The moved objects go in as one block in the order of the passed list, not in their former
    // order.
    reordered.insert(reordered.begin() + at, objects.begin(), objects.end());
    parent->setChildren(reordered);
    showLibraryObjects(reordered);
    return true;
}

TQLibraryObjectArray TQBrowserController::libraryObjectsBeingDragged() const
{
    // The question goes to the view for the current mode; without a grid controller, grid mode
    // answers null.
    if (isListMode())
        return m_tableViewController->libraryObjectsBeingDragged();
    return m_collectionViewController ? m_collectionViewController->libraryObjectsBeingDragged() : nullptr;
}

TQLibraryObjectRef TQBrowserController::libraryObjectAtPoint(QPointF point) const
{
    if (isListMode())
        return m_tableViewController->libraryObjectAtPoint(point);
    return m_collectionViewController ? m_collectionViewController->libraryObjectAtPoint(point) : nullptr;
}

QRectF TQBrowserController::imageRectForLibraryObject(const TQLibraryObjectRef &object) const
{
    if (isListMode())
        return m_tableViewController->imageRectForLibraryObject(object);
    if (!m_collectionViewController || !m_view)
        return QRectF();
    TQCollectionView *grid = m_collectionViewController->flowLayout();
    if (!grid)
        return QRectF();
    const QRectF inGrid = m_collectionViewController->imageRectForLibraryObject(object);
    if (inGrid.isNull())
        return QRectF();
    // The grid reports the rectangle in its viewport's coordinates, so it is shifted by the
    // viewport's origin within the pane: a rectangle at (10, 10) in a viewport at (0, 40) ends up
    // at (10, 50). mapTo needs the pane's view to be an ancestor of the viewport.
    return inGrid.translated(grid->viewport()->mapTo(m_view.data(), QPoint(0, 0)));
}
