#pragma once

#include <QPainterPath>
#include <QPushButton>

// A colour well: the button's picture is the colour's swatch, framed by a
// white inner line and a dark outer one (light grey while disabled).
class TQColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TQColorButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The frame's shape in a rectangle: a rectangle here, an oval for the round well.
    virtual QPainterPath framePath(const QRectF &rect) const;
};
