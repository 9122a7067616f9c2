#pragma once

#include <QColor>
#include <QPushButton>

// A button of one preset colour: it keeps the colour and shows its swatch.
class TQPresetColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TQPresetColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_savedColor; }
    void setColor(const QColor &color);

private:
    QColor m_savedColor;
};
