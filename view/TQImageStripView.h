#pragma once

#include "view/TQImageStripGeometry.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QPainter;
class QVariantAnimation;
class TQGraphView;
class TQImageStripDelegate;

// A row (or column) of thumbnails over the bottom (or left) of a 3-D view,
// one per item, the current one highlighted, with a play/pause control on
// items that are animations themselves. A sliding strip keeps its
// thumbnails' natural size and is slid by dragging or scrolling; a fitted
// strip shrinks them into the view and scrubs with a drag. It slides in and
// out, names the thumbnail under the pointer in a popover and reports chosen
// thumbnails to its delegate.
//
// The strip is a child of the 3-D view's parent and lays itself out against
// the view's frame; its geometry is worked out with y upward and converted
// once in setFrameUp.
//
// Split by concern:
//   TQImageStripView.cpp          lists, frame, sliding, show and hide
//   TQImageStripView+Drawing.cpp  thumbnails, highlight, controls
//   TQImageStripView+Mouse.cpp    clicks, drags, scrolls, the name popover
class TQImageStripView : public QWidget
{
    Q_OBJECT

public:
    using ImageList = QList<QImage>;

    explicit TQImageStripView(QWidget *parent = nullptr);
    ~TQImageStripView() override;

    void awakeFromNib();

    // ---- Fields -------------------------------------------------------------

    const QList<ImageList> &imageArrays() const { return m_imageArrays; }
    void setImageArrays(const QList<ImageList> &lists);
    const QStringList &titles() const { return m_titles; }
    void setTitles(const QStringList &titles) { m_titles = titles; }
    std::int64_t curIndex() const { return m_curIndex; }
    void setCurIndex(std::int64_t index) { m_curIndex = index; }
    TQImageStripDelegate *delegate() const { return m_delegate; }
    void setDelegate(TQImageStripDelegate *delegate) { m_delegate = delegate; }
    double edgeInset() const { return m_edgeInset; }
    void setEdgeInset(double inset) { m_edgeInset = inset; }
    bool slides() const { return m_slides; }
    void setSlides(bool slides) { m_slides = slides; }
    bool isAnimating() const { return m_isAnimating; }
    void setIsAnimating(bool animating) { m_isAnimating = animating; }
    bool isVertical() const { return m_isVertical; }
    void setIsVertical(bool vertical) { m_isVertical = vertical; }
    TQGraphView *graphView() const { return m_graphView; }
    void setGraphView(TQGraphView *view) { m_graphView = view; }
    QLabel *thumbnailNamePopover() const { return m_thumbnailNamePopover; }
    double borderWidth() const { return m_borderWidth; }
    double imageSpacing() const { return m_imageSpacing; }
    std::int64_t prevPopoverStructureIndex() const { return m_prevPopoverStructureIndex; }
    // A 0.5 s slide normally; tests shorten it.
    void setAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }

    // ---- Frame and sliding -----------------------------------------------------

    // The frame over the 3-D view, y up, in the view's coordinates.
    QRectF calculateFrame();
    void resetFrame();
    QSizeF calculateThumbnailSize() const;
    // Inside the strip, y up.
    QRectF rectOfThumbnailWithIndex(std::int64_t index) const;
    std::int64_t indexOfStructureAtPoint(QPointF upPoint) const;
    // The strip's frame over the 3-D view (y up) and set from it.
    QRectF frameUp() const;
    void setFrameUp(const QRectF &frame);
    void slideByAmount(double amount);
    void slideToMakeVisible(bool visible);
    void animateShowOrHide();
    // Moves the strip to its frame with the slide's animation (after a click
    // on another thumbnail).
    void animateToCalculatedFrame();
    void markNeedsLayout();

    // ---- Drawing helpers (TQImageStripView+Drawing.cpp) ---------------------------

    void hiliteRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const;
    void drawConcentricShadingInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const;
    double drawControlCircleInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const;
    void drawPlayButtonInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const;
    void drawPauseButtonInRect_withColor(QPainter &painter, const QRectF &rect, const QColor &color) const;
    static QColor accentColor();
    QColor inactivePlayColor() const { return m_inactivePlayColor; }

    // ---- Mouse (TQImageStripView+Mouse.cpp), points y up -----------------------------

    void mouseDownAt(QPointF point);
    void mouseUpAt(QPointF point, int clickCount);
    void mouseDraggedBy(QPointF point, QPointF delta);
    void scrollWheelBy(QPointF delta);
    void showPopoverAtPoint(QPointF point);
    void closePopover();

signals:
    void slideFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    TQImageStripGeometry::Layout layout() const;
    QPointF upPoint(QPointF widgetPoint) const;
    QRectF widgetRect(const QRectF &upRect) const;
    void drawItem(QPainter &painter, std::int64_t index, const QRectF &rect);
    void runFrameAnimation(const QRectF &from, const QRectF &to, double fromAlpha, double toAlpha, bool hideAfter);
    void layoutIfParentChanged();

    QList<ImageList> m_imageArrays;
    QStringList m_titles;
    std::int64_t m_curIndex = 0;
    TQImageStripDelegate *m_delegate = nullptr;
    double m_edgeInset = 0.0;
    bool m_slides = false;
    bool m_isAnimating = false;
    bool m_isVertical = false;
    QPointer<TQGraphView> m_graphView;
    QPointer<QLabel> m_thumbnailNamePopover;
    double m_borderWidth = 1.0;
    double m_imageSpacing = 1.0;
    QColor m_inactivePlayColor;
    std::int64_t m_prevPopoverStructureIndex = -1;
    bool m_mouseDragged = false;
    QPointF m_lastDragPoint;
    QSizeF m_saveParentFrame;
    std::int64_t m_saveImageCount = 0;
    int m_animationDuration = 500;
    QPointer<QVariantAnimation> m_animation;
};
