#pragma once

#include "foundation/ValueRecords.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

// One point of a volumetric dataset's voxel grid, exactly as archives and
// documents store it: f32 value, u8 visible, u8 selected, two reserved bytes,
// all little-endian.
struct VoxelRec {
    float value = 0.0f;
    uint8_t visible = 0;
    uint8_t selected = 0;
    uint8_t reserved[2] = {0, 0};
};

static_assert(sizeof(VoxelRec) == 8, "a voxel record is stored in 8 bytes");

constexpr int kVoxelRecBytes = 8;

// The record from its 8 stored bytes (the reserved bytes are kept as read).
inline VoxelRec voxelRecFromBytes(const void *bytes)
{
    const auto *raw = static_cast<const unsigned char *>(bytes);
    VoxelRec voxel;
    voxel.value = qFromLittleEndian<float>(raw);
    voxel.visible = raw[4];
    voxel.selected = raw[5];
    voxel.reserved[0] = raw[6];
    voxel.reserved[1] = raw[7];
    return voxel;
}

// Writes the record's 8 stored bytes.
inline void voxelRecToBytes(const VoxelRec &voxel, void *bytes)
{
    auto *raw = static_cast<unsigned char *>(bytes);
    qToLittleEndian<float>(voxel.value, raw);
    raw[4] = voxel.visible;
    raw[5] = voxel.selected;
    raw[6] = voxel.reserved[0];
    raw[7] = voxel.reserved[1];
}

// How a dataset is shown.
enum DatasetDisplayMode : int32_t {
    DatasetDisplayModeNone = 0,
    DatasetDisplayModePointCloudGradient = 1,
    DatasetDisplayModePointCloudColour = 2,
    DatasetDisplayModeLatticePlaneProjection = 3,
    DatasetDisplayModeIsosurfaceGradient = 4,
    DatasetDisplayModeIsosurfaceColour = 5,
};

// What the input grid holds: two-valued or byte data (its GPU volume is never
// oversampled) or general doubles.
enum VoxelDataType : int32_t {
    VoxelDataTypeBinary = 1,
    VoxelDataTypeDouble = 2,
};

// The most points a grid may hold: its doubles, or its voxel records, must fit
// in a signed 32-bit byte count (8 bytes a point).
constexpr int64_t kMaximumGridPoints = std::numeric_limits<int32_t>::max() / 8;

// nx * ny * nz, or -1 when a dimension is negative or the grid would hold more
// than kMaximumGridPoints points. Never overflows, whatever the dimensions.
inline int64_t gridPointCount(IntVectorRec dimensions)
{
    if (dimensions.x < 0 || dimensions.y < 0 || dimensions.z < 0)
        return -1;
    int64_t count = int64_t(dimensions.x) * int64_t(dimensions.y); // at most 2^62
    if (count > kMaximumGridPoints)
        return dimensions.z == 0 ? 0 : -1;
    count *= dimensions.z; // at most 2^28 * 2^31
    return count > kMaximumGridPoints ? -1 : count;
}
