#pragma once

#include <QByteArray>
#include <QString>

// ASCII forms of text and word wrapping. Callable from any thread.
class TQTextUtilities
{
public:
    static QString asciiStringFromString(const QString &string);
    static QByteArray asciiCharsFromString(const QString &string);
    static QString wrapString_maxLength(const QString &string, int maxLength);
};
