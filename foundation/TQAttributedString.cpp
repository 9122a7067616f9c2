/*
 * Keeps a string and its formatting as runs that lie end to end in text order and cover each
 * character. Edits share one path: clamp the range, split the runs at both ends, change or replace
 * the whole runs between, then merge equal neighbours. That merging also lets equality compare run
 * by run, since the same formatting ends up cut in the same places.
 */
#include "foundation/TQAttributedString.h"

#include <algorithm>

TQAttributedString::TQAttributedString(const QString &string, const QTextCharFormat &attributes)
    : m_string(string)
{
    // An empty string has no runs, so its attributes are dropped.
    if (!m_string.isEmpty())
        m_runs.append({0, length(), attributes});
}

// Returns a half-open range inside the string. For ten characters, start -2 and length 5 give 0 to
// 3; a length of zero or less gives an empty range.
TQAttributedString::Range TQAttributedString::clamped(int start, int length) const
{
    const int begin = std::clamp(start, 0, this->length());
    const int end = std::clamp(length > 0 ? start + length : start, begin, this->length());
    return {begin, end};
}

// An index outside the text, the length itself included, gives an empty format and a run of 0, 0.
QTextCharFormat TQAttributedString::attributesAtIndex(int index, int *runStart, int *runLength) const
{
    for (const QTextLayout::FormatRange &run : m_runs) {
        if (index >= run.start && index < run.start + run.length) {
            if (runStart != nullptr)
                *runStart = run.start;
            if (runLength != nullptr)
                *runLength = run.length;
            return run.format;
        }
    }
    if (runStart != nullptr)
        *runStart = 0;
    if (runLength != nullptr)
        *runLength = 0;
    return QTextCharFormat();
}

QVariant TQAttributedString::attribute(int attribute, int index) const
{
    return attributesAtIndex(index).property(attribute);
}

bool TQAttributedString::hasAttribute(int attribute, int index) const
{
    return attributesAtIndex(index).hasProperty(attribute);
}

// Returns the index of the run that starts at the position, cutting a run in two if it falls
// inside. One run of 0 to 10 split at 4 becomes 0 to 4 and 4 to 10, and the result is 1. At the
// end of the text nothing is cut and the result is the run count.
int TQAttributedString::splitRunAt(int position)
{
    for (int i = 0; i < m_runs.size(); ++i) {
        QTextLayout::FormatRange &run = m_runs[i];
        if (run.start == position)
            return i;
        if (position > run.start && position < run.start + run.length) {
            // The tail is built before the run is shortened, and the insertion comes last because
            // it can invalidate the reference to the run.
            QTextLayout::FormatRange tail{position, run.start + run.length - position, run.format};
            run.length = position - run.start;
            m_runs.insert(i + 1, tail);
            return i + 1;
        }
    }
    return int(m_runs.size());
}

// Restores the rule that neighbours differ; each edit that may break it ends here.
void TQAttributedString::coalesceRuns()
{
    QList<QTextLayout::FormatRange> merged;
    merged.reserve(m_runs.size());
    for (const QTextLayout::FormatRange &run : std::as_const(m_runs)) {
        if (run.length <= 0)
            continue;
        if (!merged.isEmpty() && merged.last().format == run.format)
            merged.last().length += run.length;
        else
            merged.append(run);
    }
    m_runs = merged;
}

template <typename Change>
void TQAttributedString::changeRuns(int start, int length, Change change)
{
    const Range range = clamped(start, length);
    if (range.start == range.end)
        return;
    // The start must be split first: the later split inserts only behind it, so first stays valid.
    // Changing 3 to 7 in one run of ten gives first 1 and last 2, hence one changed run.
    const int first = splitRunAt(range.start);
    const int last = splitRunAt(range.end);
    for (int i = first; i < last; ++i)
        change(m_runs[i].format);
    coalesceRuns();
}

void TQAttributedString::addAttribute(int attribute, const QVariant &value, int start, int length)
{
    changeRuns(start, length, [&](QTextCharFormat &format) { format.setProperty(attribute, value); });
}

void TQAttributedString::addAttributes(const QTextCharFormat &attributes, int start, int length)
{
    // Merging overwrites the properties given and keeps the others, whereas setAttributes replaces
    // the whole format.
    changeRuns(start, length, [&](QTextCharFormat &format) { format.merge(attributes); });
}

void TQAttributedString::setAttributes(const QTextCharFormat &attributes, int start, int length)
{
    changeRuns(start, length, [&](QTextCharFormat &format) { format = attributes; });
}

void TQAttributedString::removeAttribute(int attribute, int start, int length)
{
    changeRuns(start, length, [&](QTextCharFormat &format) { format.clearProperty(attribute); });
}

void TQAttributedString::replaceCharacters(int start, int length, const QString &replacement)
{
    const Range range = clamped(start, length);
    // Read before the runs are removed. New text takes the format of the first character replaced;
    // a pure insertion takes that of the character before it, or of the first character at the
    // start of the text.
    QTextCharFormat inherited;
    if (range.end > range.start)
        inherited = attributesAtIndex(range.start);
    else if (range.start > 0)
        inherited = attributesAtIndex(range.start - 1);
    else if (!m_string.isEmpty())
        inherited = attributesAtIndex(0);

    const int removed = range.end - range.start;
    const int first = splitRunAt(range.start);
    const int last = splitRunAt(range.end);
    m_runs.remove(first, last - first);
    // After the removal, first is the run behind the gap. Replacing three characters with five
    // moves the later runs by 2. The new run goes in afterwards, so it is not moved.
    for (int i = first; i < m_runs.size(); ++i)
        m_runs[i].start += int(replacement.size()) - removed;
    if (!replacement.isEmpty())
        m_runs.insert(first, {range.start, int(replacement.size()), inherited});
    m_string.replace(range.start, removed, replacement);
    coalesceRuns();
}

void TQAttributedString::deleteCharacters(int start, int length)
{
    replaceCharacters(start, length, QString());
}

void TQAttributedString::append(const TQAttributedString &other)
{
    // Taken before the string grows, as the added runs start at the old end.
    const int offset = length();
    m_string += other.m_string;
    for (QTextLayout::FormatRange run : other.m_runs) {
        run.start += offset;
        m_runs.append(run);
    }
    coalesceRuns();
}

bool TQAttributedString::operator==(const TQAttributedString &other) const
{
    if (m_string != other.m_string || m_runs.size() != other.m_runs.size())
        return false;
    for (int i = 0; i < m_runs.size(); ++i) {
        const QTextLayout::FormatRange &a = m_runs[i];
        const QTextLayout::FormatRange &b = other.m_runs[i];
        if (a.start != b.start || a.length != b.length || a.format != b.format)
            return false;
    }
    return true;
}
