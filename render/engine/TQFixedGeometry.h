#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQAxisArrowGeometry.h"

#include <QString>

#include <array>

class TQGraphicsEngine;

// The geometry of a view's engine that no scene changes: the two full-screen
// quads, the unit cube with its corner letters (O, A, B, C), the axes arrow
// mesh and the axis letters (x, y, z and a, b, c).
//
// The quads are made with the engine, since every frame draws with them. The
// rest is made at its first use (the accessors below included), with the
// engine's context current, so an empty view builds none of it and loads no
// font. Every name is made through the engine and recorded in its registry,
// which deletes them with the engine; a rebuilt arrow or letter texture hands
// the names it replaces to the engine's deferred deletes.
class TQFixedGeometry
{
public:
    explicit TQFixedGeometry(TQGraphicsEngine &engine);
    TQFixedGeometry(const TQFixedGeometry &) = delete;
    TQFixedGeometry &operator=(const TQFixedGeometry &) = delete;

    // Makes the two full-screen quads.
    void makeFullScreenQuads();
    // The quad the background and the composite draw with.
    GLuint DSVAO() const { return m_DSVAO; }
    // The quad of the down-sample and the texture-to-screen copy, and the
    // buffer of its texture coordinates, which those passes set for each draw.
    GLuint TTSVAO() const { return m_TTSVAO; }
    GLuint TTSTexCoordBuffer() const { return m_TTSArrayBuffers[1]; }

    // --- Axes arrow and letters ---------------------------------------------------

    // Builds the arrow for these settings unless it is built for them already.
    void prepareAxisArrowWithCones_shaftLengthFactor_widthFactor(bool showCones, double shaftLengthFactor,
                                                                  double widthFactor);
    // Builds the letters in this font unless they are drawn in it already.
    void prepareAxisLettersWithFontName_size(const QString &fontName, double fontSize);
    // The arrow's sizes in points, from the settings it is built for.
    TQAxisArrowDimensions axisArrowDimensions() const;
    // The font size the letters are drawn for, and the multiple of it they
    // are drawn at.
    double axesFontSize() const { return m_axesFontSize; }
    double axisLetterScale() const { return m_axisLetterScale; }
    // How many times the font size the axis letters are drawn at: 8, or less
    // when their column would exceed the texture size limit.
    static double axisLetterScaleForFontSize(double fontSize, double backingScale, int maximumTextureSize);

    GLuint axesVAO() { prepareAxisArrow(); return m_AxesVAO; }
    GLuint axesVertices() { prepareAxisArrow(); return m_AxesVertices; }
    GLuint axesElements() { prepareAxisArrow(); return m_AxesElements; }
    GLuint axisLabelTexture() { prepareAxisLetters(); return m_axisLabelTexture; }
    GLuint axisTexCoordsXYZ() { prepareAxisLetters(); return m_axisTexCoordsXYZ; }
    GLuint axisTexCoordsABC() { prepareAxisLetters(); return m_axisTexCoordsABC; }

    // --- Unit cube and its letters --------------------------------------------------

    GLuint unitCellVAO() { prepareUnitCellGeometry(); return m_unitCellVAO; }
    // The anchors of the four corner letters: the origin and the ends of a, b and c.
    GLuint unitCellLabelElementBuffer() { prepareUnitCellGeometry(); return m_unitCellLabelElementBuffer; }
    GLuint unitCellLabelTexture() { prepareUnitCellLetters(); return m_unitCellLabelTexture; }
    GLuint unitCellLabelTexCoordBuffer() { prepareUnitCellLetters(); return m_unitCellLabelTexCoordBuffer; }

private:
    void prepareAxisArrow();
    void prepareAxisLetters();
    void prepareUnitCellGeometry();
    void prepareUnitCellLetters();
    void generateAxes();
    void generateAxisLabelTexture();
    void generateUnitCell();
    void generateUnitCellLetters();

    // The view owns the engine, which owns this.
    TQGraphicsEngine &m_engine;

    GLuint m_DSVAO = 0;
    std::array<GLuint, 3> m_DSArrayBuffers{};
    GLuint m_TTSVAO = 0;
    std::array<GLuint, 3> m_TTSArrayBuffers{};

    GLuint m_AxesVAO = 0;
    GLuint m_AxesVertices = 0;
    GLuint m_AxesElements = 0;
    GLuint m_axisLabelTexture = 0;
    GLuint m_axisTexCoordsABC = 0;
    GLuint m_axisTexCoordsXYZ = 0;
    // The settings the arrow and the letters are built for: a view's own
    // until a structure shows axes of its own.
    bool m_axesShowCones = true;
    double m_axesShaftLengthFactor = 1.0;
    double m_axesWidthFactor = 1.0;
    QString m_axesFontName = QStringLiteral("Verdana");
    double m_axesFontSize = 14.0;
    double m_axisLetterScale = 8.0;

    GLuint m_unitCellVAO = 0;
    GLuint m_unitCellVertexBuffer = 0;
    GLuint m_unitCellElementBuffer = 0;
    GLuint m_unitCellFaceElementBuffer = 0;
    GLuint m_unitCellLabelElementBuffer = 0;
    GLuint m_unitCellLabelTexture = 0;
    GLuint m_unitCellLabelTexCoordBuffer = 0;
};
