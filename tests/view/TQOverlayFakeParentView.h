#pragma once

#include "model/TQAtom.h"
#include "view/TQOverlayAtomLink.h"
#include "view/TQOverlayParentView.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>

// A stand-in for the 3-D view under the overlay and the ruler: a plain widget
// filled with one colour (optionally white on its left half), with a plot
// scale, and atoms placed in Angstrom about its centre that it maps to
// screen points as the 3-D view does (y growing upwards).
class TQOverlayFakeParentView : public QWidget, public TQOverlayParentView
{
public:
    explicit TQOverlayFakeParentView(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        resize(400, 300);
    }

    QWidget *overlayHostWidget() override { return this; }
    double scale() const override { return m_scale; }
    double backingScaleFactor() const override { return m_backingScale; }
    std::optional<QColor> hiliteColor() const override { return m_hilite; }
    const void *notificationSender() const override { return this; }

    void setPlotScale(double scale) { m_scale = scale; }
    void setBackingScale(double factor) { m_backingScale = factor; }
    void setHilite(std::optional<QColor> color) { m_hilite = color; }
    void setBackground(const QColor &color) { m_background = color; }
    void setWhiteLeftHalf(bool on) { m_whiteLeftHalf = on; }

    void placeAtom(const std::shared_ptr<TQAtom> &atom, QPointF angstrom) { m_places.insert(atom.get(), angstrom); }
    double pointsPerAngstrom() const { return m_backingScale > 1.0 ? m_scale / m_backingScale : m_scale; }
    QPointF screenPointForAtom(const TQAtom *atom) const
    {
        const QPointF place = m_places.value(atom);
        return QPointF(width() / 2.0 + place.x() * pointsPerAngstrom(), height() / 2.0 + place.y() * pointsPerAngstrom());
    }
    // What the 3-D view hands the overlay after a frame: a point for every
    // named atom it still shows.
    TQOverlayPointTable pointTableForAtoms(const QList<std::shared_ptr<TQAtom>> &atoms) const
    {
        TQOverlayPointTable table;
        for (const auto &atom : atoms) {
            if (m_places.contains(atom.get()))
                table.insert(atom.get(), screenPointForAtom(atom.get()));
        }
        return table;
    }
    void forgetAtom(const std::shared_ptr<TQAtom> &atom) { m_places.remove(atom.get()); }

    int pressCount() const { return m_presses; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        if (m_whiteLeftHalf)
            painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::white);
    }
    void mousePressEvent(QMouseEvent *) override { ++m_presses; }

private:
    double m_scale = 50.0;
    double m_backingScale = 1.0;
    std::optional<QColor> m_hilite;
    QColor m_background = QColor(0, 0, 128);
    bool m_whiteLeftHalf = false;
    QHash<const TQAtom *, QPointF> m_places;
    int m_presses = 0;
};

// The colour of the picture at a point of a y-up view of the given height.
inline QColor overlayPixelAtViewPoint(const QImage &image, QPointF point)
{
    return image.pixelColor(int(point.x()), int(double(image.height()) - point.y()));
}
