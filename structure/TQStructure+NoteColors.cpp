// Notes written on a light background carry black text (and sometimes white
// or background colours) that vanish in the other appearance: such colours
// give way to the standard text colour, which follows the appearance.
#include "structure/TQStructure.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

bool readsInEitherAppearance(const QVariant &value)
{
    if (value.typeId() != QMetaType::QColor)
        return false;
    const QColor color = value.value<QColor>().toRgb();
    if (!color.isValid())
        return false;
    const double red = color.redF(), green = color.greenF(), blue = color.blueF();
    const bool nearBlack = red < 0.05 && green < 0.05 && blue < 0.05;
    const bool nearWhite = red > 0.95 && green > 0.95 && blue > 0.95;
    return !nearBlack && !nearWhite;
}

} // namespace

void TQStructure::updateNoteColorsForDarkMode()
{
    std::optional<TQAttributedString> text = notes();
    if (!text || text->isEmpty())
        return;
    text->removeAttribute(TQAttributedString::BackgroundColorAttribute, 0, text->length());
    const QColor standardText = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    // The runs are read from a copy: recolouring may merge them.
    const QList<QTextLayout::FormatRange> runs = text->formats();
    for (const QTextLayout::FormatRange &run : runs) {
        if (!readsInEitherAppearance(run.format.property(TQAttributedString::ForegroundColorAttribute)))
            text->addAttribute(TQAttributedString::ForegroundColorAttribute, standardText, run.start, run.length);
    }
    setNotes(std::move(text));
}
