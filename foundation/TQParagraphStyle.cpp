/*
 * Builds the default paragraph style and finds where a tab leads among a style's stops.
 */
#include "foundation/TQParagraphStyle.h"

TQParagraphStyle TQParagraphStyle::defaultParagraphStyle()
{
    TQParagraphStyle style;
    // The stops run from 28 to 336 points.
    for (int stop = 1; stop <= 12; ++stop)
        style.tabStops.append(28.0 * stop);
    return style;
}

double TQParagraphStyle::nextTabStopAfter(double x) const
{
    // Taking the first match relies on ascending stops; the strict test sends a tab at 28 on to
    // 56.
    for (const double stop : tabStops) {
        if (stop > x)
            return stop;
    }
    return x;
}
