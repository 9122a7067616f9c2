#pragma once

#include <cstdint>
#include <vector>

// Sizes of one arrow of the axes triad, in points.
struct TQAxisArrowDimensions {
    float shaftLength = 0.0f;
    float shaftRadius = 0.0f;
    float coneHeight = 0.0f;
    float coneRadius = 0.0f;
};

// The arrow mesh of the axes triad: a shaft of 16 sides with a closed foot and
// a cone, pointing along +z from the origin. GL-free, so its sizes and counts
// are checked without a context.
class TQAxisArrowGeometry
{
public:
    static constexpr int kSides = 16;
    static constexpr int kVertexCount = 51;
    static constexpr int kIndexCount = 240;
    // The cone height of an arrow of width factor 1.
    static constexpr double kBaseConeHeight = 15.388;

    // A wider arrow gets a longer cone and a shorter shaft, keeping the whole
    // length at 38 x length factor + the base cone height; without cones the
    // shaft takes half the cone's length and the cone flattens to nothing.
    static TQAxisArrowDimensions dimensions(double shaftLengthFactor, double widthFactor, bool showCones);

    // Three floats per vertex: the shaft's base ring, its top ring, the cone's
    // base ring, then the foot centre, the shaft's top centre and the tip.
    static std::vector<float> vertices(const TQAxisArrowDimensions &dimensions);
    // Triangles: the foot disc, the cone's base disc, the cone, the shaft side.
    static std::vector<std::uint32_t> indices();
};
