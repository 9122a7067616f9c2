#pragma once

#include "view/TQOverlayAtomLink.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class TQAtom;
class TQOverlayParentView;
class TQOverlayViewObject;

// The transparent view over the main 3-D view on which highlights and
// measurements are drawn as flat marks: circles round atoms, bonds with their
// lengths, polyhedron outlines, angle arcs, free rulers, and the selection
// rectangle or lasso. The 3-D view tells it which atoms to mark and, after
// every frame, where they now are.
//
// All points are the overlay's own, with y growing upwards; the overlay
// covers its parent, so a point of the parent view is a point of the overlay.
// Mouse events pass through to the 3-D view below.
class TQOverlayView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSelectionCapacity = 32000;

    explicit TQOverlayView(QWidget *parent = nullptr);
    ~TQOverlayView() override;

    // Once connected: the selection buffer, an empty overlay, the colours.
    void awakeFromNib();

    // ---- Items ------------------------------------------------------------------

    void clear();
    void clearHighlights();
    bool hasMeasurements() const;
    // Every atom the items follow, each once, in item order.
    QList<std::shared_ptr<TQAtom>> atoms() const;
    // Moves every item to the new points; `factor` is the zoom since the last
    // frame (a factor that is not a positive number counts as 1). Items whose
    // atoms have gone leave the overlay.
    void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor);
    const QList<std::shared_ptr<TQOverlayViewObject>> &objects() const { return m_objects; }
    // The items of the class or of a subclass of it, in item order.
    template <typename T>
    QList<std::shared_ptr<T>> objectsOfType() const
    {
        QList<std::shared_ptr<T>> found;
        for (const auto &object : m_objects) {
            if (auto typed = std::dynamic_pointer_cast<T>(object))
                found.append(typed);
        }
        return found;
    }

    // ---- Highlights the 3-D view makes -----------------------------------------

    void highlightAtom_atPoint_withRadius_label_color(const std::shared_ptr<TQAtom> &atom, QPointF point,
                                                      double radius, const QString &label, const QColor &color);
    void highlightAtom_atPoint_withRadius_label_color_withCrosshairs(const std::shared_ptr<TQAtom> &atom,
                                                                     QPointF point, double radius,
                                                                     const QString &label, const QColor &color,
                                                                     bool crosshairs);
    void highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        const QString &label, const QColor &color, bool dots, const std::shared_ptr<TQAtom> &atomA, QPointF pointA,
        bool arrowA, const std::shared_ptr<TQAtom> &atomB, QPointF pointB, bool arrowB);
    void highlightSecondaryBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        const QString &label, const QColor &color, bool dots, const std::shared_ptr<TQAtom> &atomA, QPointF pointA,
        bool arrowA, const std::shared_ptr<TQAtom> &atomB, QPointF pointB, bool arrowB);
    void highlightAtom_inPolygon_withLabel_color(const std::shared_ptr<TQAtom> &hostAtom, const QList<QPointF> &polygon,
                                                 const QString &label, const QColor &color);
    void highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(const QColor &color,
                                                                       const std::shared_ptr<TQAtom> &atom,
                                                                       QPointF point, const QString &label,
                                                                       double radius);
    void updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius(
        const QString &distanceLabel, bool dots, const std::shared_ptr<TQAtom> &atom, QPointF point,
        const QString &label, double radius);
    void updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius(
        const QString &angleLabel, const QString &distanceLabel, bool dots, const std::shared_ptr<TQAtom> &atom,
        QPointF point, const QString &label, double radius);

    // ---- Further tools ------------------------------------------------------------

    void highlightDistanceFromPoint_withColor(QPointF point, const QColor &color);
    // The new length in Angstrom; 0 without a distance item or a scale.
    double updateDistanceToPoint_useDots(QPointF point, bool dots);
    void highlightAngleWithColor_fromPoint(const QColor &color, QPointF point);
    void updateAngleThroughPoint_useDots(QPointF point, bool dots);
    double updateAngleToPoint_useDots(QPointF point, bool dots);
    void highlightBondDistanceWithColor_fromAtom_atPoint_withLabel_radius(const QColor &color,
                                                                         const std::shared_ptr<TQAtom> &atom,
                                                                         QPointF point, const QString &label,
                                                                         double radius);
    void updateBondDistanceWithLabel_dots_toAtom_atPoint_withLabel_radius(const QString &distanceLabel, bool dots,
                                                                          const std::shared_ptr<TQAtom> &atom,
                                                                          QPointF point, const QString &label,
                                                                          double radius);
    void highlightTorsionAngleWithColor_firstAtom_atPoint_withLabel_radius(const QColor &color,
                                                                          const std::shared_ptr<TQAtom> &atom,
                                                                          QPointF point, const QString &label,
                                                                          double radius);
    void updateTorsionAngleWithSecondAtom_atPoint_withLabel_radius_distanceLabel_dots(
        const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
        const QString &distanceLabel, bool dots);
    void updateTorsionAngleWithThirdAtom_atPoint_withLabel_radius_distanceLabel_dots(
        const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
        const QString &distanceLabel, bool dots);
    void updateTorsionAngleWithFourthAtom_atPoint_withLabel_radius_distanceLabel_dots_torsionLabel(
        const std::shared_ptr<TQAtom> &atom, QPointF point, const QString &label, double radius,
        const QString &distanceLabel, bool dots, const QString &torsionLabel);
    void showPuffAnimationAtPoint(QPointF point);
    void clearAtomHighlights();
    bool mouseInAtomOrPolyhedralHighlight(QPointF point) const;
    bool mouseInAtomHighlight(QPointF point) const;

    // ---- Selection path ---------------------------------------------------------

    void drawSelectionRectangleFromPoint_toPoint(QPointF corner, QPointF oppositeCorner);
    void drawSelectionPathToPoint(QPointF point);
    void updateSelectionPathLastPoint(QPointF point);
    bool shouldClosePathWithPoint(QPointF point) const;
    bool hasSelection() const;
    // The path's points, valid up to numPoints().
    const QPointF *selectionPoints() const { return m_points.data(); }

    // ---- Visibility over the parent view --------------------------------------

    // Attaches the overlay over its parent view when it is not attached to a
    // view, then fits it to the parent.
    void show();
    void hide();
    bool isVisible() const;
    void toggleVisibility();
    void reposition();

    // Points per Angstrom on the screen: the parent's plot scale in points.
    double pixelsPerAngstrom() const;
    void drawSquareAtPoint(QPainter *painter, QPointF point) const;

    // The 3-D view the overlay covers (not owned; forgotten when its widget goes).
    TQOverlayParentView *parentView() const;
    void setParentView(TQOverlayParentView *view);

    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }
    bool useStereoPair() const { return m_useStereoPair; }
    void setUseStereoPair(bool on) { m_useStereoPair = on; }
    bool showStartPoint() const { return m_showStartPoint; }
    void setShowStartPoint(bool on) { m_showStartPoint = on; }
    bool showSelection() const { return m_showSelection; }
    void setShowSelection(bool on) { m_showSelection = on; }
    int numPoints() const { return m_numPoints; }
    void setNumPoints(int count);

    // Where a point of the overlay (y up) lies in Qt's widget coordinates (y down).
    QPointF widgetPointForViewPoint(QPointF point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendObject(const std::shared_ptr<TQOverlayViewObject> &object);
    // A new item of the class in the colour, shown by this overlay.
    template <typename T>
    std::shared_ptr<T> makeItem(const QColor &color)
    {
        auto item = std::make_shared<T>();
        item->initWithColor_view(color, this);
        return item;
    }
    template <typename T>
    std::shared_ptr<T> lastObjectOfType() const
    {
        for (auto it = m_objects.crbegin(); it != m_objects.crend(); ++it) {
            if (auto typed = std::dynamic_pointer_cast<T>(*it))
                return typed;
        }
        return nullptr;
    }
    bool bondAlreadyShown(const std::shared_ptr<TQAtom> &atomA, const std::shared_ptr<TQAtom> &atomB) const;
    void removeObjectsWithLostAtoms();
    void drawSelectionPath(QPainter *painter) const;
    QWidget *hostWidget() const;
    void watchHost(QWidget *host);

    std::vector<QPointF> m_points;
    QList<std::shared_ptr<TQOverlayViewObject>> m_objects;
    QColor m_foreColor;
    QColor m_backColor;
    bool m_useStereoPair = false;
    bool m_showStartPoint = false;
    bool m_showSelection = false;
    int m_numPoints = 0;
    TQOverlayParentView *m_parentView = nullptr;
    QPointer<QWidget> m_parentWidget;
};
