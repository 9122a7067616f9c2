#pragma once

#include "foundation/TQShadow.h"
#include "platform/TQNotificationCenter.h"
#include "view/TQDockedFloatingView.h"
#include "view/TQOverlayTextAttributes.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <cstdint>
#include <memory>

class TQScaleBar;
class TQScaleBarGraphView;
class TQStructure;

// A bar of a round length in Angstrom with its caption ("5 Å"), docked at one
// of eight places over the 3-D view. Each scale change of the view picks the
// longest length of a fixed list whose bar stays shorter than the guide
// length, and the view resizes around bar and caption, keeping its dock's
// edge. The user may drag it about; on release it returns to its dock. The
// context menu's items (tags 1 to 8) choose the dock.
//
// Frames and drawing are laid out with y growing upwards, as in the views it
// floats over.
class TQScaleBarView : public TQDockedFloatingView
{
    Q_OBJECT

public:
    explicit TQScaleBarView(QWidget *parent = nullptr);
    ~TQScaleBarView() override;

    // Once connected: the menu of its interface file and the scale
    // notification.
    void awakeFromNib();

    void updateTextAttributes();
    void handleScaleChanged(const TQNotification &notification);
    // Chooses the length, builds the caption, sizes the view keeping its
    // dock's edge.
    void calculateFrame();
    void reposition() override;
    // The dock nearest to the current frame; 0 in no superview.
    int32_t nearestCorner() const;

    void setPositionWithMenuItem(QAction *item);
    bool validateMenuItem(QAction *item) override;

    bool alignLeft() const;
    bool alignCentre() const;
    bool alignRight() const;
    bool verticalLayout() const;
    bool textAbove() const;

    QFont font() const;
    void setFont(const QFont &font);
    QColor color() const;
    void setColor(const QColor &color);
    // The first structure the 3-D view shows; none without one.
    std::shared_ptr<TQStructure> curStructure() const;

    // The 3-D view whose scale is shown (not owned; forgotten when its
    // widget goes).
    TQScaleBarGraphView *graphView() const;
    void setGraphView(TQScaleBarGraphView *view);
    std::shared_ptr<TQScaleBar> scaleBar() const { return m_scaleBar; }
    const TQOverlayTextAttributes &textAttributes() const { return m_textAttributes; }
    const TQOverlayTextAttributes &backgroundTextAttributes() const { return m_backgroundTextAttributes; }
    QColor backColor() const { return m_backColor; }
    // Cast under bar and caption while the settings use a shadow; the empty
    // shadow casts nothing.
    const TQShadow &shadow() const { return m_shadow; }
    void setShadow(const TQShadow &shadow) { m_shadow = shadow; }

    QString caption() const { return m_caption; }
    double scaleBarLength() const { return m_scaleBarLength; }
    double scaleBarLengthInAngstrom() const { return m_lengthInAngstrom; }
    // The guide of the last layout (the settings keep their own).
    double guideLength() const { return m_guideLength; }
    bool isDragging() const { return m_isDragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void performMenuAction(QAction *item) override;

private:
    double pointsPerAngstrom() const;
    void drawBarAndCaption(QPainter *painter) const;

    std::shared_ptr<TQScaleBar> m_scaleBar;
    QColor m_backColor;
    TQOverlayTextAttributes m_textAttributes;
    TQOverlayTextAttributes m_backgroundTextAttributes;
    QString m_caption;
    double m_scaleBarLength = 0.0;
    double m_lengthInAngstrom = 0.0;
    double m_guideLength = 0.0;
    bool m_hasLength = false;
    QPointF m_saveClick;
    bool m_isDragging = false;
    TQScaleBarGraphView *m_graphView = nullptr;
    QPointer<QWidget> m_graphWidget;
    TQShadow m_shadow;
    TQNotificationObservation m_scaleObservation;
};
