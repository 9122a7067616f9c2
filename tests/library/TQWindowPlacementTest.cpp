// Fitting a window's frame into a screen's free area.
#include "library/TQWindowPlacement.h"

#include <gtest/gtest.h>

TEST(TQWindowPlacement, AFrameIsMovedAndShrunkIntoTheFreeAreaOnlyAsFarAsNeeded)
{
    // A screen with a panel of 30 along its top.
    const QRect available(0, 30, 1920, 1170);
    // Rectangles are x, y, width, height, so the free area ends at x 1920 and y 1200. The frame
    // off the right and bottom keeps its size and moves to 1920 - 800 = 1120 and 1200 - 600 = 600.
    // The far-off frame sits near the lowest int, where a shift of 30 + 2147483647 would overflow.
    const struct {
        const char *name;
        QRect frame;
        QRect fitted;
    } cases[] = {
        {"inside", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"title bar above the top", QRect(100, -20, 800, 600), QRect(100, 30, 800, 600)},
        {"under the panel", QRect(100, 10, 800, 600), QRect(100, 30, 800, 600)},
        {"off the right and bottom", QRect(1500, 1000, 800, 600), QRect(1120, 600, 800, 600)},
        {"far off every side", QRect(-2147483647, -2147483647, 1280, 800), QRect(0, 30, 1280, 800)},
        {"larger than the screen", QRect(-50, 0, 2560, 1600), QRect(0, 30, 1920, 1170)},
        {"touching the corner", QRect(1120, 600, 800, 600), QRect(1120, 600, 800, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQWindowPlacement::frameFittedInside(c.frame, available), c.fitted) << c.name;
    // A default QRect has no width or height, so fitting into it would collapse the frame.
    EXPECT_EQ(TQWindowPlacement::frameFittedInside(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10))
        << "no screen: left as it is";
}
