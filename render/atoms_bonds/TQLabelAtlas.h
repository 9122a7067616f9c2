#pragma once

#include "render/atoms_bonds/TQGraphicsLabel.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The glyphs of a structure's labels laid out in one image, free of GL. Each
// text becomes glyph outlines (QRawFont) at twice the label size, the labels
// stack in columns from the bottom left, and the image is as large as the
// layout used. Glyphs are stroked white (the outline) and filled black.
//
// The image must fit the renderer's texture size. When the labels do not fit
// at their size they are laid out again with smaller glyphs (the draw scales
// them back up by glyphScale, so they keep their size on the screen, only
// coarser); below a smallest glyph size the labels that still do not fit get
// no image. Either way degradationMessage says what happened.
class TQLabelAtlas
{
public:
    // Glyphs are drawn no smaller than this many points in the image.
    static constexpr double kSmallestGlyphPoints = 8.0;

    TQLabelAtlas() = default;

    // texts: one per label, in order; size: the label font size s (points);
    // screenScale S and backingScale: the image is drawn at backingScale
    // pixels a point and must stay within maximumTextureSize pixels, so the
    // layout limit is maximumTextureSize / max(S, backingScale) points.
    void layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(
        const QStringList &texts, const QString &fontName, double size, double screenScale, double backingScale,
        int maximumTextureSize);

    // One entry per text; null for a text that got no image.
    const std::vector<std::shared_ptr<TQGraphicsLabel>> &labels() const { return m_labels; }
    int placedCount() const { return m_placedCount; }
    // Image size in points.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 1 unless the glyphs had to shrink to fit.
    double glyphScale() const { return m_glyphScale; }
    // The size the glyphs were laid out for (s times glyphScale).
    double laidOutSize() const { return m_laidOutSize; }
    double pad() const { return m_pad; }
    double lineWidth() const { return m_lineWidth; }
    int layoutLimit() const { return m_layoutLimit; }
    // Empty when every label fitted at its size.
    const QString &degradationMessage() const { return m_degradationMessage; }

    // The labels drawn into an image of width x height points at the backing
    // scale (device pixel ratio set); transparent where there is no glyph.
    QImage image(double backingScale) const;

    static double padForSize(double size);
    static double lineWidthForSize(double size);

private:
    struct GlyphRun {
        QPainterPath path; // at the origin, baseline y = 0, y up
    };
    std::vector<GlyphRun> glyphRunsForTexts(const QStringList &texts, const QString &fontName, double glyphPoints);
    // Places as many labels as fit at the size; returns how many did.
    int layoutAtSize(const std::vector<GlyphRun> &runs, double size, double glyphScale);

    std::vector<std::shared_ptr<TQGraphicsLabel>> m_labels;
    int m_placedCount = 0;
    int m_width = 0;
    int m_height = 0;
    double m_glyphScale = 1.0;
    double m_laidOutSize = 0.0;
    double m_pad = 0.0;
    double m_lineWidth = 0.0;
    int m_layoutLimit = 0;
    QString m_degradationMessage;
};
