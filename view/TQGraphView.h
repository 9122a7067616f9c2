#pragma once

#include <epoxy/gl.h>

#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphViewInterface.h"
#include "view/TQGraphViewTurnOnlyFrames.h"

#include <QCursor>
#include <QImage>
#include <QOpenGLWidget>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TQCrystal;
class TQGraphViewContext;
class TQGraphViewOverlayParent;
class TQOverlayParentView;
class TQPlotSpecs;
class TQStructure;
class TQStylePreviews;
class TQVisibleObjects;

// The OpenGL view structures are drawn in. It owns one graphics engine, made
// when the widget first gets its context (and made again when the widget moves
// to another window and gets a new one), with the style previews that draw
// with it, holds the structures it shows and
// the scene settings it draws with, keeps the scale within its limits and fits
// it to the content, turns input into rotations and zooms, steps through the
// frames of a multi-structure document and produces pictures of itself.
//
// Positions handed to the navigation are in the view's own coordinates with y
// growing upward; events are converted once, in upwardPoint.
//
// Split by concern:
//   TQGraphView.cpp              creation, engine, scale and fit, drawing
//   TQGraphView+Navigation.cpp   mouse, wheel, gestures, rotations, auto-rotation
//   TQGraphView+Animation.cpp    frame animation
//   TQGraphView+ImageOutput.cpp  pictures, the clipboard, the temporary JPEG, previews
class TQGraphView : public QOpenGLWidget, public TQGraphViewInterface
{
    Q_OBJECT
    Q_PROPERTY(bool isAutoRotating READ isAutoRotating NOTIFY isAutoRotatingChanged)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)

public:
    // Settings keys.
    static const QString spinAboutNearestAxialVectorKey; // "SpinAboutNearestAxialVector"

    // Seconds on a steady clock: the frame animation's time keeping.
    using Clock = std::function<double()>;
    using Contents = std::vector<std::shared_ptr<TQStructure>>;

    explicit TQGraphView(QWidget *parent = nullptr);
    ~TQGraphView() override;

    // ---- Contents and scene settings -----------------------------------------

    // The structures shown, in document order. The view shares their
    // ownership, so none is freed while the view still holds it.
    const Contents &contents() const { return m_contents; }
    void setContents(Contents contents);
    std::shared_ptr<TQPlotSpecs> plotSpecs() const { return m_plotSpecs; }
    void setPlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs);

    Contents visibleStructures() const;
    std::shared_ptr<TQStructure> curStructure() const;
    std::shared_ptr<TQCrystal> curCrystal() const;
    bool isShowingCrystal() const;

    // ---- Scale and fit ----------------------------------------------------------

    double scale() const override;
    // Ignored outside 2..1000 (and for NaN). Every change of the view's scale,
    // whatever makes it, is announced with "GraphViewScaleChanged" (a pinch's
    // by the next draw), so the scale bar and the ruler follow it.
    void setScale(double scale);
    // The platform's size change: the viewport follows, and an unfitted scale
    // (exactly 0) is fitted.
    void reshape();
    double resetScaleToFitContent();
    double calculateScaleToFitLength(double length) const;
    bool calculateOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const;
    VectorRec centroidForVisibleStructures() const;
    void applyNewScale();
    void postScaleChangedNotification();
    // Every structure's scale multiplied by the ratio of the sizes' smaller
    // sides (a size without extent leaves them as they are).
    void rescaleStructuresForGraphSizeChangedFrom_to(QSizeF oldSize, QSizeF newSize);

    // ---- Drawing -------------------------------------------------------------------

    void requestUpdateViewDistance();
    double calculateViewDistance() const;
    void calculateHiliteColor();
    static std::optional<QColor> averageColorForImage(const QImage &image);
    bool isRetinaDisplay() const;
    QString title() const;
    // The focus ring is drawn again with the view.
    void clearHighlight() { update(); }
    // Marks the view for display after a change to what it shows: the next
    // frame queues every element again. It hides the widget's own update()
    // so that every caller holding a graph view says so; only a turn of the
    // structures asks for a frame without it (turnStructures).
    using QOpenGLWidget::update;
    void update();
    // The view as the overlay, legend and ruler floating over it see it.
    TQOverlayParentView *overlayParentView() const;
    // Whether a frame was drawn since the engine was made.
    bool hasDrawnFrame() const { return m_hasDrawnFrame; }
    // What the view's frames last drew of the structure, for picking; null
    // without an engine or when they drew none of it.
    TQVisibleObjects *pickingListOf(const TQStructure &structure) const;

    // ---- Fields --------------------------------------------------------------------

    bool animationLoopBackAndForth() const { return m_animationLoopBackAndForth; }
    void setAnimationLoopBackAndForth(bool loop) { m_animationLoopBackAndForth = loop; }
    bool animationSyncScale() const { return m_animationSyncScale; }
    void setAnimationSyncScale(bool sync) { m_animationSyncScale = sync; }
    bool animationSyncRotation() const { return m_animationSyncRotation; }
    void setAnimationSyncRotation(bool sync) { m_animationSyncRotation = sync; }
    bool animationAutoRotate() const { return m_animationAutoRotate; }
    void setAnimationAutoRotate(bool autoRotate) { m_animationAutoRotate = autoRotate; }
    double animationTimePerStructure() const { return m_animationTimePerStructure; }
    void setAnimationTimePerStructure(double seconds) { m_animationTimePerStructure = seconds; }
    bool isDrawingPreview() const { return m_isDrawingPreview; }
    void setIsDrawingPreview(bool drawing) { m_isDrawingPreview = drawing; }
    bool needsFullRedraw() const { return m_needsFullRedraw; }
    void setNeedsFullRedraw(bool needs) { m_needsFullRedraw = needs; }
    bool isMouseDown() const { return m_isMouseDown; }
    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    int glProfile() const { return m_glProfile; }
    double timeToDraw() const { return m_timeToDraw; }
    void setTimeToDraw(double seconds) { m_timeToDraw = seconds; }
    QPointF saveClick() const { return m_saveClick; }
    void setSaveClick(QPointF point) { m_saveClick = point; }
    double displayDPI() const { return m_displayDPI; }
    bool scaleChangedFlag() const { return m_scaleChanged; }
    std::optional<ColorRec> currentHiliteColor() const { return m_hiliteColor; }
    // Cleared when another document is loaded, so the next draw chooses anew.
    void clearHiliteColor() { m_hiliteColor.reset(); }

    // The clock of the frame animation (tests set their own).
    void setClock(Clock clock);
    double now() const { return m_clock(); }

    // ---- Navigation (TQGraphView+Navigation.cpp) --------------------------------------

    void rotateByXAmount_yAmount_zAmount(double x, double y, double z);
    void rotateByXAmount_yAmount_zAmount_useAnimation(double x, double y, double z, bool animate);
    void applyRotationMatrix(const MatrixRec &rotation);
    void rotateAboutOrthoVector_angle(VectorRec axis, double angle);
    void rotateLeft();
    void rotateRight();
    void rotateUp();
    void rotateDown();
    void rotateAntiClockwise();
    void rotateClockwise();
    void zoomIn();
    void zoomOut();

    void toggleAutoRotation();
    void startAutoRotation();
    void stopAutoRotation();
    bool isAutoRotating() const { return m_rotationTimer != nullptr; }
    void setIsAutoRotating(bool) {}
    void spinAxisChanged();
    // One tick of the auto-rotation timer.
    void autoRotationTick();
    VectorRec autoRotationAxis() const { return m_spinAxis; }
    void saveOrientationMatrices();
    void restoreOrientationMatrices();

    // Input in the view's coordinates, y upward (events arrive through the
    // widget's handlers and are converted once).
    void mouseDownAt(QPointF point);
    void mouseDraggedTo(QPointF point);
    void mouseUpAt(QPointF point);
    void rotateWithMouseDraggedTo(QPointF point);
    void scrollWheelWithDeltas(double deltaX, double deltaY, double deltaZ);
    void magnifyWithMagnification(double magnification);
    void rotateWithGestureRotation(double degrees);
    bool pointInToolbarStrip(QPointF point) const;
    virtual QCursor viewCursor() const;
    QPointF upwardPoint(QPointF widgetPoint) const;

    // ---- Frame animation (TQGraphView+Animation.cpp) ---------------------------------

    bool canAnimate() const;
    bool isAnimating() const { return m_animationTimer != nullptr; }
    void toggleAnimation();
    void startAnimation();
    void startAnimationTimer();
    void stopAnimation();
    void animationSpeedChanged();
    void showNextFrame();
    void loadStructureAtIndex(std::int64_t index);
    std::int64_t indexOfFirstVisibleStructure() const;
    bool reverseAnimate() const { return m_reverseAnimate; }
    // The zoom the frames of an animation share: the shown frame's, but no
    // larger than the one at which the largest frame fits the view, so that
    // no frame overflows it.
    double sharedFrameScale(double shownScale) const;
    // The timer's period: the frame time a timer can run on.
    int animationTimerInterval() const;

    // ---- Image output (TQGraphView+ImageOutput.cpp) -----------------------------------

    QImage image();
    QImage imageWithMagnification_transparency(float magnification, bool transparency);
    QImage compositeImageWithMagnification_transparency(double magnification, bool transparency);
    QImage imageForOutputWithMagnification_title(double magnification, const std::optional<QString> &title);
    void drawOutputString_withSize_inRect(QPainter &painter, const QString &taggedText, double size, QRectF rect) const;
    void copyImage();
    // The output picture as a JPEG in the program's private temporary folder.
    std::optional<QString> temporaryImageFileWithMagnification(double magnification);
    QImage previewImage();
    QImage previewImageForStructures_plotSpecs_screenSize(const Contents &structures,
                                                          const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                          QSizeF screenSize);
    QImage previewImageForStructure_screenSize(const std::shared_ptr<TQStructure> &structure, QSizeF screenSize);
    QImage previewImageForStructure_withMainGraphView_screenSize(const std::shared_ptr<TQStructure> &structure,
                                                                 TQGraphView *view, QSizeF screenSize);
    // The folder the temporary pictures go to: private to this run of the
    // program and removed when it ends.
    static QString temporaryImageFolder();

    // ---- TQGraphViewInterface -----------------------------------------------------------

    std::shared_ptr<TQGraphicsContext> graphicsContext() const override;
    std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return m_engine; }
    // The pictures of single styles, drawn with the engine; null without one.
    std::shared_ptr<TQStylePreviews> stylePreviews() const { return m_stylePreviews; }
    double backingScaleFactor() const override;
    unsigned windowFramebuffer() const override;
    void swapBuffers() override;
    ColorRec hiliteColor() const override;

signals:
    void isAutoRotatingChanged(bool autoRotating);
    void isAnimatingChanged(bool animating);
    void scaleChanged(double scale);
    void plotSpecsChanged();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // A one-shot timer owned by the view: it goes with the view.
    void scheduleOnce(double seconds, std::function<void()> action);
    bool windowIsVisible() const;
    bool windowIsKey() const;

private:
    void tearDownEngine();
    void drawFrame();
    // Peel layers that frames no longer use are given back after a while,
    // also when no further frame comes.
    void scheduleIdlePeelRelease();
    void releaseIdlePeelTargets();
    void fitUnfittedScale();
    QSizeF visiblePixelSize() const;
    QColor backgroundColorForHilite();
    void postNotification(const QString &name, const QVariantMap &userInfo = {});
    void setSceneScaleOnContents(double scale);
    // The scale signal and notice for the scale the view shows now; the
    // second only when it is no longer the scale given.
    void announceScale();
    void announceScaleChangedFrom(double previousScale);
    // A zoom of the wheel or a pinch: within the limits, given to every frame
    // too while an animation shares one zoom. False when out of the limits.
    bool takeInteractiveScale(double scale);
    std::shared_ptr<TQStructure> firstVisibleStructure() const;
    void turnStructures(const std::function<void(TQStructure &)> &turn);
    // Whether the frame about to be drawn may keep the engine's draw lists;
    // when it may, the structures' orientation-dependent state is refreshed
    // as queuing them would.
    bool prepareTurnOnlyFrame(const Contents &visible);
    double axisSpinStep();

    Contents m_contents;
    std::shared_ptr<TQPlotSpecs> m_plotSpecs;
    TQGraphViewTurnOnlyFrames m_turnOnlyFrames;
    std::uint64_t m_replotObserver = 0;
    std::shared_ptr<TQGraphicsEngine> m_engine;
    std::shared_ptr<TQStylePreviews> m_stylePreviews;
    std::shared_ptr<TQGraphViewContext> m_context;
    std::unique_ptr<TQGraphViewOverlayParent> m_overlayParent;
    Clock m_clock;

    QTimer *m_rotationTimer = nullptr;
    QTimer *m_animationTimer = nullptr;
    QTimer *m_idlePeelTimer = nullptr;
    // Keyed by the structure itself, without keeping it alive.
    std::optional<std::map<std::weak_ptr<TQStructure>, MatrixRec, std::owner_less<>>> m_savedOrientations;
    VectorRec m_spinAxis{0.0, 1.0, 0.0};
    bool m_spinReversed = false;
    bool m_shiftLatch = false;

    bool m_scaleChanged = false;
    bool m_reverseAnimate = false;
    std::optional<QByteArray> m_saveBackPictureData;
    QColor m_backPictureColor;
    double m_lastFrameDate = 0.0;
    double m_displayDPI = 0.0;
    bool m_animationLoopBackAndForth = true;
    bool m_animationSyncScale = true;
    bool m_animationSyncRotation = false;
    bool m_animationAutoRotate = true;
    bool m_isDrawingPreview = false;
    bool m_needsFullRedraw = true;
    bool m_isMouseDown = false;
    bool m_hasDrawnFrame = false;
    int m_glProfile = 0;
    std::optional<ColorRec> m_hiliteColor;
    double m_animationTimePerStructure = 0.05;
    double m_timeToDraw = 0.0;
    QPointF m_saveClick;
};
