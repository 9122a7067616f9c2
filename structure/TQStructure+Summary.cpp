// The inspector's summary of a structure, the forgetting of it, and the
// colour clean-up of a structure's notes.
#include "structure/TQStructure.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "platform/TQMainThread.h"
#include "foundation/TQParagraphStyle.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr double kSummaryTabStop = 94.0;
constexpr double kSummaryLineSpacing = 4.0;
constexpr double kFormulaLineWidth = 120.0;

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

void TQStructure::requestUpdateInfo()
{
    if (infoOverview())
        setInfoOverview(std::nullopt);
    if (infoPositions())
        setInfoPositions(std::nullopt);
}

QString TQStructure::taggedFormulaForSummary(const QString &formula)
{
    const QString tagged = taggedStringForFormulaString(formula).value_or(QString());
    return splitFormulaString_forFont_maxWidth(tagged, overbarFont(), kFormulaLineWidth);
}

void TQStructure::setInfoOverviewFromTaggedSummary(const QString &tagged, const QColor &color)
{
    TQAttributedString summary =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(tagged, overbarFont(), color)
            .value_or(TQAttributedString());
    TQParagraphStyle style = TQParagraphStyle::defaultParagraphStyle();
    style.tabStops = {kSummaryTabStop};
    style.lineSpacing = kSummaryLineSpacing;
    summary.addAttribute(TQAttributedString::ParagraphStyleAttribute, QVariant::fromValue(style), 0, summary.length());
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
        if (color.metaType() != QMetaType::fromType<QColor>() || isNearlyBlackOrWhite(color.value<QColor>()))
            recolour.append({run.start, run.length});
    }
    for (const Run &run : recolour)
        cleaned.addAttribute(TQAttributedString::ForegroundColorAttribute, textColor, run.start, run.length);
    setNotes(cleaned);
}
