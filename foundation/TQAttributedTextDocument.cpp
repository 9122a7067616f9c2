#include "foundation/TQAttributedTextDocument.h"

#include "foundation/TQParagraphStyle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

QTextCharFormat documentCharFormat(const QTextCharFormat &attributes)
{
    QTextCharFormat format;
    const QVariant font = attributes.property(TQAttributedString::FontAttribute);
    if (font.isValid())
        format.setFont(font.value<QFont>());
    const QVariant colour = attributes.property(TQAttributedString::ForegroundColorAttribute);
    if (colour.isValid())
        format.setForeground(colour.value<QColor>());
    return format;
}

// One run's text. An overbar mark (a run of its own, for its kerning) is
// dropped and the character after it, in this run or the next, is drawn with
// an overline; `barNext` carries the mark from one run to the next.
void documentInsertRun(QTextCursor &cursor, const QString &text, const QTextCharFormat &format, bool &barNext)
{
    QTextCharFormat barred = format;
    barred.setFontOverline(true);
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == TQAttributedString::overbarMark) {
            cursor.insertText(text.mid(plainStart, i - plainStart), format);
            barNext = true;
            plainStart = i + 1;
        } else if (barNext) {
            cursor.insertText(text.mid(plainStart, i - plainStart), format);
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            cursor.insertText(text.mid(i, length), barred);
            barNext = false;
            i += length - 1;
            plainStart = i + 1;
        }
    }
    cursor.insertText(text.mid(plainStart), format);
}

QTextBlockFormat documentBlockFormat(const TQParagraphStyle &style)
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> tabs;
    for (double stop : style.tabStops)
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    format.setTabPositions(tabs);
    if (style.lineSpacing > 0.0)
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

// Each paragraph takes the tab stops and line spacing of the style at its
// first character; the text's line breaks are the document's blocks.
void documentApplyParagraphStyles(QTextDocument &document, const TQAttributedString &text)
{
    const QString &string = text.string();
    qsizetype paragraphStart = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (paragraphStart < string.size()) {
            const QVariant style = text.attribute(TQAttributedString::ParagraphStyleAttribute, int(paragraphStart));
            if (style.metaType() == QMetaType::fromType<TQParagraphStyle>()) {
                QTextCursor cursor(block);
                cursor.setBlockFormat(documentBlockFormat(style.value<TQParagraphStyle>()));
            }
        }
        const qsizetype lineEnd = string.indexOf(QLatin1Char('\n'), paragraphStart);
        if (lineEnd < 0)
            break;
        paragraphStart = lineEnd + 1;
    }
}

// The smallest share of its size a paragraph is set at to fit a long word.
constexpr qreal kSmallestFittingShare = 0.6;

// The advance of the paragraph's widest word, in the fonts it is set in; a
// word runs on across fragments of other faces ("C" and a subscript "60").
qreal documentWidestWord(const QTextBlock &block)
{
    qreal widest = 0.0;
    qreal word = 0.0;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QFontMetricsF metrics(fragment.fragment().charFormat().font());
        const QStringList pieces = fragment.fragment().text().split(QLatin1Char(' '));
        for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
            if (piece > 0)
                word = 0.0;
            word += metrics.horizontalAdvance(pieces[piece]);
            widest = std::max(widest, word);
        }
    }
    return widest;
}

// A stretch of a paragraph in the format it was given.
struct DocumentRun {
    int position;
    int length;
    QTextCharFormat format;
};

// The paragraph's runs set at a share of the sizes they were given.
void documentScaleRuns(QTextDocument &document, const QList<DocumentRun> &runs, qreal share)
{
    for (const DocumentRun &run : runs) {
        QFont font = run.format.font();
        if (font.pointSizeF() <= 0.0)
            continue;
        font.setPointSizeF(std::floor(font.pointSizeF() * share * 10.0) / 10.0);
        QTextCharFormat format = run.format;
        format.setFont(font);
        QTextCursor cursor(&document);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// A paragraph with a word wider than the line is set smaller until the word
// fits, rather than broken inside the word or cut at the edge. Glyph advances
// do not shrink quite in proportion, so the share is narrowed a few times.
void documentFitLongWords(QTextDocument &document, qreal lineWidth)
{
    constexpr int kFittingRounds = 4;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        qreal widest = documentWidestWord(block);
        if (widest <= lineWidth)
            continue;
        QList<DocumentRun> runs;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            runs.append({fragment.fragment().position(), fragment.fragment().length(),
                         fragment.fragment().charFormat()});
        qreal share = 1.0;
        for (int round = 0; round < kFittingRounds && widest > lineWidth && share > kSmallestFittingShare; ++round) {
            share = std::max(kSmallestFittingShare, share * lineWidth / widest * 0.99);
            documentScaleRuns(document, runs, share);
            widest = documentWidestWord(block);
        }
    }
}

} // namespace

void replaceDocumentWithAttributedString(QTextDocument &document, const TQAttributedString &text, qreal fitWidth)
{
    document.clear();
    // Lines break between words, never inside one.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    bool barNext = false;
    for (const QTextLayout::FormatRange &run : text.formats())
        documentInsertRun(cursor, text.string().mid(run.start, run.length), documentCharFormat(run.format), barNext);
    documentApplyParagraphStyles(document, text);
    if (fitWidth > 0.0)
        documentFitLongWords(document, fitWidth);
}
