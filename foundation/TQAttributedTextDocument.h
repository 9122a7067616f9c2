#pragma once

#include "foundation/TQAttributedString.h"

class QTextDocument;

// Replaces the document's text with the attributed text: each run keeps its
// font and foreground colour, a barred character is drawn with an overline,
// each paragraph takes the tab stops and line spacing of its style, and lines
// break between words only. With a positive fit width (the width of the
// view's lines), a paragraph holding a word wider than that is set smaller,
// down to 60 % of its size, so that the word fits its line.
void replaceDocumentWithAttributedString(QTextDocument &document, const TQAttributedString &text,
                                         qreal fitWidth = 0.0);
