/*
 * Runs the Structure-of-the-Day window: it builds the window around a viewer, a notes pane and a
 * toolbar, and keeps notes and titles in step with the structure the viewer shows. A random
 * structure is asked for through the request callback and comes in by loadLibraryObject, which
 * passes it to the viewer and then refreshes notes, window title and toolbar label; a frame change
 * in the graph view refreshes the same three. Random play repeats the request on a timer whose
 * existence is the playing state. Closing the window empties the graph view and ends the play.
 */
#include "view/TQStructureWindowController.h"

#include "foundation/TQAttributedTextDocument.h"
#include "foundation/TQImageHelpers.h"
#include "foundation/TQScreen.h"
#include "library/TQWindowPlacement.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQStructure.h"
#include "view/TQOverlayView.h"
#include "view/TQStructureWindowGraphView.h"
#include "view/TQViewerController.h"

#include "ui_StructureWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTextCursor>
#include <QWidgetAction>

#include <algorithm>

const QString TQStructureWindowController::animationTimePerFileKey = QStringLiteral("AnimationTimePerFile");

namespace {

constexpr double kStructureWindowMaximumWidth = 1200.0;
constexpr double kStructureWindowDefaultSecondsPerFile = 6.0;

// Moves each channel the given fraction of the way to the other colour: at 0.05 a channel of 1
// going to 0 becomes 0.95. The result is opaque whatever alpha the inputs have.
QColor structureWindowBlend(const QColor &from, const QColor &to, double fraction)
{
    const auto mix = [fraction](float a, float b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), 1.0f);
}


} // namespace

const QStringList &TQStructureWindowController::noteMarkers()
{
    // The order matters to notesCutAtFirstMarker: an earlier entry wins even where a later one
    // stands nearer the start of the notes. The match is exact in case, spelling and trailing
    // space.
    static const QStringList markers{
        QStringLiteral("Crystal structure data from"),   QStringLiteral("Crystal structure data taken from"),
        QStringLiteral("Crystal structure refinement "), QStringLiteral("Crystal structure determined "),
        QStringLiteral("Molecular structure optimized"), QStringLiteral("Molecular structure optimised"),
        QStringLiteral("Structure optimized using"),
    };
    return markers;
}

QStringList TQStructureWindowController::toolbarAllowedItemIdentifiers()
{
    return {QStringLiteral("PKTitleToolbarItem"),          QStringLiteral("PKToggleInfoToolbarItem"),
            QStringLiteral("PKOutputToolbarItem"),         QStringLiteral("PKRandomStructureToolbarItem"),
            QStringLiteral("PKPlayRandomStructuresToolbarItem"), QStringLiteral("PKInspectorSeparatorToolbarItem"),
            QStringLiteral("NSToolbarShowColorsItem"),     QStringLiteral("NSToolbarFixedSpaceItem"),
            QStringLiteral("NSToolbarFlexibleSpaceItem")};
}

QStringList TQStructureWindowController::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("PKTitleToolbarItem"),           QStringLiteral("NSToolbarFlexibleSpaceItem"),
            QStringLiteral("PKRandomStructureToolbarItem"), QStringLiteral("PKPlayRandomStructuresToolbarItem"),
            QStringLiteral("PKOutputToolbarItem"),          QStringLiteral("PKInspectorSeparatorToolbarItem"),
            QStringLiteral("NSToolbarFlexibleSpaceItem"),   QStringLiteral("PKToggleInfoToolbarItem")};
}

QSizeF TQStructureWindowController::targetSizeForScreenSize(QSizeF screen)
{
    const double w = screen.width();
    const double h = screen.height();
    QSizeF target;
    // A 1920 by 1080 screen has a ratio of 1.78, above 4:3, and gives 1080 by 810. A 1280 by 1024
    // one takes the other branch and gives 960 by 720. Testing the height first keeps a zero
    // height out of the division.
    if (h > 0.0 && w / h > 4.0 / 3.0) {
        target = QSizeF(h, 0.75 * h);
    } else {
        // Three quarters of the width, 4:3, and never taller than three
        // quarters of the screen.
        const double width = 0.75 * w;
        target = QSizeF(width, std::min(0.75 * width, 0.75 * h));
    }
    // Both sides shrink by one factor, so the shape stays 4:3: on a 2560 by 1440 screen 1440 by
    // 1080 becomes 1200 by 900.
    if (target.width() > kStructureWindowMaximumWidth)
        target *= kStructureWindowMaximumWidth / target.width();
    return target;
}

TQAttributedString TQStructureWindowController::notesCutAtFirstMarker(TQAttributedString notes)
{
    // Notes with no marker come back whole. Otherwise everything from the marker's first
    // occurrence to the end goes, and the loop stops there.
    for (const QString &marker : noteMarkers()) {
        const qsizetype at = notes.string().indexOf(marker);
        if (at >= 0) {
            notes.deleteCharacters(int(at), notes.length() - int(at));
            break;
        }
    }
    return notes;
}

TQStructureWindowController::TQStructureWindowController(QObject *parent)
    : QObject(parent)
{
    // The window comes from its interface file; the viewer's pane goes into
    // the split view's first pane.
    m_window = std::make_unique<QMainWindow>();
    // The form only hands over pointers to widgets the window owns, so it may go out of scope
    // here. setupUi has to run before they are read, and windowDidLoad uses them and the viewer,
    // so it comes last.
    Ui::StructureWindow form;
    form.setupUi(m_window.get());
    m_window->installEventFilter(this);
    m_splitView = form.splitView;
    m_notesView = form.notesView;
    m_toolbar = form.toolbar;
    m_viewerController = std::make_unique<TQViewerController>(TQViewerController::GraphViewKind::StructureWindow);
    m_viewerController->view()->setMinimumSize(200, 150);
    form.viewerLayout->addWidget(m_viewerController->view());
    m_splitView->setStretchFactor(0, 3);
    m_splitView->setStretchFactor(1, 1);
    connectToolbar(form);
    windowDidLoad();
}

TQStructureWindowController::~TQStructureWindowController()
{
    stopPlayingRandomStructures();
    // The window owns the pane now; the controller goes first.
    m_viewerController.reset();
}

void TQStructureWindowController::connectToolbar(Ui::StructureWindow &form)
{
    m_titleField = new QLabel(m_toolbar);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    auto *titleItem = new QWidgetAction(m_toolbar);
    titleItem->setObjectName(QStringLiteral("PKTitleToolbarItem"));
    titleItem->setDefaultWidget(m_titleField);
    // value(0) gives null for an empty toolbar, and inserting before null appends. Title and then
    // spacer both go in front of the same action, which yields title, spacer, first action; the
    // expanding spacer pushes the rest to the far end.
    QAction *first = m_toolbar->actions().value(0);
    m_toolbar->insertAction(first, titleItem);
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->insertWidget(first, spacer);
    connect(form.PKRandomStructureToolbarItem, &QAction::triggered, this, [this] { showRandomStructure(m_toolbar); });
    m_playAction = form.PKPlayRandomStructuresToolbarItem;
    connect(m_playAction, &QAction::triggered, this, [this](bool checked) { setIsPlayingRandomStructures(checked); });
    // setChecked makes the action emit toggled but not triggered, so play started or stopped in
    // code updates the button without coming back into setIsPlayingRandomStructures.
    connect(this, &TQStructureWindowController::isPlayingRandomStructuresChanged, m_playAction,
            &QAction::setChecked);
    connect(form.PKOutputToolbarItem, &QAction::triggered, this,
            [this] { m_viewerController->graphView()->copyImage(); });
    connect(form.PKToggleInfoToolbarItem, &QAction::triggered, this, [this] { toggleInspector(); });
}

void TQStructureWindowController::windowDidLoad()
{
    const QSizeF target = targetSizeForScreenSize(TQScreen::screenSize());
    const QSize current = m_window->size();
    // The window is enlarged only when it is smaller than the target both ways. On a 1920 by 1080
    // screen the target of 1080 by 810 is centred at 420, 135.
    if (current.width() < target.width() && current.height() < target.height()) {
        const QSizeF screen = TQScreen::screenSize();
        const QPoint origin = QPointF(screen.width() / 2.0 - target.width() / 2.0,
                                      screen.height() / 2.0 - target.height() / 2.0).toPoint();
        TQWindowPlacement::setWindowGeometry(m_window.get(), QRect(origin, target.toSize()));
    }
    TQWindowPlacement::keepOnScreen(m_window.get());
    // The 3-D view takes three quarters of the window, the notes the rest.
    const int width = m_window->width();
    // The second pane gets the remainder, so that the two add up to the width: 1001 splits into
    // 750 and 251.
    m_splitView->setSizes({width * 3 / 4, width - width * 3 / 4});
    // 8 points of inset beside the text and 12 above and below it.
    m_notesView->document()->setDocumentMargin(8);
    m_notesView->setContentsMargins(0, 4, 0, 4);
    m_frameObservation = TQNotificationObservation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(
            QStringLiteral("GraphViewAnimationFrameChanged"), nullptr,
            [this](const TQNotification &notification) { respondToGraphViewAnimationFrameChanged(notification); }));
    m_viewerController->setUseAutoRotation(true);
}

TQStructureWindowGraphView *TQStructureWindowController::graphView() const
{
    // The cast is unchecked and rests on the constructor having asked the viewer for the
    // StructureWindow kind of graph view.
    return static_cast<TQStructureWindowGraphView *>(m_viewerController->graphView());
}

void TQStructureWindowController::setLibraryController(const std::shared_ptr<TQLibraryController> &controller)
{
    m_viewerController->setLibraryController(controller);
}

// ---- Loading and titles ----------------------------------------------------------------------

void TQStructureWindowController::loadLibraryObject(const TQLibraryObjectRef &object)
{
    // Set before the titles are built, since they read it. The axes are switched off once the
    // viewer has loaded the object, and notes and titles come last because they follow the
    // viewer's current structure.
    m_curLibraryObject = object;
    m_viewerController->loadLibraryObject(object);
    for (const std::shared_ptr<TQStructure> &structure : graphView()->contents()) {
        if (structure)
            structure->setAxesVisible(false);
    }
    updateInspectorForStructure();
    showTitleForStructure();
}

void TQStructureWindowController::respondToGraphViewAnimationFrameChanged(const TQNotification &)
{
    updateInspectorForStructure();
    showTitleForStructure();
}

void TQStructureWindowController::updateInspectorForStructure()
{
    const std::shared_ptr<TQStructure> structure = m_viewerController->curStructure();
    QColor background;
    QColor text;
    TQViewerController::inspectorBackgroundColor_andTextColor_forStructure(background, text, structure.get());
    // An invalid background leaves palette and divider as they were. This comes before the test
    // for a structure, so the colours chosen for no structure are applied too.
    if (background.isValid()) {
        QPalette palette = m_notesView->palette();
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
        m_notesView->setPalette(palette);
        const QColor contrast = TQImageHelpers::greyValueForColor(background) > 0.5 ? QColor(Qt::black)
                                                                                      : QColor(Qt::white);
        m_dividerColor = structureWindowBlend(background, contrast, 0.05);
        m_splitView->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(m_dividerColor.name()));
    }
    if (!structure) {
        setNotesString(TQAttributedString());
        return;
    }
    const std::optional<QColor> textColor = text.isValid() ? std::optional<QColor>(text) : std::nullopt;
    setNotesString(
        notesCutAtFirstMarker(TQViewerController::processNotesForStructure_withColor(*structure, textColor)));
}

void TQStructureWindowController::setNotesString(const TQAttributedString &notes)
{
    m_notesString = notes;
    // A word too long for the shown notes' lines is set smaller rather than cut.
    const qreal lines = m_notesView->viewport()->width() - 2.0 * m_notesView->document()->documentMargin();
    // The margin counts on both sides: a viewport 300 wide with a margin of 8 leaves 284 for a
    // line. While the notes are not visible, 0 is passed instead.
    replaceDocumentWithAttributedString(*m_notesView->document(), notes, m_notesView->isVisible() ? lines : 0.0);
}

QString TQStructureWindowController::positionText(const char *format) const
{
    const auto &contents = graphView()->contents();
    const std::shared_ptr<TQStructure> current = m_viewerController->curStructure();
    if (contents.size() < 2 || !current)
        return {};
    const auto found = std::find(contents.begin(), contents.end(), current);
    // Counted from 1, so the third of ten gives 3; a current structure that is not among the
    // contents gives 0.
    const long position = found == contents.end() ? 0L : long(found - contents.begin()) + 1;
    // The format must take two longs and then a string, in that order, as the arguments are passed
    // without conversion.
    return QString::asprintf(format, position, long(contents.size()), qUtf8Printable(current->name()));
}

void TQStructureWindowController::showTitleForStructure()
{
    showWindowTitleForStructure();
    showLabelTitleForStructure();
}

void TQStructureWindowController::showWindowTitleForStructure()
{
    const QString title = m_curLibraryObject ? m_curLibraryObject->title() : QString();
    m_window->setWindowTitle(QStringLiteral("Structure of the Day: %1").arg(title));
    m_windowSubtitle = positionText("%ld of %ld: %s");
}

void TQStructureWindowController::showLabelTitleForStructure()
{
    TQStructureWindowGraphView *view = graphView();
    // Must come first: the highlight colour read below is the one this call works out.
    view->calculateHiliteColor();
    // The label sits on the toolbar: the highlight colour, chosen against
    // the 3-D view's background, is kept only where it reads on the toolbar.
    const QPalette toolbarPalette = m_toolbar->palette();
    const QColor text = toolbarPalette.color(QPalette::WindowText);
    const QColor hilite = view->currentHiliteColor()
                              ? QColor::fromRgbF(float(view->hiliteColor().red), float(view->hiliteColor().green),
                                                 float(view->hiliteColor().blue))
                              : text;
    const QColor colour =
        TQImageHelpers::readableColor_onBackground_fallback(hilite, toolbarPalette.color(QPalette::Window), text);
    const QString title = m_curLibraryObject ? m_curLibraryObject->title() : QString();
    // Both arguments are filled in one pass, so a %1 inside a title stays as text, and escaping
    // keeps an angle bracket in a title from being read as markup.
    QString html = QStringLiteral("<span style=\"font-size:11pt; color:%1\">Structure of the Day</span><br/>"
                                  "<span style=\"font-size:15pt; color:%1\">%2</span>")
                       .arg(colour.name(), title.toHtmlEscaped());
    const QString position = positionText(" - %ld of %ld: %s");
    if (!position.isEmpty())
        html += QStringLiteral("<span style=\"font-size:11pt; color:%1\">%2</span>")
                    .arg(colour.name(), position.toHtmlEscaped());
    m_titleField->setTextFormat(Qt::RichText);
    m_titleField->setText(html);
}

// ---- Actions ---------------------------------------------------------------------------------------

void TQStructureWindowController::autoScale()
{
    m_viewerController->autoScale();
}

void TQStructureWindowController::toggleInspector()
{
    // isHidden tells whether the pane itself was hidden, whereas isVisible is also false while the
    // whole window is; so the toggle works before the window is shown.
    m_notesView->setVisible(m_notesView->isHidden());
}

void TQStructureWindowController::showRandomStructure(QObject *sender)
{
    if (m_randomRequest)
        m_randomRequest(sender);
}

void TQStructureWindowController::startPlayingRandomStructures()
{
    // The timer pointer is the playing state, so a second start changes nothing and sends no
    // second signal. It is set before the signal goes out, so that a receiver asking
    // isPlayingRandomStructures gets true.
    if (m_randomStructureTimer)
        return;
    m_randomStructureTimer = new QTimer(this);
    emit isPlayingRandomStructuresChanged(true);
    showRandomStructure(this);
    double seconds = TQUserDefaults::standardUserDefaults().doubleForKey(animationTimePerFileKey);
    // Written this way round the test catches NaN besides zero and negative values. The fallback
    // gives 6000 ms, a setting of 2.5 gives 2500. The setting is read only here, so a change takes
    // effect with the next start.
    if (!(seconds > 0.0))
        seconds = kStructureWindowDefaultSecondsPerFile;
    m_randomStructureTimer->setInterval(int(seconds * 1000.0));
    connect(m_randomStructureTimer, &QTimer::timeout, this, [this] {
        if (m_window->isVisible())
            showRandomStructure(this);
        else
            TQLog::processLog(QStringLiteral("Window hidden but Play timer called"));
    });
    m_randomStructureTimer->start();
}

void TQStructureWindowController::stopPlayingRandomStructures()
{
    if (!m_randomStructureTimer)
        return;
    m_randomStructureTimer->stop();
    // Deleted later because a stop may come from within the timer's own timeout, where deleting it
    // directly would destroy the object still emitting. The pointer is cleared before the signal,
    // so receivers find the state already off.
    m_randomStructureTimer->deleteLater();
    m_randomStructureTimer = nullptr;
    emit isPlayingRandomStructuresChanged(false);
}

void TQStructureWindowController::setIsPlayingRandomStructures(bool play)
{
    if (play)
        startPlayingRandomStructures();
    else
        stopPlayingRandomStructures();
}

void TQStructureWindowController::windowWillClose()
{
    // The controller outlives the closing of its window, so the view is emptied here; a later
    // loadLibraryObject fills it again.
    graphView()->setContents({});
    stopPlayingRandomStructures();
}

bool TQStructureWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close)
        windowWillClose();
    // False lets the event go on to the window, which still closes after this.
    return false;
}
