/*
 * Checks a plot label from its initial values through text preparation, layout and drawing to its
 * keyed archive. Markup text becomes an attributed string once it is prepared with a font, and
 * layout then measures that string, or estimates from the bare characters if there is none.
 * Drawing stores the final rectangle in the label, which the tests compare with hand-worked
 * numbers and with painted pixels. Metrics, colours and shadows belong to the class rather than to
 * one label, so a test that depends on them sets them or draws first.
 */
#include "model/TQPlotLabel.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Has the same size as the Canvas image, so one unit of plot space is one pixel.
const QRectF kPlot(0, 0, 200, 200);

QFont fontOfSize(double pointSize)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(pointSize);
    return font;
}

// Leaves the text unset, so that only the arrowhead and leader take part in layout. The default
// alignment equals the one a new label starts with.
std::shared_ptr<TQPlotLabel> labelAt(QPointF anchor, int alignment = 3)
{
    auto label = TQPlotLabel::create();
    label->setPt(anchor);
    label->setAlignment(alignment);
    return label;
}

// A transparent image whose painter has the plot's space, y pointing up, with
// the plot rectangle covering the image.
struct Canvas {
    QImage image{200, 200, QImage::Format_ARGB32_Premultiplied};
    Canvas() { image.fill(Qt::transparent); }

    void draw(TQPlotLabel &label)
    {
        // Translating before scaling maps plot y to 200 - y, so 105 lands at image height 95. In
        // the opposite order every positive y would fall outside the image. The painter ends with
        // this function, before any pixel is read.
        QPainter painter(&image);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        label.drawInRect(&painter, kPlot);
    }
    // Alpha at a point of the plot's space.
    int alphaAt(double x, double y) const { return qAlpha(image.pixel(int(x), image.height() - 1 - int(y))); }
    // Right and bottom limits are exclusive and fractions are cut off, so an area from 99.5 to
    // 100.5 examines column 99 alone. The range check comes before alphaAt because an area may
    // reach past the image, where no pixel can be read.
    bool paintedWithin(const QRectF &area) const
    {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            for (int y = int(area.top()); y < int(area.bottom()); ++y) {
                if (x >= 0 && y >= 0 && x < 200 && y < 200 && alphaAt(x, y) > 0)
                    return true;
            }
        }
        return false;
    }
    bool isBlank() const { return paintedWithin(QRectF(0, 0, 200, 200)) == false; }
};

// Metrics are shared by all labels and survive a test, so each test starts again from 12 points at
// magnification 1, which gives a scale of 1. Colours are not reset.
class TQPlotLabelTest : public ::testing::Test
{
protected:
    void SetUp() override { TQPlotLabel::resetMetricsWithFont_magnification(fontOfSize(12), 1.0); }
};

TEST_F(TQPlotLabelTest, InitialValuesAndCopies)
{
    auto label = TQPlotLabel::create();
    EXPECT_TRUE(label->text().isNull());
    EXPECT_FALSE(label->aText().has_value());
    EXPECT_TRUE(label->showArrowhead());
    EXPECT_TRUE(label->useOutline());
    EXPECT_FALSE(label->useFrame() || label->useShadow() || label->rotateText());
    EXPECT_EQ(label->alignment(), 3);
    EXPECT_EQ(label->rect(), QRectF());
    EXPECT_EQ(label->pt(), QPointF());

    label->setX(2.5);
    label->setY(-1.0);
    label->setPt(QPointF(10, 20));
    label->setText(QStringLiteral("<b>Peak</b>"));
    label->setAText(TQAttributedString(QStringLiteral("Peak")));
    label->setShowArrowhead(false);
    label->setUseFrame(true);
    label->setRotateText(true);
    label->setAlignment(4);
    label->setRect(QRectF(1, 2, 3, 4));

    auto copy = std::make_shared<TQPlotLabel>();
    copy->initWithPlotLabel(label);
    // Both ways of copying must give the same result, so they share one set of expectations.
    for (const auto &duplicate : {copy, label->copyWithZone()}) {
        EXPECT_EQ(duplicate->x(), 2.5);
        EXPECT_EQ(duplicate->y(), -1.0);
        EXPECT_EQ(duplicate->pt(), QPointF(10, 20));
        EXPECT_EQ(duplicate->text(), QStringLiteral("<b>Peak</b>"));
        // The prepared string stays behind although the source has one. A copy has to be prepared
        // again before it holds any.
        EXPECT_FALSE(duplicate->aText().has_value());
        EXPECT_FALSE(duplicate->showArrowhead());
        EXPECT_TRUE(duplicate->useOutline());
        EXPECT_TRUE(duplicate->useFrame());
        EXPECT_FALSE(duplicate->useShadow());
        EXPECT_TRUE(duplicate->rotateText());
        EXPECT_EQ(duplicate->alignment(), 4);
        EXPECT_EQ(duplicate->rect(), QRectF(1, 2, 3, 4));
    }
    // A null source clears the label instead of leaving it alone, and the alignment becomes 0, not
    // the 3 that create() gives.
    copy->initWithPlotLabel(nullptr);
    EXPECT_TRUE(copy->text().isNull());
    EXPECT_EQ(copy->alignment(), 0);
}

TEST_F(TQPlotLabelTest, DescriptionOrderingAndOutlineColour)
{
    auto label = labelAt(QPointF(1.234, 5.6789), 2);
    label->setText(QStringLiteral("Peak"));
    label->setUseShadow(true);
    TQPlotLabel::setLabelColor(QColor::fromRgbF(1, 0, 0.5f, 1));
    // The position comes from the anchor point, as x() and y() were never set. The green value
    // 0.500008 arises because QColor keeps 16-bit components: 0.5 becomes 32768, and 32768 / 65535
    // is 0.500008.
    EXPECT_EQ(label->description(),
              QStringLiteral("Plot Label: 'Peak' at x=1.23, y=5.679. Arrowhead: 1; outline: 1; frame: 0; shadow: 1; "
                             "rotate: 0; alignment: 2; color: RGB 1 0 0.500008 1"));

    auto low = TQPlotLabel::create();
    auto high = TQPlotLabel::create();
    low->setY(1.0);
    high->setY(3.0);
    // The order is reversed: the lower label compares as 1 and the higher as -1, so an ascending
    // sort puts the highest y first. A null argument also gives 1.
    EXPECT_EQ(low->compareByYValue(high), 1);
    EXPECT_EQ(high->compareByYValue(low), -1);
    EXPECT_EQ(low->compareByYValue(low), 0);
    EXPECT_EQ(low->compareByYValue(nullptr), 1);

    // The trailing figures are sums of squared components. Grey 0.7 gives 3 × 0.49 = 1.47 and
    // takes white, while 0.75, 0.75, 0.7 gives 1.615 and takes black, so the switch lies between.
    // A plain sum would not fit: yellow's 2 takes black, yet the grey's 2.1 takes white.
    const std::pair<QColor, QColor> outlines[] = {
        {Qt::white, Qt::black},
        {Qt::yellow, Qt::black},   // 2
        {Qt::red, Qt::white},      // 1
        {QColor::fromRgbF(0.75f, 0.75f, 0.7f), Qt::black},
        {QColor::fromRgbF(0.7f, 0.7f, 0.7f), Qt::white}, // 1.47
        {Qt::black, Qt::white},
    };
    for (const auto &[text, outline] : outlines)
        EXPECT_EQ(TQPlotLabel::outlineColorForTextColor(text), outline) << text.name().toStdString();
}

TEST_F(TQPlotLabelTest, MetricsFollowTheFontAndMagnification)
{
    struct Case {
        double pointSize;
        double magnification;
        double scale;
        double textOutline;
    };
    // The scale is the point size over 12 but not below 1, so 18 points give 1.5 and 10 points
    // still give 1. The text outline is also divided by the magnification: 3 × 1.5 / 0.5 = 9. A
    // magnification of 0 leaves it undivided at 3.
    const Case cases[] = {{12, 1, 1, 3}, {10, 2, 1, 1.5}, {24, 2, 2, 3}, {18, 0.5, 1.5, 9}, {12, 0, 1, 3}};
    for (const Case &c : cases) {
        TQPlotLabel::resetMetricsWithFont_magnification(fontOfSize(c.pointSize), c.magnification);
        const TQPlotLabel::Metrics m = TQPlotLabel::metrics();
        ASSERT_TRUE(m.font.has_value());
        EXPECT_EQ(m.font->pointSizeF(), c.pointSize);
        EXPECT_EQ(m.magnification, c.magnification);
        EXPECT_DOUBLE_EQ(m.arrowheadHalfWidth, 3 * c.scale);
        EXPECT_DOUBLE_EQ(m.arrowheadLength, 5 * c.scale);
        EXPECT_DOUBLE_EQ(m.leaderLength, 7 * c.scale);
        EXPECT_DOUBLE_EQ(m.lineWidth, 1 * c.scale);
        EXPECT_DOUBLE_EQ(m.outlineWidth, 3 * c.scale);
        EXPECT_DOUBLE_EQ(m.textOutlineWidth, c.textOutline);
    }
}

TEST_F(TQPlotLabelTest, PreparingTheTextReplacesTheUnitsForGood)
{
    auto label = TQPlotLabel::create();
    label->setText(QStringLiteral("Peak at 2.5 <XAxisUnits>"));
    const QFont font = fontOfSize(14);
    label->createAttributedStringWithFont_magnification_units(font, 1.0, QStringLiteral("Å"));
    EXPECT_EQ(label->text(), QStringLiteral("Peak at 2.5 Å"));
    ASSERT_TRUE(label->aText().has_value());
    EXPECT_EQ(label->aText()->string(), QStringLiteral("Peak at 2.5 Å"));
    // Preparing one label also stores its font in the shared metrics, which affects the layout of
    // other labels.
    EXPECT_EQ(TQPlotLabel::metrics().font, font);

    label->createAttributedStringWithFont_magnification_units(font, 1.0, QStringLiteral("nm"));
    // The first call wrote the unit into the label's own text, so no placeholder is left for a
    // second unit to replace.
    EXPECT_EQ(label->text(), QStringLiteral("Peak at 2.5 Å"));

    auto tagged = TQPlotLabel::create();
    tagged->setText(QStringLiteral("<i>d</i><sub>hkl</sub> / <XAxisUnits>"));
    tagged->createAttributedStringWithFont_magnification_units(font, 1.0, QStringLiteral("Å"));
    // Tags do not reach the prepared string, while the unit is still filled in after them.
    EXPECT_EQ(tagged->aText()->string(), QStringLiteral("dhkl / Å"));

    auto empty = TQPlotLabel::create();
    empty->createAttributedStringWithFont_magnification_units(font, 1.0, QStringLiteral("Å"));
    EXPECT_FALSE(empty->aText().has_value());

    // The shadows are read after labels have been prepared. The alpha is compared with a tolerance
    // because 0.5 has no exact 16-bit value.
    const std::optional<TQShadow> shadow = TQPlotLabel::labelShadow();
    ASSERT_TRUE(shadow.has_value());
    EXPECT_EQ(shadow->shadowOffset(), QPointF(0, -2.5));
    EXPECT_EQ(shadow->shadowBlurRadius(), 5.0);
    EXPECT_NEAR(shadow->shadowColor().alphaF(), 0.5, 1e-4);
    ASSERT_TRUE(TQPlotLabel::emptyShadow().has_value());
    EXPECT_TRUE(TQPlotLabel::emptyShadow()->isEmpty());
}

TEST_F(TQPlotLabelTest, LayoutRectangle)
{
    // Without text the label is 2 × 3 wide and 5 + 7 high, and it starts 5 away from the anchor.
    // For an anchor at 90 it would span 95 to 107, past the top at 100, so it goes below, starting
    // at 90 - 5 - 12 = 73.
    const QRectF plot(0, 0, 100, 100);
    struct Case {
        QPointF anchor;
        QRectF expected;
    };
    // Base metrics, no text: 6 wide, 12 high.
    const Case cases[] = {
        {{50, 50}, {47, 55, 6, 12}},
        {{50, 90}, {47, 73, 6, 12}}, // would cross the top: below the anchor
        {{50, 120}, {47, 88, 6, 12}}, // anchor above the plot: hangs from the top
    };
    for (const Case &c : cases) {
        auto label = labelAt(c.anchor);
        EXPECT_EQ(label->rectForPlotBounds(plot), c.expected);
        // The call also stores the rectangle in the label, so asking for a layout changes state.
        EXPECT_EQ(label->rect(), c.expected);
    }

    // Text not yet prepared is measured by its bare characters.
    auto unprepared = labelAt({50, 20});
    unprepared->setText(QStringLiteral("<b>Ab</b>"));
    // Two characters count 9.6 together, plus 5 of padding on each side, which makes 19.6.
    // Counting the tags as well would measure nine characters.
    EXPECT_EQ(unprepared->rectForPlotBounds(plot), QRectF(50 - 19.6 / 2, 25, 19.6, 5 + 7 + 10 + 14.4));

    auto prepared = labelAt({50, 20});
    prepared->setText(QStringLiteral("Peak"));
    prepared->createAttributedStringWithFont_magnification_units(fontOfSize(12), 1.0, QString());
    // The width depends on the fonts installed, so it is read back instead of written as a number.
    // The check for a positive width keeps a failed measurement from passing unnoticed.
    const double width = prepared->aText()->size().width();
    ASSERT_GT(width, 0.0);
    EXPECT_EQ(prepared->rectForPlotBounds(plot), QRectF(50 - (width + 10) / 2, 25, width + 10, 22 + 14.4));
    prepared->setRotateText(true);
    // Turning the text swaps its two extents: the height 14.4 plus 10 of padding sets the width,
    // and the text width adds to the 22 of arrowhead, leader and padding.
    EXPECT_EQ(prepared->rectForPlotBounds(plot), QRectF(50 - 24.4 / 2, 25, 24.4, 22 + width));
}

TEST_F(TQPlotLabelTest, DrawingPlacesTheLeaderByAlignment)
{
    struct Case {
        const char *name;
        QPointF anchor;
        int alignment;
        QRectF expected;
    };
    // Alignments 2 and 3 place the label above the anchor and 1 and 4 below it. At 195 the space
    // above would run from 200 to 212, so the label drops to 178. At 5 the space below would run
    // from -12 to 0, so it is lifted to start at 5.
    const Case cases[] = {
        {"above", {100, 100}, 3, {97, 105, 6, 12}},
        {"above, no room: hangs below", {100, 195}, 3, {97, 178, 6, 12}},
        {"below, pointing down", {100, 100}, 1, {97, 83, 6, 12}},
        {"above, pointing up", {100, 100}, 2, {97, 105, 6, 12}},
        {"below", {100, 100}, 4, {97, 83, 6, 12}},
        {"below, lifted off the bottom", {100, 5}, 4, {97, 5, 6, 12}},
    };
    for (const Case &c : cases) {
        auto label = labelAt(c.anchor, c.alignment);
        Canvas canvas;
        canvas.draw(*label);
        EXPECT_EQ(label->rect(), c.expected) << c.name;
        EXPECT_TRUE(canvas.paintedWithin(label->rect())) << c.name;
        // The label covers columns 97 to 103, so paint in the left 80 columns would mean a
        // misplaced drawing.
        EXPECT_FALSE(canvas.paintedWithin(QRectF(0, 0, 80, 200))) << c.name;
    }

    auto noArrowhead = labelAt({100, 100});
    noArrowhead->setShowArrowhead(false);
    Canvas canvas;
    canvas.draw(*noArrowhead);
    // Without an arrowhead the width shrinks to the line width of 1, but the height and the gap to
    // the anchor stay the same.
    EXPECT_EQ(noArrowhead->rect(), QRectF(99.5, 105, 1, 12));
}

TEST_F(TQPlotLabelTest, AnchorAboveThePlotIsBroughtDownToItsTop)
{
    auto label = labelAt({100, 250}, 4);
    Canvas canvas;
    canvas.draw(*label);
    // Drawing moves the anchor itself from 250 to 200, and the label keeps it. The rectangle then
    // follows from the new anchor: 200 - 5 - 12 = 183.
    EXPECT_EQ(label->pt(), QPointF(100, 200));
    EXPECT_EQ(label->rect(), QRectF(97, 183, 6, 12));
}

TEST_F(TQPlotLabelTest, AnchorBesideThePlotDrawsNothing)
{
    for (double x : {-0.5, 200.5}) {
        auto label = labelAt({x, 100});
        // A recognisable rectangle shows that drawing stops before layout when the anchor lies
        // left or right of the plot. An anchor above the plot is moved instead.
        label->setRect(QRectF(1, 2, 3, 4));
        Canvas canvas;
        canvas.draw(*label);
        EXPECT_EQ(label->rect(), QRectF(1, 2, 3, 4));
        EXPECT_TRUE(canvas.isBlank());
    }
}

TEST_F(TQPlotLabelTest, DrawingWithTextCoversTheTextBox)
{
    struct Flags {
        bool frame, outline, shadow, rotate;
    };
    const Flags combinations[] = {
        {false, false, false, false}, {false, true, false, false}, {false, true, true, false},
        {true, true, true, false},    {true, false, false, true},  {false, true, true, true},
    };
    for (const Flags &flags : combinations) {
        auto label = labelAt({100, 60});
        label->setText(QStringLiteral("Peak <i>x</i>"));
        label->setUseFrame(flags.frame);
        label->setUseOutline(flags.outline);
        label->setUseShadow(flags.shadow);
        label->setRotateText(flags.rotate);
        // Has to follow setText, because the attributed string is built from the text as it stands
        // at this call.
        label->createAttributedStringWithFont_magnification_units(fontOfSize(12), 1.0, QString());
        const double width = label->aText()->size().width();
        // Rotated text is 14.4 wide and as tall as its unrotated width, so the expected box swaps
        // the two.
        const double horizontal = flags.rotate ? 14.4 : width;
        const double vertical = flags.rotate ? width : 14.4;

        Canvas canvas;
        canvas.draw(*label);
        // Tip at 65, text from 82; the box runs 5 beyond the text each way.
        const QRectF expected(100 - (horizontal + 10) / 2, 65, horizontal + 10, 82 - 5 + vertical + 10 - 65);
        // The same sums may be added in a different order in the layout, so tiny rounding
        // differences are allowed.
        EXPECT_NEAR(label->rect().x(), expected.x(), 1e-9);
        EXPECT_NEAR(label->rect().y(), expected.y(), 1e-9);
        EXPECT_NEAR(label->rect().width(), expected.width(), 1e-9);
        EXPECT_NEAR(label->rect().height(), expected.height(), 1e-9);
        const QRectF text = QRectF(100 - horizontal / 2, 82, horizontal, vertical);
        EXPECT_TRUE(canvas.paintedWithin(text));
        EXPECT_FALSE(canvas.paintedWithin(QRectF(0, 150, 200, 50)));
    }
}

TEST_F(TQPlotLabelTest, ColoursFollowScreenOrPrinter)
{
    auto label = labelAt({100, 100});
    Canvas canvas;
    canvas.draw(*label);
    // Drawing on an image replaces the shared colours with those of the application palette, so
    // the expected values are read from the palette and not fixed.
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(TQPlotLabel::labelColor(), palette.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(TQPlotLabel::backgroundColor(), palette.color(QPalette::Active, QPalette::Base));
    // The leader is drawn in the label colour.
    const QRgb leader = canvas.image.pixel(99, 200 - 112);
    EXPECT_GT(qAlpha(leader), 0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPdfWriter pdf(folder.filePath(QStringLiteral("label.pdf")));
    // Red is set so that the black found afterwards must come from drawing on the PDF device,
    // which uses black on white whatever was set before.
    TQPlotLabel::setLabelColor(Qt::red);
    {
        QPainter painter(&pdf);
        label->drawInRect(&painter, kPlot);
    }
    EXPECT_EQ(TQPlotLabel::labelColor(), QColor(Qt::black));
    EXPECT_EQ(TQPlotLabel::backgroundColor(), QColor(Qt::white));
}

TEST_F(TQPlotLabelTest, KeyedArchive)
{
    EXPECT_TRUE(TQPlotLabel::supportsSecureCoding());
    auto label = labelAt({12.5, -3.25}, 1);
    label->setX(1.5);
    label->setY(2.5);
    label->setText(QStringLiteral("<b>Peak</b>"));
    // Given a prepared string on purpose: it has no key in the archive and is absent after
    // decoding.
    label->setAText(TQAttributedString(QStringLiteral("Peak")));
    label->setUseShadow(true);
    label->setRotateText(true);
    label->setRect(QRectF(1, 2, 30, 40));
    TQPlotLabel::setLabelColor(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(label);
    // The comparison covers order as well as names. The shared colour is stored with the label
    // although it belongs to the class.
    EXPECT_EQ(archivedKeysOfClass(data, QStringLiteral("TQPlotLabel")),
              (QStringList{"point.x", "point.y", "x", "y", "text", "showArrowhead", "useOutline", "useFrame",
                           "useShadow", "rotateText", "alignment", "color", "rect.x", "rect.y", "rect.width",
                           "rect.height"}));

    // Changes the shared colour after archiving, so the last check can pass only if decoding
    // restores it. Decoding one label therefore recolours all labels.
    TQPlotLabel::setLabelColor(Qt::red);
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlotLabel>(data, TQPlotLabel::secureCodingClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pt(), QPointF(12.5, -3.25));
    EXPECT_EQ(decoded->x(), 1.5);
    EXPECT_EQ(decoded->y(), 2.5);
    EXPECT_EQ(decoded->text(), QStringLiteral("<b>Peak</b>"));
    EXPECT_FALSE(decoded->aText().has_value());
    EXPECT_TRUE(decoded->showArrowhead() && decoded->useOutline() && decoded->useShadow() && decoded->rotateText());
    EXPECT_FALSE(decoded->useFrame());
    EXPECT_EQ(decoded->alignment(), 1);
    EXPECT_EQ(decoded->rect(), QRectF(1, 2, 30, 40));
    // The shared colour comes back from the archive.
    EXPECT_EQ(TQPlotLabel::labelColor(), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
}

} // namespace
