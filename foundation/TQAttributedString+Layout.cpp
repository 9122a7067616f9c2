// Line layout and drawing of attributed text: each line is cut into segments
// of equal attributes, each segment is shaped with its own QTextLayout and
// placed on a common baseline, raised or lowered by its superscript and
// baseline-offset attributes.
#include "foundation/TQAttributedString.h"

#include "foundation/TQParagraphStyle.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// A stretch of one line with equal attributes, start inclusive and end exclusive, both indexes
// into the whole string. Its measures are filled in by measuredSegment, except a tab's width,
// which layoutLineText sets once it knows where the tab begins.
struct Segment {
    int start = 0;
    int end = 0;
    QFont font;
    std::optional<QColor> color;
    qreal shift = 0;      // how far the baseline is raised (negative: lowered)
    qreal width = 0;
    qreal ascent = 0;     // above the shared baseline, shift included
    qreal descent = 0;    // below the shared baseline, shift included
    bool barMark = false; // a bar over the next segment, taking no space itself
    qreal barRaise = 0;
    bool tab = false;     // a tab, as wide as the way to the next tab stop
};

// The measured line. Leading is the gap below it, kept apart from the height so that size() can
// drop it after the last line.
struct Line {
    QList<Segment> segments;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal leading = 0;
};

// Builds the font from the font attribute, or the default font, and then lays underline, kerning
// and expansion over it. Measuring and drawing both use this font, so widths agree with what is
// painted.
QFont fontForAttributes(const QTextCharFormat &attributes)
{
    QFont font = attributes.hasProperty(TQAttributedString::FontAttribute)
        ? qvariant_cast<QFont>(attributes.property(TQAttributedString::FontAttribute))
        : TQAttributedString::defaultFont();
    if (attributes.intProperty(TQAttributedString::UnderlineStyleAttribute) != 0)
        font.setUnderline(true);
    if (attributes.hasProperty(TQAttributedString::KernAttribute))
        font.setLetterSpacing(QFont::AbsoluteSpacing, attributes.doubleProperty(TQAttributedString::KernAttribute));
    if (attributes.hasProperty(TQAttributedString::ExpansionAttribute)) {
        // The attribute is the natural logarithm of the width factor: 0 gives 100 percent, 0.1
        // gives 110.5, rounded to 111. The clamp keeps the result within the range setStretch
        // accepts.
        const double stretch = std::exp(attributes.doubleProperty(TQAttributedString::ExpansionAttribute)) * 100.0;
        font.setStretch(std::clamp(int(std::lround(stretch)), 1, 4000));
    }
    return font;
}

// Raised and lowered text sits where Qt's own text engine puts it: a share of
// the font's height given by QTextCharFormat's default super- and subscript
// baselines, one step per unit of the superscript attribute.
qreal superscriptShift(int superscript, const QFontMetricsF &metrics)
{
    if (superscript == 0)
        return 0;
    // An untouched format serves only to supply Qt's default percentages. The sign of the
    // superscript gives the direction, so -1 yields a negative shift, and 2 raises the text twice
    // as far as 1.
    const QTextCharFormat defaults;
    const qreal height = metrics.ascent() + metrics.descent();
    if (superscript > 0)
        return superscript * height * defaults.superScriptBaseline() / 100.0;
    return superscript * height * defaults.subScriptBaseline() / 100.0;
}

std::unique_ptr<QTextLayout> shapedText(const QString &text, const QFont &font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(1.0e6);
    layout->endLayout();
    return layout;
}

qreal advanceOf(const QString &text, const QFont &font)
{
    const std::unique_ptr<QTextLayout> layout = shapedText(text, font);
    // A layout without a line counts as zero width.
    return layout->lineCount() > 0 ? layout->lineAt(0).horizontalAdvance() : 0;
}

// Segment boundaries of one line: run boundaries, and each tab, the mark and
// the single character under each bar get segments of their own.
QList<int> segmentBoundaries(const QString &text, const QList<QTextLayout::FormatRange> &runs, int lineStart, int lineEnd)
{
    // Both line ends are always cuts, so each pair of neighbouring cuts bounds one segment.
    QList<int> cuts{lineStart, lineEnd};
    // Run starts are enough, because the runs lie end to end and the end of one is the start of
    // the next.
    for (const QTextLayout::FormatRange &run : runs) {
        if (run.start > lineStart && run.start < lineEnd)
            cuts.append(run.start);
    }
    for (int i = lineStart; i < lineEnd; ++i) {
        if (text.at(i) == QLatin1Char('\t')) {
            cuts.append(i);
            cuts.append(i + 1);
        }
        if (text.at(i) != TQAttributedString::overbarMark)
            continue;
        cuts.append(i);
        cuts.append(i + 1);
        // With the mark at index 1 of a four-character line the cuts are 0, 1, 2, 3 and 4: the
        // mark is alone, and so is the character under the bar. A surrogate pair counts as one
        // character and takes two units.
        int barredEnd = i + 2;
        if (i + 1 < lineEnd && text.at(i + 1).isHighSurrogate())
            ++barredEnd;
        // A mark in the last place has nothing after it, so the cut is held at the line end.
        cuts.append(std::min(barredEnd, lineEnd));
    }
    // The same position can be added several times, for instance by a tab that also starts a run.
    // Duplicates would make empty segments, and the order is needed to pair neighbours.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// Measures one segment between two cuts. The attributes at its first character hold for all of it,
// since segmentBoundaries cuts at each run start.
Segment measuredSegment(const TQAttributedString &text, int start, int end)
{
    const QTextCharFormat attributes = text.attributesAtIndex(start);
    Segment segment;
    segment.start = start;
    segment.end = end;
    segment.font = fontForAttributes(attributes);
    if (attributes.hasProperty(TQAttributedString::ForegroundColorAttribute))
        segment.color = qvariant_cast<QColor>(attributes.property(TQAttributedString::ForegroundColorAttribute));
    const QFontMetricsF metrics(segment.font);
    const qreal baselineOffset = attributes.doubleProperty(TQAttributedString::BaselineOffsetAttribute);
    segment.barMark = end - start == 1 && text.string().at(start) == TQAttributedString::overbarMark;
    segment.tab = end - start == 1 && text.string().at(start) == QLatin1Char('\t');
    // A tab keeps width 0 here, because its width depends on the segments before it.
    if (segment.tab) {
        segment.shift = baselineOffset;
    } else if (segment.barMark) {
        // On a bar mark the baseline offset raises the bar, not the mark, and the width stays 0 so
        // the mark takes no room.
        segment.barRaise = baselineOffset;
    } else {
        segment.shift = superscriptShift(attributes.intProperty(TQAttributedString::SuperscriptAttribute), metrics) + baselineOffset;
        segment.width = advanceOf(text.string().mid(start, end - start), segment.font);
    }
    // A font with ascent 10 and descent 3, raised by 4, reaches 14 above the shared baseline and
    // -1 below it, so the descent may be negative.
    segment.ascent = metrics.ascent() + segment.shift;
    segment.descent = metrics.descent() - segment.shift;
    return segment;
}

qreal barThickness(const QFont &font)
{
    return std::max<qreal>(1.0, QFontMetricsF(font).lineWidth());
}

// Top of the bar above a barred segment, measured up from the shared baseline.
qreal barTop(const Segment &mark, const Segment &barred)
{
    // The bar is one thickness high and its top lies two above the capitals, which leaves a gap of
    // one thickness. The barred segment's own shift is included, so the bar follows raised or
    // lowered text.
    return barred.shift + QFontMetricsF(barred.font).capHeight() + mark.barRaise + 2.0 * barThickness(barred.font);
}

TQParagraphStyle paragraphStyleAt(const TQAttributedString &text, int index)
{
    const QVariant style = text.attribute(TQAttributedString::ParagraphStyleAttribute, index);
    // Covers both a missing attribute and a value of another type.
    if (style.metaType() != QMetaType::fromType<TQParagraphStyle>())
        return TQParagraphStyle::defaultParagraphStyle();
    return style.value<TQParagraphStyle>();
}

// Line spacing and the bounds on the line height of the paragraph style; extra
// height goes above the text.
void applyParagraphStyle(Line &line, const TQParagraphStyle &style)
{
    const qreal height = line.ascent + line.descent;
    if (style.minimumLineHeight > 0 && height < style.minimumLineHeight)
        line.ascent += style.minimumLineHeight - height;
    if (style.maximumLineHeight > 0 && height > style.maximumLineHeight)
        line.ascent = std::max<qreal>(0, line.ascent - (height - style.maximumLineHeight));
    line.leading += style.lineSpacing;
}

Line layoutLineText(const TQAttributedString &text, int lineStart, int lineEnd, const TQParagraphStyle &style)
{
    Line line;
    // After a final line end lineStart equals the text length, so the font is read from the line
    // end itself. The text is not empty here, because layoutLines returns early for that.
    if (lineStart == lineEnd) {
        // An empty line is as tall as the font around its line end.
        const int index = lineStart < text.length() ? lineStart : std::max(0, lineStart - 1);
        const QFontMetricsF metrics(fontForAttributes(text.attributesAtIndex(index)));
        line.ascent = metrics.ascent();
        line.descent = metrics.descent();
        line.leading = std::max<qreal>(0, metrics.leading());
        return line;
    }
    const QList<int> cuts = segmentBoundaries(text.string(), text.formats(), lineStart, lineEnd);
    line.ascent = line.descent = -1.0e9;
    for (int i = 0; i + 1 < cuts.size(); ++i) {
        Segment segment = measuredSegment(text, cuts[i], cuts[i + 1]);
        line.ascent = std::max(line.ascent, segment.ascent);
        line.descent = std::max(line.descent, segment.descent);
        line.leading = std::max(line.leading, QFontMetricsF(segment.font).leading());
        // A bar can rise above the text's ascent, so it must count towards the line height or it
        // would run into the line above.
        if (!line.segments.isEmpty() && line.segments.last().barMark)
            line.ascent = std::max(line.ascent, barTop(line.segments.last(), segment));
        // Needs the width of everything to the left, so segments must be handled in order. If the
        // line is 30 wide and the next stop is at 56, the tab is 26 wide.
        if (segment.tab)
            segment.width = style.nextTabStopAfter(line.width) - line.width;
        line.width += segment.width;
        line.segments.append(segment);
    }
    // Text raised beyond its descent leaves a negative value; holding both at 0 keeps the baseline
    // within the line.
    line.ascent = std::max<qreal>(line.ascent, 0);
    line.descent = std::max<qreal>(line.descent, 0);
    return line;
}

Line layoutLine(const TQAttributedString &text, int lineStart, int lineEnd)
{
    const int styleIndex = lineStart < text.length() ? lineStart : std::max(0, lineStart - 1);
    const TQParagraphStyle style = paragraphStyleAt(text, styleIndex);
    Line line = layoutLineText(text, lineStart, lineEnd, style);
    // Comes after the measuring, since the bounds apply to the height of the finished line.
    applyParagraphStyle(line, style);
    return line;
}

QList<Line> layoutLines(const TQAttributedString &text)
{
    QList<Line> lines;
    if (text.isEmpty())
        return lines;
    int lineStart = 0;
    while (true) {
        // The line end belongs to neither line. A text ending in one yields a last, empty line:
        // "a" and a line end give two lines.
        const int lineEnd = int(text.string().indexOf(QLatin1Char('\n'), lineStart));
        lines.append(layoutLine(text, lineStart, lineEnd < 0 ? text.length() : lineEnd));
        if (lineEnd < 0)
            break;
        lineStart = lineEnd + 1;
    }
    return lines;
}

void drawSegment(QPainter *painter, const QString &text, const Segment &segment, const QPointF &origin, qreal baseline)
{
    const std::unique_ptr<QTextLayout> layout = shapedText(text.mid(segment.start, segment.end - segment.start), segment.font);
    if (layout->lineCount() == 0)
        return;
    const QTextLine shaped = layout->lineAt(0);
    // draw() takes the top left corner, so the shaped ascent is subtracted to put the glyph
    // baseline on the shared one, moved up by the shift.
    layout->draw(painter, QPointF(origin.x(), baseline - segment.shift - shaped.ascent()));
}

} // namespace

QFont TQAttributedString::defaultFont()
{
    return QGuiApplication::font();
}

QSizeF TQAttributedString::size() const
{
    const QList<Line> lines = layoutLines(*this);
    QSizeF size(0, 0);
    for (int i = 0; i < lines.size(); ++i) {
        size.setWidth(std::max(size.width(), lines[i].width));
        // Two lines of ascent 10, descent 3 and leading 2 make 13 + 2 + 13 = 28.
        size.rheight() += lines[i].ascent + lines[i].descent + (i + 1 < lines.size() ? lines[i].leading : 0);
    }
    return size;
}

void TQAttributedString::drawAtPoint(QPainter *painter, const QPointF &topLeft) const
{
    if (painter == nullptr)
        return;
    const QList<Line> lines = layoutLines(*this);
    // Read before the loop, which changes the pen; segments and bars without a colour of their own
    // fall back to it.
    const QColor penColor = painter->pen().color();
    painter->save();
    qreal top = topLeft.y();
    for (const Line &line : lines) {
        const qreal baseline = top + line.ascent;
        qreal x = topLeft.x();
        for (int i = 0; i < line.segments.size(); ++i) {
            const Segment &segment = line.segments[i];
            // The mark is invisible and does not move x. Its bar is painted with the following
            // segment, whose position and width it needs.
            if (segment.barMark)
                continue;
            if (segment.tab) {
                x += segment.width;
                continue;
            }
            painter->setPen(segment.color.value_or(penColor));
            drawSegment(painter, m_string, segment, QPointF(x, top), baseline);
            if (i > 0 && line.segments[i - 1].barMark) {
                const Segment &mark = line.segments[i - 1];
                const qreal thickness = barThickness(segment.font);
                // The same barTop that layoutLineText used for the line's ascent, so the bar fits
                // the room reserved for it. Its colour is the mark's, which can differ from the
                // text's.
                const QRectF bar(x, baseline - barTop(mark, segment), segment.width, thickness);
                painter->fillRect(bar, mark.color.value_or(penColor));
            }
            x += segment.width;
        }
        top += line.ascent + line.descent + line.leading;
    }
    painter->restore();
}
