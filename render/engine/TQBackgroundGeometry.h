#pragma once

#include "foundation/GLMatrix4.h"

#include <array>

// Where a background picture lands: the layout bit of the background flags
// and the "backgroundScaleFactor" / "backgroundImageOffset" uniforms. No
// scale factor is sent for an unknown layout or a picture without pixels.
struct TQBackgroundPicturePlacement {
    int flag = 0;
    bool hasScaleFactor = false;
    std::array<float, 2> scaleFactor{};
    std::array<float, 2> imageOffset{};
};

// The GL-free arithmetic of the background program's uniforms: the bits that
// name what to draw, the turned and scaled gradient frame and the picture
// layouts, also for one tile of a tiled export (tile counts, tile offset,
// tile column and row).
class TQBackgroundGeometry
{
public:
    enum Flag {
        PlainOrOtherGradient = 0x1,
        GradientStyle5 = 0x2,
        GradientStyle8 = 0x4,
        GradientStyle7 = 0x8,
        GradientStyle6 = 0x10,
        PictureLayout4 = 0x20,
        PictureLayout3 = 0x40,
        PictureLayout2 = 0x80,
        PictureLayout1 = 0x100,
    };

    static int flagForGradientStyle(int style);
    // Style 8 repeats every 90 degrees, so its angle is folded into -45..45.
    static double angleForGradientStyle(double angleDegrees, int style);
    // Scale by 1 / gradient scale (0 for a scale of 0 or less) over the tile
    // counts, turned by minus the angle, after the tile's translation.
    static GLMatrix4 gradientMatrix(double angleDegrees, double gradientScale, std::array<double, 2> tileScale,
                                    std::array<double, 2> tileOffset);
    static TQBackgroundPicturePlacement picturePlacement(int layout, std::array<double, 2> viewport,
                                                         std::array<int, 2> pictureSize,
                                                         std::array<double, 2> tileScale,
                                                         std::array<int, 2> screenSection);
};
