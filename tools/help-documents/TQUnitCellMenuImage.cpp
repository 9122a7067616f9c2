#include "TQUnitCellMenuImage.h"

#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace {

// The eight corners of a unit cube seen from above and to the right, in
// picture units of 0 to 1 (y down): the front face, then the back face.
constexpr std::array<QPointF, 8> kCellCorners = {{
    {0.14, 0.36}, {0.66, 0.36}, {0.66, 0.88}, {0.14, 0.88},
    {0.34, 0.14}, {0.86, 0.14}, {0.86, 0.66}, {0.34, 0.66},
}};

constexpr std::array<std::array<int, 2>, 12> kCellEdges = {{
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
}};

void drawAtom(QPainter &painter, QPointF centre, double radius)
{
    QRadialGradient shading(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    shading.setColorAt(0.0, QColor(190, 215, 255));
    shading.setColorAt(0.45, QColor(40, 100, 230));
    shading.setColorAt(1.0, QColor(10, 30, 110));
    painter.setPen(QPen(QColor(10, 25, 80), radius * 0.12));
    painter.setBrush(shading);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

QImage unitCellMenuImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto at = [size](int corner) { return kCellCorners[size_t(corner)] * size; };

    // The hidden back corner first, so the front of the cell covers it.
    painter.setPen(QPen(QColor(60, 60, 60), size * 0.035, Qt::SolidLine, Qt::RoundCap));
    for (const auto &edge : kCellEdges)
        painter.drawLine(at(edge[0]), at(edge[1]));
    const double radius = size * 0.085;
    for (int corner : {7, 4, 6, 5, 3, 0, 2, 1})
        drawAtom(painter, at(corner), radius);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
