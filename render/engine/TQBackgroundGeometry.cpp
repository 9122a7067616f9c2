/*
 * Turns gradient and picture settings into the numbers the background program is given. Each
 * function depends on its arguments alone. The flags are single bits, so a picture's layout bit
 * can be joined to the gradient's.
 */
#include "render/engine/TQBackgroundGeometry.h"

#include "foundation/AngleConstants.h"

#include <cmath>

int TQBackgroundGeometry::flagForGradientStyle(int style)
{
    switch (style) {
    case 5: return GradientStyle5;
    case 6: return GradientStyle6;
    case 7: return GradientStyle7;
    case 8: return GradientStyle8;
    default: return PlainOrOtherGradient;
    }
}

double TQBackgroundGeometry::angleForGradientStyle(double angleDegrees, int style)
{
    if (style != 8)
        return angleDegrees;
    // One step of 90 is taken: 60 becomes -30 and -60 becomes 30. That is enough for angles from
    // -135 to 135.
    if (angleDegrees > 45.0)
        return angleDegrees - 90.0;
    if (angleDegrees < -45.0)
        return angleDegrees + 90.0;
    return angleDegrees;
}

GLMatrix4 TQBackgroundGeometry::gradientMatrix(double angleDegrees, double gradientScale,
                                               std::array<double, 2> tileScale, std::array<double, 2> tileOffset)
{
    const float theta = float(angleDegrees * kDegreesToRadians);
    const float s = gradientScale > 0.0 ? float(1.0 / gradientScale) : 0.0f;
    const GLMatrix4 scale = glMatrixMakeScale(float(s / tileScale[0]), float(s / tileScale[1]), s);
    const GLMatrix4 turn = glMatrixMakeRotation(-theta, 0.0f, 0.0f, 1.0f);
    // The offset is measured against half the tile count, so with 2 tiles an offset of 1 moves by
    // 1. The vertical offset changes sign.
    const GLMatrix4 translation = glMatrixMakeTranslation(float(tileOffset[0] / (tileScale[0] * 0.5)),
                                                          float(-tileOffset[1] / (tileScale[1] * 0.5)), 0.0f);
    return glMatrixMultiply(glMatrixMultiply(scale, turn), translation);
}

TQBackgroundPicturePlacement TQBackgroundGeometry::picturePlacement(int layout, std::array<double, 2> viewport,
                                                                    std::array<int, 2> pictureSize,
                                                                    std::array<double, 2> tileScale,
                                                                    std::array<int, 2> screenSection)
{
    const double sx = tileScale[0];
    const double sy = tileScale[1];
    const double column = screenSection[0];
    const double row = screenSection[1];
    TQBackgroundPicturePlacement placement;
    // Rows are turned over here: with 4 rows, row 0 starts at 0.75 and row 3 at 0. An undivided
    // view gives 0 for both parts.
    placement.imageOffset = {float(column / sx), float((1.0 - 1.0 / sy) - row / sy)};

    // A picture without pixels has no layout: its size would divide by zero.
    if (pictureSize[0] <= 0 || pictureSize[1] <= 0)
        return placement;
    const double vw = viewport[0];
    const double vh = viewport[1];
    const double tw = pictureSize[0];
    const double th = pictureSize[1];

    switch (layout) {
    case 1:
        placement.flag = PictureLayout1;
        // The scale counts how often the picture fits into the view: a view 800 wide and a picture
        // 200 wide give 4. The offset then moves on by that many pictures for each tile, replacing
        // the one set above.
        placement.scaleFactor = {float(vw / tw), float(vh / th)};
        placement.imageOffset = {float(column * vw / tw), float(row * vh / th)};
        break;
    case 2:
        placement.flag = PictureLayout2;
        // As in layout 1 but shared among the tiles: with 2 columns the same 800 and 200 give 2.
        placement.scaleFactor = {float(vw / (tw * sx)), float(vh / (th * sy))};
        break;
    case 3: {
        placement.flag = PictureLayout3;
        const float viewRatio = float(vw / vh);
        const float pictureRatio = float(tw / th);
        // Dividing the larger ratio by the smaller keeps the picture's shape, and neither factor
        // falls below one over the tile count. A view of 1600 x 800 with a square picture gives 2
        // and 1; a square view with a picture twice as wide as high gives 1 and 2.
        if (viewRatio > pictureRatio)
            placement.scaleFactor = {float(viewRatio / (pictureRatio * sx)), float(1.0 / sy)};
        else
            placement.scaleFactor = {float(1.0 / sx), float(pictureRatio / (viewRatio * sy))};
        break;
    }
    case 4:
        placement.flag = PictureLayout4;
        placement.scaleFactor = {float(1.0 / sx), float(1.0 / sy)};
        break;
    // An unknown layout leaves before the scale is marked as present, with no layout bit but with
    // the offset set.
    default: return placement;
    }
    placement.hasScaleFactor = true;
    return placement;
}
