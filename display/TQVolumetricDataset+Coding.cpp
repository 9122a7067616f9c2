/*
 * Saves a volumetric dataset to a keyed archive and restores it. Both directions go through the
 * same key constants, and the helpers come in pairs that mirror each other for colors, dimensions
 * and grid blocks. Grids travel as raw byte blocks beside their dimensions, so on reading the
 * dimensions are decoded first and each block is checked against them before it is unpacked.
 * Restoring ends by discarding the old graphics volume and calling createGraphicsSurface().
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"

#include <QtEndian>

// Archive keys, in the order they are written.
namespace {

// These strings are part of the archive format: changing one makes the value stored under it in
// existing archives unreachable.
const QString kTitleKey = QStringLiteral("title");
const QString kVisibleKey = QStringLiteral("isVisible");
const QString kVoxelTypeKey = QStringLiteral("voxelType");
const QString kDisplayModeKey = QStringLiteral("displayMode");
const QString kColorScaleKey = QStringLiteral("colorScale");
const QString kRemapColorScaleKey = QStringLiteral("remapColorScale");
const QString kShowAbsoluteValuesKey = QStringLiteral("showAbsoluteValues");
const QString kShowSaturationKey = QStringLiteral("showSaturation");
const QString kLockDataRangeKey = QStringLiteral("lockDataRange");
const QString kMinSurfaceColorKey = QStringLiteral("minSurfaceColor");
const QString kMaxSurfaceColorKey = QStringLiteral("maxSurfaceColor");
const QString kTruncationColorKey = QStringLiteral("truncationColor");
const QString kThresholdMinKey = QStringLiteral("thresholdMin");
const QString kThresholdMaxKey = QStringLiteral("thresholdMax");
const QString kPointSizeKey = QStringLiteral("pointSize");
const QString kOpacityKey = QStringLiteral("opacity");
// Indexed by axis, in the same order as the xyz array of IntVectorRec.
const QString kNumInputDataKeys[3] = {QStringLiteral("numInputDataX"), QStringLiteral("numInputDataY"),
                                      QStringLiteral("numInputDataZ")};
const QString kInputDataRangeMinKey = QStringLiteral("inputDataRangeMin");
const QString kInputDataRangeMaxKey = QStringLiteral("inputDataRangeMax");
const QString kInputPlotRangeMinKey = QStringLiteral("inputPlotRangeMin");
const QString kInputPlotRangeMaxKey = QStringLiteral("inputPlotRangeMax");
const QString kNumVoxelsKeys[3] = {QStringLiteral("numVoxelsX"), QStringLiteral("numVoxelsY"),
                                   QStringLiteral("numVoxelsZ")};
const QString kInputDataKey = QStringLiteral("inputData");
const QString kVoxelsKey = QStringLiteral("voxels");
const QString kPlotRangeMinKey = QStringLiteral("plotRangeMin");
const QString kPlotRangeMaxKey = QStringLiteral("plotRangeMax");
const QString kShowExpandedViewKey = QStringLiteral("showExpandedView");

// An unset color writes no entry at all, which decodeOptionalColor() turns back into an unset
// color. No special "none" color is needed.
void encodeColor(TQKeyedArchiver &coder, const std::optional<QColor> &color, const QString &key)
{
    if (color)
        coder.encodeObject(TQCalibratedRGBColor::createWithColorRec(colorRecFromColor(*color)), key);
}

std::optional<QColor> decodeOptionalColor(TQKeyedUnarchiver &coder, const QString &key)
{
    const auto color = coder.decodeObjectOfClass<TQCalibratedRGBColor>(key);
    if (!color)
        return std::nullopt;
    return colorFromColorRec(color->colorRec());
}

// Taking the keys as a reference to an array of exactly three lets the compiler refuse a key set
// of another length.
void encodeDimensions(TQKeyedArchiver &coder, IntVectorRec dimensions, const QString (&keys)[3])
{
    for (int axis = 0; axis < 3; ++axis)
        coder.encodeInt32(dimensions.xyz[axis], keys[axis]);
}

IntVectorRec decodeDimensions(const TQKeyedUnarchiver &coder, const QString (&keys)[3])
{
    IntVectorRec dimensions;
    for (int axis = 0; axis < 3; ++axis)
        dimensions.xyz[axis] = coder.decodeInt32ForKey(keys[axis]);
    return dimensions;
}

// Stores 8 bytes per value in little-endian order, so the archive reads the same on any host: 3
// values give 24 bytes. The buffer can start uninitialized because the conversion overwrites all
// of it.
QByteArray bytesOfInputData(const std::vector<double> &values)
{
    QByteArray bytes(qsizetype(values.size() * sizeof(double)), Qt::Uninitialized);
    qToLittleEndian<double>(values.data(), qsizetype(values.size()), bytes.data());
    return bytes;
}

// Converts record by record through voxelRecToBytes() instead of copying the vector's memory, so
// the archive does not depend on how the compiler lays out VoxelRec. Record n starts at byte n *
// kVoxelRecBytes.
QByteArray bytesOfVoxels(std::span<const VoxelRec> voxels)
{
    QByteArray bytes(qsizetype(voxels.size()) * kVoxelRecBytes, Qt::Uninitialized);
    for (size_t n = 0; n < voxels.size(); ++n)
        voxelRecToBytes(voxels[n], bytes.data() + n * kVoxelRecBytes);
    return bytes;
}

// A grid block holds exactly one 8-byte element per point of its dimensions.
// Anything else (a short or long block, impossible dimensions) is damage: the
// block is dropped rather than a buffer sized from the dimensions alone, which
// could ask for gigabytes on the strength of a few bytes.
bool blockFitsDimensions(const QByteArray &block, IntVectorRec dimensions, const char *what)
{
    // The sign is tested before the size is compared, so a negative count never matches. A count
    // of 1000 needs exactly 8000 bytes; 7992 or 8008 are refused, and a count of 0 accepts only an
    // empty block.
    const int64_t count = gridPointCount(dimensions);
    if (count >= 0 && block.size() == count * 8)
        return true;
    TQLog::processLog(QString::asprintf("TQVolumetricDataset: archived %s of %lld bytes do not fit a %d x %d x %d "
                                        "grid; the grid is left empty",
                                        what, static_cast<long long>(block.size()), dimensions.x, dimensions.y,
                                        dimensions.z));
    return false;
}

// The number of values comes from the block, not from the dimensions. The division would silently
// drop a trailing partial value, so the block has to pass blockFitsDimensions() first.
std::vector<double> inputDataFromBytes(const QByteArray &bytes)
{
    std::vector<double> values(size_t(bytes.size()) / sizeof(double));
    qFromLittleEndian<double>(bytes.constData(), qsizetype(values.size()), values.data());
    return values;
}

// Reverses bytesOfVoxels() and relies on the same earlier size check, since a partial record at
// the end would be ignored.
std::vector<VoxelRec> voxelsFromBytes(const QByteArray &bytes)
{
    std::vector<VoxelRec> voxels(size_t(bytes.size()) / kVoxelRecBytes);
    for (size_t n = 0; n < voxels.size(); ++n)
        voxels[n] = voxelRecFromBytes(bytes.constData() + n * kVoxelRecBytes);
    return voxels;
}

} // namespace

TQCodingClassList TQVolumetricDataset::codingClasses()
{
    // The color class is listed beside the dataset because encodeColor() stores colors as nested
    // objects. A further kind of nested object written below would need its class here too.
    return {TQCodingClass::of<TQVolumetricDataset>(), TQCodingClass::of<TQCalibratedRGBColor>()};
}

// Each entry written here has its counterpart in initWithCoder(), so a new field must be added to
// both under the same key. Optional values are left out when unset, and the reader takes the
// missing key as the sign for that.
void TQVolumetricDataset::encodeWithCoder(TQKeyedArchiver &coder) const
{
    if (m_title)
        coder.encodeString(*m_title, kTitleKey);
    coder.encodeBool(m_visible, kVisibleKey);
    // These three go out as bare integers, so giving an existing number a new meaning would change
    // how stored datasets read.
    coder.encodeInt32(m_voxelType, kVoxelTypeKey);
    coder.encodeInt32(m_displayMode, kDisplayModeKey);
    coder.encodeInt32(m_colorScale, kColorScaleKey);
    coder.encodeBool(m_remapColorScale, kRemapColorScaleKey);
    coder.encodeBool(m_showAbsoluteValues, kShowAbsoluteValuesKey);
    coder.encodeBool(m_showSaturation, kShowSaturationKey);
    coder.encodeBool(m_lockDataRange, kLockDataRangeKey);
    encodeColor(coder, m_minSurfaceColor, kMinSurfaceColorKey);
    encodeColor(coder, m_maxSurfaceColor, kMaxSurfaceColorKey);
    encodeColor(coder, m_truncationColor, kTruncationColorKey);
    coder.encodeDouble(m_threshold.min, kThresholdMinKey);
    coder.encodeDouble(m_threshold.max, kThresholdMaxKey);
    coder.encodeDouble(m_pointSize, kPointSizeKey);
    coder.encodeDouble(m_opacity, kOpacityKey);
    // The dimensions are written whether or not the block follows, so a grid without a buffer
    // still keeps its size.
    encodeDimensions(coder, m_numInputData, kNumInputDataKeys);
    coder.encodeDouble(m_inputDataRange.min, kInputDataRangeMinKey);
    coder.encodeDouble(m_inputDataRange.max, kInputDataRangeMaxKey);
    encodeVectorRec(coder, kInputPlotRangeMinKey, m_inputPlotRangeMin);
    encodeVectorRec(coder, kInputPlotRangeMaxKey, m_inputPlotRangeMax);
    encodeDimensions(coder, m_numVoxels, kNumVoxelsKeys);
    // Only a grid whose buffer matches its dimensions is written; one that
    // does not is read by nothing and goes without its block.
    if (inputGridCount() > 0)
        coder.encodeData(bytesOfInputData(m_inputData), kInputDataKey);
    // The voxel grid is decided separately from the input grid, so an archive may hold either
    // block, both or neither.
    if (voxelGridCount() > 0)
        coder.encodeData(bytesOfVoxels(voxels()), kVoxelsKey);
    encodeVectorRec(coder, kPlotRangeMinKey, m_plotRangeMin);
    encodeVectorRec(coder, kPlotRangeMaxKey, m_plotRangeMax);
    coder.encodeBool(m_showExpandedView, kShowExpandedViewKey);
}

// Overwrites the object's state from the archive. The order matters in two places: dimensions come
// before the blocks checked against them, and the graphics are rebuilt after all fields are in
// place.
void TQVolumetricDataset::initWithCoder(TQKeyedUnarchiver &coder)
{
    // A missing key means the dataset had no title when it was written; m_title is then left as it
    // is.
    if (coder.containsValueForKey(kTitleKey))
        m_title = coder.decodeStringForKey(kTitleKey);
    m_visible = coder.decodeBoolForKey(kVisibleKey);
    m_voxelType = coder.decodeInt32ForKey(kVoxelTypeKey);
    m_displayMode = coder.decodeInt32ForKey(kDisplayModeKey);
    m_colorScale = coder.decodeInt32ForKey(kColorScaleKey);
    m_remapColorScale = coder.decodeBoolForKey(kRemapColorScaleKey);
    m_showAbsoluteValues = coder.decodeBoolForKey(kShowAbsoluteValuesKey);
    m_showSaturation = coder.decodeBoolForKey(kShowSaturationKey);
    m_lockDataRange = coder.decodeBoolForKey(kLockDataRangeKey);
    m_minSurfaceColor = decodeOptionalColor(coder, kMinSurfaceColorKey);
    m_maxSurfaceColor = decodeOptionalColor(coder, kMaxSurfaceColorKey);
    m_truncationColor = decodeOptionalColor(coder, kTruncationColorKey);
    // C++ does not fix which argument is evaluated first, and it need not, because each value is
    // looked up by its key and not by its position.
    m_threshold = rangeRecMake(coder.decodeDoubleForKey(kThresholdMinKey), coder.decodeDoubleForKey(kThresholdMaxKey));
    m_pointSize = coder.decodeDoubleForKey(kPointSizeKey);
    m_opacity = coder.decodeDoubleForKey(kOpacityKey);
    // Must be decoded before the input data block below, which is measured against it.
    m_numInputData = decodeDimensions(coder, kNumInputDataKeys);
    m_inputDataRange =
        rangeRecMake(coder.decodeDoubleForKey(kInputDataRangeMinKey), coder.decodeDoubleForKey(kInputDataRangeMaxKey));
    m_inputPlotRangeMin = decodeVectorRec(coder, kInputPlotRangeMinKey);
    m_inputPlotRangeMax = decodeVectorRec(coder, kInputPlotRangeMaxKey);
    // The voxel block is checked against these in the same way.
    m_numVoxels = decodeDimensions(coder, kNumVoxelsKeys);

    // A grid archived without its block (its buffer was absent) reads back
    // the same way: dimensions without a buffer.
    m_inputData.clear();
    // The buffer was emptied just above, so both a missing and a refused block end as an empty
    // grid, never as values left from before. The decoded dimensions stay in either case.
    if (coder.containsValueForKey(kInputDataKey)) {
        const QByteArray bytes = coder.decodeDataForKey(kInputDataKey);
        if (blockFitsDimensions(bytes, m_numInputData, "input data"))
            m_inputData = inputDataFromBytes(bytes);
    }
    // Dropped first for the same reason: setVoxels() runs only when a block is present and fits.
    m_voxels.reset();
    if (coder.containsValueForKey(kVoxelsKey)) {
        const QByteArray bytes = coder.decodeDataForKey(kVoxelsKey);
        if (blockFitsDimensions(bytes, m_numVoxels, "voxels"))
            setVoxels(voxelsFromBytes(bytes));
    }

    m_plotRangeMin = decodeVectorRec(coder, kPlotRangeMinKey);
    m_plotRangeMax = decodeVectorRec(coder, kPlotRangeMaxKey);
    m_showExpandedView = coder.decodeBoolForKey(kShowExpandedViewKey);

    // The volume held until now belongs to the previous contents, so it is released before the
    // surface is created from the restored state. Keep these steps after the last decoded field.
    m_graphicsVolume.reset();
    m_needsCompleting = false;
    createGraphicsSurface();
}
