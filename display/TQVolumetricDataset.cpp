#include "display/TQVolumetricDataset.h"

#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQUserDefaults.h"

namespace {

const QString kDisplayModeKey = QStringLiteral("VolumeDisplayMode");
const QString kColorScaleKey = QStringLiteral("VolumeColorScale");
const QString kRemapColorScaleKey = QStringLiteral("VolumeRemapColorScale");
const QString kShowAbsoluteValuesKey = QStringLiteral("VolumeShowAbsoluteValues");
const QString kShowSaturationKey = QStringLiteral("VolumeShowSaturation");
const QString kLockDataRangeKey = QStringLiteral("VolumeLockDataRange");
const QString kOpacityKey = QStringLiteral("VolumeOpacity");
const QString kMinSurfaceColorKey = QStringLiteral("VolumeMinSurfaceColor");
const QString kMaxSurfaceColorKey = QStringLiteral("VolumeMaxSurfaceColor");
const QString kTruncationColorKey = QStringLiteral("VolumeTruncationColor");
const QString kMinThresholdKey = QStringLiteral("VolumeMinThreshold");
const QString kMaxThresholdKey = QStringLiteral("VolumeMaxThreshold");
const QString kPointSizeKey = QStringLiteral("VolumePointSize");

std::optional<QColor> colorFromArchivedData(const QByteArray &data)
{
    const std::optional<ColorRec> color = TQCalibratedRGBColor::colorRecFromArchivedData(data);
    if (!color)
        return std::nullopt;
    return colorFromColorRec(*color);
}

void setArchivedColor(QVariantMap &dictionary, const QString &key, const std::optional<QColor> &color)
{
    if (color)
        dictionary.insert(key, TQCalibratedRGBColor::archivedDataWithColorRec(colorRecFromColor(*color)));
}

int64_t consistentCount(IntVectorRec dimensions, size_t bufferSize)
{
    const int64_t count = gridPointCount(dimensions);
    return count > 0 && uint64_t(count) == bufferSize ? count : 0;
}

} // namespace

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::create()
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->init();
    return dataset;
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithInputData_numInputData_dataRange(
    std::vector<double> inputData, IntVectorRec numInputData, RangeRec dataRange)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->initWithInputData_numInputData_dataRange(std::move(inputData), numInputData, dataRange);
    return dataset;
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithVolumetricDataset(const TQVolumetricDataset &other)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->initWithVolumetricDataset(other);
    return dataset;
}

void TQVolumetricDataset::init()
{
    m_title = QStringLiteral("Volumetric Data");
    m_visible = true;
    m_voxelType = VoxelDataTypeDouble;

    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_displayMode = int32_t(defaults.integerForKey(kDisplayModeKey));
    m_colorScale = int32_t(defaults.integerForKey(kColorScaleKey));
    m_remapColorScale = defaults.boolForKey(kRemapColorScaleKey);
    m_showAbsoluteValues = defaults.boolForKey(kShowAbsoluteValuesKey);
    m_showSaturation = defaults.boolForKey(kShowSaturationKey);
    m_lockDataRange = defaults.boolForKey(kLockDataRangeKey);
    m_minSurfaceColor = colorFromArchivedData(defaults.dataForKey(kMinSurfaceColorKey));
    m_maxSurfaceColor = colorFromArchivedData(defaults.dataForKey(kMaxSurfaceColorKey));
    m_truncationColor = colorFromArchivedData(defaults.dataForKey(kTruncationColorKey));
    m_threshold = rangeRecMake(defaults.doubleForKey(kMinThresholdKey), defaults.doubleForKey(kMaxThresholdKey));
    m_pointSize = defaults.doubleForKey(kPointSizeKey);
    m_opacity = defaults.doubleForKey(kOpacityKey);

    m_numInputData = IntVectorRec();
    m_inputDataRange = RangeRec();
    m_inputData.clear();
    m_inputPlotRangeMin = vectorRecZero();
    m_inputPlotRangeMax = vectorRecOnes();
    m_numVoxels = IntVectorRec();
    m_voxels.reset();
    m_graphicsVolume.reset();
    m_needsCompleting = false;
    m_plotRangeMin = vectorRecZero();
    m_plotRangeMax = vectorRecZero();
    m_showExpandedView = true;
}

void TQVolumetricDataset::initWithInputData_numInputData_dataRange(std::vector<double> inputData,
                                                                   IntVectorRec numInputData, RangeRec dataRange)
{
    init();
    m_numInputData = numInputData;
    m_inputDataRange = dataRange;
    m_inputData = std::move(inputData);
}

void TQVolumetricDataset::initWithVolumetricDataset(const TQVolumetricDataset &other)
{
    m_title = other.m_title;
    m_visible = other.m_visible;
    m_voxelType = other.m_voxelType;
    m_displayMode = other.m_displayMode;
    m_colorScale = other.m_colorScale;
    m_remapColorScale = other.m_remapColorScale;
    m_showAbsoluteValues = other.m_showAbsoluteValues;
    m_showSaturation = other.m_showSaturation;
    m_lockDataRange = other.m_lockDataRange;
    m_minSurfaceColor = other.m_minSurfaceColor;
    m_maxSurfaceColor = other.m_maxSurfaceColor;
    m_truncationColor = other.m_truncationColor;
    m_threshold = other.m_threshold;
    m_pointSize = other.m_pointSize;
    m_opacity = other.m_opacity;

    m_numInputData = other.m_numInputData;
    m_inputDataRange = other.m_inputDataRange;
    m_inputData = other.m_inputData;
    m_inputPlotRangeMin = other.m_inputPlotRangeMin;
    m_inputPlotRangeMax = other.m_inputPlotRangeMax;
    m_numVoxels = other.m_numVoxels;
    m_voxels.reset();
    if (other.m_voxels)
        m_voxels = std::make_shared<std::vector<VoxelRec>>(*other.m_voxels);
    m_plotRangeMin = other.m_plotRangeMin;
    m_plotRangeMax = other.m_plotRangeMax;
    m_showExpandedView = other.m_showExpandedView;

    m_graphicsVolume.reset();
    m_needsCompleting = false;
    createGraphicsSurface();
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::copyWithZone() const
{
    return createWithVolumetricDataset(*this);
}

QVariantMap TQVolumetricDataset::factoryDefaults()
{
    QVariantMap defaults;
    defaults.insert(kDisplayModeKey, int(DatasetDisplayModePointCloudGradient));
    defaults.insert(kColorScaleKey, 2);
    defaults.insert(kRemapColorScaleKey, true);
    defaults.insert(kShowAbsoluteValuesKey, false);
    defaults.insert(kShowSaturationKey, false);
    defaults.insert(kLockDataRangeKey, false);
    defaults.insert(kOpacityKey, 1.0);
    setArchivedColor(defaults, kMinSurfaceColorKey, colorFromColorRec(colorRecMake(1.0, 1.0, 0.0, 1.0)));
    setArchivedColor(defaults, kMaxSurfaceColorKey, colorFromColorRec(colorRecMake(1.0, 0.0, 0.0, 1.0)));
    setArchivedColor(defaults, kTruncationColorKey, colorFromColorRec(colorRecMake(1.0, 1.0, 1.0, 1.0)));
    defaults.insert(kMinThresholdKey, 0.0);
    defaults.insert(kMaxThresholdKey, 1.0);
    defaults.insert(kPointSizeKey, 8.0);
    return defaults;
}

QVariantMap TQVolumetricDataset::dictionary() const
{
    QVariantMap settings;
    settings.insert(kDisplayModeKey, int(m_displayMode));
    settings.insert(kColorScaleKey, int(m_colorScale));
    settings.insert(kRemapColorScaleKey, m_remapColorScale);
    settings.insert(kShowAbsoluteValuesKey, m_showAbsoluteValues);
    settings.insert(kShowSaturationKey, m_showSaturation);
    settings.insert(kLockDataRangeKey, m_lockDataRange);
    settings.insert(kOpacityKey, m_opacity);
    setArchivedColor(settings, kMinSurfaceColorKey, m_minSurfaceColor);
    setArchivedColor(settings, kMaxSurfaceColorKey, m_maxSurfaceColor);
    setArchivedColor(settings, kTruncationColorKey, m_truncationColor);
    settings.insert(kMinThresholdKey, m_threshold.min);
    settings.insert(kMaxThresholdKey, m_threshold.max);
    settings.insert(kPointSizeKey, m_pointSize);
    return settings;
}

std::span<const VoxelRec> TQVolumetricDataset::voxels() const
{
    if (!m_voxels)
        return {};
    return std::span<const VoxelRec>(m_voxels->data(), m_voxels->size());
}

std::span<VoxelRec> TQVolumetricDataset::mutableVoxels()
{
    if (!m_voxels)
        return {};
    return std::span<VoxelRec>(m_voxels->data(), m_voxels->size());
}

void TQVolumetricDataset::setVoxels(std::vector<VoxelRec> &&voxels)
{
    if (voxels.empty())
        m_voxels.reset();
    else
        m_voxels = std::make_shared<std::vector<VoxelRec>>(std::move(voxels));
}

int64_t TQVolumetricDataset::inputGridCount() const
{
    return consistentCount(m_numInputData, m_inputData.size());
}

int64_t TQVolumetricDataset::voxelGridCount() const
{
    return consistentCount(m_numVoxels, m_voxels ? m_voxels->size() : 0);
}
