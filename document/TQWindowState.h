#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

// How a document's window was laid out and animated when it was saved: the
// panes shown and their sizes, the window frame, the legend, the structure
// selected first and the animation settings. The importer fills one from the
// document's "WINS" record; the viewer reads it after the import, above all
// graphSize, the size the 3-D view had in that layout.
class TQWindowState
{
public:
    // Settings keys.
    static const QString showLegendKey; // "ShowLegend"
    static const QString legendShowFrameKey; // "LegendShowFrame"
    static const QString legendShowBackgroundKey; // "LegendShowBackground"
    static const QString legendDockChoiceKey; // "LegendDockChoice"
    static const QString animationLoopBackAndForthKey; // "AnimationLoopBackAndForth"
    static const QString animationSyncScaleKey; // "AnimationSyncScale"
    static const QString animationSyncRotationKey; // "AnimationSyncRotation"
    static const QString animationAutoRotateKey; // "AnimationAutoRotate"
    static const QString animationTimePerStructureKey; // "AnimationTimePerStructure"

    // No structure was recorded as selected.
    static constexpr qint64 kNoPrimarySelection = std::numeric_limits<qint64>::max();

    // Root initialiser: every field zero, false or none.
    TQWindowState() = default;

    // The construction values: legend and animation settings from the user
    // defaults, every pane hidden, no recorded selection.
    void init();
    static std::shared_ptr<TQWindowState> create();

    // The 3-D view's size in the recorded layout: the frame less the
    // structures list and inspector (width), the toolbar area and toolstrip
    // (height), shared with the log pane in the ratio logRelativeHeight : 1.
    QSizeF graphSize() const;

    bool showLegend() const { return m_showLegend; }
    void setShowLegend(bool show) { m_showLegend = show; }
    bool showLegendFrame() const { return m_showLegendFrame; }
    void setShowLegendFrame(bool show) { m_showLegendFrame = show; }
    bool showLegendBackground() const { return m_showLegendBackground; }
    void setShowLegendBackground(bool show) { m_showLegendBackground = show; }
    bool showStructuresList() const { return m_showStructuresList; }
    void setShowStructuresList(bool show) { m_showStructuresList = show; }
    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show) { m_showInspector = show; }
    bool showLog() const { return m_showLog; }
    void setShowLog(bool show) { m_showLog = show; }
    bool showToolstrip() const { return m_showToolstrip; }
    void setShowToolstrip(bool show) { m_showToolstrip = show; }
    bool showRuler() const { return m_showRuler; }
    void setShowRuler(bool show) { m_showRuler = show; }
    bool useVerticalLayout() const { return m_useVerticalLayout; }
    void setUseVerticalLayout(bool use) { m_useVerticalLayout = use; }
    bool animationLoopBackAndForth() const { return m_animationLoopBackAndForth; }
    void setAnimationLoopBackAndForth(bool loop) { m_animationLoopBackAndForth = loop; }
    bool animationSyncScale() const { return m_animationSyncScale; }
    void setAnimationSyncScale(bool sync) { m_animationSyncScale = sync; }
    bool animationSyncRotation() const { return m_animationSyncRotation; }
    void setAnimationSyncRotation(bool sync) { m_animationSyncRotation = sync; }
    bool animationAutoRotate() const { return m_animationAutoRotate; }
    void setAnimationAutoRotate(bool rotate) { m_animationAutoRotate = rotate; }
    // A dock position: 1 top-left, 2 top, 3 top-right, 4 left, 5 right,
    // 6 bottom-left, 7 bottom, 8 bottom-right.
    qint32 legendDockChoice() const { return m_legendDockChoice; }
    void setLegendDockChoice(qint32 choice) { m_legendDockChoice = choice; }
    qint32 structuresListMode() const { return m_structuresListMode; }
    void setStructuresListMode(qint32 mode) { m_structuresListMode = mode; }
    double structuresListWidth() const { return m_structuresListWidth; }
    void setStructuresListWidth(double width) { m_structuresListWidth = width; }
    double logRelativeHeight() const { return m_logRelativeHeight; }
    void setLogRelativeHeight(double height) { m_logRelativeHeight = height; }
    const std::optional<QStringList> &visibleInspectorPanes() const { return m_visibleInspectorPanes; }
    void setVisibleInspectorPanes(const std::optional<QStringList> &panes) { m_visibleInspectorPanes = panes; }
    const std::optional<QString> &inspectorTabChoice() const { return m_inspectorTabChoice; }
    void setInspectorTabChoice(const std::optional<QString> &choice) { m_inspectorTabChoice = choice; }
    qint64 primarySelectionIndex() const { return m_primarySelectionIndex; }
    void setPrimarySelectionIndex(qint64 index) { m_primarySelectionIndex = index; }
    // Seconds per structure.
    double animationTimePerStructure() const { return m_animationTimePerStructure; }
    void setAnimationTimePerStructure(double seconds) { m_animationTimePerStructure = seconds; }
    const QRectF &windowFrame() const { return m_windowFrame; }
    void setWindowFrame(const QRectF &frame) { m_windowFrame = frame; }

private:
    bool m_showLegend = false;
    bool m_showLegendFrame = false;
    bool m_showLegendBackground = false;
    bool m_showStructuresList = false;
    bool m_showInspector = false;
    bool m_showLog = false;
    bool m_showToolstrip = false;
    bool m_showRuler = false;
    bool m_useVerticalLayout = false;
    bool m_animationLoopBackAndForth = false;
    bool m_animationSyncScale = false;
    bool m_animationSyncRotation = false;
    bool m_animationAutoRotate = false;
    qint32 m_legendDockChoice = 0;
    qint32 m_structuresListMode = 0;
    double m_structuresListWidth = 0.0;
    double m_logRelativeHeight = 0.0;
    std::optional<QStringList> m_visibleInspectorPanes;
    std::optional<QString> m_inspectorTabChoice;
    qint64 m_primarySelectionIndex = 0;
    double m_animationTimePerStructure = 0.0;
    QRectF m_windowFrame;
};
