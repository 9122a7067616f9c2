/*
 * Creates and copies datasets, moves their display settings to and from keyed values, and guards
 * access to the two grids. The create functions allocate an object and then run the matching
 * initialiser, which takes its settings either from the user defaults or from another dataset. One
 * set of keys serves the reading in init, the factory values and the exported dictionary, so the
 * three have to stay in step. Grid dimensions and buffers are stored separately, and the count
 * queries report points only when the two agree.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQUserDefaults.h"

// These strings are also the names under which the user defaults hold the values; with a changed
// string, init no longer finds a value stored under the old one.
const QString TQVolumetricDataset::volumeDisplayModeKey = QStringLiteral("VolumeDisplayMode");
const QString TQVolumetricDataset::volumeColorScaleKey = QStringLiteral("VolumeColorScale");
const QString TQVolumetricDataset::volumeOpacityKey = QStringLiteral("VolumeOpacity");
const QString TQVolumetricDataset::volumeMinThresholdKey = QStringLiteral("VolumeMinThreshold");
const QString TQVolumetricDataset::volumeMaxThresholdKey = QStringLiteral("VolumeMaxThreshold");
const QString TQVolumetricDataset::volumePointSizeKey = QStringLiteral("VolumePointSize");

namespace {

const QString kVolumeRemapColorScaleKey = QStringLiteral("VolumeRemapColorScale");
const QString kVolumeShowAbsoluteValuesKey = QStringLiteral("VolumeShowAbsoluteValues");
const QString kVolumeShowSaturationKey = QStringLiteral("VolumeShowSaturation");
const QString kVolumeLockDataRangeKey = QStringLiteral("VolumeLockDataRange");
const QString kVolumeMinSurfaceColorKey = QStringLiteral("VolumeMinSurfaceColor");
const QString kVolumeMaxSurfaceColorKey = QStringLiteral("VolumeMaxSurfaceColor");
const QString kVolumeTruncationColorKey = QStringLiteral("VolumeTruncationColor");

// Data that does not decode to a colour gives none, so init leaves that colour unset instead of
// substituting one.
std::optional<QColor> colorFromArchivedData(const QByteArray &data)
{
    const std::optional<ColorRec> color = TQCalibratedRGBColor::colorRecFromArchivedData(data);
    if (!color)
        return std::nullopt;
    return colorFromColorRec(*color);
}

// An unset colour adds no entry at all, so a dictionary made from a dataset without its three
// colours has ten keys instead of thirteen.
void setArchivedColor(QVariantMap &dictionary, const QString &key, const std::optional<QColor> &color)
{
    if (color)
        dictionary.insert(key, TQCalibratedRGBColor::archivedDataWithColorRec(colorRecFromColor(*color)));
}

int64_t consistentCount(IntVectorRec dimensions, size_t bufferSize)
{
    const int64_t count = gridPointCount(dimensions);
    // The sign is tested before the cast, because a negative count would become a huge unsigned
    // number. Dimensions (2,3,4) with 24 elements give 24; with 23 elements they give 0.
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

// Fills the settings from the user defaults and empties both grids. The initialiser with input
// data builds on this one, whereas the copying one does not and so reads no defaults.
void TQVolumetricDataset::init()
{
    m_title = QStringLiteral("Volumetric Data");
    m_visible = true;
    m_voxelType = VoxelDataTypeDouble;

    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_displayMode = int32_t(defaults.integerForKey(volumeDisplayModeKey));
    m_colorScale = int32_t(defaults.integerForKey(volumeColorScaleKey));
    m_remapColorScale = defaults.boolForKey(kVolumeRemapColorScaleKey);
    m_showAbsoluteValues = defaults.boolForKey(kVolumeShowAbsoluteValuesKey);
    m_showSaturation = defaults.boolForKey(kVolumeShowSaturationKey);
    m_lockDataRange = defaults.boolForKey(kVolumeLockDataRangeKey);
    m_minSurfaceColor = colorFromArchivedData(defaults.dataForKey(kVolumeMinSurfaceColorKey));
    m_maxSurfaceColor = colorFromArchivedData(defaults.dataForKey(kVolumeMaxSurfaceColorKey));
    m_truncationColor = colorFromArchivedData(defaults.dataForKey(kVolumeTruncationColorKey));
    m_threshold = rangeRecMake(defaults.doubleForKey(volumeMinThresholdKey), defaults.doubleForKey(volumeMaxThresholdKey));
    m_pointSize = defaults.doubleForKey(volumePointSizeKey);
    m_opacity = defaults.doubleForKey(volumeOpacityKey);

    m_numInputData = IntVectorRec();
    m_inputDataRange = RangeRec();
    m_inputData.clear();
    // The input box starts as the whole unit cell, which makes a new dataset periodic until other
    // corners are set.
    m_inputPlotRangeMin = vectorRecZero();
    m_inputPlotRangeMax = vectorRecOnes();
    m_numVoxels = IntVectorRec();
    m_voxels.reset();
    m_graphicsVolume.reset();
    m_needsCompleting = false;
    // Unlike the input box, the plot range starts with no extent; both corners lie at the origin
    // until a range is set.
    m_plotRangeMin = vectorRecZero();
    m_plotRangeMax = vectorRecZero();
    m_showExpandedView = true;
}

void TQVolumetricDataset::initWithInputData_numInputData_dataRange(std::vector<double> inputData,
                                                                   IntVectorRec numInputData, RangeRec dataRange)
{
    // This has to come first: init clears the input buffer, its dimensions and its range, and
    // would wipe them if it ran after the stores below.
    init();
    // Dimensions that do not fit the buffer are not rejected here; inputGridCount then answers 0
    // and the grid counts as empty.
    m_numInputData = numInputData;
    m_inputDataRange = dataRange;
    m_inputData = std::move(inputData);
}

// Copies member by member, so a new setting or grid field needs a line here too, or copies will
// silently lack it. The cached gradient colours are left out, and a fresh copy starts without
// them.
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
    // The records are duplicated rather than the pointer shared; otherwise selecting or hiding
    // voxels in one dataset would change the other as well.
    if (other.m_voxels)
        m_voxels = std::make_shared<std::vector<VoxelRec>>(*other.m_voxels);
    m_plotRangeMin = other.m_plotRangeMin;
    m_plotRangeMax = other.m_plotRangeMax;
    m_showExpandedView = other.m_showExpandedView;

    m_graphicsVolume.reset();
    m_needsCompleting = false;
    // This comes last because the new drawing side is built from the voxel grid copied above. It
    // also marks the volume as needing completion, a mark that clearing the flag afterwards would
    // erase.
    createGraphicsSurface();
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::copyWithZone() const
{
    return createWithVolumetricDataset(*this);
}

QVariantMap TQVolumetricDataset::factoryDefaults()
{
    QVariantMap defaults;
    defaults.insert(volumeDisplayModeKey, int(DatasetDisplayModePointCloudGradient));
    // Colour scales are numbered from 1, so this is the second one.
    defaults.insert(volumeColorScaleKey, 2);
    defaults.insert(kVolumeRemapColorScaleKey, true);
    defaults.insert(kVolumeShowAbsoluteValuesKey, false);
    defaults.insert(kVolumeShowSaturationKey, false);
    defaults.insert(kVolumeLockDataRangeKey, false);
    defaults.insert(volumeOpacityKey, 1.0);
    // Colours are stored in the archived form that colorFromArchivedData decodes when init reads
    // them back.
    setArchivedColor(defaults, kVolumeMinSurfaceColorKey, colorFromColorRec(colorRecMake(1.0, 1.0, 0.0, 1.0)));
    setArchivedColor(defaults, kVolumeMaxSurfaceColorKey, colorFromColorRec(colorRecMake(1.0, 0.0, 0.0, 1.0)));
    setArchivedColor(defaults, kVolumeTruncationColorKey, colorFromColorRec(colorRecMake(1.0, 1.0, 1.0, 1.0)));
    // The thresholds are fractions, so 0 and 1 admit the full adjusted range: for a range of -2 to
    // 6 they stand for the values -2 and 6.
    defaults.insert(volumeMinThresholdKey, 0.0);
    defaults.insert(volumeMaxThresholdKey, 1.0);
    defaults.insert(volumePointSizeKey, 8.0);
    return defaults;
}

// Holds only the display settings that init reads from the user defaults. Title, visibility, voxel
// type, expanded view and the grids are not part of it.
QVariantMap TQVolumetricDataset::dictionary() const
{
    QVariantMap settings;
    settings.insert(volumeDisplayModeKey, int(m_displayMode));
    settings.insert(volumeColorScaleKey, int(m_colorScale));
    settings.insert(kVolumeRemapColorScaleKey, m_remapColorScale);
    settings.insert(kVolumeShowAbsoluteValuesKey, m_showAbsoluteValues);
    settings.insert(kVolumeShowSaturationKey, m_showSaturation);
    settings.insert(kVolumeLockDataRangeKey, m_lockDataRange);
    settings.insert(volumeOpacityKey, m_opacity);
    setArchivedColor(settings, kVolumeMinSurfaceColorKey, m_minSurfaceColor);
    setArchivedColor(settings, kVolumeMaxSurfaceColorKey, m_maxSurfaceColor);
    setArchivedColor(settings, kVolumeTruncationColorKey, m_truncationColor);
    settings.insert(volumeMinThresholdKey, m_threshold.min);
    settings.insert(volumeMaxThresholdKey, m_threshold.max);
    settings.insert(volumePointSizeKey, m_pointSize);
    return settings;
}

// The span does not own the records, so it must not be kept across a call to setVoxels, which may
// free the buffer. Its length is that of the buffer and is not checked against m_numVoxels.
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

// An empty buffer is stored as a null pointer, giving "no voxels" a single form. Otherwise a new
// shared buffer is made instead of refilling the old one, which a drawing side may still be using.
// The dimensions are set separately through setNumVoxels, and until they match, voxelGridCount
// answers 0.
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
    // An absent buffer counts as size 0, which no positive point count can equal, so the result is
    // 0 whatever the dimensions say.
    return consistentCount(m_numVoxels, m_voxels ? m_voxels->size() : 0);
}
