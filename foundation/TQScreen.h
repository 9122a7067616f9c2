#pragma once

#include <QSizeF>

// Metrics of the primary screen (GUI thread). Without a screen the answers
// are those of a nominal 72-dpi display of no size at scale 1.
class TQScreen
{
public:
    // Logical pixels per inch of the screen's width. A screen that reports no
    // physical width (0 mm) falls back to the logical DPI Qt reports.
    static double displayDPI();
    // The quotient behind displayDPI, on given metrics.
    static double displayDPIForWidth_physicalWidth_logicalDPI(double widthInPixels, double physicalWidthInMillimetres,
                                                              double logicalDPI);
    static QSizeF screenSize();
    static double backingScaleFactor();
};
