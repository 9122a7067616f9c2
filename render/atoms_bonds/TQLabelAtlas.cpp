/*
 * Turns label texts into glyph outlines, packs them into the columns of an atlas and paints them
 * as an image. The outlines are extracted once at full size; layoutAtSize() then places them,
 * again at smaller scales if some do not fit. Each pass overwrites the labels, line width and
 * dimensions, so image() paints the last pass. Layout works in points with y up, and image()
 * applies the pixel scale and the flip.
 */
#include "render/atoms_bonds/TQLabelAtlas.h"

#include "foundation/TQFonts.h"

#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Room round each label's rectangle in the texture, for the outline stroke.
constexpr double kAtlasTexCoordMargin = 3.0;
// Each try multiplies the scale by at most 0.9, so 24 tries bring it down to about 0.08 or to the
// smallest scale, if that is larger.
constexpr int kAtlasMaximumAttempts = 24;

} // namespace

double TQLabelAtlas::padForSize(double size)
{
    // The pad stays at 10 up to size 20 and is half the size above that, so size 40 gives 20.
    return std::max(10.0, size / 2.0);
}

double TQLabelAtlas::lineWidthForSize(double size)
{
    // The width grows slowly with size: 0 gives 0 and 20 gives about 4.6. Negative sizes are
    // raised to 0 to keep the logarithm defined.
    return std::log(std::max(size, 0.0) + 1.0) * 1.5;
}

std::vector<TQLabelAtlas::GlyphRun> TQLabelAtlas::glyphRunsForTexts(const QStringList &texts, const QString &fontName,
                                                                    double glyphPoints)
{
    const QFont font = TQFonts::fontWithName_size_default(fontName, std::max(glyphPoints, 1.0), std::nullopt);
    QRawFont rawFont = QRawFont::fromFont(font);
    // Image units are points: the glyphs are asked for at that many units.
    rawFont.setPixelSize(std::max(glyphPoints, 1.0));

    std::vector<GlyphRun> runs;
    runs.reserve(std::size_t(texts.size()));
    for (const QString &text : texts) {
        GlyphRun run;
        // An invalid font leaves the path empty, but the run is still added so that runs[i] keeps
        // matching texts[i].
        if (rawFont.isValid()) {
            const QList<quint32> glyphs = rawFont.glyphIndexesForString(text);
            const QList<QPointF> advances = rawFont.advancesForGlyphIndexes(glyphs);
            QPointF pen(0.0, 0.0);
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                // The raw font's outlines run y down from the baseline; the atlas is y up.
                const QTransform toAtlas(1.0, 0.0, 0.0, -1.0, pen.x(), 0.0);
                run.path.addPath(toAtlas.map(rawFont.pathForGlyph(glyphs[i])));
                if (i < advances.size())
                    pen += advances[i];
            }
        }
        runs.push_back(run);
    }
    return runs;
}

// Fills columns from the bottom up, left to right, and stops at the first label that does not fit.
// The placed labels are therefore a leading run of the count returned, and the remaining entries
// stay null.
int TQLabelAtlas::layoutAtSize(const std::vector<GlyphRun> &runs, double size, double glyphScale)
{
    const double pad = padForSize(size);
    const double limit = m_layoutLimit;
    m_labels.assign(runs.size(), nullptr);
    m_pad = pad;
    m_laidOutSize = size;
    m_glyphScale = glyphScale;
    m_lineWidth = lineWidthForSize(size);

    double x = pad;
    double y = pad;
    double columnRight = 0.0;
    double maxTop = 0.0;
    int placed = 0;
    std::vector<QRectF> bounds(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Scaling starts from the full-size outlines on every pass, so repeated tries do not
        // compound.
        const QPainterPath glyphs = QTransform::fromScale(glyphScale, glyphScale).map(runs[i].path);
        QRectF box = glyphs.boundingRect().translated(x, y);
        bool newColumn = false;
        // A label too close to the top starts a new column, unless it already
        // stands at the bottom of one.
        if (y > pad && box.top() + 3.0 * (box.height() + 2.0 * pad) >= limit) {
            // With pad 10 and a label 20 high, the margin is 3 * (20 + 20) = 120, so under a limit
            // of 1024 a new column starts once the label's lower edge reaches 904.
            x = columnRight + pad;
            y = pad;
            box = glyphs.boundingRect().translated(x, y);
            newColumn = true;
        }
        const double right = box.right() + pad;
        const double top = box.bottom() + pad; // QRectF's bottom is the larger y: the top in the atlas
        if (right > limit || top > limit)
            break;

        auto label = std::make_shared<TQGraphicsLabel>();
        label->setXOffset(float(x));
        label->setYOffset(float(y));
        label->setTextPath(glyphs.translated(x, y));
        m_labels[i] = label;
        bounds[i] = box;
        ++placed;

        columnRight = std::max(columnRight, std::ceil(right));
        y = box.bottom() + (newColumn ? pad : 2.0 * pad);
        maxTop = std::max(maxTop, std::ceil(std::min(y, limit)));
    }

    m_width = int(std::ceil(pad + columnRight));
    m_width = std::min(m_width, m_layoutLimit);
    m_height = int(maxTop);
    const double width = std::max(m_width, 1);
    const double height = std::max(m_height, 1);
    // Texture coordinates need the final width and height, so they wait until placement has ended.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!m_labels[i])
            continue;
        const QRectF &box = bounds[i];
        const auto u = [&](double value) { return std::clamp(value / width, 0.0, 1.0); };
        // v runs downwards, so the larger y gives the smaller v. In a height of 200, a box from y
        // 40 to 60 gets v 0.685 at its top and 0.815 at its bottom, margin included.
        const auto v = [&](double value) { return std::clamp(1.0 - value / height, 0.0, 1.0); };
        m_labels[i]->setTexCoordTopLeft(
            QPointF(u(box.left() - kAtlasTexCoordMargin), v(box.bottom() + kAtlasTexCoordMargin)));
        m_labels[i]->setTexCoordBottomRight(
            QPointF(u(box.right() + kAtlasTexCoordMargin), v(box.top() - kAtlasTexCoordMargin)));
    }
    return placed;
}

void TQLabelAtlas::layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(
    const QStringList &texts, const QString &fontName, double size, double screenScale, double backingScale,
    int maximumTextureSize)
{
    m_degradationMessage.clear();
    const double density = std::max({screenScale, backingScale, 1.0});
    // The limit is in points: 4096 pixels at density 2 allow 2048, which keeps the image within
    // the texture size when painted at up to that density.
    m_layoutLimit = int(std::max(maximumTextureSize, 0) / density);
    size = std::isfinite(size) && size > 0.0 ? size : 0.0;

    const std::vector<GlyphRun> runs = glyphRunsForTexts(texts, fontName, 2.0 * size);
    const int total = int(runs.size());
    m_placedCount = layoutAtSize(runs, size, 1.0);
    if (m_placedCount == total)
        return;

    // Smaller glyphs until every label fits or the glyphs reach their
    // smallest size; each try shrinks by the share of labels that fitted.
    const double smallestScale = std::min(1.0, kSmallestGlyphPoints / std::max(2.0 * size, 1e-9));
    double scale = 1.0;
    for (int attempt = 0; attempt < kAtlasMaximumAttempts && m_placedCount < total && scale > smallestScale;
         ++attempt) {
        const double share = double(m_placedCount) / double(total);
        // The square root is used because area falls with the square of the scale. If 50 of 100
        // labels fit, the factor is about 0.67; none fitting gives 0.5, and 99 of 100 is held to
        // 0.9 so that each try makes real progress.
        scale = std::max(smallestScale, scale * std::clamp(std::sqrt(share) * 0.95, 0.5, 0.9));
        m_placedCount = layoutAtSize(runs, size * scale, scale);
    }
    if (m_placedCount == total) {
        m_degradationMessage = QString::asprintf(
            "%d labels drawn with glyphs at %.3f of their size to fit the texture size limit of %d pixels", total,
            m_glyphScale, maximumTextureSize);
    } else {
        m_degradationMessage = QString::asprintf(
            "%d of %d labels do not fit the texture size limit of %d pixels even with glyphs at %.3f of their size "
            "and are not drawn",
            total - m_placedCount, total, maximumTextureSize, m_glyphScale);
    }
}

QImage TQLabelAtlas::image(double backingScale) const
{
    backingScale = backingScale > 0.0 ? backingScale : 1.0;
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    QImage picture(std::max(1, int(std::ceil(m_width * backingScale))),
                   std::max(1, int(std::ceil(m_height * backingScale))), QImage::Format_RGBA8888_Premultiplied);
    // With the ratio set, the painter works in points, matching the layout's units.
    picture.setDevicePixelRatio(backingScale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Atlas coordinates run y up from the bottom of the image.
    painter.translate(0.0, m_height);
    painter.scale(1.0, -1.0);
    QPen outline(Qt::white, m_lineWidth);
    outline.setJoinStyle(Qt::RoundJoin);
    for (const auto &label : m_labels) {
        if (!label)
            continue;
        // The stroke goes first so that the black fill covers its inner half, leaving a white rim
        // of half the line width outside the glyph.
        painter.strokePath(label->textPath(), outline);
        painter.fillPath(label->textPath(), Qt::black);
    }
    return picture;
}
