/*
 * Stores the chosen colour and at once renders it into the icon, so both change together.
 */
#include "library/TQPresetColorButton.h"

#include "foundation/TQColorButtonTransformer.h"

TQPresetColorButton::TQPresetColorButton(QWidget *parent)
    : QPushButton(parent)
{
}

void TQPresetColorButton::setColor(const QColor &color)
{
    m_savedColor = color;
    setIcon(QIcon(QPixmap::fromImage(TQColorButtonTransformer::imageWithColor(color))));
}
