#pragma once

#include <QImage>

#include <array>

// The picture of the unit cell's four corner labels "O", "A", "B" and "C",
// black with a white outline, stacked in a column from the lower left, and
// each label's rectangle in it. GL-free: the renderer uploads the picture.
struct TQUnitCellLabelImage {
    // Width and height of the picture in points at label scale (1, 1).
    static constexpr double kWidthPoints = 32.0;
    static constexpr double kHeightPoints = 128.0;

    // The picture, in points (device pixel ratio 1) of kWidth x kHeight
    // times the label scale.
    QImage image;
    // (s0, t0, s1, t1) of O, A, B, C: fractions of the picture's width and
    // height from its lower left corner.
    std::array<float, 16> rectangles{};

    static TQUnitCellLabelImage createWithLabelScale(double scaleX, double scaleY);
};
