#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>

// How a crystal's unit cell is outlined (shown or not, one cell or a block,
// frame style, line width and colour, filled faces, labels, front-edge
// emphasis, overlap correction) and the block of whole cells that covers the
// crystal's displayed range. A colour that is not valid stands for no colour.
class TQUnitCellFrame : public TQCodingObject, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQUnitCellFrame)

    // Settings keys.
    static const QString unitCellFrameStyleKey; // "UnitCellFrameStyle"
    static const QString unitCellFrameWidthKey; // "UnitCellFrameWidth"
    static const QString unitCellFaceOpacityKey; // "UnitCellFaceOpacity"

    using Face = std::array<VectorRec, 4>;

    TQUnitCellFrame() = default;

    // The settings from the user defaults, one cell at the origin.
    void init();
    void loadDefaults();
    // The settings of the frame, one cell at the origin; no defaults are read.
    void initWithUnitCellFrame(const TQUnitCellFrame &frame);
    static std::shared_ptr<TQUnitCellFrame> create();
    std::shared_ptr<TQUnitCellFrame> copyWithZone() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    static QVariantMap factoryDefaults();

    // ---- The block of cells ----------------------------------------------------
    IntVectorRec getCellMin() const { return m_cellMin; }
    IntVectorRec getNumCells() const { return m_numCells; }
    // The whole cells that cover the fractional range; nothing changes while
    // the frame is hidden.
    void calculateOriginForRangeMin_rangeMax(VectorRec rangeMin, VectorRec rangeMax);
    VectorRec originMinWithOrientationMatrix(const MatrixRec &orientation) const;
    VectorRec originMaxWithOrientationMatrix(const MatrixRec &orientation) const;
    VectorRec centreOfGravityWithOrientationMatrix(const MatrixRec &orientation) const;
    // Fills the corner and face tables from the block (the range is not used).
    void calculateBoundsForRangeMin_rangeMax(VectorRec rangeMin, VectorRec rangeMax);
    const std::array<VectorRec, 8> &cellCorners() const { return m_cellCorners; }
    const std::array<Face, 6> &cellFaces() const { return m_cellFaces; }

    // ---- Red/blue stereo -------------------------------------------------------
    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    // ---- Settings ----------------------------------------------------------------
    bool show() const { return m_show; }
    void setShow(bool show) { m_show = show; }
    bool single() const { return m_single; }
    void setSingle(bool single) { m_single = single; }
    bool useOverlapCorrection() const { return m_useOverlapCorrection; }
    void setUseOverlapCorrection(bool useOverlapCorrection) { m_useOverlapCorrection = useOverlapCorrection; }
    bool emphasizeFrontEdges() const { return m_emphasizeFrontEdges; }
    void setEmphasizeFrontEdges(bool emphasizeFrontEdges) { m_emphasizeFrontEdges = emphasizeFrontEdges; }
    bool showLabels() const { return m_showLabels; }
    void setShowLabels(bool showLabels) { m_showLabels = showLabels; }
    bool fillFaces() const { return m_fillFaces; }
    void setFillFaces(bool fillFaces) { m_fillFaces = fillFaces; }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double lineWidth) { m_lineWidth = lineWidth; }
    QColor lineColor() const { return m_lineColor.load(); }
    void setLineColor(const QColor &color) { m_lineColor.store(color); }
    QColor faceColor() const { return m_faceColor.load(); }
    void setFaceColor(const QColor &color) { m_faceColor.store(color); }
    double faceOpacity() const { return m_faceOpacity; }
    void setFaceOpacity(double faceOpacity) { m_faceOpacity = faceOpacity; }

private:
    void resetBlock();
    void copySettings(const TQUnitCellFrame &frame);

    IntVectorRec m_numCells;
    IntVectorRec m_cellMin;
    std::array<VectorRec, 8> m_cellCorners{};
    std::array<Face, 6> m_cellFaces{};
    std::optional<QColor> m_saveFaceColor;
    std::optional<QColor> m_saveLineColor;
    bool m_show = false;
    bool m_single = false;
    bool m_useOverlapCorrection = false;
    bool m_emphasizeFrontEdges = false;
    bool m_showLabels = false;
    bool m_fillFaces = false;
    int m_style = 0;
    double m_lineWidth = 0.0;
    TQAtomicProperty<QColor> m_lineColor;
    TQAtomicProperty<QColor> m_faceColor;
    double m_faceOpacity = 0.0;
};
