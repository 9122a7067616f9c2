/*
 * Measures the dataset and prepares its colours. Volume and surface area count voxels inside the
 * threshold band, while the histogram, mode and median work on the input values. The colour
 * methods all start from loadGradientColors, which caches one gradient image in the dataset and
 * reloads it when the colour scale changes. From that cache effectiveColorScale applies
 * thresholds, saturation and opacity, and the colour bar paints the result as an image.
 */
#include "display/TQVolumetricDataset.h"

#include "platform/TQLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kStatisticsHistogramBins = 101;

// Weight of an inside voxel by its exposed faces E and the axes D whose two
// faces are both exposed; pairs not listed weigh nothing.
double statisticsFaceWeight(int exposed, int doubleAxes)
{
    // The second number tells arrangements with the same face count apart: two exposed faces with
    // D = 0 meet at an edge, while D = 1 means they lie opposite each other.
    switch (exposed) {
    case 1:
        return 0.894;
    case 2:
        return doubleAxes == 0 ? 1.3409 : 0.0;
    case 3:
        return doubleAxes == 0 ? 1.5879 : 2.0;
    case 4:
        return doubleAxes <= 1 ? 8.0 / 3.0 : 0.0;
    case 5:
        return 10.0 / 3.0;
    default:
        return 0.0;
    }
}

QColor statisticsWithAlpha(QColor color, double alpha)
{
    color = color.toRgb();
    // Clamped because setAlphaF accepts only values from 0 to 1.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// Index (count - 1) * fraction, truncated and kept inside the list.
size_t statisticsIndexAtFraction(size_t count, double fraction)
{
    // The list must not be empty, since count - 1 would wrap around. For 256 entries and a
    // fraction of 0.5 the position is 127.5 and the index 127. A fraction that is negative or not
    // a number ends up at 0.
    const double position = double(count - 1) * fraction;
    if (!(position > 0.0))
        return 0;
    return std::min(count - 1, size_t(position));
}

} // namespace

double TQVolumetricDataset::filledVolumeForCellVolume(double cellVolume) const
{
    const RangeRec band = thresholdValues();
    int64_t inside = 0;
    if (voxelGridCount() > 0) {
        // Both ends of the band belong to it, so equal thresholds still count voxels that have
        // exactly that value.
        for (const VoxelRec &voxel : *m_voxels)
            inside += (voxel.visible != 0 && band.min <= voxel.value && voxel.value <= band.max) ? 1 : 0;
    }
    const VectorRec size = voxelSize();
    // The voxel size is a fraction of the cell here, so its product with cellVolume is the volume
    // of one voxel. An axis of size 0 makes the whole result 0.
    return cellVolume * size.x * size.y * size.z * double(inside);
}

double TQVolumetricDataset::surfaceAreaForCellVolume(double cellVolume) const
{
    if (voxelGridCount() == 0)
        return 0.0;
    const RangeRec band = thresholdValues();
    const IntVectorRec n = m_numVoxels;
    const VoxelRec *records = m_voxels->data();
    auto inside = [&](int32_t i, int32_t j, int32_t k) {
        const VoxelRec &voxel = records[voxelIndexAtX_y_z_forRange(i, j, k, n)];
        return voxel.visible != 0 && band.min <= voxel.value && voxel.value <= band.max;
    };
    // An exposed face has a neighbour in the grid that is not inside; the
    // grid's edge counts as covered.
    auto exposed = [&](int32_t i, int32_t j, int32_t k) { return indicesAreValid(i, j, k) && !inside(i, j, k); };
    double weights = 0.0;
    for (int32_t i = 0; i < n.x; ++i) {
        for (int32_t j = 0; j < n.y; ++j) {
            for (int32_t k = 0; k < n.z; ++k) {
                if (!inside(i, j, k))
                    continue;
                const bool faces[3][2] = {{exposed(i - 1, j, k), exposed(i + 1, j, k)},
                                          {exposed(i, j - 1, k), exposed(i, j + 1, k)},
                                          {exposed(i, j, k - 1), exposed(i, j, k + 1)}};
                int count = 0, doubleAxes = 0;
                // Each row holds the two opposite faces of one axis. A voxel exposed on both x
                // faces and one y face gives count 3 and doubleAxes 1.
                for (const auto &axis : faces) {
                    count += int(axis[0]) + int(axis[1]);
                    doubleAxes += (axis[0] && axis[1]) ? 1 : 0;
                }
                weights += statisticsFaceWeight(count, doubleAxes);
            }
        }
    }
    const VectorRec size = voxelSize();
    // The power 2/3 turns a voxel volume into the area of one face of a cube of that volume: 8
    // becomes 4. The weights then scale this area, so shape differences between voxel edges are
    // not considered.
    return std::pow(cellVolume * size.x * size.y * size.z, 2.0 / 3.0) * weights;
}

std::vector<int64_t> TQVolumetricDataset::histogramDataWithBins(int32_t bins) const
{
    std::vector<int64_t> counters(size_t(std::max(0, bins)), 0);
    if (bins < 1)
        return counters;
    const RangeRec range = adjustedInputDataRange();
    const double span = range.max - range.min;
    // Dividing by a zero span would be meaningless, so the counters are returned with all bins at
    // 0.
    if (!(span > 0.0)) {
        TQLog::processLog(QStringLiteral("zero data range!"));
        return counters;
    }
    const int64_t count = inputGridCount();
    for (int64_t i = 0; i < count; ++i) {
        const double x = m_inputData[size_t(i)];
        // Must match the absolute setting used by adjustedInputDataRange, otherwise negative
        // values would fall below the range.
        const double v = m_showAbsoluteValues ? std::fabs(x) : x;
        // The minimum lands in bin 0 and the maximum in the last bin. With 101 bins over 0 to 50,
        // a value of 12.5 gives 0.25 * 100 = bin 25.
        const double position = (v - range.min) / span * double(bins - 1);
        // Compared as doubles first: a value far outside the range (or not a
        // number) never reaches an integer conversion.
        if (!(position >= 0.0)) {
            TQLog::processLog(QString::asprintf("HELP! at i = %ld; datum = %f; iBin=%d (dataMin = %f; dataSpan = %f)",
                                                long(i), x, position < double(INT32_MIN) ? INT32_MIN : int(position),
                                                m_inputDataRange.min, span));
            continue;
        }
        // Values above the range are counted in the last bin, whereas those below it were skipped
        // above.
        const int32_t bin = position > double(bins - 1) ? bins - 1 : int32_t(position);
        ++counters[size_t(bin)];
    }
    return counters;
}

std::vector<QPointF> TQVolumetricDataset::histogram() const
{
    const std::vector<int64_t> counters = histogramDataWithBins(kStatisticsHistogramBins);
    std::vector<QPointF> points;
    points.reserve(counters.size());
    for (size_t bin = 0; bin < counters.size(); ++bin)
        points.emplace_back(double(bin), double(counters[bin]));
    return points;
}

double TQVolumetricDataset::mode() const
{
    const std::vector<int64_t> counters = histogramDataWithBins(kStatisticsHistogramBins);
    const auto fullest = std::max_element(counters.begin(), counters.end());
    // The bin count is fixed at 101, so the list is never empty and max_element can be
    // dereferenced. Among equally full bins the first wins. When nothing was counted the middle
    // bin, 50, stands in; for a range without width that still gives range.min.
    const int64_t bin = *fullest > 0 ? fullest - counters.begin() : kStatisticsHistogramBins / 2;
    // The histogram spreads the adjusted range over bins 0..100, so bin b
    // holds the values near min + b * span / 100.
    const RangeRec range = adjustedInputDataRange();
    return range.min + double(bin) * (range.max - range.min) / double(kStatisticsHistogramBins - 1);
}

std::optional<double> TQVolumetricDataset::median() const
{
    const int64_t count = inputGridCount();
    if (count == 0)
        return std::nullopt;
    // Works on a copy because nth_element reorders its input, and the position of a value in
    // m_inputData is its place in the grid.
    std::vector<double> values(m_inputData.begin(), m_inputData.begin() + count);
    // An even count takes the upper of the two middle values without averaging: 1, 2, 3, 4 gives
    // 3.
    const auto middle = values.begin() + count / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool TQVolumetricDataset::loadGradientColors()
{
    // The cached colours are keyed by the 1-based colour scale, and an empty list never counts as
    // loaded.
    if (m_colorScale == m_saveGradientIndex && !m_saveGradientColors.empty())
        return true;
    // Colour scales count from 1 and images from 0. If loading fails, the cached colours and their
    // index both stay as they were, so they still belong together and the next call tries again.
    const std::optional<QImage> image = gradientImageWithIndex(m_colorScale - 1);
    if (!image || image->isNull() || image->width() < 1)
        return false;
    std::vector<QColor> colors;
    colors.reserve(size_t(image->width()));
    for (int x = 0; x < image->width(); ++x)
        colors.push_back(image->pixelColor(x, 0).toRgb());
    m_saveGradientColors = std::move(colors);
    m_saveGradientIndex = m_colorScale;
    return true;
}

std::optional<QColor> TQVolumetricDataset::minThresholdColor()
{
    if (!loadGradientColors())
        return std::nullopt;
    // With remapping the whole gradient is squeezed between the thresholds, so the lower threshold
    // shows its first colour. Otherwise the colour is taken at the threshold's own place in the
    // gradient.
    const size_t index =
        m_remapColorScale ? 0 : statisticsIndexAtFraction(m_saveGradientColors.size(), m_threshold.min);
    return statisticsWithAlpha(m_saveGradientColors[index], m_opacity);
}

std::optional<QColor> TQVolumetricDataset::maxThresholdColor()
{
    if (!loadGradientColors())
        return std::nullopt;
    const size_t count = m_saveGradientColors.size();
    // Counterpart of the lower end: remapping puts the last gradient colour at the upper
    // threshold.
    const size_t index = m_remapColorScale ? count - 1 : statisticsIndexAtFraction(count, m_threshold.max);
    return statisticsWithAlpha(m_saveGradientColors[index], m_opacity);
}

std::optional<std::vector<QColor>> TQVolumetricDataset::effectiveColorScale()
{
    if (!loadGradientColors())
        return std::nullopt;
    const QColor clear = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f);
    // The dereference relies on the successful load above: the cache now matches the colour scale,
    // so both threshold colours exist. Without saturation, values outside the band become fully
    // transparent.
    const QColor lowerOutside = m_showSaturation ? *minThresholdColor() : clear;
    const QColor upperOutside = m_showSaturation ? *maxThresholdColor() : clear;
    const size_t count = m_saveGradientColors.size();
    const double f = double(count - 1);
    const double low = m_threshold.min * f;
    const double high = m_threshold.max * f;
    std::vector<QColor> colors;
    colors.reserve(count);
    for (size_t t = 0; t < count; ++t) {
        // Entry t is compared with the thresholds on the scale 0 to count - 1. With 101 entries
        // and thresholds 0.25 and 0.75, entries 25 to 75 lie in the band; remapped, entry 50 has
        // the fraction 0.5 and takes gradient colour 50.
        if (low > double(t)) {
            colors.push_back(lowerOutside);
        } else if (high < double(t)) {
            colors.push_back(upperOutside);
        } else {
            // Equal thresholds leave a band without width: it takes the
            // colour at its lower end.
            const double fraction = m_remapColorScale ? (high > low ? (double(t) - low) / (high - low) : 0.0)
                                                      : double(t) / double(count);
            colors.push_back(statisticsWithAlpha(m_saveGradientColors[statisticsIndexAtFraction(count, fraction)],
                                                 m_opacity));
        }
    }
    return colors;
}

std::optional<QImage> TQVolumetricDataset::colorBarWithColors_size(const std::optional<std::vector<QColor>> &colors,
                                                                   double width, double height)
{
    // The negated comparisons also reject sizes that are not numbers, and the upper limit keeps
    // the conversions to int below in range.
    if (!colors || colors->empty() || !(width >= 1.0) || !(height >= 1.0) || width > 65536.0 || height > 65536.0)
        return std::nullopt;
    QImage image(int(std::ceil(width)), int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const size_t c = colors->size();
    // Two lines per pixel of width, drawn half a pixel apart.
    const auto count = size_t(std::floor(2.0 * width));
    for (size_t t = 0; t < count; ++t) {
        // Rounding can reach the length of the list, hence the limit: with 10 colours and 200
        // lines, t = 199 gives 9.95, which rounds to 10 and is held at 9.
        const size_t e = std::min(c - 1, size_t(std::lround(double(t) * double(c) / double(count))));
        const QColor &color = (*colors)[e];
        if (!(color.alphaF() > 0.0f))
            continue;
        painter.setPen(QPen(color, 1.0));
        painter.drawLine(QPointF(double(t) * 0.5, 0.0), QPointF(double(t) * 0.5, height));
    }
    // Painting has to end before the image is returned, as the painter must not be active on it
    // any longer.
    painter.end();
    return image;
}

std::optional<QImage> TQVolumetricDataset::effectiveColorBarWithSize(double width, double height)
{
    // Without a gradient the scale is nullopt, which colorBarWithColors_size passes on as no
    // image.
    return colorBarWithColors_size(effectiveColorScale(), width, height);
}
