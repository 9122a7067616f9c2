#pragma once

#include "foundation/ValueRecords.h"
#include "platform/TQNotificationCenter.h"
#include "view/TQAtomRow.h"
#include "view/TQDockedFloatingView.h"
#include "view/TQOverlayTextAttributes.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>

class TQAtomDescriptor;
class TQPreviewImageSource;
class TQStructure;

// The box over the 3-D view that says what the colours of the shown
// structure mean: one row per kind of atom, per element or per kind of bond,
// each a 32-point preview (a picture or a coloured disc) beside its label.
// It docks at one of eight places; dragged near another edge or corner it
// snaps there, and docked at the top or bottom it lays its rows out side by
// side. Its text follows the 3-D view's highlight colour, over a halo of the
// opposite shade.
//
// Frames and drawing are laid out with y growing upwards, as in the views it
// floats over.
//
// Split by concern:
//   TQLegendView.cpp          set-up, visibility, colours, menu
//   TQLegendView+Layout.cpp   size, frame, docking and dragging
//   TQLegendView+Drawing.cpp  drawing
//   TQLegendView+Rows.cpp     building the rows from a structure
class TQLegendView : public TQDockedFloatingView
{
    Q_OBJECT
    Q_PROPERTY(int dockChoice READ dockChoice WRITE setDockChoice NOTIFY dockChoiceChanged)

public:
    using Rows = QList<std::shared_ptr<TQAtomRow>>;

    static constexpr qsizetype kElementRowsAboveAtomCount = 100000;
    static constexpr qsizetype kMaximumBondKinds = 16;

    explicit TQLegendView(QWidget *parent = nullptr);
    ~TQLegendView() override;

    // Once connected: the stored dock, frame and background, the fonts, white
    // text, the menu of its interface file and the highlight notification.
    void awakeFromNib();

    // ---- Colours -------------------------------------------------------------------

    void respondToHiliteColorChanged(const TQNotification &notification);
    void applyHiliteColor(const QColor &color);

    // ---- Visibility and menu ---------------------------------------------------------

    void hideLegend();
    void toggleFrame();
    void toggleBackground();
    void repositionTopLeft();
    void repositionTop();
    void repositionTopRight();
    void repositionLeft();
    void repositionRight();
    void repositionBottomLeft();
    void repositionBottom();
    void repositionBottomRight();
    bool validateMenuItem(QAction *item) override;

    // ---- Layout (TQLegendView+Layout.cpp) ----------------------------------------------

    int32_t nearestCorner() const;
    void reposition() override;
    void fitRectInView();
    // The legend's size and how many rows fit; zero in no superview or
    // without rows.
    QSizeF calculateSizeAndVisibleRows(int *rowCount) const;
    static double calculateHeightForRowCount(int count);
    QRectF calculateFrameWithSize(QSizeF size) const;
    QSizeF maxLabelSize() const;
    int numRows() const;

    // ---- Rows (TQLegendView+Rows.cpp) ---------------------------------------------------

    // Bond kinds in the wire-frame and stick models; otherwise atom kinds, or
    // elements above 100,000 visible atoms. `graphicsEngine` draws the bond
    // pictures; without one (a view not shown yet) they stay empty.
    void rebuildForStructure_withAtomRows_inGroups_graphicsEngine(const std::shared_ptr<TQStructure> &structure,
                                                                  const Rows &atomRows, bool inGroups,
                                                                  TQPreviewImageSource *graphicsEngine);
    void rebuildForBondsInStructure_withGraphicsEngine(const std::shared_ptr<TQStructure> &structure,
                                                       TQPreviewImageSource *graphicsEngine);
    void rebuildUsingElementsForStructure_atomRows(const std::shared_ptr<TQStructure> &structure,
                                                   const Rows &atomRows);
    // The rows to draw when at most `maximum` fit.
    Rows legendRowsForMaximum(int maximum) const;
    static bool isStyleBlankForAtomDescriptor_modelType(const TQAtomDescriptor &descriptor, int32_t modelType);
    static bool canMatchAtomDescriptor_withLegendRow_forModelType(const TQAtomDescriptor &descriptor,
                                                                  const TQAtomRow &row, int32_t modelType);

    // ---- Accessors ----------------------------------------------------------------------

    int dockChoice() const { return m_dockChoice; }
    // The layout follows the dock: side by side at the top and bottom edges.
    void setDockChoice(int dock);
    bool showFrame() const { return m_showFrame; }
    void setShowFrame(bool on) { m_showFrame = on; }
    bool fillBackground() const { return m_fillBackground; }
    void setFillBackground(bool on) { m_fillBackground = on; }
    const Rows &legendRows() const { return m_legendRows; }
    void setLegendRows(const Rows &rows);
    // How many atoms or bonds a row stands for; none for a row of no count.
    std::optional<qint64> countForRow(const TQAtomRow *row) const;
    bool hasRowCounts() const { return m_legendRowCounts.has_value(); }
    bool isDragging() const { return m_isDragging; }
    bool useHorizontalLayout() const { return m_useHorizontalLayout; }
    bool setupDone() const { return m_setupDone; }
    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }
    const TQOverlayTextAttributes &foregroundTextAttributes() const { return m_foregroundTextAttributes; }
    const TQOverlayTextAttributes &backgroundTextAttributes() const { return m_backgroundTextAttributes; }

signals:
    void dockChoiceChanged(int dock);
    void legendRowsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void performMenuAction(QAction *item) override;

private:
    using RowCounts = QHash<const TQAtomRow *, qint64>;

    void viewDidMoveToSuperview();
    void setDockAndLayout(int dock);
    void replaceRows(Rows rows, std::optional<RowCounts> counts);
    void clearRows();
    void placeAndRedrawOnMainThread();
    void dragToPointer(QPointF globalPointer);
    void drawPreviewForAtomRow_inRect(QPainter *painter, const TQAtomRow &row, const QRectF &rect) const;
    void drawOverflowEllipsis(QPainter *painter, QSizeF size) const;
    void drawRowLabel(QPainter *painter, const QString &label, QPointF origin) const;
    void drawVerticalRows(QPainter *painter, const Rows &rows, QSizeF size) const;
    void drawHorizontalRows(QPainter *painter, const Rows &rows, QSizeF size) const;

    QColor m_foreColor;
    QColor m_backColor;
    TQOverlayTextAttributes m_backgroundTextAttributes;
    TQOverlayTextAttributes m_foregroundTextAttributes;
    QPointF m_saveClick;
    bool m_setupDone = false;
    bool m_useHorizontalLayout = false;
    std::optional<RowCounts> m_legendRowCounts;
    bool m_showFrame = false;
    bool m_fillBackground = false;
    bool m_isDragging = false;
    int m_dockChoice = 0;
    Rows m_legendRows;
    TQNotificationObservation m_hiliteObservation;
};
