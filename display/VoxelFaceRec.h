#pragma once

#include <cstdint>

// One face of a voxel-face isosurface: the shown mesh point P, its neighbour N
// one step along one axis, and the band of N (-1 below the lower threshold,
// +1 above the upper one, 0 otherwise), which becomes the face's flag.
struct VoxelFaceRec {
    int32_t x, y, z;
    int32_t nx, ny, nz;
    int32_t flag;
};
