/*
 * Answers the display questions of a volumetric dataset: which gradient image belongs to a colour
 * scale, which controls a display mode takes, and how the settings read as text. Mode questions go
 * through one constant table, so a mode outside it takes no controls but still gets a label. The
 * red/blue stereo calls share three pairs of colour and save slot in the dataset. Optimizing fills
 * the slots and restoring empties them, so the two calls have to alternate.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/NumberHelpers.h"
#include "foundation/RecordConversions.h"
#include "platform/TQResources.h"

#include <QImageReader>

namespace {

// Colour scale n (1-based) is entry n - 1; the renderers keep this order.
constexpr const char *kGradientImageNames[] = {
    "TQGradientPolar",         "TQGradientSpectrum",       "TQGradientSpectrumPastel",
    "TQGradientGreyscale",     "TQGradientGreyscaleReverse", "TQGradientFire",
    "TQGradientIce",           "TQGradientPlainBlue",      "TQGradientPlainOrange",
    "TQGradientBandedBlackWhite", "TQGradientBandedGreyscale", "TQGradientBandedFire",
    "TQGradientBandedSpectrum", "TQGradientGreenPink",     "TQGradientHeat",
};
static_assert(std::size(kGradientImageNames) == 15);

struct DisplayModeTraits {
    const char *name;
    bool usesGradient;
    bool usesPointSize;
    bool usesOpacity;
};

// The row number is the display mode value, so a new mode must go at the matching position. The
// range check in traitsOfMode follows the table's size by itself.
constexpr DisplayModeTraits kDisplayModes[] = {
    {"None", false, false, false},
    {"Point Cloud (Gradient)", true, true, false},
    {"Point Cloud (Colour)", false, true, false},
    {"Lattice Plane Projection", false, false, true},
    {"Isosurface (Gradient)", true, false, true},
    {"Isosurface (Colour)", false, false, true},
};

const DisplayModeTraits *traitsOfMode(int32_t mode)
{
    if (mode < 0 || mode >= int32_t(std::size(kDisplayModes)))
        return nullptr;
    return &kDisplayModes[mode];
}

void swapInStereoColor(std::optional<QColor> &color, std::optional<QColor> &saveSlot, bool greyscale)
{
    // Saved before the adjustment overwrites it. A second swap without a restore in between would
    // save the adjusted colour and lose the original.
    saveSlot = color;
    if (color)
        color = redBlueAdjustedColor(*color, greyscale);
}

void restoreSavedColor(std::optional<QColor> &color, std::optional<QColor> &saveSlot)
{
    // An empty slot leaves the colour as it is, so a restore without an earlier swap changes
    // nothing.
    if (saveSlot)
        color = saveSlot;
    saveSlot.reset();
}

} // namespace

QString TQVolumetricDataset::gradientImageNameWithIndex(int index)
{
    // numGradientImages() must not exceed the table's size, because it is the only upper bound on
    // the lookup below.
    if (index < 0 || index >= numGradientImages())
        return QString();
    return QString::fromLatin1(kGradientImageNames[index]);
}

std::optional<QImage> TQVolumetricDataset::gradientImageWithIndex(int index)
{
    const QString name = gradientImageNameWithIndex(index);
    if (name.isEmpty())
        return std::nullopt;
    const QString path = TQResources::pathForResource(QStringLiteral("images/Gradients/%1.png").arg(name));
    if (path.isEmpty())
        return std::nullopt;
    // An unreadable or damaged file gives a null image, which callers see as nullopt, just like a
    // bad index or a missing resource.
    QImage image = QImageReader(path).read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool TQVolumetricDataset::usesGradient() const
{
    const DisplayModeTraits *traits = traitsOfMode(m_displayMode);
    return traits != nullptr && traits->usesGradient;
}

bool TQVolumetricDataset::usesPointSize() const
{
    const DisplayModeTraits *traits = traitsOfMode(m_displayMode);
    return traits != nullptr && traits->usesPointSize;
}

bool TQVolumetricDataset::usesOpacity() const
{
    const DisplayModeTraits *traits = traitsOfMode(m_displayMode);
    return traits != nullptr && traits->usesOpacity;
}

QString TQVolumetricDataset::displayModeString() const
{
    const DisplayModeTraits *traits = traitsOfMode(m_displayMode);
    if (traits == nullptr)
        return QString::asprintf("Unknown display mode (%d)", m_displayMode);
    return QString::fromLatin1(traits->name);
}

QString TQVolumetricDataset::pointSizeString() const
{
    return QString::asprintf("%.0f pt", m_pointSize);
}

QString TQVolumetricDataset::thresholdString() const
{
    const QString lower = formatTrimmedNumber("%.2f", m_threshold.min * 100.0);
    // Equal thresholds, as for a single plane or surface, show one number. The two-argument arg()
    // fills both places in one pass, and the last % stays because no digit follows it.
    if (m_threshold.max > m_threshold.min)
        return QStringLiteral("%1 - %2%").arg(lower, formatTrimmedNumber("%.2f", m_threshold.max * 100.0));
    return lower + QLatin1Char('%');
}

void TQVolumetricDataset::optimizeForRedBlueStereo(bool greyscale)
{
    swapInStereoColor(m_minSurfaceColor, m_saveMinSurfaceColor, greyscale);
    swapInStereoColor(m_maxSurfaceColor, m_saveMaxSurfaceColor, greyscale);
    swapInStereoColor(m_truncationColor, m_saveTruncationColor, greyscale);
}

void TQVolumetricDataset::restoreFromRedBlueStereo()
{
    restoreSavedColor(m_minSurfaceColor, m_saveMinSurfaceColor);
    restoreSavedColor(m_maxSurfaceColor, m_saveMaxSurfaceColor);
    restoreSavedColor(m_truncationColor, m_saveTruncationColor);
}
