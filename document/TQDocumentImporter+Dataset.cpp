// The volumetric dataset records ("DATA") of a structure record.
//
// Each dataset record holds its settings, the grid dimensions "NRAW" with the
// input values "RAWD", and the voxel-grid dimensions "NVOX" with the voxel
// records "VOXD". Old documents are told apart by block length alone, so the
// length picks the stored form. For a grid of N points (both grids x slowest,
// z fastest), an input block of L bytes is
//   L < N         bits: value k is bit k % 8 of byte k / 8, LSB first (0 or 1)
//   N <= L < 2N   bytes: value k is byte k (0..255)
//   L >= 2N       f64 values, 8N bytes
// The first two forms hold two-valued or byte data (voxel type 1), the last
// general doubles (voxel type 2). For M voxels, a voxel block of L bytes is
//   L < M         packed: each 3 bytes, a 24-bit little-endian number b, hold
//                 voxels 8g..8g+7; voxel 8g+i has value bit 3i, visible bit
//                 3i+1, selected bit 3i+2
//   M..2M         1 byte a voxel: bit 0 value, bit 1 visible, bit 2 selected
//   5M..6M        f32 value and a flag byte (bit 1 visible, bit 2 selected)
//   6M..7M        f32 value, u8 visible, u8 selected
//   8M..9M        the 8-byte voxel record as held
// (each range up to, not including, its end); any other length holds no
// voxel data, and its M voxels are zero. A block short of its form gives the
// values it holds and zeros for the rest; a double block longer than 8N gives
// its first N values.
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentBytes.h"
#include "document/TQDocumentImporter.h"
#include "foundation/RecordConversions.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"
#include "display/TQVolumetricDataset.h"

#include <algorithm>
#include <cstring>

namespace {

using TQDocumentBytes::f32;
using TQDocumentBytes::f64;

const unsigned char *bytesOf(QByteArrayView block)
{
    return reinterpret_cast<const unsigned char *>(block.data());
}

std::optional<QColor> legacyColor(const TQDecoder &record, TQDecoder::Tag tag, std::optional<ColorRec> absent)
{
    if (!record.hasKey(tag))
        return absent ? std::optional<QColor>(colorFromColorRec(*absent)) : std::nullopt;
    return colorFromColorRec(record.legacyDecodeColorRecForKey(tag));
}

// The rows from "TITL" to "*EXP" in their decoding order.
void applySettings(const TQDecoder &record, TQVolumetricDataset &dataset)
{
    dataset.setTitle(record.decodeStringForKey("TITL"));
    dataset.setVisible(record.decodeBoolForKey("VISI"));
    dataset.setDisplayMode(record.decodeIntForKey("MODE"));
    dataset.setVoxelType(record.decodeIntForKey_default("VOX#", VoxelDataTypeDouble));
    dataset.setColorScale(record.decodeIntForKey("SCAL"));
    dataset.setRemapColorScale(record.decodeBoolForKey_default("RMAP", true));
    dataset.setLockDataRange(record.decodeBoolForKey("LOCK"));
    dataset.setMinSurfaceColor(legacyColor(record, "COLR", std::nullopt));
    dataset.setMaxSurfaceColor(legacyColor(record, "MAXC", colorRecMake(1, 0, 0, 1)));
    dataset.setTruncationColor(legacyColor(record, "TRNC", colorRecMake(1, 1, 1, 1)));
    dataset.setThreshold(record.decodeRangeRecForKey("THRS"));
    dataset.setPointSize(record.decodeDoubleForKey("SIZE"));
    dataset.setOpacity(record.decodeDoubleForKey("OPAC"));
    dataset.setNumInputData(record.decodeIntVectorForKey("NRAW"));
    dataset.setInputDataRange(record.decodeRangeRecForKey("RANG"));
    dataset.setShowAbsoluteValues(record.decodeBoolForKey("*ABS"));
    dataset.setShowSaturation(record.decodeBoolForKey("*SAT"));
    dataset.setInputPlotRangeMin(record.decodeVectorForKey("RMIN"));
    dataset.setInputPlotRangeMax(record.decodeVectorForKey_default("RMAX", vectorRecOnes()));
    dataset.setShowExpandedView(record.decodeBoolForKey("*EXP"));
}

// How a grid block was read. A block too short for its form, too long for the
// double form, or of a size no voxel form has is damage that costs only what
// it lacks: the points it does not hold are zero. Dimensions outside the
// format leave nothing to read. A grid the format allows may still be more
// than the machine can hold (a short block of a large grid asks for every
// point): it is left out, and the document opens without it.
enum class GridRead { Values, NoValues, ShortBlock, LongBlock, UnlistedSize, OutsideTheFormat, NoRoom };

bool isDamaged(GridRead read)
{
    return read != GridRead::Values && read != GridRead::NoValues && read != GridRead::NoRoom;
}

// Value k of the double form; a value the block holds only in part reads the
// bytes it lacks as zero.
double doubleAt(QByteArrayView block, int64_t k)
{
    const int64_t available = std::min<int64_t>(8, block.size() - 8 * k);
    if (available == 8)
        return f64(bytesOf(block) + 8 * k);
    unsigned char bytes[8] = {};
    std::memcpy(bytes, bytesOf(block) + 8 * k, size_t(available));
    return f64(bytes);
}

GridRead readInputValues(QByteArrayView block, int64_t count, std::vector<double> &values, int32_t &voxelType)
{
    const int64_t length = block.size();
    const unsigned char *bytes = bytesOf(block);
    if (length < count) {
        const int64_t held = std::min(count, 8 * length);
        for (int64_t k = 0; k < held; ++k)
            values[size_t(k)] = (bytes[k >> 3] >> (k & 7)) & 1;
        voxelType = VoxelDataTypeBinary;
        return length < (count + 7) / 8 ? GridRead::ShortBlock : GridRead::Values;
    }
    if (length < 2 * count) {
        for (int64_t k = 0; k < count; ++k)
            values[size_t(k)] = bytes[k];
        voxelType = VoxelDataTypeBinary;
        return GridRead::Values;
    }
    const int64_t held = std::min(count, (length + 7) / 8);
    for (int64_t k = 0; k < held; ++k)
        values[size_t(k)] = doubleAt(block, k);
    voxelType = VoxelDataTypeDouble;
    if (length < 8 * count)
        return GridRead::ShortBlock;
    return length > 8 * count ? GridRead::LongBlock : GridRead::Values;
}

VoxelRec voxelFromBits(unsigned bits)
{
    VoxelRec voxel;
    voxel.value = float(bits & 1);
    voxel.visible = uint8_t((bits >> 1) & 1);
    voxel.selected = uint8_t((bits >> 2) & 1);
    return voxel;
}

// Reads the complete 3-byte groups the block holds; the voxels of the groups
// it lacks stay zero.
void readPackedVoxels(QByteArrayView block, std::vector<VoxelRec> &voxels)
{
    const size_t count = voxels.size();
    const unsigned char *bytes = bytesOf(block);
    const size_t groups = size_t(block.size()) / 3;
    for (size_t group = 0; group < groups && 8 * group < count; ++group) {
        const unsigned char *triple = bytes + 3 * group;
        const uint32_t packed = uint32_t(triple[0]) | uint32_t(triple[1]) << 8 | uint32_t(triple[2]) << 16;
        for (size_t i = 0; i < 8 && 8 * group + i < count; ++i)
            voxels[8 * group + i] = voxelFromBits(packed >> (3 * i));
    }
}

// Bytes a voxel of the stored form takes, 0 for the packed form, -1 for a
// length that no form of count voxels has.
int voxelFormWidth(int64_t length, int64_t count)
{
    if (length < count)
        return 0;
    if (length < 2 * count)
        return 1;
    for (int width : {5, 6, 8}) {
        if (length >= width * count && length < (width + 1) * count)
            return width;
    }
    return -1;
}

GridRead readVoxels(QByteArrayView block, int64_t count, std::vector<VoxelRec> &voxels)
{
    const int64_t length = block.size();
    const int width = voxelFormWidth(length, count);
    const unsigned char *bytes = bytesOf(block);
    switch (width) {
    case -1:
        // No voxel data is stored in this size: every record stays zero.
        return GridRead::UnlistedSize;
    case 0:
        readPackedVoxels(block, voxels);
        return length < 3 * ((count + 7) / 8) ? GridRead::ShortBlock : GridRead::Values;
    case 1:
        for (int64_t j = 0; j < count; ++j)
            voxels[size_t(j)] = voxelFromBits(bytes[j]);
        break;
    case 5:
        for (int64_t j = 0; j < count; ++j) {
            voxels[size_t(j)] = voxelFromBits(bytes[5 * j + 4] & 6u);
            voxels[size_t(j)].value = f32(bytes + 5 * j);
        }
        break;
    case 6:
        for (int64_t j = 0; j < count; ++j) {
            VoxelRec &voxel = voxels[size_t(j)];
            voxel.value = f32(bytes + 6 * j);
            voxel.visible = bytes[6 * j + 4];
            voxel.selected = bytes[6 * j + 5];
        }
        break;
    default:
        for (int64_t j = 0; j < count; ++j)
            voxels[size_t(j)] = voxelRecFromBytes(bytes + 8 * j);
        break;
    }
    return GridRead::Values;
}

// Reads one grid: no block, or a grid without points, gives no values.
template <class Value, class Read>
GridRead readGrid(const TQDecoder &record, TQDecoder::Tag tag, IntVectorRec dimensions, std::vector<Value> &values,
                  Read read)
{
    const int64_t count = gridPointCount(dimensions);
    if (count < 0)
        return GridRead::OutsideTheFormat;
    const std::optional<QByteArrayView> block = record.dataForKey(tag);
    if (count == 0 || !block)
        return GridRead::NoValues;
    // Every point is asked for before the block is read: a short block of a
    // large grid still needs them all.
    std::optional<std::vector<Value>> room = TQMemoryGuard::allocate<Value>(std::size_t(count));
    if (!room)
        return GridRead::NoRoom;
    values = std::move(*room);
    return read(*block, count, values);
}

const char *consequenceOf(GridRead read)
{
    switch (read) {
    case GridRead::ShortBlock:
        return "what it lacks reads as zero";
    case GridRead::LongBlock:
        return "the bytes beyond the grid are ignored";
    case GridRead::UnlistedSize:
        return "no voxel form has this size, so its voxels are zero";
    default:
        return "the dataset is left empty";
    }
}

void logDamagedBlock(const TQDecoder &record, TQDecoder::Tag tag, IntVectorRec dimensions, GridRead read)
{
    const std::optional<QByteArrayView> payload = record.dataForKey(tag);
    TQLog::processLog(QString::asprintf("TQDocumentImporter: a dataset's %.*s block (%lld bytes) does not fit its "
                                        "%d x %d x %d grid; %s",
                                        int(tag.size()), tag.data(),
                                        static_cast<long long>(payload ? payload->size() : 0), dimensions.x,
                                        dimensions.y, dimensions.z, consequenceOf(read)));
}

void logGridWithoutRoom(const char *grid, IntVectorRec dimensions, const char *consequence)
{
    TQLog::processLog(QString::asprintf("TQDocumentImporter: no memory for a dataset's %s of %d x %d x %d points; %s",
                                        grid, dimensions.x, dimensions.y, dimensions.z, consequence));
}

} // namespace

std::shared_ptr<TQVolumetricDataset> TQDocumentImporter::decodeVolumetricDatasetWithData(QByteArrayView data)
{
    const TQDecoder record(data);
    auto dataset = TQVolumetricDataset::create();
    applySettings(record, *dataset);

    const IntVectorRec inputDimensions = dataset->numInputData();
    std::vector<double> values;
    int32_t voxelType = dataset->voxelType();
    const GridRead input = readGrid(record, "RAWD", inputDimensions, values,
                                    [&voxelType](QByteArrayView block, int64_t count, std::vector<double> &out) {
                                        return readInputValues(block, count, out, voxelType);
                                    });

    const IntVectorRec voxelDimensions = record.decodeIntVectorForKey("NVOX");
    dataset->setNumVoxels(voxelDimensions);
    std::vector<VoxelRec> voxels;
    const bool inputLeftOut = input == GridRead::OutsideTheFormat || input == GridRead::NoRoom;
    const GridRead voxelGrid =
        inputLeftOut ? GridRead::NoValues : readGrid(record, "VOXD", voxelDimensions, voxels, readVoxels);

    if (inputLeftOut || voxelGrid == GridRead::OutsideTheFormat) {
        if (input == GridRead::NoRoom)
            logGridWithoutRoom("input grid", inputDimensions, "the dataset is left empty");
        else
            logDamagedBlock(record, inputLeftOut ? "RAWD" : "VOXD", inputLeftOut ? inputDimensions : voxelDimensions,
                            GridRead::OutsideTheFormat);
        dataset->setNumInputData(IntVectorRec());
        dataset->setNumVoxels(IntVectorRec());
    } else {
        if (isDamaged(input))
            logDamagedBlock(record, "RAWD", inputDimensions, input);
        if (isDamaged(voxelGrid))
            logDamagedBlock(record, "VOXD", voxelDimensions, voxelGrid);
        if (input != GridRead::NoValues) {
            dataset->setVoxelType(voxelType);
            dataset->setInputData(std::move(values));
        }
        if (voxelGrid == GridRead::NoRoom) {
            logGridWithoutRoom("voxel grid", voxelDimensions, "its voxels are left out");
            dataset->setNumVoxels(IntVectorRec());
        } else if (voxelGrid != GridRead::NoValues) {
            dataset->setVoxels(std::move(voxels));
        }
    }
    dataset->createGraphicsSurface();
    return dataset;
}

std::vector<std::shared_ptr<TQVolumetricDataset>>
TQDocumentImporter::decodeVolumetricDataWithData(const std::optional<QByteArrayView> &data)
{
    std::vector<std::shared_ptr<TQVolumetricDataset>> datasets;
    TQDataLoader loader;
    if (!data || !loader.initWithData(*data))
        return datasets;
    const qint32 count = loader.getInt();
    for (qint32 n = 0; n < count && !loader.overrun(); ++n) {
        const std::uint32_t length = loader.getFourBytes();
        const std::optional<QByteArrayView> record = loader.getDataViewWithLength(length);
        if (loader.overrun() || !record)
            break;
        datasets.push_back(decodeVolumetricDatasetWithData(*record));
    }
    return datasets;
}
