/*
 * Sets the view up, switches its measurement mode and keeps the overlay's marks on their atoms as
 * the picture moves. Each frame is drawn by the base class first; then the marked atoms are
 * projected anew and handed to the overlay together with the zoom since the last frame. Painting
 * and resizing each compare a saved value with the current one and save the current one
 * afterwards.
 */
#include "view/TQMainGraphView.h"

#include "model/TQAtom.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphViewGeometry.h"
#include "view/TQOverlayView.h"

#include <QResizeEvent>

#include <unordered_set>

TQMainGraphView::TQMainGraphView(QWidget *parent)
    : TQGraphView(parent)
{
    setCursor(viewCursor());
}

TQMainGraphView::~TQMainGraphView() = default;

void TQMainGraphView::awakeFromNib()
{
    m_saveGraphSize = QSizeF(size());
    m_saveScale = 1.0;
    clearMeasurementData();
    setMeasurementMode(false);
}

void TQMainGraphView::setMeasurementMode(bool on)
{
    // Taken before the field is overwritten, so the signal goes out on a real change only, while
    // the cursor is set on every call.
    const bool changed = on != m_measurementMode;
    m_measurementMode = on;
    setCursor(viewCursor());
    if (changed)
        emit measurementModeChanged(on);
}

QColor TQMainGraphView::hiliteQColor() const
{
    const ColorRec colour = hiliteColor();
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), 1.0f);
}

// ---- Frame ----------------------------------------------------------------------------

void TQMainGraphView::paintGL()
{
    TQGraphView::paintGL();
    if (m_overlayView)
        m_overlayView->show();
    updateMeasurements();
    // Has to follow updateMeasurements(), which divides the current scale by this one: going from
    // 20 to 25 grows the circles by 1.25, whereas saving first would make the ratio 1.
    m_saveScale = scale();
}

void TQMainGraphView::updateMeasurements()
{
    if (!m_overlayView || !m_overlayView->isVisible() || !m_overlayView->hasMeasurements())
        return;
    // Marked atoms still waiting for a point. An atom shared by several marks is held once, and an
    // empty set ends the search early.
    std::unordered_set<const TQAtom *> unplaced;
    for (const std::shared_ptr<TQAtom> &atom : m_overlayView->atoms())
        unplaced.insert(atom.get());
    TQOverlayPointTable table;
    table.reserve(qsizetype(unplaced.size()));
    for (const std::shared_ptr<TQStructure> &structure : visibleStructures()) {
        if (unplaced.empty())
            break;
        const TQAtomArrayRef atoms = structure->atoms();
        if (!atoms)
            continue;
        for (const std::shared_ptr<TQAtom> &atom : *atoms) {
            const auto found = unplaced.find(atom.get());
            if (found == unplaced.end())
                continue;
            // The first visible structure holding the atom supplies its point; erasing the atom
            // keeps a later structure from replacing it.
            table.insert(atom.get(), screenPointForAtom_inStructure(*atom, structure.get()));
            unplaced.erase(found);
            if (unplaced.empty())
                break;
        }
    }
    // Atoms found in no visible structure are missing from the table, which makes a
    // TQOverlayAtomLink following it drop them.
    m_overlayView->updateWithPointsForAtoms_deltaScale(table, mainGraphViewDeltaScale(scale(), m_saveScale));
}

// ---- Size ---------------------------------------------------------------------------

void TQMainGraphView::respondToBoundsChanged()
{
    const QSizeF frame(size());
    rescaleStructuresForGraphSizeChangedFrom_to(m_saveGraphSize, frame);
    m_saveGraphSize = frame;
    update();
}

void TQMainGraphView::resizeEvent(QResizeEvent *event)
{
    TQGraphView::resizeEvent(event);
    respondToBoundsChanged();
}
