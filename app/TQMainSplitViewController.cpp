/*
 * Lines up the sidebar, detail and inspector panes in one horizontal splitter and switches the
 * inspector on and off. The controllers must be set before awakeFromNib, which records the panes
 * from left to right in m_items. The visibility methods depend on that order: they take the first
 * item for the sidebar and the last for the inspector.
 */
#include "app/TQMainSplitViewController.h"

#include "app/TQExpandedOutlineView.h"
#include "app/TQInspectorViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "platform/TQUserDefaults.h"

#include <QSplitterHandle>

const QString TQMainSplitViewController::showInspectorKey = QStringLiteral("ShowInspector");

namespace {

constexpr double kInspectorHoldingPriority = 300.0;
// Also serves as a mark: awakeFromNib gives stretch 1 to items with exactly this value and 0 to
// the others, so the sidebar's lower 0.0 does not make it stretch.
constexpr double kDetailHoldingPriority = 1.0;

} // namespace

TQMainSplitViewController::TQMainSplitViewController(QObject *parent) : QObject(parent)
{
}

TQMainSplitViewController::~TQMainSplitViewController()
{
    if (m_view)
        delete m_view.data();
}

QSplitter *TQMainSplitViewController::view()
{
    if (!m_view) {
        m_view = new QSplitter(Qt::Horizontal);
        m_view->setObjectName(QStringLiteral("MainSplitView"));
        m_view->setChildrenCollapsible(true);
    }
    return m_view;
}

void TQMainSplitViewController::awakeFromNib()
{
    QSplitter *split = view();
    m_items.clear();
    if (m_sidebarViewController)
        m_items.push_back({m_sidebarViewController->view(), true, 0.0});
    if (m_detailViewController)
        m_items.push_back({m_detailViewController, false, kDetailHoldingPriority});
    if (m_inspectorViewController)
        m_items.push_back({m_inspectorViewController->view(), false, kInspectorHoldingPriority});
    for (size_t i = 0; i < m_items.size(); ++i) {
        split->addWidget(m_items[i].view);
        // The pane that holds least firmly takes the window's resizing.
        split->setStretchFactor(int(i), m_items[i].holdingPriority == kDetailHoldingPriority ? 1 : 0);
    }
    // The handles exist only once the panes have been added.
    applyDividerRules();
}

void TQMainSplitViewController::applyDividerRules()
{
    if (!m_view)
        return;
    for (int divider = 0; divider + 1 < m_view->count(); ++divider) {
        // Asked of a unit rectangle: the handle may not be laid out yet.
        const QRect unit(0, 0, 1, 1);
        // Divider 0 is handle 1, because QSplitter's handle 0 is invisible. An empty rectangle
        // disables the handle.
        m_view->handle(divider + 1)->setEnabled(
            !splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(unit, divider).isEmpty());
    }
}

QRect TQMainSplitViewController::splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(const QRect &drawnRect,
                                                                                       int dividerIndex) const
{
    // Without a sidebar, divider 0 would lie between other panes, so it stays fixed.
    if (dividerIndex == 0 && m_sidebarViewController)
        return drawnRect;
    return QRect();
}

bool TQMainSplitViewController::isCollapsed(const SplitViewItem &item)
{
    // isHidden() is about the pane itself, so a pane is not taken for collapsed merely because its
    // window is not shown yet.
    return !item.view || item.view->isHidden();
}

void TQMainSplitViewController::toggleInspectorWithAnimation(bool)
{
    setInspectorVisible_storing(!isInspectorVisible(), true);
}

void TQMainSplitViewController::setInspectorVisible_storing(bool visible, bool store)
{
    if (m_items.empty())
        return;
    if (QWidget *inspector = m_items.back().view)
        inspector->setVisible(visible);
    // Stores the state actually reached, so false is written if the inspector's view no longer
    // exists.
    if (store)
        TQUserDefaults::standardUserDefaults().setBool(isInspectorVisible(), showInspectorKey);
}

bool TQMainSplitViewController::isInspectorVisible() const
{
    return !m_items.empty() && !isCollapsed(m_items.back());
}

bool TQMainSplitViewController::isSidebarVisible() const
{
    return !m_items.empty() && !isCollapsed(m_items.front());
}
