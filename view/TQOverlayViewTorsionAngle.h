/*
 * Declares the torsion mark and the accessors that fill it. The named accessors for A to D forward
 * to the indexed ones, so both routes reach the same arrays. An item is initialised first, then
 * given atoms, points, radii and labels; later updates change points and radii, while labels stay
 * until they are set again.
 */
#pragma once

#include "view/TQOverlayViewObject.h"

#include <array>

// A torsion angle along four atoms A-B-C-D: the three legs with their lengths
// in smaller text, circles round the atoms and the torsion's value framed at
// the centre.
class TQOverlayViewTorsionAngle : public TQOverlayViewObject
{
public:
    void initWithColor_view(const QColor &color, TQOverlayView *view) override;
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor) override;
    QList<std::shared_ptr<TQAtom>> atoms() const override;
    void draw(QPainter *painter) override;
    bool hasLostAtom() const override;

    // The current label attributes become the 12-point ones, or the item's own.
    void useSecondaryText();
    // Restores the copies made at initialisation, so label attributes set from outside afterwards
    // last only until the next leg is drawn.
    void usePrimaryText();

    // The three flags select a dotted or a solid line for their leg and have no effect on the
    // circles or the labels.
    bool dotAB() const { return m_dotAB; }
    void setDotAB(bool on) { m_dotAB = on; }
    bool dotBC() const { return m_dotBC; }
    void setDotBC(bool on) { m_dotBC = on; }
    bool dotCD() const { return m_dotCD; }
    void setDotCD(bool on) { m_dotCD = on; }

    // Atom, point, radius and label of corner 0 (A) to 3 (D).
    std::shared_ptr<TQAtom> objectAt(int corner) const { return m_objects.at(corner).atom(); }
    // Links the atom only; its point and radius have to be set separately to be right before the
    // first update. As in the other indexed accessors, a corner outside 0 to 3 throws
    // std::out_of_range.
    void setObjectAt(int corner, const std::shared_ptr<TQAtom> &atom) { m_objects.at(corner).setAtom(atom); }
    QPointF pointAt(int corner) const { return m_points.at(corner); }
    void setPointAt(int corner, QPointF point) { m_points.at(corner) = point; }
    // The radius is handed to each update along with the point, so it can change with the zoom
    // factor.
    double radiusAt(int corner) const { return m_radii.at(corner); }
    void setRadiusAt(int corner, double radius) { m_radii.at(corner) = radius; }
    QString labelAt(int corner) const { return m_labels.at(corner); }
    void setLabelAt(int corner, const QString &label) { m_labels.at(corner) = label; }

    std::shared_ptr<TQAtom> objectA() const { return objectAt(0); }
    void setObjectA(const std::shared_ptr<TQAtom> &atom) { setObjectAt(0, atom); }
    QPointF ptA() const { return pointAt(0); }
    void setPtA(QPointF point) { setPointAt(0, point); }
    double radiusA() const { return radiusAt(0); }
    void setRadiusA(double radius) { setRadiusAt(0, radius); }
    QString labelA() const { return labelAt(0); }
    void setLabelA(const QString &label) { setLabelAt(0, label); }
    std::shared_ptr<TQAtom> objectB() const { return objectAt(1); }
    void setObjectB(const std::shared_ptr<TQAtom> &atom) { setObjectAt(1, atom); }
    QPointF ptB() const { return pointAt(1); }
    void setPtB(QPointF point) { setPointAt(1, point); }
    double radiusB() const { return radiusAt(1); }
    void setRadiusB(double radius) { setRadiusAt(1, radius); }
    QString labelB() const { return labelAt(1); }
    void setLabelB(const QString &label) { setLabelAt(1, label); }
    std::shared_ptr<TQAtom> objectC() const { return objectAt(2); }
    void setObjectC(const std::shared_ptr<TQAtom> &atom) { setObjectAt(2, atom); }
    QPointF ptC() const { return pointAt(2); }
    void setPtC(QPointF point) { setPointAt(2, point); }
    double radiusC() const { return radiusAt(2); }
    void setRadiusC(double radius) { setRadiusAt(2, radius); }
    QString labelC() const { return labelAt(2); }
    void setLabelC(const QString &label) { setLabelAt(2, label); }
    std::shared_ptr<TQAtom> objectD() const { return objectAt(3); }
    void setObjectD(const std::shared_ptr<TQAtom> &atom) { setObjectAt(3, atom); }
    QPointF ptD() const { return pointAt(3); }
    void setPtD(QPointF point) { setPointAt(3, point); }
    double radiusD() const { return radiusAt(3); }
    void setRadiusD(double radius) { setRadiusAt(3, radius); }
    QString labelD() const { return labelAt(3); }
    void setLabelD(const QString &label) { setLabelAt(3, label); }

    // Leg labels are plain text supplied by the caller; moving the points does not recalculate
    // them.
    QString labelAB() const { return m_labelAB; }
    void setLabelAB(const QString &label) { m_labelAB = label; }
    QString labelBC() const { return m_labelBC; }
    void setLabelBC(const QString &label) { m_labelBC = label; }
    QString labelCD() const { return m_labelCD; }
    void setLabelCD(const QString &label) { m_labelCD = label; }
    // The torsion's value, drawn only when D is set.
    QString labelABCD() const { return m_labelABCD; }
    void setLabelABCD(const QString &label) { m_labelABCD = label; }

    const TQOverlayTextAttributes &secondaryForegroundTextAttributes() const { return m_secondaryForeground; }

private:
    // Draws the line from corner `from` to the next corner with its label, and leaves the primary
    // text attributes in force.
    void drawLeg(QPainter *painter, int from, bool dotted, const QString &label);

    bool m_dotAB = true;
    bool m_dotBC = true;
    bool m_dotCD = true;
    // The link decides whether a corner takes part in drawing; a point or label stored for an
    // unlinked A, B or C does not make its circle appear.
    std::array<TQOverlayAtomLink, 4> m_objects;
    // Overlay coordinates, (0,0) after initialisation, which is also a valid position and so
    // cannot mark a corner as unset.
    std::array<QPointF, 4> m_points;
    std::array<double, 4> m_radii{};
    std::array<QString, 4> m_labels;
    QString m_labelAB;
    QString m_labelBC;
    QString m_labelCD;
    QString m_labelABCD;
    // The base class holds just one current pair of label attributes, so both sizes are kept here
    // and copied in as needed.
    TQOverlayTextAttributes m_primaryBackground;
    TQOverlayTextAttributes m_primaryForeground;
    TQOverlayTextAttributes m_secondaryBackground;
    TQOverlayTextAttributes m_secondaryForeground;
};
