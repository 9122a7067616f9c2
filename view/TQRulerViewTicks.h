#pragma once

#include <QString>

#include <optional>
#include <vector>

// The ruler's divisions and tick layout, free of any painter.

struct TQRulerDivisions {
    // The major interval in the ruler's distance unit.
    double tickLabelInterval = 1.0;
    // Divisions of one major interval (1: no minor ticks).
    int numMinorTicks = 1;
};

// The divisions that put major ticks about 75 points apart at the scale and
// minor ticks more than 8 points apart; none (keep the old ones) when the
// width is not positive or the scale is below 0.01.
std::optional<TQRulerDivisions> rulerDivisionsForScale_width(double scale, double width);

struct TQRulerTick {
    double x = 0.0;
    // Height as a fraction of the ruler's: 1 for major ticks.
    double heightFraction = 0.0;
    // The distance label of a major tick (scale > 0.02), else empty.
    QString label;
};

// The ticks right of `start` up to `right`, each mirrored left of the start
// when the start is positive. `labelFactor` multiplies the labels' unit counts.
std::vector<TQRulerTick> rulerTicksFromStart_right_scale_divisions_labelFactor(double start, double right,
                                                                                double scale,
                                                                                const TQRulerDivisions &divisions,
                                                                                double labelFactor);
