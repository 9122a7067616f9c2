/*
 * Forwards the viewer's calls to the legend view and turns the row plans it hands over into atom
 * rows. Both views are held through QPointer, so once the legend is gone the calls do nothing and
 * it counts as not visible. A rebuild without previews is also kept in m_pending, and
 * rebuildWhenEngineIsReady() runs it again when the graph view can supply them. The epoxy header
 * stands first because it must precede other GL headers.
 */
#include <epoxy/gl.h>

#include "app/TQViewerLegendBridge.h"

#include "render/frame/TQStylePreviews.h"
#include "structure/TQStructure.h"
#include "view/TQAtomRow.h"
#include "view/TQGraphView.h"
#include "view/TQLegendView.h"

// The structure is held weakly, so a waiting rebuild does not keep it alive; the rows are a copy,
// as the caller's vector may be gone by then.
struct TQViewerLegendBridge::PendingRebuild {
    std::weak_ptr<TQStructure> structure;
    std::vector<TQViewerAtomRowPlan> rows;
    bool inGroups = false;
};

namespace {

std::shared_ptr<TQAtomRow> legendBridgeRowForPlan(const TQViewerAtomRowPlan &plan)
{
    std::shared_ptr<TQAtomRow> row = TQAtomRow::create();
    row->setDescriptor(plan.descriptor);
    // A plan without a descriptor gets a child list and a label even when it has no children; a
    // plan with a descriptor gets them only when it has some.
    if (!plan.children.empty() || !plan.descriptor) {
        auto children = std::make_shared<TQAtomRow::Children>();
        for (const TQViewerAtomRowPlan &child : plan.children)
            children->append(legendBridgeRowForPlan(child));
        row->setChildren(std::move(children));
        row->setLabel(plan.label);
    }
    row->update();
    return row;
}

TQLegendView::Rows legendBridgeRowsForPlans(const std::vector<TQViewerAtomRowPlan> &plans)
{
    TQLegendView::Rows rows;
    rows.reserve(qsizetype(plans.size()));
    for (const TQViewerAtomRowPlan &plan : plans)
        rows.append(legendBridgeRowForPlan(plan));
    return rows;
}

} // namespace

TQViewerLegendBridge::TQViewerLegendBridge(TQLegendView *legend, TQGraphView *graphView)
    : m_legend(legend), m_graphView(graphView)
{
}

// Defined here because the unique_ptr needs the complete PendingRebuild to delete it.
TQViewerLegendBridge::~TQViewerLegendBridge() = default;

bool TQViewerLegendBridge::isVisible() const
{
    return m_legend && m_legend->isVisible();
}

void TQViewerLegendBridge::show()
{
    if (m_legend)
        m_legend->show();
}

void TQViewerLegendBridge::hide()
{
    if (m_legend)
        m_legend->hide();
}

void TQViewerLegendBridge::toggleVisibility()
{
    if (m_legend)
        m_legend->toggleVisibility();
}

void TQViewerLegendBridge::reposition()
{
    if (m_legend)
        m_legend->reposition();
}

void TQViewerLegendBridge::redraw()
{
    if (m_legend)
        m_legend->update();
}

QWidget *TQViewerLegendBridge::widget() const
{
    return m_legend;
}

void TQViewerLegendBridge::setDockChoice(int dock)
{
    if (m_legend)
        m_legend->setDockChoice(dock);
}

void TQViewerLegendBridge::setFillBackground(bool fill)
{
    if (m_legend)
        m_legend->setFillBackground(fill);
}

void TQViewerLegendBridge::setShowFrame(bool show)
{
    if (m_legend)
        m_legend->setShowFrame(show);
}

void TQViewerLegendBridge::rebuildForStructure_withAtomRows_inGroups_graphicsEngine(
    const std::shared_ptr<TQStructure> &structure, const std::vector<TQViewerAtomRowPlan> &rows, bool inGroups,
    const std::shared_ptr<TQPreviewImageSource> &previews)
{
    if (!m_legend)
        return;
    m_legend->rebuildForStructure_withAtomRows_inGroups_graphicsEngine(structure, legendBridgeRowsForPlans(rows),
                                                                       inGroups, previews.get());
    // Only the latest rebuild can wait: one with previews or without a structure clears the older
    // one, any other replaces it.
    if (previews || !structure)
        m_pending.reset();
    else
        m_pending.reset(new PendingRebuild{structure, rows, inGroups});
}

void TQViewerLegendBridge::rebuildWhenEngineIsReady()
{
    if (!m_pending || !m_graphView)
        return;
    const std::shared_ptr<TQStylePreviews> previews = m_graphView->stylePreviews();
    const std::shared_ptr<TQStructure> structure = m_pending->structure.lock();
    if (!structure) {
        m_pending.reset();
        return;
    }
    // The structure was tested first, so a rebuild whose structure is gone is dropped even now;
    // otherwise it keeps waiting for a later call.
    if (!previews)
        return;
    // Taken out of the member first, because the call below resets m_pending while it still holds
    // a reference to these rows.
    const std::unique_ptr<PendingRebuild> pending = std::move(m_pending);
    rebuildForStructure_withAtomRows_inGroups_graphicsEngine(structure, pending->rows, pending->inGroups, previews);
    redraw();
}
