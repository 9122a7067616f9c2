/*
 * Tries the attribute lists in order through a replaceable provider and returns the first format
 * granted, together with the profile of its list. The provider is process-wide state, so a
 * replacement affects each later choice until another is set.
 */
#include "render/engine/TQPixelFormatChoice.h"

#include "platform/TQUserDefaults.h"

#include <utility>
#include <vector>

const QString TQPixelFormatChoice::useLatestGraphicsKey = QStringLiteral("UseLatestGraphics");

TQPixelFormatChoice::PixelFormatProvider &TQPixelFormatChoice::pixelFormatProvider()
{
    static PixelFormatProvider provider = &TQPixelFormat::formatForAttributes;
    return provider;
}

TQPixelFormatChoice::PixelFormatProvider TQPixelFormatChoice::setPixelFormatProvider(PixelFormatProvider provider)
{
    // The accessor must never hold an empty function, since choosePixelFormat calls it unchecked.
    if (!provider)
        provider = &TQPixelFormat::formatForAttributes;
    return std::exchange(pixelFormatProvider(), std::move(provider));
}

std::optional<TQPixelFormat> TQPixelFormatChoice::choosePixelFormat(int *profile)
{
    std::vector<TQPixelFormatAttributes> lists;
    if (TQUserDefaults::standardUserDefaults().boolForKey(useLatestGraphicsKey))
        lists.push_back(TQPixelFormatAttributes::listA());
    // C precedes B, so a hardware renderer on the 3.2 path is preferred to a 4.1 context that may
    // be software.
    lists.push_back(TQPixelFormatAttributes::listC());
    lists.push_back(TQPixelFormatAttributes::listB());
    lists.push_back(TQPixelFormatAttributes::listD());

    for (const TQPixelFormatAttributes &attributes : lists) {
        if (std::optional<TQPixelFormat> format = pixelFormatProvider()(attributes)) {
            if (profile != nullptr)
                *profile = attributes.profile;
            return format;
        }
    }
    if (profile != nullptr)
        *profile = kTQProfileNone;
    return std::nullopt;
}
