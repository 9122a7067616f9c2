/*
 * Builds the meshes and letter textures that stay the same from frame to frame: two full-screen
 * quads, the unit cell with its letters, and the axis arrow with its letters. The prepare methods
 * build on first use, taking a zero OpenGL name as "not built yet"; the axis ones with arguments
 * also rebuild when a setting differs from the one held. Letters are painted into an image stacked
 * from the bottom up, and their rectangles go into buffers as fractions of that image. All names
 * come from the engine's name keeper, and building needs a current context.
 */
#include "render/engine/TQFixedGeometry.h"

#include "foundation/TQFonts.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQImageTextureUpload.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Vertex order is top left, top right, bottom left, bottom right. Paired with the coordinates
// below, the top edge has texture v 0 and the bottom edge v 1; both index triples run
// counterclockwise seen from +z.
constexpr std::array<float, 12> kQuadPositions{-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
constexpr std::array<float, 8> kQuadTexCoords{0, 0, 1, 0, 0, 1, 1, 1};
constexpr std::array<GLuint, 6> kQuadIndices{0, 2, 1, 1, 2, 3};

// A corner's index is 4x + 2y + z, so corner 5 is (1, 0, 1). The edge and face tables below rely
// on this numbering.
constexpr std::array<float, 24> kCubeCorners{0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1};
// Twelve index pairs, one per edge; the two corners of a pair differ in exactly one coordinate.
constexpr std::array<GLuint, 24> kCubeEdges{0, 4, 0, 2, 0, 1, 2, 6, 2, 3, 3, 7, 1, 5, 1, 3, 5, 7, 4, 6, 4, 5, 6, 7};
constexpr std::array<GLuint, 24> kCubeFaces{3, 1, 5, 7, 2, 0, 1, 3, 6, 4, 0, 2, 7, 5, 4, 6, 5, 1, 0, 4, 2, 3, 6, 7};
// The origin and the ends of the three cell axes, in the same order as the letters O, A, B, C and
// their texture rectangles. Reordering one means reordering the others.
constexpr std::array<float, 12> kCellLetterAnchors{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

constexpr double kCellLetterImageWidth = 32.0;
constexpr double kCellLetterImageHeight = 128.0;
constexpr double kAxisLetterScale = 8.0;

// One letter placed in a letter image, in points from the image's lower left.
struct PlacedLetter {
    QString text;
    double x = 0.0;
    double y = 0.0;
    QSizeF size;
};

template <class Values>
void uploadBuffer(GLenum target, GLuint buffer, const Values &values)
{
    // The buffer stays bound on return, and makeFullScreenQuads relies on that when it sets its
    // attribute pointers.
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(values.size() * sizeof(values[0])), values.data(), GL_STATIC_DRAW);
}

// An image of that size in points drawn at the backing scale, clear, with
// points as its logical pixels.
QImage letterImage(double width, double height, double backing)
{
    // The pixel size is truncated to whole pixels: 32 x 128 points at a backing scale of 2 make a
    // 64 x 256 image.
    QImage image(int(width * backing), int(height * backing), QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    // 2835 dots per metre is 72 per inch, which makes one typographic point equal one logical
    // pixel when text is drawn.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.setDevicePixelRatio(backing);
    return image;
}

// Draws a letter with its box's lower left at its place (the image's y runs
// downwards, the place's upwards).
void drawLetter(QPainter &painter, const PlacedLetter &letter, double imageHeight)
{
    // A letter 15 high at y 2 in an image 128 high gets its box top at 128 - 2 - 15 = 111.
    const QRectF box(letter.x, imageHeight - letter.y - letter.size.height(), letter.size.width(),
                     letter.size.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, letter.text);
}

QSizeF letterSize(const QFontMetricsF &metrics, const QString &text)
{
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// Texture rows run from the bottom: the letter places count from the lower left.
void uploadLetterTexture(const QImage &bitmap)
{
    // The vertical flip puts the image's bottom row first, where OpenGL expects v 0. That is why
    // the letter places can be divided by the image height and used directly as v.
    uploadImageToBoundTexture(bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied).mirrored(false, true));
}

} // namespace

TQFixedGeometry::TQFixedGeometry(TQGraphicsEngine &engine) : m_engine(engine) {}

// Builds with the cone and factor settings held at the moment, and never rebuilds an arrow that
// exists; the version with arguments handles changes.
void TQFixedGeometry::prepareAxisArrow()
{
    if (m_AxesVAO == 0)
        generateAxes();
}

void TQFixedGeometry::prepareAxisLetters()
{
    if (m_axisLabelTexture == 0)
        generateAxisLabelTexture();
}

void TQFixedGeometry::prepareUnitCellGeometry()
{
    if (m_unitCellVAO == 0)
        generateUnitCell();
}

void TQFixedGeometry::prepareUnitCellLetters()
{
    if (m_unitCellLabelTexture == 0)
        generateUnitCellLetters();
}

void TQFixedGeometry::prepareAxisArrowWithCones_shaftLengthFactor_widthFactor(bool showCones,
                                                                              double shaftLengthFactor,
                                                                              double widthFactor)
{
    // The zero test covers the first call, when the arguments may equal the values already held
    // and no mesh exists.
    if (m_AxesVAO == 0 || showCones != m_axesShowCones || shaftLengthFactor != m_axesShaftLengthFactor ||
        widthFactor != m_axesWidthFactor) {
        // The settings are stored before the build because generateAxes takes no arguments and
        // reads them through axisArrowDimensions.
        m_axesShowCones = showCones;
        m_axesShaftLengthFactor = shaftLengthFactor;
        m_axesWidthFactor = widthFactor;
        generateAxes();
        TQGLChecks::checkGLError();
    }
}

void TQFixedGeometry::prepareAxisLettersWithFontName_size(const QString &fontName, double fontSize)
{
    if (m_axisLabelTexture == 0 || fontName != m_axesFontName || fontSize != m_axesFontSize) {
        // Stored first for the same reason as the arrow settings: the texture build reads the font
        // name and size from these fields.
        m_axesFontName = fontName;
        m_axesFontSize = fontSize;
        generateAxisLabelTexture();
        TQGLChecks::checkGLError();
    }
}

TQAxisArrowDimensions TQFixedGeometry::axisArrowDimensions() const
{
    // Computed from the held settings, the same ones generateAxes uses, so callers get the
    // measures of the mesh as last built.
    return TQAxisArrowGeometry::dimensions(m_axesShaftLengthFactor, m_axesWidthFactor, m_axesShowCones);
}

// Has no test for existing names, unlike the prepare methods: a second call would overwrite the
// held names without deleting them.
void TQFixedGeometry::makeFullScreenQuads()
{
    TQGLChecks::checkGLError();
    const auto makeQuad = [this](GLuint &vertexArray, std::array<GLuint, 3> &buffers) {
        m_engine.glNames().generateVertexArrays_count(&vertexArray, 1);
        glBindVertexArray(vertexArray);
        TQGLChecks::checkGLError();
        m_engine.glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
        uploadBuffer(GL_ARRAY_BUFFER, buffers[0], kQuadPositions);
        // The attribute records whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so
        // the positions must be uploaded just before it and the texture coordinates only after it.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        TQGLChecks::checkGLError();
        uploadBuffer(GL_ARRAY_BUFFER, buffers[1], kQuadTexCoords);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(1);
        TQGLChecks::checkGLError();
        // The element buffer binding belongs to the bound vertex array, so this has to happen
        // before another vertex array, or none, is bound.
        uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2], kQuadIndices);
        TQGLChecks::checkGLError();
    };
    makeQuad(m_DSVAO, m_DSArrayBuffers);
    makeQuad(m_TTSVAO, m_TTSArrayBuffers);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
}

void TQFixedGeometry::generateUnitCell()
{
    m_engine.glNames().generateVertexArrays_count(&m_unitCellVAO, 1);
    glBindVertexArray(m_unitCellVAO);
    std::array<GLuint, 4> buffers{};
    m_engine.glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
    m_unitCellVertexBuffer = buffers[0];
    m_unitCellElementBuffer = buffers[1];
    m_unitCellFaceElementBuffer = buffers[2];
    m_unitCellLabelElementBuffer = buffers[3];
    uploadBuffer(GL_ARRAY_BUFFER, m_unitCellVertexBuffer, kCubeCorners);
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, m_unitCellElementBuffer, kCubeEdges);
    // A vertex array remembers only its last element buffer, which is this one with the faces.
    // Code drawing the edges must bind m_unitCellElementBuffer itself.
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, m_unitCellFaceElementBuffer, kCubeFaces);
    // Despite the member's name this buffer holds letter positions, three floats each, and not
    // indices; hence the array target.
    uploadBuffer(GL_ARRAY_BUFFER, m_unitCellLabelElementBuffer, kCellLetterAnchors);
    glBindVertexArray(0);
}

void TQFixedGeometry::generateUnitCellLetters()
{
    m_engine.glNames().generateTextures_count(&m_unitCellLabelTexture, 1);
    glBindTexture(GL_TEXTURE_2D, m_unitCellLabelTexture);

    const QFont font = TQFonts::fontWithName_size_default(QStringLiteral("Geneva"), 12.0, std::nullopt);
    const QFontMetricsF metrics(font);
    std::array<PlacedLetter, 4> letters;
    const std::array<QString, 4> texts{QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("C")};
    for (size_t i = 0; i < letters.size(); ++i)
        letters[i].text = texts[i];
    // Letters stack upwards with a gap of 2: at a line height of 15 they start at 2, 19, 36 and
    // 53.
    double y = 2.0;
    for (size_t i = 0; i < letters.size(); ++i) {
        letters[i].size = letterSize(metrics, letters[i].text);
        letters[i].x = 2.0;
        letters[i].y = y;
        y += letters[i].size.height() + 2.0;
    }

    QImage image = letterImage(kCellLetterImageWidth, kCellLetterImageHeight, m_engine.backingScaleFactor());
    {
        // The inner block ends the painter before the image is read for the upload.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const PlacedLetter &letter : letters) {
            // The outline first (white, drawn round the glyphs), then the letter in black.
            QPainterPath outline;
            const QRectF box(letter.x, kCellLetterImageHeight - letter.y - letter.size.height(),
                             letter.size.width(), letter.size.height());
            // addText places text by its baseline, whereas drawLetter uses the box's top, so the
            // ascent is added to make outline and letter coincide.
            outline.addText(box.left(), box.top() + metrics.ascent(), font, letter.text);
            // The stroke is centred on the glyph's edge. For a 12 point font it is 2.4 wide, so
            // about 1.2 shows outside once the black letter covers the inner half.
            painter.strokePath(outline, QPen(Qt::white, font.pointSizeF() * 0.2));
            painter.setFont(font);
            painter.setPen(Qt::black);
            drawLetter(painter, letter, kCellLetterImageHeight);
        }
    }

    // Four floats per letter: left, bottom, right and top as fractions of the image. A letter 9
    // wide and 15 high at y 2 gives 0, 2/128, 13/32 and 17/128; the extra 4 in width leaves a
    // margin of 2 on either side for the outline.
    std::array<float, 16> rectangles{};
    for (size_t i = 0; i < letters.size(); ++i) {
        const PlacedLetter &letter = letters[i];
        rectangles[4 * i + 0] = 0.0f;
        rectangles[4 * i + 1] = float(letter.y / kCellLetterImageHeight);
        rectangles[4 * i + 2] = float((letter.size.width() + 4.0) / kCellLetterImageWidth);
        rectangles[4 * i + 3] = float((letter.y + letter.size.height()) / kCellLetterImageHeight);
    }
    m_engine.glNames().generateBuffers_count(&m_unitCellLabelTexCoordBuffer, 1);
    uploadBuffer(GL_ARRAY_BUFFER, m_unitCellLabelTexCoordBuffer, rectangles);

    // The upload takes no texture name and writes to the bound texture, so the binding is made
    // again right before it.
    glBindTexture(GL_TEXTURE_2D, m_unitCellLabelTexture);
    uploadLetterTexture(m_engine.rgbaBitmapImageRefForImage(image));
}

void TQFixedGeometry::generateAxes()
{
    // A rebuilt arrow leaves its old names to the next frame's deletes.
    if (m_AxesVAO != 0)
        m_engine.glNames().deleteVertexArray(m_AxesVAO);
    if (m_AxesVertices != 0)
        m_engine.glNames().deleteBuffer(m_AxesVertices);
    if (m_AxesElements != 0)
        m_engine.glNames().deleteBuffer(m_AxesElements);

    // Only the vertices depend on the dimensions; the index list takes no arguments and is the
    // same for every arrow.
    const TQAxisArrowDimensions arrow = axisArrowDimensions();
    const std::vector<float> vertices = TQAxisArrowGeometry::vertices(arrow);
    const std::vector<std::uint32_t> indices = TQAxisArrowGeometry::indices();

    m_engine.glNames().generateVertexArrays_count(&m_AxesVAO, 1);
    glBindVertexArray(m_AxesVAO);
    std::array<GLuint, 2> buffers{};
    m_engine.glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
    m_AxesVertices = buffers[0];
    m_AxesElements = buffers[1];
    uploadBuffer(GL_ARRAY_BUFFER, m_AxesVertices, vertices);
    uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, m_AxesElements, indices);
    glBindVertexArray(0);
}

// Gives the multiple of the font size at which axis letters are painted, at most 8. With a size of
// 100, a backing scale of 2 and a limit of 4096, the column at single size is 1800 pixels, and
// 4096 / 1800 = 2.2755 becomes 2.275.
double TQFixedGeometry::axisLetterScaleForFontSize(double fontSize, double backingScale, int maximumTextureSize)
{
    // The letter column is nine font sizes tall at eight times the size; a
    // large font draws its letters at a smaller multiple rather than ask for
    // a texture taller than the renderer takes.
    const double tallest = 9.0 * fontSize * backingScale;
    // Avoids dividing by zero, and falls back to the full multiple when the texture limit is not
    // known.
    if (tallest <= 0.0 || maximumTextureSize <= 0)
        return kAxisLetterScale;
    // Cutting to three decimals must round down: 1800 x 2.275 is 4095 and fits, while 2.276 would
    // give 4096.8.
    return std::min(kAxisLetterScale, std::floor(double(maximumTextureSize) / tallest * 1000.0) / 1000.0);
}

void TQFixedGeometry::generateAxisLabelTexture()
{
    if (m_axisLabelTexture != 0)
        m_engine.glNames().deleteTexture(m_axisLabelTexture);
    if (m_axisTexCoordsABC != 0)
        m_engine.glNames().deleteBuffer(m_axisTexCoordsABC);
    if (m_axisTexCoordsXYZ != 0)
        m_engine.glNames().deleteBuffer(m_axisTexCoordsXYZ);

    const double backing = m_engine.backingScaleFactor();
    const double letterScale =
        axisLetterScaleForFontSize(m_axesFontSize, backing, TQDrawingPath::maximumTextureSize());
    // Kept in a field because the engine's label scale is set back to 1 at the end of this method.
    m_axisLetterScale = letterScale;
    // Holds only while the letters are being made. A return added before the reset at the end
    // would leave the engine with the enlarged scale.
    m_engine.setLabelScale({letterScale, letterScale});

    QFont font = TQFonts::fontWithName_size_default(m_axesFontName, m_axesFontSize * letterScale, std::nullopt);
    const QFontMetricsF metrics(font);

    m_engine.glNames().generateTextures_count(&m_axisLabelTexture, 1);
    glBindTexture(GL_TEXTURE_2D, m_axisLabelTexture);
    std::array<GLuint, 2> buffers{};
    m_engine.glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
    m_axisTexCoordsABC = buffers[0];
    m_axisTexCoordsXYZ = buffers[1];

    // The order matters: the record loop below sends the first three to the xyz buffer and the
    // last three to the abc buffer.
    const std::array<QString, 6> texts{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
                                       QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    std::array<PlacedLetter, 6> letters;
    double y = 2.0;
    for (size_t i = 0; i < texts.size(); ++i) {
        letters[i] = {texts[i], 2.0, y, letterSize(metrics, texts[i])};
        y += letters[i].size.height() + 2.0;
    }

    // Nine font sizes hold the column in most faces; a face with taller lines
    // gets a taller image, so no letter is cut off at the top.
    const double width = m_axesFontSize * letterScale;
    // After the loop y is the top of the last letter plus its gap. At size 14 and multiple 8 the
    // usual height is 1008; six lines of 130 need only 794, but lines of 180 need 1094 and win.
    const double height = std::max(9.0 * m_axesFontSize * letterScale, y);
    QImage image = letterImage(width, height, backing);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (const PlacedLetter &letter : letters)
            drawLetter(painter, letter, height);
    }
    uploadLetterTexture(m_engine.rgbaBitmapImageRefForImage(image));

    // Record 0 stays zero: the anchor it would belong to is the triad's origin.
    std::array<float, 16> xyz{};
    std::array<float, 16> abc{};
    for (size_t i = 0; i < letters.size(); ++i) {
        const PlacedLetter &letter = letters[i];
        std::array<float, 16> &records = i < 3 ? xyz : abc;
        // Maps both triples to records 1 to 3: "b" has i = 4, so it fills record 2 of abc, floats
        // 8 to 11.
        const size_t record = 1 + i % 3;
        // The rectangle hugs the letter's box, starting at its x of 2; there is no outline here to
        // leave room for. Dividing by the final height keeps the fractions right when the image
        // has grown.
        records[4 * record + 0] = float(2.0 / width);
        records[4 * record + 1] = float(letter.y / height);
        records[4 * record + 2] = float((letter.size.width() + 2.0) / width);
        records[4 * record + 3] = float((letter.y + letter.size.height()) / height);
    }
    uploadBuffer(GL_ARRAY_BUFFER, m_axisTexCoordsXYZ, xyz);
    uploadBuffer(GL_ARRAY_BUFFER, m_axisTexCoordsABC, abc);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    m_engine.setLabelScale({1.0, 1.0});
}
