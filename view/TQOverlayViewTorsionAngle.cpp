/*
 * Draws a torsion angle from up to four corners kept in parallel arrays, index 0 for A to 3 for D.
 * initWithColor_view clears them, the setters fill them, and each update moves the linked corners
 * using the point table. draw then paints whichever corners are set, switching the inherited label
 * attributes to the smaller text for the legs and back again for the rest.
 */
#include "view/TQOverlayViewTorsionAngle.h"

#include "foundation/Geometry2D.h"

namespace {

constexpr double kTorsionSecondaryFontSize = 12.0;
constexpr int kTorsionCorners = 4;

} // namespace

void TQOverlayViewTorsionAngle::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    TQOverlayViewObject::initWithColor_view(color, view);
    m_dotAB = m_dotBC = m_dotCD = true;
    for (int corner = 0; corner < kTorsionCorners; ++corner) {
        m_objects.at(corner).setAtom(nullptr);
        m_points.at(corner) = QPointF(0.0, 0.0);
        m_radii.at(corner) = 0.0;
        m_labels.at(corner).clear();
    }
    m_labelAB.clear();
    m_labelBC.clear();
    m_labelCD.clear();
    m_labelABCD.clear();
    // These copies are taken after the base initialiser has set the 15-point attributes; taken
    // earlier, they would hold the previous item's style.
    m_primaryBackground = backgroundTextAttributes();
    m_primaryForeground = foregroundTextAttributes();
    m_secondaryBackground = overlayTextAttributesWithFontSize(m_primaryBackground, kTorsionSecondaryFontSize);
    m_secondaryForeground = overlayTextAttributesWithFontSize(m_primaryForeground, kTorsionSecondaryFontSize);
}

void TQOverlayViewTorsionAngle::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor)
{
    // A, B and C go first, so the test of C below sees its link after this same table has been
    // applied.
    for (int corner = 0; corner < 3; ++corner)
        m_objects.at(corner).followTable(table, factor, m_points.at(corner), &m_radii.at(corner));
    // D follows only while C is still there.
    if (m_objects.at(2).isSet())
        m_objects.at(3).followTable(table, factor, m_points.at(3), &m_radii.at(3));
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewTorsionAngle::atoms() const
{
    QList<std::shared_ptr<TQAtom>> found;
    // Corners without an atom are skipped, so a position in the result need not equal the corner
    // index.
    for (const TQOverlayAtomLink &link : m_objects) {
        if (auto atom = link.atom())
            found.append(atom);
    }
    return found;
}

bool TQOverlayViewTorsionAngle::hasLostAtom() const
{
    for (const TQOverlayAtomLink &link : m_objects) {
        if (link.isLost())
            return true;
    }
    return false;
}

void TQOverlayViewTorsionAngle::useSecondaryText()
{
    setBackgroundTextAttributes(m_secondaryBackground);
    setForegroundTextAttributes(m_secondaryForeground);
}

void TQOverlayViewTorsionAngle::usePrimaryText()
{
    setBackgroundTextAttributes(m_primaryBackground);
    setForegroundTextAttributes(m_primaryForeground);
}

void TQOverlayViewTorsionAngle::drawLeg(QPainter *painter, int from, bool dotted, const QString &label)
{
    // A leg joins a corner to the next one, so `from` may be 0 to 2; with 3 the lookup of the end
    // point would throw.
    const QPointF start = m_points.at(from);
    const QPointF end = m_points.at(from + 1);
    drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(painter, start, end, false, false, dotted);
    // The attributes are shared state: the small text must be undone after the leg, or the atom
    // labels and the framed value would be drawn at 12 points too.
    useSecondaryText();
    drawText_betweenPoint1_andPoint2_withOutline_frame(painter, label, start, end, true, false);
    usePrimaryText();
}

void TQOverlayViewTorsionAngle::draw(QPainter *painter)
{
    // Nothing is drawn without A, even when later corners are set.
    if (!m_objects.at(0).isSet())
        return;
    const bool hasB = m_objects.at(1).isSet();
    const bool hasC = m_objects.at(2).isSet();
    const bool hasD = m_objects.at(3).isSet();
    if (hasB)
        drawLeg(painter, 0, m_dotAB, m_labelAB);
    if (hasC)
        drawLeg(painter, 1, m_dotBC, m_labelBC);
    if (hasD) {
        drawLeg(painter, 2, m_dotCD, m_labelCD);
        drawAtomAtPoint_withRadius_label(painter, m_points.at(3), m_radii.at(3), m_labels.at(3));
        // The value is framed at the mean of the four points: (0,0), (4,0), (4,4) and (8,4) sum to
        // (16,8), and a quarter of that is (4,2).
        QPointF sum(0.0, 0.0);
        for (const QPointF &point : m_points)
            sum = add2D(sum, point);
        drawText_atPoint_withRotation_outline_frame(painter, m_labelABCD, scale2D(sum, 0.25), 0.0, true, true);
    }
    if (hasC)
        drawAtomAtPoint_withRadius_label(painter, m_points.at(2), m_radii.at(2), m_labels.at(2));
    if (hasB)
        drawAtomAtPoint_withRadius_label(painter, m_points.at(1), m_radii.at(1), m_labels.at(1));
    // Circles come after the legs that meet them and run from D back to A, so where they overlap A
    // lies on top.
    drawAtomAtPoint_withRadius_label(painter, m_points.at(0), m_radii.at(0), m_labels.at(0));
}
