// Metrics of the primary screen.
#include "foundation/TQScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// Logical pixels per inch when there is no screen to ask.
constexpr double nominalDPI = 72.0;

} // namespace

double TQScreen::displayDPIForWidth_physicalWidth_logicalDPI(double widthInPixels,
                                                                     double physicalWidthInMillimetres,
                                                                     double logicalDPI)
{
    // A screen that reports no physical size (some virtual and remote displays
    // answer 0 mm) would make the quotient infinite.
    if (!(physicalWidthInMillimetres > 0.0) || !std::isfinite(physicalWidthInMillimetres))
        return logicalDPI > 0.0 ? logicalDPI : nominalDPI;
    return widthInPixels / physicalWidthInMillimetres * double(25.4f);
}

double TQScreen::displayDPI()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return nominalDPI;
    return displayDPIForWidth_physicalWidth_logicalDPI(screen->size().width(), screen->physicalSize().width(),
                                                       screen->logicalDotsPerInchX());
}

QSizeF TQScreen::screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? QSizeF(screen->size()) : QSizeF(0, 0);
}

double TQScreen::backingScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}
