#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <array>
#include <utility>
#include <vector>

class QPainter;

// A hand drawn with QPainter for the hand-pose detector's tests and
// benchmark: a rounded palm with five capsule fingers, optionally a forearm,
// turned and placed in the frame, with the landmarks where they were drawn.
struct TQSyntheticHand {
    enum class Pose { open, pinch, vSign };

    QPointF palmCentre{320, 260}; // pixels, y down
    double palmWidth = 110.0;     // pixels
    double turn = 0.0;            // degrees, clockwise on screen; 0 = fingers up
    bool thumbOnRight = false;    // the thumb on the image's right when upright
    bool forearm = false;         // a forearm running out of the frame below the palm
    Pose pose = Pose::open;
    QColor skin{241, 194, 167};

    // Pixel positions (y down) of the wrist (the palm's base) and the thumb,
    // index, middle, ring and little finger tips.
    std::array<QPointF, 6> landmarks() const;
    void draw(QPainter &painter) const;
};

// A frame with a background and the hands on it.
struct TQSyntheticHandScene {
    enum class Background { plain, dark, cluttered };

    QSize size{640, 480};
    Background background = Background::plain;
    std::vector<TQSyntheticHand> hands;
    // Skin-coloured ovals without fingers: a face, a fist.
    std::vector<std::pair<QRectF, QColor>> ovals;
    QImage::Format format = QImage::Format_RGB32;
    // Sensor noise: each channel of each pixel moved by up to this much, the
    // same for every render.
    int noise = 0;

    QImage render() const;

private:
    void addNoise(QImage &image) const;
};
