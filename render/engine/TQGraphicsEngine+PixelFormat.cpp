/*
 * Picks the pixel format by offering attribute lists, in a fixed order of preference, to a
 * replaceable provider and taking the first one it accepts. The provider is one static function
 * shared by the whole process, so replacing it affects later choices everywhere.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQUserDefaults.h"
#include "render/engine/TQMasterGraphics.h"

TQGraphicsEngine::PixelFormatProvider &TQGraphicsEngine::pixelFormatProvider()
{
    static PixelFormatProvider provider = &TQPixelFormat::formatForAttributes;
    return provider;
}

TQGraphicsEngine::PixelFormatProvider TQGraphicsEngine::setPixelFormatProvider(PixelFormatProvider provider)
{
    // An empty argument stands for the default, so the stored function stays callable.
    if (!provider)
        provider = &TQPixelFormat::formatForAttributes;
    return std::exchange(pixelFormatProvider(), std::move(provider));
}

std::optional<TQPixelFormat> TQGraphicsEngine::choosePixelFormat(int *profile)
{
    std::vector<TQPixelFormatAttributes> lists;
    if (TQUserDefaults::standardUserDefaults().boolForKey(TQMasterGraphics::useLatestGraphicsKey))
        lists.push_back(TQPixelFormatAttributes::listA());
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
    // Written on failure too, so a caller's old value does not survive.
    if (profile != nullptr)
        *profile = kTQProfileNone;
    return std::nullopt;
}
