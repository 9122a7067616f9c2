#pragma once

#include <QChar>
#include <QString>

// File names made from text the program does not choose: a folder's or a
// document's title that a save panel proposes, a file's own name when a copy
// of it is written elsewhere. Callable from any thread.
class TQFileNames
{
public:
    // The longest file name the usual file systems take, in bytes of its
    // UTF-8 form.
    static constexpr qsizetype maximumNameBytes = 255;

    // Whether a character has no place in a file name: control characters
    // (line breaks and tabs among them), line and paragraph separators, and
    // the direction overrides that make a name read other than it is.
    static bool isUnsafeInFileName(QChar c);
    // The name with every run of such characters replaced by the replacement.
    static QString nameReplacingUnsafeCharacters_with(const QString &name, QChar replacement);
    // The base cut, where a character ends, so that the base and the suffix
    // (an extension, say) together take at most maximumNameBytes bytes; the
    // two joined.
    static QString nameWithBase_fittingSuffix(const QString &base, const QString &suffix);
};
