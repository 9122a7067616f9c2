#pragma once

#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

// A small cloud that swells and fades where something vanished: a frameless,
// click-through window of 64 x 64 points centred on a screen point, which
// closes and deletes itself when the puff is over.
class TQOverlayPuffAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 64;
    static constexpr int kDurationMilliseconds = 400;

    // Shows a puff centred on the point (global coordinates).
    static TQOverlayPuffAnimation *showAtGlobalPoint(QPoint centre);

    // How far the puff has run, 0 to 1.
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit TQOverlayPuffAnimation(QPoint centre);

    QVariantAnimation m_animation;
    double m_progress = 0.0;
};
