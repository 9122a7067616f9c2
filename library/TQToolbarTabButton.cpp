#include "library/TQToolbarTabButton.h"

#include <QLayout>
#include <QToolBar>

namespace {

// The height the window's layout gives its content view. A window not yet
// shown has not been laid out, so there it is the window's height less its
// top and bottom toolbars.
int contentViewHeight(QMainWindow *window)
{
    if (window->isVisible())
        return window->centralWidget()->height();
    int bars = 0;
    for (QToolBar *toolbar : window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        const Qt::ToolBarArea area = window->toolBarArea(toolbar);
        if (!toolbar->isHidden() && (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea))
            bars += toolbar->sizeHint().height();
    }
    return window->height() - bars;
}

} // namespace

TQToolbarTabButton::TQToolbarTabButton(const QString &label, QObject *parent)
    : QAction(label, parent)
{
    setCheckable(true);
}

void TQToolbarTabButton::awakeFromNib()
{
    if (m_contentBox) {
        m_contentHeight = m_contentBox->height();
        m_storage = m_contentBox->parentWidget();
    }
    connect(this, &QAction::triggered, this, &TQToolbarTabButton::showContent);
}

bool TQToolbarTabButton::contentVisible() const
{
    return m_contentBox && m_window && m_window->centralWidget()
           && m_contentBox->parentWidget() == m_window->centralWidget();
}

void TQToolbarTabButton::showContent()
{
    if (!m_contentBox || !m_window || !m_window->centralWidget() || contentVisible())
        return;
    QWidget *contentView = m_window->centralWidget();
    for (QWidget *subview : contentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        subview->hide();
        subview->setParent(m_storage);
    }
    // The frame grows or shrinks by the difference of the content heights;
    // with y running down, keeping y keeps the top edge where it was.
    const QRect frame = m_window->geometry();
    const int height = frame.height() - contentViewHeight(m_window) + int(m_contentHeight);
    m_window->setGeometry(frame.x(), frame.y(), frame.width(), height);
    m_contentBox->setParent(contentView);
    m_contentBox->setGeometry(0, 0, frame.width(), int(m_contentHeight));
    m_contentBox->show();
    setChecked(true);
    m_window->setWindowTitle(text() + QStringLiteral(" Preferences"));
}

void TQToolbarTabButton::hideContent()
{
    if (!contentVisible())
        return;
    m_contentBox->hide();
    m_contentBox->setParent(m_storage);
}
