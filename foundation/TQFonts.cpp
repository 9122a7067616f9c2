// Fonts. Settings and documents name the families of another desktop
// (Helvetica, Lucida Grande, ...); a name is used as given when it reaches a
// face of its own here, and otherwise falls back to the system's sans font.
#include "foundation/TQFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <array>

namespace {

QFont fontOfFamily(const QString &family, double size)
{
    QFont font(family);
    font.setPointSizeF(size);
    return font;
}

QFont resized(QFont font, double size)
{
    font.setPointSizeF(size);
    return font;
}

// The face fontconfig gives a name it does not know: its general fallback.
const QString &fallbackFamily()
{
    static const QString family = QFontInfo(QFont(QStringLiteral("TQ Unknown Family Probe"))).family();
    return family;
}

} // namespace

bool TQFonts::fontFamilyExists(const QString &family)
{
    if (family.trimmed().isEmpty())
        return false;
    if (QFontDatabase::hasFamily(family))
        return true;
    return QFontInfo(QFont(family)).family() != fallbackFamily();
}

QFont TQFonts::systemFontOfSize(double size)
{
    return resized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
}

double TQFonts::systemFontSize()
{
    const double size = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    return size > 0 ? size : 12.0;
}

QFont TQFonts::fontWithName_size_default(const QString &name, double size,
                                                 const std::optional<QFont> &defaultFont)
{
    if (fontFamilyExists(name))
        return fontOfFamily(name, size);
    if (defaultFont)
        return resized(*defaultFont, size);
    return systemFontOfSize(size);
}

// This port follows the current generation of the desktop's look, where the
// overbar is drawn in a classic sans face when one is installed.
QFont TQFonts::fontForOverbarWithSize_bold_italic(double size, bool bold, bool italic)
{
    static const std::array<const char *, 6> families{"Helvetica",     "Helvetica Neue", "Arial",
                                                       "Geneva",        "Lucida Grande",  "Futura"};
    for (const char *family : families) {
        const QString name = QString::fromLatin1(family);
        if (!fontFamilyExists(name))
            continue;
        QFont font = fontOfFamily(name, size);
        if (bold)
            font.setBold(true);
        if (italic)
            font.setItalic(true);
        return font;
    }
    return systemFontOfSize(size);
}

bool TQFonts::isCharacter_supportedByFont(QChar character, const QFont &font)
{
    QFont recreated(font.family());
    if (font.pointSizeF() > 0)
        recreated.setPointSizeF(font.pointSizeF());
    else if (font.pixelSize() > 0)
        recreated.setPixelSize(font.pixelSize());
    return QRawFont::fromFont(recreated).supportsCharacter(character);
}
