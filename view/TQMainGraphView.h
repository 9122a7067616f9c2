#pragma once

#include "view/TQGraphView.h"
#include "view/TQOverlayView.h"

#include <QList>
#include <QPointer>
#include <QSizeF>

#include <memory>
#include <typeinfo>

class TQAtom;
class TQPolyhedron;
class TQSelection;

// The 3-D view of the main window's viewer. Beside turning and zooming like
// every graph view it has a measurement mode: moving the pointer highlights
// the atom, bond or polyhedron under it, a click selects it, and Shift-clicks
// on further atoms measure the distance between two atoms or the angle at
// the middle one of three. The marks are drawn by the overlay over the view,
// which this view feeds with screen points, radii, labels and the highlight
// colour, and whose marks it moves with the picture after every frame.
//
// Points are the view's own, in points with y growing upward (the y-up point
// of an event is the same as the "window" point the handlers speak of).
//
// Split by concern:
//   TQMainGraphView.cpp               set-up, frame, size changes, following the picture
//   TQMainGraphView+Picking.cpp       screen scale, coordinates, picking, outlines
//   TQMainGraphView+Measurement.cpp   highlights, distances and angles
//   TQMainGraphView+Mouse.cpp         hover, press, drag and the cursor
class TQMainGraphView : public TQGraphView
{
    Q_OBJECT
    Q_PROPERTY(bool measurementMode READ measurementMode WRITE setMeasurementMode NOTIFY measurementModeChanged)

public:
    // An object under the pointer or selected, with the structure that drew it.
    struct PickedObject {
        std::shared_ptr<TQSelection> object;
        std::shared_ptr<TQStructure> structure;
    };

    explicit TQMainGraphView(QWidget *parent = nullptr);
    ~TQMainGraphView() override;

    // Once the window is put together: the saved size and scale, no
    // selection, measurement mode off.
    void awakeFromNib();

    // ---- Fields ---------------------------------------------------------------------

    bool measurementMode() const { return m_measurementMode; }
    void setMeasurementMode(bool on);
    TQOverlayView *overlayView() const { return m_overlayView; }
    void setOverlayView(TQOverlayView *overlay) { m_overlayView = overlay; }
    double initialScale() const { return m_initialScale; }
    void setInitialScale(double scale) { m_initialScale = scale; }
    QSizeF saveGraphSize() const { return m_saveGraphSize; }
    double saveScale() const { return m_saveScale; }
    const PickedObject &mouseObject() const { return m_mouse; }
    const PickedObject &selectedObjectA() const { return m_selectedA; }
    const PickedObject &selectedObjectB() const { return m_selectedB; }

    // ---- Size ---------------------------------------------------------------------------

    // The view's size changed: the structures' scales follow the smaller side.
    void respondToBoundsChanged();

    // ---- Screen scale and coordinates (TQMainGraphView+Picking.cpp) ---------------------

    double screenScale();
    double screenScaleAtDepth(double z);
    QPointF orthoCoordinatesForScreenPoint_inStructure(QPointF point, const TQStructure *structure);
    QPointF screenPointForOrthoPoint_inStructure(QPointF ortho, const TQStructure *structure);
    QPointF screenPointForAtom_inStructure(const TQAtom &atom, const TQStructure *structure);

    // ---- Picking (TQMainGraphView+Picking.cpp) ---------------------------------------------

    // The object under the point, or none; `structure` gets the structure of
    // a hit and is left as it was without one.
    std::shared_ptr<TQSelection> objectAtPoint_inStructure(QPointF point, std::shared_ptr<TQStructure> &structure);
    std::shared_ptr<TQSelection> atomAtPoint_inStructure(QPointF point, std::shared_ptr<TQStructure> &structure);
    std::shared_ptr<TQSelection> bondAtPoint_inStructure(QPointF point, std::shared_ptr<TQStructure> &structure);
    // Any kind of object without a class; an atom or a bond with typeid(TQAtom)
    // or typeid(TQBond).
    std::shared_ptr<TQSelection> objectAtPoint_classType_inStructure(QPointF point, const std::type_info *classType,
                                                                     std::shared_ptr<TQStructure> &structure);
    QList<QPointF> polygonForPolyhedron_inStructure(const TQPolyhedron &polyhedron, const TQStructure *structure);

    // ---- Highlights and measurements (TQMainGraphView+Measurement.cpp) ---------------------

    void selectObject_inStructure(const std::shared_ptr<TQSelection> &object,
                                  const std::shared_ptr<TQStructure> &structure);
    void measureDistance();
    void measureAngle();
    static std::shared_ptr<TQAtom> atomForSelectedObject(const std::shared_ptr<TQSelection> &object);
    void highlightAtom_inStructure(const std::shared_ptr<TQAtom> &atom, const TQStructure *structure);
    void highlightBondFromAtom_inStructure_toAtom_inStructure(const std::shared_ptr<TQAtom> &atomA,
                                                              const TQStructure *structureA,
                                                              const std::shared_ptr<TQAtom> &atomB,
                                                              const TQStructure *structureB);
    void highlightAngleFromAtom_inStructure_throughAtom_inStructure_toAtom_inStructure_showAtoms(
        const std::shared_ptr<TQAtom> &atomA, const TQStructure *structureA, const std::shared_ptr<TQAtom> &atomB,
        const TQStructure *structureB, const std::shared_ptr<TQAtom> &atomC, const TQStructure *structureC,
        bool showAtoms);
    void clearMeasurements();
    void clearMeasurementData();
    // Moves the overlay's marks to where their atoms are drawn now.
    void updateMeasurements();

    // ---- Mouse (TQMainGraphView+Mouse.cpp) ----------------------------------------------

    void mouseDownAt(QPointF point);
    void mouseDraggedTo(QPointF point);
    // The pointer moved without a button held.
    void mouseMovedAt(QPointF point);
    void mouseMovedWithArrowToolAt(QPointF point);
    QCursor viewCursor() const override;

signals:
    void measurementModeChanged(bool on);

protected:
    void paintGL() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor hiliteQColor() const;
    double viewDistanceForPicking() const;
    void selectAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure);
    void highlightNeighboursOfAtom_atPoint_inStructure(const std::shared_ptr<TQAtom> &atom, QPointF point,
                                                       TQStructure &structure);
    void shiftClickOn(const PickedObject &picked);
    void forgetObjectsOfStructuresNotShown();
    void previewMeasurementForHover();

    QSizeF m_saveGraphSize;
    double m_saveScale = 1.0;
    PickedObject m_mouse;
    PickedObject m_selectedA;
    PickedObject m_selectedB;
    bool m_measurementMode = false;
    QPointer<TQOverlayView> m_overlayView;
    double m_initialScale = 0.0;
};
