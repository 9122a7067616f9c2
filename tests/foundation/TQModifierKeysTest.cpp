// The modifier keys held, as the program reads them: the keyboard's state, or
// the modifiers a test sets in its place.
#include "foundation/TQModifierKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(TQModifierKeys, EachKeyReadsItsOwnModifier)
{
    const struct {
        Qt::KeyboardModifiers held;
        bool option, shift, control, command;
    } cases[] = {
        {Qt::NoModifier, false, false, false, false},
        {Qt::AltModifier, true, false, false, false},
        {Qt::ShiftModifier, false, true, false, false},
        // Control is Qt's Meta modifier, Command Qt's Control (the Ctrl key here).
        {Qt::MetaModifier, false, false, true, false},
        {Qt::ControlModifier, false, false, false, true},
        {Qt::ShiftModifier | Qt::ControlModifier, false, true, false, true},
    };
    for (const auto &testCase : cases) {
        TQModifierKeys::setOverride(testCase.held);
        EXPECT_EQ(TQModifierKeys::current(), testCase.held);
        EXPECT_EQ(isOptionKeyDown(), testCase.option) << testCase.held;
        EXPECT_EQ(isShiftKeyDown(), testCase.shift) << testCase.held;
        EXPECT_EQ(isControlKeyDown(), testCase.control) << testCase.held;
        EXPECT_EQ(isCommandKeyDown(), testCase.command) << testCase.held;
    }
    TQModifierKeys::setOverride(std::nullopt);
}

TEST(TQModifierKeys, WithoutAnOverrideTheKeyboardIsRead)
{
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    TQModifierKeys::setOverride(std::nullopt);
    // Nothing is held on the test's own display.
    EXPECT_EQ(TQModifierKeys::current(), Qt::KeyboardModifiers(Qt::NoModifier));
    EXPECT_FALSE(isShiftKeyDown());
}

} // namespace
