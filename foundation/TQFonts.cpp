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

// The style hints a request may carry: each brings its own generic family.
constexpr std::array<QFont::StyleHint, 4> kStyleHints{QFont::AnyStyle, QFont::SansSerif, QFont::Serif,
                                                      QFont::TypeWriter};

// The face a family is drawn with when asked for with the hint.
QString resolvedFamily(const QString &family, QFont::StyleHint hint)
{
    QFont font(family);
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

// The faces fontconfig gives a name it does not know, one for each hint: its
// general fallbacks.
const std::array<QString, kStyleHints.size()> &fallbackFamilies()
{
    static const std::array<QString, kStyleHints.size()> families = [] {
        std::array<QString, kStyleHints.size()> result;
        for (size_t n = 0; n < kStyleHints.size(); ++n)
            result[n] = resolvedFamily(QStringLiteral("TQ Unknown Family Probe"), kStyleHints[n]);
        return result;
    }();
    return families;
}

} // namespace

bool TQFonts::fontFamilyExists(const QString &family)
{
    if (family.trimmed().isEmpty())
        return false;
    if (QFontDatabase::hasFamily(family))
        return true;
    // A name fontconfig does not know is drawn with each hint's generic face;
    // a name it knows, or an alias of one, gets a face of its own under some
    // hint. One hint alone cannot tell them apart when an alias lands on that
    // hint's fallback (Bitstream Vera Sans on DejaVu Sans).
    for (size_t n = 0; n < kStyleHints.size(); ++n) {
        if (resolvedFamily(family, kStyleHints[n]) != fallbackFamilies()[n])
            return true;
    }
    return false;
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
