#pragma once

#include <QByteArray>
#include <QString>

// ASCII forms of text, word wrapping and plain text for rich-text places. Callable from any thread.
class TQTextUtilities
{
public:
    static QString asciiStringFromString(const QString &string);
    static QByteArray asciiCharsFromString(const QString &string);
    static QString wrapString_maxLength(const QString &string, int maxLength);
    // Text that is not the program's own (a file name, a title) as rich text
    // that shows it as written, for places that read any text with markup in
    // it as rich text (tool tips).
    static QString richTextShowingPlainText(const QString &string);
};
