#pragma once

#include "foundation/TQAttributedString.h"

#include <QByteArrayView>

#include <optional>

// Reads the RTF that documents keep their notes in into attributed text: the
// plain text with bold, italic, underline, font family and size, and text
// colour from the colour table. Characters come from the text itself, from
// \'hh escapes in the document's or the font's code page, and from \uN
// escapes (whose fallback characters, \ucN of them, are skipped). Paragraph
// and line breaks become '\n', tabs '\t'. Groups carry their formatting;
// destinations that hold no text (the font and colour tables once read,
// pictures, the information group, stylesheets and any \* destination) are
// skipped.
//
// The reader never fails on damaged input: unbalanced braces, escapes cut
// short at the end, runaway parameters and groups nested deeper than it keeps
// track of are read as far as they make sense. Nesting costs no stack, and
// nothing is read outside the data.
class TQRTFReader
{
public:
    // None when the data does not begin (after white space) with "{\rtf".
    static std::optional<TQAttributedString> attributedStringWithRTF(QByteArrayView data);
};
