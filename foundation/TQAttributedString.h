#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QVariant>

class QPainter;

// Text with attributes on ranges of its characters: the program's display
// strings once their markup has been interpreted (formulae, space-group
// symbols, Miller indices, legends, summaries).
//
// The attributes of every character are kept as contiguous, non-overlapping
// runs that cover the whole text (`formats()`); each run's QTextCharFormat
// holds the attributes below under their property ids. Attributes are whole
// values: a run's font is one QFont, so giving a range a new font replaces the
// old one rather than mixing their properties.
//
// Drawing lays out each line (lines end at '\n') run by run with QTextLayout.
// A run without a font attribute uses `defaultFont()`; one without a colour
// uses the painter's pen. U+FFE3 (FULLWIDTH MACRON) marks a bar over the next
// character: no installed font need have that glyph, so the mark takes no
// space and a bar is drawn over the following character instead, raised by the
// mark's baseline offset.
class TQAttributedString
{
public:
    enum Attribute : int {
        FontAttribute = QTextFormat::UserProperty + 0x5100, // QFont
        ForegroundColorAttribute,                           // QColor
        UnderlineStyleAttribute,                            // int: 0 none, 1 single
        SuperscriptAttribute,                               // int: > 0 raised, < 0 lowered
        KernAttribute,                                      // double: points added after each character
        BaselineOffsetAttribute,                            // double: points the baseline is raised
        ExpansionAttribute,                                 // double: log of the horizontal stretch
        ParagraphStyleAttribute,                            // TQParagraphStyle
        BackgroundColorAttribute,                           // QColor
    };

    static constexpr QChar overbarMark = QChar(0xFFE3);

    TQAttributedString() = default;
    explicit TQAttributedString(const QString &string, const QTextCharFormat &attributes = QTextCharFormat());

    const QString &string() const { return m_string; }
    int length() const { return int(m_string.size()); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // The attribute runs, in order, covering every character (none for an
    // empty text). Adjacent runs always differ in their attributes.
    const QList<QTextLayout::FormatRange> &formats() const { return m_runs; }

    // The attributes of the character at `index`, and the run that holds it.
    QTextCharFormat attributesAtIndex(int index, int *runStart = nullptr, int *runLength = nullptr) const;
    QVariant attribute(int attribute, int index) const;
    bool hasAttribute(int attribute, int index) const;

    // Range operations; a range is clamped to the text.
    void addAttribute(int attribute, const QVariant &value, int start, int length);
    void addAttributes(const QTextCharFormat &attributes, int start, int length);
    void setAttributes(const QTextCharFormat &attributes, int start, int length);
    void removeAttribute(int attribute, int start, int length);

    // Editing keeps the attributes of the characters that remain. Inserted
    // characters take the attributes of the first character replaced, or, for
    // a pure insertion, of the character before (after, at the start).
    void replaceCharacters(int start, int length, const QString &replacement);
    void deleteCharacters(int start, int length);
    void append(const TQAttributedString &other);

    // Layout: the bounding size of the laid-out lines, and drawing with the top
    // left corner of the first line at `topLeft`.
    QSizeF size() const;
    void drawAtPoint(QPainter *painter, const QPointF &topLeft) const;

    // The font of characters that carry no font attribute.
    static QFont defaultFont();

    bool operator==(const TQAttributedString &other) const;
    bool operator!=(const TQAttributedString &other) const { return !(*this == other); }

private:
    struct Range {
        int start;
        int end;
    };
    Range clamped(int start, int length) const;
    // Makes a run boundary at `position` and returns the index of the run that
    // starts there (the run count when `position` is the end of the text).
    int splitRunAt(int position);
    void coalesceRuns();
    template <typename Change>
    void changeRuns(int start, int length, Change change);

    QString m_string;
    QList<QTextLayout::FormatRange> m_runs;
};
