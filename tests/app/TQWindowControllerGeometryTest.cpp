// The main window's geometry that needs no window: the slide between two
// structures and the frame it starts with.
#include "app/TQAppController.h"
#include "app/TQWindowController.h"
#include "platform/TQUserDefaults.h"

#include <QCborMap>
#include <QCborValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Feeds tables of inputs to the window controller's slide and frame calculations and compares the
// results exactly. The slide cases call a static function and use no settings. The frame cases run
// on a fixture that points the shared user defaults at a file in a temporary folder and then
// registers the factory values, so a test starts from known settings and its writes go through
// that one store. A refused frame must also leave the caller's rectangle untouched.
struct SlideCase {
    const char *name;
    QPointF direction;
    // Both offsets are measured from the bounds the pictures share; in each case below the old
    // picture's end is the exact negative of the new one's start.
    QPoint newStartOffset;
    QPoint oldEndOffset;
};

// Directions are given with y up; widget rectangles have y down.
TEST(TQWindowControllerSlide, TheNewPictureEntersFromTheGivenSideAndTheOldLeavesOpposite)
{
    // Width and height differ so that a mix-up shows: a sideways slide moves by 400, an upright
    // one by 300.
    const QRect bounds(0, 0, 400, 300);
    const SlideCase cases[] = {
        {"from the right", QPointF(1, 0), QPoint(400, 0), QPoint(-400, 0)},
        {"from the left", QPointF(-1, 0), QPoint(-400, 0), QPoint(400, 0)},
        {"right wins over up", QPointF(1, 1), QPoint(400, 0), QPoint(-400, 0)},
        {"from above", QPointF(0, 1), QPoint(0, -300), QPoint(0, 300)},
        {"from below", QPointF(0, -1), QPoint(0, 300), QPoint(0, -300)},
        {"no direction is from below", QPointF(0, 0), QPoint(0, 300), QPoint(0, -300)},
    };
    for (const SlideCase &c : cases) {
        SCOPED_TRACE(c.name);
        QRect newStart;
        QRect oldEnd;
        TQWindowController::slideRectsForBounds_direction(bounds, c.direction, &newStart, &oldEnd);
        EXPECT_EQ(newStart, bounds.translated(c.newStartOffset));
        EXPECT_EQ(oldEnd, bounds.translated(c.oldEndOffset));
    }
}

class TQWindowControllerFrame : public ::testing::Test
{
protected:
    TQWindowControllerFrame()
    {
        // Switched before the defaults are first used here, so that what a test stores lands in
        // the temporary folder.
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQAppController::mergedFactoryDefaults());
    }
    ~TQWindowControllerFrame() override
    {
        // The shared defaults outlive the fixture, so they move to a file without the values the
        // test stored. The folder still exists at this point, since members are destroyed after
        // this body.
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("after.ini")));
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(TQWindowControllerFrame, WithoutASavedFrameTheDefaultSizeIsCentredOnTheVisibleSize)
{
    // Half the space left over on each axis: (1920 - 1280) / 2 = 320 and (1200 - 800) / 2 = 200.
    // Below, (1024 - 1280) / 2 = -128 and (768 - 800) / 2 = -16.
    EXPECT_EQ(TQWindowController::defaultWindowFrameForVisibleSize(QSize(1920, 1200)), QRect(320, 200, 1280, 800));
    // A screen smaller than the window: the origin goes negative, for the
    // screen constraint to pull back.
    EXPECT_EQ(TQWindowController::defaultWindowFrameForVisibleSize(QSize(1024, 768)), QRect(-128, -16, 1280, 800));
}

TEST_F(TQWindowControllerFrame, ASavedFrameIsReadBackAndDamagedOnesAreRefused)
{
    const auto cbor = [](const QCborMap &map) { return QCborValue(map).toCbor(); };
    const QCborMap good{{QStringLiteral("x"), 10}, {QStringLiteral("y"), 20},
                        {QStringLiteral("width"), 900}, {QStringLiteral("height"), 700}};
    // Each damaged map is a copy of the good one with a single fault, so a refusal can be put down
    // to that fault.
    QCborMap noHeight = good;
    noHeight.remove(QStringLiteral("height"));
    QCborMap emptyWidth = good;
    emptyWidth.insert(QStringLiteral("width"), 0);
    QCborMap textX = good;
    textX.insert(QStringLiteral("x"), QStringLiteral("10"));
    const struct {
        const char *name;
        QByteArray data;
        bool readable;
    } cases[] = {
        {"a whole frame", cbor(good), true},
        {"no height", cbor(noHeight), false},
        {"no width", cbor(emptyWidth), false},
        {"a text coordinate", cbor(textX), false},
        {"not a map", QCborValue(42).toCbor(), false},
        {"cut short", cbor(good).left(7), false},
        {"not CBOR", QByteArray("\xff\xff\xff", 3), false},
        // A map of four entries cut after its first key: read whole, it crashed.
        {"a map broken inside", QByteArray("\xa4\x36", 2), false},
    };
    // Made before any frame is stored, so the saved frame has to be read at the call, not at
    // construction.
    const TQWindowController controller;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TQUserDefaults::standardUserDefaults().setData(c.data, QStringLiteral("WindowFrame"));
        // A frame no case stores; reading x and y into it before failing on the height would show.
        QRect frame(1, 2, 3, 4);
        EXPECT_EQ(controller.getSavedWindowFrame(&frame), c.readable);
        EXPECT_EQ(frame, c.readable ? QRect(10, 20, 900, 700) : QRect(1, 2, 3, 4));
    }
}

// The program's and the main window's factory values, under a stored value.
TEST_F(TQWindowControllerFrame, FactoryValuesAreRegisteredInStartUpOrder)
{
    // Read again after the write below, so the stored value must show through this same reference.
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("UseLatestGraphics")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ShowStructureOfTheDay")));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("SidebarWidth")), 241.0);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("BrowserViewMode")), 1);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("AnimationTimePerFile")), 6.0);
    // A stored value replaces the registered one.
    TQUserDefaults::standardUserDefaults().setDouble(300.0, QStringLiteral("SidebarWidth"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("SidebarWidth")), 300.0);
}

} // namespace
