#include "foundation/TQAttributedTextDocument.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

void replaceDocumentWithAttributedString(QTextDocument &document, const TQAttributedString &text)
{
    document.clear();
    QTextCursor cursor(&document);
    for (const QTextLayout::FormatRange &run : text.formats()) {
        QTextCharFormat format;
        const QVariant font = run.format.property(TQAttributedString::FontAttribute);
        if (font.isValid())
            format.setFont(font.value<QFont>());
        const QVariant colour = run.format.property(TQAttributedString::ForegroundColorAttribute);
        if (colour.isValid())
            format.setForeground(colour.value<QColor>());
        cursor.insertText(text.string().mid(run.start, run.length), format);
    }
}
