#pragma once

#include <QList>
#include <QMetaType>

// How the lines of a paragraph of attributed text are set: tab stops, extra
// space between lines, bounds on the line height and what happens to a line
// that is too long. Held by TQAttributedString::ParagraphStyleAttribute.
struct TQParagraphStyle {
    enum LineBreakMode : int {
        LineBreakByWordWrapping = 0,
        LineBreakByCharWrapping = 1,
        LineBreakByClipping = 2,
        LineBreakByTruncatingHead = 3,
        LineBreakByTruncatingTail = 4,
        LineBreakByTruncatingMiddle = 5,
    };

    // Left-aligned tab stops, in points from the start of the line, ascending.
    QList<double> tabStops;
    // Points added between one line and the next.
    double lineSpacing = 0.0;
    // Bounds on a line's height in points; 0 leaves that side unbounded.
    double minimumLineHeight = 0.0;
    double maximumLineHeight = 0.0;
    int lineBreakMode = LineBreakByWordWrapping;

    // The style of text that carries none: twelve tab stops 28 points apart,
    // no extra spacing, word wrapping.
    static TQParagraphStyle defaultParagraphStyle();

    // Where a tab at `x` moves the text to: the first stop beyond `x`, or `x`
    // itself when no stop lies beyond it.
    double nextTabStopAfter(double x) const;

    bool operator==(const TQParagraphStyle &other) const = default;
};

Q_DECLARE_METATYPE(TQParagraphStyle)
