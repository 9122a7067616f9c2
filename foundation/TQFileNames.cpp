#include "foundation/TQFileNames.h"

#include <QTextBoundaryFinder>

bool TQFileNames::isUnsafeInFileName(QChar c)
{
    const char16_t code = c.unicode();
    // Left-to-right and right-to-left embeddings and overrides, and isolates.
    const bool directionControl = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return directionControl || c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

QString TQFileNames::nameReplacingUnsafeCharacters_with(const QString &name, QChar replacement)
{
    QString cleaned;
    cleaned.reserve(name.size());
    bool replacing = false;
    for (const QChar c : name) {
        if (!isUnsafeInFileName(c)) {
            cleaned += c;
            replacing = false;
        } else if (!replacing) {
            cleaned += replacement;
            replacing = true;
        }
    }
    return cleaned;
}

QString TQFileNames::nameWithBase_fittingSuffix(const QString &base, const QString &suffix)
{
    const qsizetype room = maximumNameBytes - suffix.toUtf8().size();
    if (base.toUtf8().size() <= room)
        return base + suffix;
    // The longest start of the base that ends where a character (a letter
    // with its accents, a surrogate pair, an emoji sequence) ends.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
    qsizetype fitting = 0;
    qsizetype bytes = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        bytes += QStringView(base).mid(fitting, end - fitting).toUtf8().size();
        if (bytes > room)
            break;
        fitting = end;
    }
    return base.left(fitting) + suffix;
}
