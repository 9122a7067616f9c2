// The inspector's summary of a structure, the forgetting of it, and the
// colour clean-up of a structure's notes.
#include "structure/TQStructure.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "platform/TQMainThread.h"
#include "foundation/TQParagraphStyle.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSummaryTabStop = 94.0;
constexpr double kSummaryLineSpacing = 4.0;
constexpr double kFormulaLineWidth = 120.0;

// Points between the widest label and the values.
constexpr double kSummaryLabelGap = 8.0;

// The values' tab stop: 94 points, or past the widest label where the
// labels' face is wider than the one that stop was chosen for, so that every
// value starts at the one column.
double summaryTabStopClearingLabels(const TQAttributedString &summary)
{
    // Starting from the fixed stop means the result is never less than 94.
    double stop = kSummaryTabStop;
    const QString &text = summary.string();
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        // The last line may have no line break; it then ends with the text.
        if (lineEnd < 0)
            lineEnd = text.size();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), lineStart);
        // A line without a tab, or one that begins with a tab, has no label to measure.
        if (tab > lineStart && tab < lineEnd) {
            // Cutting down a copy of the whole summary keeps the label's own fonts, so it is
            // measured as it will be shown. The tail must go first, while lineStart is still a
            // valid position: with a line start of 10 and a tab at 15, everything from 15 on goes,
            // then the first 10, which leaves five characters.
            TQAttributedString label = summary;
            label.deleteCharacters(int(tab), label.length() - int(tab));
            label.deleteCharacters(0, int(lineStart));
            // A label 90.3 wide gives 91 + 8 = 99 and moves the stop; one 80 wide gives 88, and 94
            // stands.
            stop = std::max(stop, std::ceil(label.size().width()) + kSummaryLabelGap);
        }
        lineStart = lineEnd + 1;
    }
    return stop;
}

// All three channels must be beyond the limit: 0.04, 0.04, 0.04 counts as black, while 0.04, 0.04,
// 0.2 is a dark blue and counts as neither.
bool isNearlyBlackOrWhite(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const bool black = rgb.redF() < 0.05 && rgb.greenF() < 0.05 && rgb.blueF() < 0.05;
    const bool white = rgb.redF() > 0.95 && rgb.greenF() > 0.95 && rgb.blueF() > 0.95;
    return black || white;
}

} // namespace

void TQStructure::updateInfoOverviewWithColor(const QColor &)
{
    setInfoOverview(TQAttributedString(QStringLiteral("(Overview)")));
}

// Clears only what is set, so the setters are not called when there is nothing to forget.
void TQStructure::requestUpdateInfo()
{
    if (infoOverview())
        setInfoOverview(std::nullopt);
    if (infoPositions())
        setInfoPositions(std::nullopt);
}

QString TQStructure::taggedFormulaForSummary(const QString &formula)
{
    // A formula that cannot be tagged goes on as an empty string.
    const QString tagged = taggedStringForFormulaString(formula).value_or(QString());
    return splitFormulaString_forFont_maxWidth(tagged, overbarFont(), kFormulaLineWidth);
}

void TQStructure::setInfoOverviewFromTaggedSummary(const QString &tagged, const QColor &color)
{
    TQAttributedString summary =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(tagged, overbarFont(), color)
            .value_or(TQAttributedString());
    TQParagraphStyle style = TQParagraphStyle::defaultParagraphStyle();
    // Has to follow the building of the text, since the stop is measured on the finished labels.
    // It replaces the default tab stops with this one.
    style.tabStops = {summaryTabStopClearingLabels(summary)};
    style.lineSpacing = kSummaryLineSpacing;
    summary.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, summary.length());
    // The block refers to the local summary, so it must have run before this method returns; a
    // deferred call would need its own copy.
    TQMainThread::runBlockOnMainThread([this, &summary] { setInfoOverview(summary); });
}

void TQStructure::updateNoteColorsForDarkMode()
{
    const std::optional<TQAttributedString> original = notes();
    if (!original)
        return;
    TQAttributedString cleaned = *original;
    cleaned.removeAttribute(TQAttributedString::BackgroundColorAttribute, 0, cleaned.length());
    const QColor textColor = AttributedStringFromTaggedText::standardTextColor();
    // Collect the runs first: recolouring may merge them.
    struct Run {
        int start;
        int length;
    };
    QList<Run> recolour;
    for (const QTextLayout::FormatRange &run : cleaned.formats()) {
        const QVariant color = run.format.property(TQAttributedString::ForegroundColorAttribute);
        // A run with no colour set fails the type test and so also gets the standard text colour.
        // Other colours, such as a red the user chose, are kept.
        if (color.metaType() != QMetaType::fromType<QColor>() || isNearlyBlackOrWhite(color.value<QColor>()))
            recolour.append({run.start, run.length});
    }
    // Recolouring leaves the text's length alone, so the collected positions stay valid from one
    // run to the next.
    for (const Run &run : recolour)
        cleaned.addAttribute(TQAttributedString::ForegroundColorAttribute, textColor, run.start, run.length);
    setNotes(cleaned);
}
