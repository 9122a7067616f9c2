#pragma once

#include "render/engine/TQPixelFormat.h"
#include "render/engine/TQPixelFormatAttributes.h"

#include <QString>

#include <functional>
#include <optional>

// The pixel format every context of the process is made from: the first the
// system grants among the attribute lists, newest profile first.
class TQPixelFormatChoice
{
public:
    TQPixelFormatChoice() = delete;

    using PixelFormatProvider = std::function<std::optional<TQPixelFormat>(const TQPixelFormatAttributes &)>;

    // Settings key: on, the 4.1 list is tried first.
    static const QString useLatestGraphicsKey; // "UseLatestGraphics"

    // The first pixel format the system grants among lists A (only when the
    // user default "UseLatestGraphics" is on), C, B and D; the profile of the
    // list that succeeded goes to *profile (0 when none did).
    static std::optional<TQPixelFormat> choosePixelFormat(int *profile);
    // Replaces the platform query behind choosePixelFormat (tests); an empty
    // provider restores the platform's. Returns the previous one.
    static PixelFormatProvider setPixelFormatProvider(PixelFormatProvider provider);

private:
    static PixelFormatProvider &pixelFormatProvider();
};
