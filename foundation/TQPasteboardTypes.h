#pragma once

#include <QString>

// What a model object tells the pasteboard about the data it writes and how a
// reader should take what it reads. There is no pasteboard layer of our own:
// these name the choices, and the objects' pasteboard operations make the data.
enum class TQPasteboardWritingOptions {
    None,
    // The data is made only when a reader asks for it.
    Promised,
};

enum class TQPasteboardReadingOptions {
    AsData,
    AsString,
    // Decoded as a keyed archive with the class's coding classes.
    AsKeyedArchive,
};

// The plain-text type under which objects give their description.
inline QString stringPasteboardType()
{
    return QStringLiteral("text/plain");
}
