#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSplitter>

#include <vector>

class TQInspectorViewController;
class TQSidebarContentViewController;

// The main window's split view: the sidebar, the detail area (browser or
// viewer) and the inspector, side by side. Only the sidebar's divider can be
// dragged; the detail area takes the window's resizing.
class TQMainSplitViewController : public QObject
{
    Q_OBJECT

public:
    static const QString showInspectorKey;

    // One pane of the split view.
    struct SplitViewItem {
        QPointer<QWidget> view;
        bool sidebarStyle = false;
        double holdingPriority = 0.0;
    };

    explicit TQMainSplitViewController(QObject *parent = nullptr);
    ~TQMainSplitViewController() override;

    // The split view, made on first use.
    QSplitter *view();
    // Builds the items of the connected controllers.
    void awakeFromNib();
    const std::vector<SplitViewItem> &splitViewItems() const { return m_items; }

    void toggleInspectorWithAnimation(bool animated);
    // Shows or collapses the inspector; `store` NO leaves "ShowInspector" as
    // it is (a presentation's passing change).
    void setInspectorVisible_storing(bool visible, bool store);
    bool isInspectorVisible() const;
    bool isSidebarVisible() const;
    QRect splitView_effectiveRect_forDrawnRect_ofDividerAtIndex(const QRect &drawnRect, int dividerIndex) const;
    // A collapsed sidebar never slides out at the window's edge.
    bool splitViewShouldPeekProactively() const { return false; }

    TQSidebarContentViewController *sidebarViewController() const { return m_sidebarViewController; }
    void setSidebarViewController(TQSidebarContentViewController *controller) { m_sidebarViewController = controller; }
    // The detail area's view (the window swaps the browser and the viewer in it).
    QWidget *detailViewController() const { return m_detailViewController; }
    void setDetailViewController(QWidget *view) { m_detailViewController = view; }
    TQInspectorViewController *inspectorViewController() const { return m_inspectorViewController; }
    void setInspectorViewController(TQInspectorViewController *controller)
    {
        m_inspectorViewController = controller;
    }

private:
    static bool isCollapsed(const SplitViewItem &item);
    void applyDividerRules();

    QPointer<TQSidebarContentViewController> m_sidebarViewController;
    QPointer<QWidget> m_detailViewController;
    QPointer<TQInspectorViewController> m_inspectorViewController;
    std::vector<SplitViewItem> m_items;
    QPointer<QSplitter> m_view;
};
