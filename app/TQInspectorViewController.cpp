/*
 * Builds a vertical splitter with the notes above and the information below, and keeps both texts
 * fitted and closed to editing. showText_inView stores a text and fillTextView lays it out; the
 * event filter asks for a new layout when a viewport changes its width, and swallows editing
 * input. resizeInfoPane works out the lower height from the host's text and sets it through
 * setDividerPosition. Until view() has built the splitter, the divider methods do nothing or
 * return 0.
 */
#include "app/TQInspectorViewController.h"

#include "app/TQInspectorHost.h"
#include "foundation/TQAttributedTextDocument.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QSplitterHandle>
#include <QTextEdit>

#include <cmath>

TQInspectorViewController::TQInspectorViewController(QObject *parent) : QObject(parent)
{
}

TQInspectorViewController::~TQInspectorViewController()
{
    // The QPointer is null if a parent widget has already destroyed the splitter, which prevents a
    // second delete.
    if (m_view)
        delete m_view.data();
}

QSplitter *TQInspectorViewController::view()
{
    if (!m_view) {
        m_view = new QSplitter(Qt::Vertical);
        m_view->setObjectName(QStringLiteral("InspectorSplitView"));
        m_notesView = new QTextEdit(m_view);
        m_notesView->setObjectName(QStringLiteral("notesView"));
        m_infoView = new QTextEdit(m_view);
        m_infoView->setObjectName(QStringLiteral("infoView"));
        m_view->addWidget(m_notesView);
        m_view->addWidget(m_infoView);
        m_view->setChildrenCollapsible(true);
        // The divider is hidden: the pane places it, the user does not.
        m_view->setHandleWidth(1);
        // QSplitter counts an invisible handle 0 before the first widget, so handle 1 is the one
        // between the two views.
        m_view->handle(1)->setEnabled(false);
        viewDidLoad();
    }
    return m_view;
}

void TQInspectorViewController::viewDidLoad()
{
    for (QTextEdit *textView : {m_notesView.data(), m_infoView.data()}) {
        if (!textView)
            continue;
        textView->setContentsMargins(kTextInsetHorizontal, kTextInsetVertical, kTextInsetHorizontal,
                                     kTextInsetVertical);
        textView->setFrameShape(QFrame::NoFrame);
        textView->setUndoRedoEnabled(false);
        // Both are filtered because key presses reach the text edit, while drops and the text
        // area's resizing reach its viewport. Installing the same filter again does not make it
        // run twice.
        textView->installEventFilter(this);
        textView->viewport()->installEventFilter(this);
    }
    if (m_view) {
        m_view->setMouseTracking(true);
        m_view->setStretchFactor(0, 0);
        m_view->setStretchFactor(1, 0);
    }
}

bool TQInspectorViewController::textView_shouldChangeTextInRange_replacementString(const QTextEdit *textView) const
{
    return textView != m_notesView && textView != m_infoView;
}

void TQInspectorViewController::showText_inView(const TQAttributedString &text, QTextEdit *textView)
{
    // Null is refused first, since it would compare equal to a view that is not set.
    if (!textView || (textView != m_notesView && textView != m_infoView))
        return;
    (textView == m_notesView ? m_notesText : m_infoText) = text;
    fillTextView(textView);
}

void TQInspectorViewController::fillTextView(QTextEdit *textView)
{
    // A view not shown, or too narrow to read (a collapsed pane), fits
    // nothing; it fits its text when it gets its width.
    constexpr int kNarrowestFittedWidth = 60;
    // The document keeps its margin on both sides: a viewport 300 wide with a margin of 4 leaves
    // lines of 292.
    const qreal lines = textView->viewport()->width() - 2.0 * textView->document()->documentMargin();
    const bool fits = textView->isVisible() && lines >= kNarrowestFittedWidth;
    replaceDocumentWithAttributedString(*textView->document(), textView == m_notesView ? m_notesText : m_infoText,
                                        fits ? lines : 0.0);
}

// Typing, pasting and dropping into the two views changes nothing; selecting
// and copying still work. A view that changes its width fits its text again.
bool TQInspectorViewController::eventFilter(QObject *watched, QEvent *event)
{
    QTextEdit *textView = qobject_cast<QTextEdit *>(watched);
    // An event for the viewport is traced to its text edit through the parent.
    if (!textView && watched->parent())
        textView = qobject_cast<QTextEdit *>(watched->parent());
    if (textView && event->type() == QEvent::Resize && watched == textView->viewport() &&
        static_cast<QResizeEvent *>(event)->oldSize().width() != static_cast<QResizeEvent *>(event)->size().width()) {
        QPointer<QTextEdit> resized(textView);
        // The refill waits until the resize event is finished. The view may be destroyed
        // meanwhile, hence the QPointer; if this controller goes first, Qt drops the call.
        QMetaObject::invokeMethod(this, [this, resized] {
            if (resized)
                fillTextView(resized);
        }, Qt::QueuedConnection);
    }
    if (!textView || textView_shouldChangeTextInRange_replacementString(textView))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool changesNothing = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
                                    key->text().isEmpty() || key->key() == Qt::Key_Tab;
        // Backspace and Delete are tested apart because they edit even when the event carries no
        // text. An arrow key has no text and passes; the letter "a" is swallowed.
        if (changesNothing && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete)
            return QObject::eventFilter(watched, event);
        return true;
    }
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::InputMethod:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

int TQInspectorViewController::dividerPosition() const
{
    if (!m_view)
        return 0;
    const QList<int> sizes = m_view->sizes();
    return sizes.isEmpty() ? 0 : sizes.front();
}

void TQInspectorViewController::setDividerPosition(int position)
{
    if (!m_view)
        return;
    const int height = m_view->height();
    // The handle takes room only while the information view is shown. With height 600 and handle
    // 1, position 450 gives sizes 450 and 149.
    const int handle = m_infoView && !m_infoView->isHidden() ? m_view->handleWidth() : 0;
    const int top = std::clamp(position, 0, height);
    m_view->setSizes({top, std::max(0, height - top - handle)});
}

void TQInspectorViewController::resizeInfoPane()
{
    if (!m_view)
        return;
    const TQInspectorHost *host = windowController();
    const TQAttributedString info = host ? host->infoString() : TQAttributedString();
    double needed = 0.0;
    // A text 100.3 high needs 101 + 24 + 1 = 126, so a pane 600 high gets its divider at 474. An
    // empty text or a missing host needs 0, which puts the divider at the bottom. If the pane is
    // not higher than the need, the divider stays where it is.
    if (!info.isEmpty())
        needed = std::ceil(info.size().height()) + 2.0 * kTextInsetVertical + m_view->handleWidth();
    const double height = m_view->height();
    if (height > needed)
        setDividerPosition(int(std::lround(height - needed)));
}

void TQInspectorViewController::hideInfoPane()
{
    if (!m_infoView || m_infoView->isHidden())
        return;
    // Hidden before the divider moves, so that setDividerPosition leaves out the handle and gives
    // the notes the full height. showInfoPane shows the view first for the opposite reason.
    m_infoView->hide();
    setDividerPosition(m_view ? m_view->height() : 0);
}

void TQInspectorViewController::showInfoPane()
{
    if (!m_infoView || !m_infoView->isHidden())
        return;
    m_infoView->show();
    resizeInfoPane();
}
