/*
 * Swaps the viewer and the browser in and out of the window's detail pane, slides from one
 * structure to the next, and keeps titles and inspector in step with what is shown. A swap pairs a
 * load of one container with an unload of the other; an unloaded container loses its parent but
 * lives on, and having a parent is part of what counts as visible. A slide covers the viewer with
 * a picture of the old structure, loads the new one, waits for m_isWaitingForRedraw to drop, and
 * then animates both pictures.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQInspectorViewController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "foundation/TQImageHelpers.h"
#include "foundation/ValueRecords.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQLibraryController.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QAbstractScrollArea>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>

namespace {

// The redraw flag is polled, so the slide starts at most about this long after the redraw.
constexpr int kSlidePollMs = 20;
constexpr int kSlideDurationMs = 600;

// Mixes each channel linearly; fraction should lie between 0 and 1. A channel of 0.8 blended
// towards black by 0.05 becomes 0.8 + (0 - 0.8) * 0.05 = 0.76. The result is opaque whatever the
// alpha of the inputs.
QColor windowBlend(const QColor &from, const QColor &to, double fraction)
{
    const auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), 1.0f);
}

// Text views paint with Base and plain widgets with Window, so both roles get the colour. Without
// auto fill, a plain widget would not paint its background at all.
void windowSetBackground(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}


// The label belongs to its parent but is meant to be deleted earlier, when the slide ends. Scaled
// contents make a picture with more pixels than the frame fit it. Raising puts it above the live
// view and above earlier pictures.
QLabel *windowPictureView(QWidget *parent, const QImage &picture, const QRect &frame)
{
    auto *view = new QLabel(parent);
    view->setScaledContents(true);
    view->setPixmap(QPixmap::fromImage(picture));
    view->setGeometry(frame);
    view->show();
    view->raise();
    return view;
}

} // namespace

// ---- Swapping the detail pane ----------------------------------------------------------------------

void TQWindowController::loadView(QWidget *view)
{
    if (!view || !m_detailViewController)
        return;
    // The view takes the pane's size at once instead of showing its old size until the layout has
    // run.
    view->resize(m_detailViewController->size());
    // Adding to the layout also makes the pane the view's parent, which isViewerVisible and
    // isBrowserVisible test for.
    m_detailViewController->layout()->addWidget(view);
    view->show();
}

void TQWindowController::loadDisplayView()
{
    loadView(m_viewerContainerView);
    // unloadDisplayView hides the viewer's own view as well as the container, so showing the
    // container alone would not bring it back.
    if (m_viewerController && m_viewerController->view())
        m_viewerController->view()->show();
    loadToolbarForViewer(true);
    if (TQMainGraphView *view = graphView())
        view->setFocus();
    setNeedsMenuValidation();
}

void TQWindowController::unloadDisplayView()
{
    // The viewer's pane goes out with its container: hidden, the viewer
    // counts as not visible, so its commands and menu items rest.
    if (m_viewerController && m_viewerController->view())
        m_viewerController->view()->hide();
    // Without a parent the container leaves both the layout and the window. It is kept for the
    // next load and deleted in the destructor.
    if (m_viewerContainerView && m_viewerContainerView->parentWidget()) {
        m_viewerContainerView->hide();
        m_viewerContainerView->setParent(nullptr);
    }
}

void TQWindowController::loadBrowserView()
{
    loadView(m_browserContainerView);
    loadToolbarForViewer(false);
    resetBrowserTitle();
    if (m_browserController) {
        m_browserController->updateInfoInspector();
        m_browserController->countNumSelectedItems();
    }
    // Focus goes to the list only in mode 2 and only if the list exists; in every other case the
    // icon view gets it.
    QAbstractScrollArea *shown =
        m_browserViewMode == 2 && m_browserListScrollView ? m_browserListScrollView : m_browserIconScrollView;
    if (shown)
        shown->setFocus();
}

// A container that is already out has no parent, so a second call does nothing.
void TQWindowController::unloadBrowserView()
{
    if (m_browserContainerView && m_browserContainerView->parentWidget()) {
        m_browserContainerView->hide();
        m_browserContainerView->setParent(nullptr);
    }
}

// Both halves are needed: the viewer must count itself visible and its container must sit in a
// pane. The container alone can still have a parent while the viewer is hidden.
bool TQWindowController::isViewerVisible() const
{
    return m_viewerController && m_viewerController->visible() && m_viewerContainerView &&
           m_viewerContainerView->parentWidget();
}

bool TQWindowController::isBrowserVisible() const
{
    return m_browserController && m_browserController->visible() && m_browserContainerView &&
           m_browserContainerView->parentWidget();
}

void TQWindowController::hideViewer(QObject *sender)
{
    if (!isViewerVisible())
        return;
    // During a presentation the command ends the presentation instead, and this call goes no
    // further.
    if (m_viewerController && m_viewerController->isPresentationRunning()) {
        exitPresentationMode(sender);
        return;
    }
    // The texts describe the structure on display, so they are emptied before the browser takes
    // over.
    setNotesString(TQAttributedString());
    setInfoString(TQAttributedString());
    if (m_sidebarContentViewController && m_sidebarContentViewController->isIndexVisible()) {
        // The parent is read while the sidebar still shows the index. It is selected again only
        // after the content has been switched and rebuilt.
        const TQLibraryObjectRef parent = m_sidebarContentViewController->indexParent();
        m_sidebarContentViewController->setContentType(1);
        updateSidebarContent();
        selectLibraryObject(parent);
    }
    loadBrowserView();
    unloadDisplayView();
}

// ---- Slides between structures ---------------------------------------------------------------------

void TQWindowController::slideRectsForBounds_direction(const QRect &bounds, QPointF direction, QRect *newStart,
                                                       QRect *oldEnd)
{
    // The new picture starts one full width or height away on the side given by direction, and the
    // old one leaves by the opposite side. The horizontal part wins over the vertical one, and a
    // zero direction counts as from below. For bounds of 800 by 600 and direction (0, 1), the new
    // picture starts at y = -600 and the old one ends at y = 600.
    const int w = bounds.width();
    const int h = bounds.height();
    QPoint in;
    if (direction.x() > 0)
        in = QPoint(w, 0);
    else if (direction.x() < 0)
        in = QPoint(-w, 0);
    else if (direction.y() > 0)
        in = QPoint(0, h);
    else
        in = QPoint(0, -h);
    // The directions are in upward y; the widgets' y grows downwards.
    const QPoint widgetIn(in.x(), -in.y());
    if (newStart)
        *newStart = bounds.translated(widgetIn);
    if (oldEnd)
        *oldEnd = bounds.translated(-widgetIn);
}

void TQWindowController::slideInLibraryObject_fromDirection(const TQLibraryObjectRef &object, QPointF direction)
{
    TQMainGraphView *view = graphView();
    if (!object || !view || !m_viewerContainerView || !m_viewerController)
        return;
    const QRect bounds = m_viewerContainerView->rect();
    QRect newStart;
    QRect oldEnd;
    slideRectsForBounds_direction(bounds, direction, &newStart, &oldEnd);
    // Taken before the load, while the view still holds the old structure. It then covers the
    // viewer, so the change of structure underneath is not seen.
    QLabel *oldPicture = windowPictureView(m_viewerContainerView, view->image(), bounds);

    // The window draws on while the document is read: only a redraw after
    // the new structure is in the view ends the wait.
    m_viewerController->loadLibraryObject(object);
    m_isWaitingForRedraw = true;

    auto *poll = new QTimer(this);
    poll->setInterval(kSlidePollMs);
    // The picture is a child of the viewer's container and may go with it during the wait; the
    // guarded pointer then reads null and no slide follows.
    QPointer<QLabel> guardedOld(oldPicture);
    connect(poll, &QTimer::timeout, this, [this, poll, bounds, newStart, oldEnd, guardedOld] {
        if (m_isWaitingForRedraw)
            return;
        // The timer is running this very handler, so it is stopped and deleted later rather than
        // at once.
        poll->stop();
        poll->deleteLater();
        if (guardedOld)
            finishSlide(bounds, newStart, oldEnd, guardedOld);
    });
    poll->start();
}

void TQWindowController::finishSlide(const QRect &bounds, const QRect &newStart, const QRect &oldEnd,
                                     QWidget *oldPicture)
{
    // From here the old picture is this method's to remove. If the view is gone, it is deleted
    // straight away, or it would stay on top of the viewer.
    TQMainGraphView *view = graphView();
    if (!view || !m_viewerContainerView) {
        delete oldPicture;
        return;
    }
    // The view now holds the new structure. Its picture starts just outside the bounds and slides
    // in over the live view.
    QLabel *newPicture = windowPictureView(m_viewerContainerView, view->image(), newStart);
    auto *shadow = new QGraphicsDropShadowEffect(newPicture);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(20);
    newPicture->setGraphicsEffect(shadow);

    auto *group = new QParallelAnimationGroup(this);
    // No start value is given, so each move begins at the geometry the label has when the group
    // starts.
    auto *oldMove = new QPropertyAnimation(oldPicture, "geometry", group);
    oldMove->setDuration(kSlideDurationMs);
    oldMove->setEndValue(oldEnd);
    auto *newMove = new QPropertyAnimation(newPicture, "geometry", group);
    newMove->setDuration(kSlideDurationMs);
    newMove->setEndValue(bounds);
    group->addAnimation(oldMove);
    group->addAnimation(newMove);
    QPointer<QWidget> guardedOld(oldPicture);
    QPointer<QWidget> guardedNew(newPicture);
    // Once the pictures are gone the live view appears, showing the same structure in the same
    // place. Either label may already have been deleted with the container, hence the guarded
    // pointers.
    connect(group, &QAbstractAnimation::finished, this, [guardedOld, guardedNew] {
        delete guardedOld.data();
        delete guardedNew.data();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Titles ----------------------------------------------------------------------------------------

void TQWindowController::setWindowTitle_subtitle_color(const QString &title, const QString &subtitle,
                                                        const std::optional<QColor> &color)
{
    m_windowSubtitle = subtitle;
    // Both texts go into one arg call, so a percent sign followed by a digit in the title is not
    // taken for a placeholder.
    if (m_window)
        m_window->setWindowTitle(subtitle.isEmpty() ? title : QStringLiteral("%1 \u2014 %2").arg(title, subtitle));
    // The window's own title is set by now; without a label on the toolbar only the second copy,
    // with the subtitle on its own line, is left out.
    auto *item = qobject_cast<QWidgetAction *>(m_titleToolbarItem.data());
    auto *field = item ? qobject_cast<QLabel *>(item->defaultWidget()) : nullptr;
    if (!field)
        return;
    field->setText(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle);
    // The field sits on the toolbar, not on the 3-D view: the colour chosen
    // against the view's background is kept only where it reads on the toolbar.
    const QPalette toolbarPalette = m_toolbar ? m_toolbar->palette() : field->palette();
    const QColor text = toolbarPalette.color(QPalette::WindowText);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText,
                     TQImageHelpers::readableColor_onBackground_fallback(
                         color.value_or(text), toolbarPalette.color(QPalette::Window), text));
    field->setPalette(palette);
}

// A running search takes precedence over the sidebar's row. With neither, the title is empty. No
// colour is passed, so the toolbar's own text colour is used.
void TQWindowController::resetBrowserTitle()
{
    QString title;
    if (searchActive()) {
        title = QStringLiteral("Search Results");
    } else if (const TQLibraryObjectRef selected =
                   m_sidebarContentViewController ? m_sidebarContentViewController->selectedLibraryObject()
                                                  : nullptr) {
        title = selected->title();
    }
    setWindowTitle_subtitle_color(title, QString(), std::nullopt);
}

void TQWindowController::resetViewerTitle()
{
    const TQLibraryObjectRef current = m_viewerController ? m_viewerController->curLibraryObject() : nullptr;
    const QString title = current ? current->title() : QStringLiteral("Loading...");
    QString subtitle;
    std::optional<QColor> color;
    if (TQMainGraphView *view = graphView()) {
        const auto &structures = view->contents();
        const auto shown = std::count_if(structures.begin(), structures.end(),
                                         [](const std::shared_ptr<TQStructure> &s) { return s && s->visible(); });
        // The subtitle appears only when exactly one of several structures is visible. If the
        // third of five is shown, the iterator's distance is 2 and the text reads "3 of 5: "
        // followed by its name.
        if (structures.size() >= 2 && shown == 1) {
            const auto it = std::find_if(structures.begin(), structures.end(),
                                         [](const std::shared_ptr<TQStructure> &s) { return s && s->visible(); });
            // The name is appended after formatting, so percent signs in it are never read as
            // format codes.
            subtitle = QString::asprintf("%ld of %ld: ", long(it - structures.begin() + 1), long(structures.size())) +
                       (*it)->name();
        }
        const ColorRec hilite = view->hiliteColor();
        color = QColor::fromRgbF(float(hilite.red), float(hilite.green), float(hilite.blue), 1.0f);
    }
    setWindowTitle_subtitle_color(title, subtitle, color);
    // A structure shown or changed decides which display commands are enabled.
    setNeedsMenuValidation();
}

// ---- Inspector -------------------------------------------------------------------------------------

void TQWindowController::setInspectorBackgroundColor(const QColor &color)
{
    const double grey = TQAppController::greyValueForColor(color);
    // The divider moves away from the background's own brightness. On black a blend towards black
    // would leave it invisible, so dark colours are blended towards white.
    const QColor contrast = grey > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    const QColor notesBackground = color;
    const QColor infoBackground = windowBlend(color, Qt::black, 0.05);
    if (m_inspectorViewController) {
        windowSetBackground(m_inspectorViewController->notesView(), notesBackground);
        windowSetBackground(m_inspectorViewController->infoView(), infoBackground);
    }
    const QColor divider = windowBlend(color, contrast, 0.05);
    const QString style = QStringLiteral("QSplitter::handle { background: %1; }").arg(divider.name());
    // A style sheet on the pane overrides its text views' palettes: their
    // backgrounds go into the same sheet, or light notes land on white.
    if (m_inspectorViewController)
        m_inspectorViewController->view()->setStyleSheet(
            style + QStringLiteral(" QTextEdit#notesView { background: %1; } QTextEdit#infoView { background: %2; }")
                        .arg(notesBackground.name(), infoBackground.name()));
    if (m_mainSplitViewController)
        m_mainSplitViewController->view()->setStyleSheet(style);
}

void TQWindowController::resizeInfoPane()
{
    if (!m_inspectorViewController)
        return;
    const TQLibraryObjectRef quiz = m_libraryController ? m_libraryController->quizFiles() : nullptr;
    const TQLibraryObjectRef selected = selectedLibraryObject();
    // The quiz's own row counts as well as anything below it. With no library or no selection the
    // pane is shown as usual.
    const bool inQuiz = quiz && selected && (selected == quiz || quiz->descendantsIncludeChild(selected));
    if (inQuiz) {
        m_inspectorViewController->hideInfoPane();
    } else {
        m_inspectorViewController->showInfoPane();
        m_inspectorViewController->resizeInfoPane();
    }
}

void TQWindowController::setNotesString(const TQAttributedString &notes)
{
    // The text is stored even when there is no inspector, so notesString() gives the latest one
    // either way.
    m_notesString.store(notes);
    if (m_inspectorViewController)
        m_inspectorViewController->showText_inView(notes, m_inspectorViewController->notesView());
}

void TQWindowController::setInfoString(const TQAttributedString &info)
{
    m_infoString.store(info);
    if (m_inspectorViewController)
        m_inspectorViewController->showText_inView(info, m_inspectorViewController->infoView());
}

void TQWindowController::search(QObject *sender)
{
    // The search field is the browser's: from the viewer, the viewer first
    // goes back to the browser and then comes here again with itself as sender.
    if (isViewerVisible() && m_viewerController && sender != m_viewerController) {
        // With the viewer itself as sender the test above fails even while it is visible, which is
        // what keeps the two methods from calling each other without end.
        m_viewerController->showSearchField();
        return;
    }
    focusSearchField();
    if (m_browserController)
        m_browserController->search(sender);
}
