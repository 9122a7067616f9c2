#pragma once

#include "foundation/TQAttributedString.h"

#include <QPainterPath>
#include <QPointF>

// One label's glyphs in a label atlas: where its glyph run starts in the
// atlas image, its glyph outlines there (image coordinates, y up) and its
// rectangle in the atlas texture (u to the right, v downwards, 0..1). Atom
// labels and bond distance labels share it. Plain storage: setting a
// property has no other effect, and the path is replaced, not edited.
class TQGraphicsLabel
{
public:
    TQGraphicsLabel() = default;

    float xOffset() const { return m_xOffset; }
    void setXOffset(float offset) { m_xOffset = offset; }
    float yOffset() const { return m_yOffset; }
    void setYOffset(float offset) { m_yOffset = offset; }
    const TQAttributedString &content() const { return m_content; }
    void setContent(const TQAttributedString &content) { m_content = content; }
    // Kept for the bond labels' layout; atom labels leave it empty.
    const TQAttributedString &backgroundContent() const { return m_backgroundContent; }
    void setBackgroundContent(const TQAttributedString &content) { m_backgroundContent = content; }
    const QPainterPath &textPath() const { return m_textPath; }
    void setTextPath(const QPainterPath &path) { m_textPath = path; }
    QPointF texCoordTopLeft() const { return m_texCoordTopLeft; }
    void setTexCoordTopLeft(QPointF point) { m_texCoordTopLeft = point; }
    QPointF texCoordBottomRight() const { return m_texCoordBottomRight; }
    void setTexCoordBottomRight(QPointF point) { m_texCoordBottomRight = point; }

private:
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    TQAttributedString m_content;
    TQAttributedString m_backgroundContent;
    QPainterPath m_textPath;
    QPointF m_texCoordTopLeft;
    QPointF m_texCoordBottomRight;
};
