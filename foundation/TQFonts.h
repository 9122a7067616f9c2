#pragma once

#include <QChar>
#include <QFont>
#include <QString>

#include <optional>

// Fonts by the family names of settings and documents. They name the families
// of another desktop (Helvetica, Lucida Grande, ...): a name is used as given
// when it reaches a face of its own here, and otherwise falls back to the
// system's sans font. GUI thread, with a QGuiApplication running.
class TQFonts
{
public:
    // The overbar font of the structure summaries: the first of the classic
    // sans families installed at the size, bold and italic as asked; the
    // system font of the size when none is.
    static QFont fontForOverbarWithSize_bold_italic(double size, bool bold, bool italic);
    // The named family at the size; else the default font's family at the
    // size; else the system font of the size.
    static QFont fontWithName_size_default(const QString &name, double size, const std::optional<QFont> &defaultFont);
    static bool isCharacter_supportedByFont(QChar character, const QFont &font);
    // Whether a family name reaches an installed face of its own: an installed
    // family, or an alias fontconfig maps onto a face (Helvetica onto Nimbus
    // Sans, Bitstream Vera Sans onto DejaVu Sans), as opposed to the general
    // fallback a name it does not know gets.
    static bool fontFamilyExists(const QString &family);
    // The system's sans font at the size, and its standard point size.
    static QFont systemFontOfSize(double size);
    static double systemFontSize();
};
