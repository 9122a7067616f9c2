#pragma once

#include "platform/TQNotificationCenter.h"
#include "view/TQOverlayTextAttributes.h"
#include "view/TQRulerViewTicks.h"

#include <QPointer>
#include <QWidget>

class TQOverlayParentView;

// A horizontal Angstrom ruler that follows the zoom of a 3-D view: a baseline,
// major ticks at a round interval labelled with their distance, minor ticks
// between them, from a zero mark at the centre to both sides, over a blurred
// (or darkened) background. It listens to "GraphViewScaleChanged" from its
// graph view. Laid out with y growing upwards, like the views it floats over.
class TQRulerView : public QWidget
{
    Q_OBJECT

public:
    // Bounds from the label line to the top of the ruler.
    static constexpr double kLabelLineFromTop = 16.0;

    explicit TQRulerView(QWidget *parent = nullptr);
    ~TQRulerView() override;

    // Once connected: the starting divisions, the label font, the blur, and
    // the scale notification.
    void awakeFromNib();

    void handleScaleChanged(const TQNotification &notification);
    void fillBackground(QPainter *painter) const;
    void drawTicksUsingColor_offsetBy(QPainter *painter, const QColor &color, QPointF offset);
    // Draws the text at (x', y): alignment -1 ends it 3 points left of x, 1
    // centres it on x, anything else starts it 3 points right of x.
    void showTickLabel_atX_y_withAlignment(QPainter *painter, const QString &text, double x, double y,
                                           int alignment) const;
    void enableBlurredBackground(bool on);
    bool blurredBackgroundEnabled() const { return m_blurEnabled; }
    // Takes what lies behind the ruler again and blurs it (outside any
    // drawing: the view behind may have to be read back).
    void refreshBlurredBackdrop();
    void prepareTextAttributes();
    void calculateDivisions();

    // The 3-D view followed (not owned; forgotten when its widget goes).
    TQOverlayParentView *graphView() const;
    void setGraphView(TQOverlayParentView *view);
    int numMinorTicks() const { return m_numMinorTicks; }
    void setNumMinorTicks(int count) { m_numMinorTicks = count; }
    double tickLabelInterval() const { return m_tickLabelInterval; }
    void setTickLabelInterval(double interval) { m_tickLabelInterval = interval; }
    double scale() const { return m_scale; }
    bool drawCentred() const { return m_drawCentred; }
    bool useBlurredBackground() const { return m_useBlurredBackground; }
    const TQOverlayTextAttributes &textAttributes() const { return m_textAttributes; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void viewDidHide();
    void viewDidUnhide();
    QImage capturedBackdrop();
    void scheduleBackdropRefresh();
    void handleGraphViewRedrawn(const TQNotification &notification);
    bool isFromGraphView(const TQNotification &notification) const;

    TQOverlayTextAttributes m_textAttributes;
    bool m_drawCentred = false;
    double m_scale = 0.0;
    bool m_useBlurredBackground = false;
    bool m_blurEnabled = false;
    int m_numMinorTicks = 1;
    double m_tickLabelInterval = 1.0;
    TQOverlayParentView *m_graphView = nullptr;
    QPointer<QWidget> m_graphWidget;
    // Set while the backdrop is captured, so the capture leaves the ruler out
    // and the redraw it may cause is not taken for a new picture.
    bool m_capturingBackdrop = false;
    bool m_backdropRefreshScheduled = false;
    QImage m_blurredBackdrop;
    TQNotificationObservation m_scaleObservation;
    TQNotificationObservation m_redrawObservation;
};
