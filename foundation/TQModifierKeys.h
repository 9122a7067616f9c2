#pragma once

#include <Qt>

#include <optional>

// Whether a modifier key is held at the moment of the call (the keyboard's
// state, not an event's). The keys map as Qt maps them on every platform:
// Command is Qt's Control modifier (the Ctrl key here), Control is Qt's Meta
// modifier, Option is Alt.
bool isOptionKeyDown();
bool isShiftKeyDown();
bool isControlKeyDown();
bool isCommandKeyDown();

// The one place the keyboard's modifiers are read. Synthesised test events do
// not change the display server's modifier state, so tests set the modifiers
// held instead; nothing set reads the keyboard again.
class TQModifierKeys
{
public:
    static Qt::KeyboardModifiers current();
    static void setOverride(std::optional<Qt::KeyboardModifiers> modifiers);
};
