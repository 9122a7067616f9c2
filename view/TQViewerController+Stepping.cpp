// The strips' contents and choices, stepping through the browser's files,
// and presentations.
#include "view/TQViewerController.h"

#include "foundation/TQAlerts.h"
#include "foundation/TQStructureKindImages.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "structure/TQStructure.h"
#include "view/TQImageStripView.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQViewerBrowser.h"
#include "view/TQViewerHost.h"

#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kViewerSearchFieldDelayMilliseconds = 100;

// An empty list means that there is no picture yet, whether images() gave nothing, gave an empty
// list, or image() was null. updateFileStripForLibraryObject takes it as the sign to show a
// placeholder and ask for a preview, and the preview task calls this again after createPreview().
QList<QImage> viewerStripImagesForObject(const TQLibraryObject &object)
{
    if (object.isMultiStructure()) {
        if (const std::optional<QList<QImage>> images = object.images(); images && !images->isEmpty())
            return *images;
        return {};
    }
    const QImage image = object.image();
    return image.isNull() ? QList<QImage>() : QList<QImage>{image};
}

QString viewerStripTitleForObject(const TQLibraryObject &object)
{
    if (!object.isMultiStructure())
        return object.title();
    // An object titled "Quartz" with 20 structures reads "Quartz (20 views)". The cast to long
    // matches %ld whatever type numStructures() returns.
    return object.title() + QString::asprintf(" (%ld views)", long(object.numStructures()));
}

} // namespace

// A position in this list is the slot number in the file strip, so filling, clicks and late
// previews must all count with this function. It is built afresh from the browser at each call and
// can differ from the list the strip was filled with, which is why callers check their index
// against it.
TQLibraryObjectList TQViewerController::fileStripObjects() const
{
    TQLibraryObjectList leaves;
    if (!m_browser)
        return leaves;
    for (const TQLibraryObjectRef &object : m_browser->libraryObjects()) {
        if (object && object->isLeaf())
            leaves.push_back(object);
    }
    return leaves;
}

// ---- Strips ----------------------------------------------------------------------------------

void TQViewerController::updateFileStripForLibraryObject(const TQLibraryObjectRef &object)
{
    if (!object || !m_browser)
        return;
    const QList<QImage> placeholder{TQStructureKindImages::crystalImage()};
    const TQLibraryObjectList leaves = fileStripObjects();
    QStringList titles;
    QList<QList<QImage>> images;
    TQLibraryObjectList needingPreviews;
    std::vector<std::int64_t> positions;
    for (std::size_t k = 0; k < leaves.size(); ++k) {
        const TQLibraryObjectRef &leaf = leaves[k];
        // When the object is not among the leaves, no slot matches and the strip keeps the current
        // index it had.
        if (leaf == object)
            m_fileStrip->setCurIndex(std::int64_t(k));
        titles << viewerStripTitleForObject(*leaf);
        QList<QImage> leafImages = viewerStripImagesForObject(*leaf);
        // The two lists run in parallel: positions[i] is the slot of needingPreviews[i]. With four
        // leaves of which 1 and 3 have no picture, positions becomes {1, 3}, and both slots show
        // the crystal image until their previews arrive.
        if (leafImages.isEmpty()) {
            leafImages = placeholder;
            needingPreviews.push_back(leaf);
            positions.push_back(std::int64_t(k));
        }
        images << leafImages;
    }
    m_fileStrip->setTitles(titles);
    m_fileStrip->setImageArrays(images);
    m_fileStrip->setSlides(true);
    m_fileStrip->markNeedsLayout();
    m_fileStrip->update();
    // Replacing the token releases the old one, so the weak pointers held by preview tasks of an
    // earlier filling expire. Only its identity matters, not the number in it. It must be replaced
    // before the request below, which captures the new token.
    m_fileStripGeneration = std::make_shared<int>(0);
    if (!needingPreviews.empty())
        requestPreviewsForFileStrip(needingPreviews, positions);
}

void TQViewerController::requestPreviewsForFileStrip(const TQLibraryObjectList &objects,
                                                     const std::vector<std::int64_t> &positions)
{
    // The task holds the token weakly, since a strong reference would keep an outdated filling
    // alive for as long as its previews take. The controller is held by QPointer because it may be
    // destroyed before the task ends.
    const std::weak_ptr<int> generation = m_fileStripGeneration;
    const QPointer<TQViewerController> self(this);
    QThreadPool::globalInstance()->start([objects, positions, generation, self] {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const TQLibraryObjectRef &object = objects[i];
            object->createPreview();
            const QList<QImage> images = viewerStripImagesForObject(*object);
            // An object that still has no picture after createPreview() keeps its placeholder, and
            // the loop goes on with the next one.
            if (images.isEmpty())
                continue;
            const std::int64_t position = positions[i];
            // Widgets may be touched only on the main thread, so each finished preview is handed
            // over there on its own and the strip fills in step by step. Both the controller and
            // the token are tested inside the block, where they are used.
            TQMainThread::runBlockOnMainThreadLater([self, generation, object, position, images] {
                // Only while the strip still lists that object there.
                if (!self || generation.expired())
                    return;
                // The browser's list can change without the strip being refilled, so a valid token
                // is not enough: the same object must still stand at this position, or the picture
                // would land on another file's slot.
                const TQLibraryObjectList leaves = self->fileStripObjects();
                if (position >= std::int64_t(leaves.size()) || leaves[std::size_t(position)] != object)
                    return;
                // The strip takes its images as a whole, so the current lists are read back, one
                // slot is replaced and all are set again. That keeps previews which arrived
                // earlier.
                QList<QList<QImage>> lists = self->m_fileStrip->imageArrays();
                if (position >= lists.size())
                    return;
                lists[position] = images;
                self->m_fileStrip->setImageArrays(lists);
                self->m_fileStrip->update();
            });
        }
    });
}

void TQViewerController::updateViewStripForLibraryObject()
{
    const auto &contents = m_graphView->contents();
    const auto shown = std::count_if(contents.begin(), contents.end(),
                                     [](const std::shared_ptr<TQStructure> &s) { return s && s->visible(); });
    // The strip is for choosing one structure out of several. Three structures with one visible
    // get a strip; three shown together, or a single structure, do not.
    if (contents.size() < 2 || shown != 1) {
        m_viewStrip->hide();
        return;
    }
    QStringList titles;
    QList<QList<QImage>> images;
    for (const std::shared_ptr<TQStructure> &structure : contents) {
        titles << structure->name();
        images << QList<QImage>{structure->previewImage()};
    }
    m_viewStrip->setTitles(titles);
    m_viewStrip->setImageArrays(images);
    m_viewStrip->setCurIndex(0);
    m_viewStrip->setSlides(false);
    m_viewStrip->markNeedsLayout();
    // The view strip is filled in either case but gives way to the file strip: while that one is
    // showing, this one is not brought up here.
    if (m_fileStrip->isHidden()) {
        m_viewStrip->resetFrame();
        m_viewStrip->show();
        m_viewStrip->raise();
        m_viewStrip->update();
    }
}

void TQViewerController::imageStrip_loadStructureAtIndex(TQImageStripView *strip, std::int64_t index)
{
    // A click in the file strip loads another file, while one in the view strip only switches
    // between structures the 3-D view already holds. An index out of range is ignored in both.
    if (strip == m_fileStrip) {
        const TQLibraryObjectList leaves = fileStripObjects();
        if (index >= 0 && index < std::int64_t(leaves.size()))
            loadLibraryObject(leaves[std::size_t(index)]);
        return;
    }
    if (strip == m_viewStrip && index >= 0 && index < std::int64_t(m_graphView->contents().size())) {
        m_viewStrip->setCurIndex(index);
        m_graphView->loadStructureAtIndex(index);
        m_viewStrip->update();
    }
}

// ---- Stepping -----------------------------------------------------------------------------------

void TQViewerController::loadObject_withAnimation_direction(const TQLibraryObjectRef &object, bool animate,
                                                             double direction)
{
    // The direction is the horizontal part of the slide: -1 for previous and first, 1 for next and
    // last. Without a host there is nothing to slide in, so the object is loaded directly.
    if (animate && m_host)
        m_host->slideInLibraryObject_fromDirection(object, QPointF(direction, 0.0));
    else
        loadLibraryObject(object);
}

bool TQViewerController::loadPreviousStructureObjectWithAnimation(bool animate)
{
    TQLibraryObjectRef found;
    // With no current object, stepping back begins at the end of the list.
    if (m_browser)
        found = m_curLibraryObject ? m_browser->structureObjectBefore(m_curLibraryObject)
                                   : m_browser->lastStructureObject();
    if (!found) {
        TQLog::processLog(QStringLiteral("loadPreviousStructureObjectWithAnimation:%1").arg(animate ? 1 : 0));
        TQAlerts::beep();
        return false;
    }
    loadObject_withAnimation_direction(found, animate, -1.0);
    return true;
}

bool TQViewerController::loadNextStructureObjectWithAnimation(bool animate)
{
    TQLibraryObjectRef found;
    if (m_browser) {
        // With no current object, the browser's selection decides where to begin, and the first
        // structure object is the fallback.
        if (m_curLibraryObject)
            found = m_browser->structureObjectAfter(m_curLibraryObject);
        else if (!(found = m_browser->firstSelectedStructureObject()))
            found = m_browser->firstStructureObject();
    }
    // Unlike the step backwards, running out of files is silent here, because loadNextFrame relies
    // on this false to start again from the first file.
    if (!found)
        return false;
    loadObject_withAnimation_direction(found, animate, 1.0);
    return true;
}

void TQViewerController::loadFirstStructureObjectWithAnimation(bool animate)
{
    if (const TQLibraryObjectRef found = m_browser ? m_browser->firstStructureObject() : nullptr)
        loadObject_withAnimation_direction(found, animate, -1.0);
}

void TQViewerController::loadLastStructureObjectWithAnimation(bool animate)
{
    if (const TQLibraryObjectRef found = m_browser ? m_browser->lastStructureObject() : nullptr)
        loadObject_withAnimation_direction(found, animate, 1.0);
}

void TQViewerController::viewPreviousFile(QObject *sender)
{
    // A null sender means a step without the slide. A running presentation also turns the slide
    // off.
    loadPreviousStructureObjectWithAnimation(sender != nullptr && !isPresentationRunning());
}

void TQViewerController::viewNextFile(QObject *sender)
{
    loadNextStructureObjectWithAnimation(sender != nullptr && !isPresentationRunning());
}

void TQViewerController::viewerNavigationSegmentedControlClicked(int segment)
{
    // The controller passes itself as sender merely to be non-null, so these clicks slide like the
    // buttons' clicks.
    if (segment == 0)
        viewPreviousFile(this);
    else if (segment == 1)
        viewNextFile(this);
    else
        TQLog::processLog(QStringLiteral("An unknown segment was clicked"));
}

void TQViewerController::loadNextFrame()
{
    // A tick while a document is still being read waits for the next one:
    // every file keeps at least its slot.
    if (m_documentsBeingRead > 0)
        return;
    // At the last file the presentation wraps round to the first one.
    if (!loadNextStructureObjectWithAnimation(false))
        loadFirstStructureObjectWithAnimation(false);
}

void TQViewerController::showSearchField()
{
    if (QWidget *focused = m_view->window()->focusWidget())
        focused->clearFocus();
    if (m_host)
        m_host->hideViewer(this);
    if (m_browser && m_browser->hasSearchField()) {
        // The browser is tested again when the timer fires, as it may have been unset in the
        // meantime. With the controller as context object, the call is dropped if the controller
        // is destroyed first.
        QTimer::singleShot(kViewerSearchFieldDelayMilliseconds, this, [this] {
            if (!m_browser)
                return;
            m_browser->focusSearchField();
            if (m_host)
                m_host->search(this);
        });
    }
}

namespace {

// "AnimationTimePerFile"'s factory value.
constexpr double kFactoryTimePerFile = 6.0;

} // namespace

// ---- Presentation ------------------------------------------------------------------------------

void TQViewerController::startPresentation()
{
    // Without a current object, loadNextFrame begins at the selected structure, or at the first,
    // and shows it at once rather than after a full interval.
    m_curLibraryObject.reset();
    loadNextFrame();
    // Any earlier presentation must end before the rotation setting is saved. Otherwise the saved
    // value would be the rotation that presentation had switched on, and the user's own setting
    // would be lost.
    stopPresentation();
    m_saveUseAutoRotation = m_useAutoRotation;
    if (!m_saveUseAutoRotation)
        toggleAutoRotation();
    const double seconds = m_host ? m_host->animationTimePerFile() : kFactoryTimePerFile;
    m_presentationTimer = new QTimer(this);
    m_presentationTimer->setInterval(presentationIntervalMillisecondsForTimePerFile(seconds));
    connect(m_presentationTimer, &QTimer::timeout, this, &TQViewerController::loadNextFrame);
    m_presentationTimer->start();
}

int TQViewerController::presentationIntervalMillisecondsForTimePerFile(double seconds)
{
    constexpr double kLongestSeconds = 24.0 * 60.0 * 60.0;
    if (!std::isfinite(seconds) || seconds <= 0.0)
        seconds = kFactoryTimePerFile;
    // 6 s gives 6000 ms, and 0.0004 s rounds to 0 and is raised to 1, since a zero interval fires
    // whenever the event loop is idle. The cap of one day gives 86,400,000 ms, which fits an int.
    return std::max(1, int(std::lround(std::min(seconds, kLongestSeconds) * 1000.0)));
}

void TQViewerController::stopPresentation()
{
    // Rotation is switched back only if a timer was really running, so a second call does not
    // toggle it again.
    if (m_presentationTimer && m_presentationTimer->isActive()) {
        m_presentationTimer->stop();
        if (!m_saveUseAutoRotation)
            toggleAutoRotation();
    }
    // deleteLater lets this be called from within the timer's own timeout. The pointer is cleared
    // at once, so isPresentationRunning answers false before the timer is really gone.
    if (m_presentationTimer)
        m_presentationTimer->deleteLater();
    m_presentationTimer = nullptr;
}

bool TQViewerController::isPresentationRunning() const
{
    return visible() && m_presentationTimer != nullptr;
}

bool TQViewerController::isAnimationRunning() const
{
    return visible() && m_graphView->isAnimating();
}
