/*
 * Answers which modifier keys are held, from a process-wide override if one is set and otherwise
 * from the keyboard. The four key functions go through modifierHeld() to current(), so one
 * setOverride() call changes what they all report until nullopt clears it.
 */
#include "foundation/TQModifierKeys.h"

#include <QGuiApplication>

#include <mutex>

namespace {

// A function-local static is built on first use, so the mutex is ready even for a call during
// static initialisation.
std::mutex &overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<Qt::KeyboardModifiers> &overrideModifiers()
{
    static std::optional<Qt::KeyboardModifiers> modifiers;
    return modifiers;
}

bool modifierHeld(Qt::KeyboardModifier modifier)
{
    return TQModifierKeys::current().testFlag(modifier);
}

} // namespace

Qt::KeyboardModifiers TQModifierKeys::current()
{
    {
        // One lock covers both the test and the copy, so the override cannot be cleared between
        // them; it is released before the keyboard is queried.
        std::lock_guard lock(overrideMutex());
        if (overrideModifiers())
            return *overrideModifiers();
    }
    if (qGuiApp == nullptr)
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

void TQModifierKeys::setOverride(std::optional<Qt::KeyboardModifiers> modifiers)
{
    std::lock_guard lock(overrideMutex());
    overrideModifiers() = modifiers;
}

bool isOptionKeyDown()
{
    return modifierHeld(Qt::AltModifier);
}

bool isShiftKeyDown()
{
    return modifierHeld(Qt::ShiftModifier);
}

bool isControlKeyDown()
{
    return modifierHeld(Qt::MetaModifier);
}

bool isCommandKeyDown()
{
    return modifierHeld(Qt::ControlModifier);
}
