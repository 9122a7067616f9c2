#pragma once

#include "foundation/TQAttributedString.h"

class QTextDocument;

// Replaces the document's text with the attributed text: each run keeps its
// font and foreground colour.
void replaceDocumentWithAttributedString(QTextDocument &document, const TQAttributedString &text);
