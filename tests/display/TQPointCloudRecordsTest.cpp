// Point-cloud records read from image stacks and point, map and grid texts,
// including damaged and hostile input, without any OpenGL.
#include "display/TQPointCloudRecords.h"
#include "display/TQPointCloudScanner.h"

#include "../support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>

namespace {

// An image whose pixel (x, y) has red 10·x + 40·y + 8·shade.
QImage rampImage(int width, int height, int shade, QImage::Format format)
{
    // QImage leaves its pixels uninitialised here, so the loops have to reach every one. Green and
    // blue stay constant and differ from the red ramp's small values, so a reader that picks the
    // wrong channel gives a visibly different fourth float.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((10 * x + 40 * y + 8 * shade) % 256, 200, 100, 255));
    return image;
}

// The four floats of point i.
std::array<float, 4> pointAt(const TQPointCloudRecords &records, std::size_t i)
{
    // The records lie in one flat float buffer, so the stride must come from floatsPerPoint():
    // point 2 starts at float 8 with four floats and at float 6 with three. Nothing checks i,
    // which is why callers first assert the point count. Three-float points get 0 as their fourth
    // value.
    const float *p = records.points().data() + i * std::size_t(records.floatsPerPoint());
    return {p[0], p[1], p[2], records.floatsPerPoint() > 3 ? p[3] : 0.0f};
}

bool logMentions(const TQTestLogCapture &log, const char *text)
{
    // A substring is enough, so the expectations can name the telling part of a message and leave
    // out the rest.
    for (const QString &line : log.lines())
        if (line.contains(QLatin1String(text)))
            return true;
    return false;
}

TEST(TQPointCloudRecordsTest, ImageStacksGiveOneRecordPerPixelOrderedByImageRowColumn)
{
    // RGB32 and ARGB32 use four bytes per pixel and RGB888 three, yet the expected numbers are the
    // same, so the result must not depend on the memory layout.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        const TQPointCloudRecords records =
            TQPointCloudRecords::fromImages({rampImage(4, 3, 0, format), rampImage(4, 3, 1, format)});
        ASSERT_EQ(records.pointCount(), 24u);
        // The dimensions are width, height and number of images, and 4·3·2 gives the 24 records.
        EXPECT_EQ(records.dimensions(), (std::array<uint32_t, 3>{4, 3, 2}));
        // Pixel (1, 2) of the second image: record 12 + 2·4 + 1.
        const std::array<float, 4> p = pointAt(records, 21);
        // Each coordinate is index over count, not over count - 1: 1/4, 2/3 and 1/2. The last
        // image, row or column therefore never reaches 1.
        EXPECT_FLOAT_EQ(p[0], 0.25f);
        EXPECT_NEAR(p[1], 2.0 / 3.0, 1e-6);
        EXPECT_FLOAT_EQ(p[2], 0.5f);
        // The fourth float is the red value divided by 32, here 98 / 32 = 3.0625.
        EXPECT_FLOAT_EQ(p[3], (10 + 80 + 8) / 32.0f);
        EXPECT_FLOAT_EQ(pointAt(records, 0)[3], 0.0f);
    }
}

TEST(TQPointCloudRecordsTest, UnusableImageStacksLoadNothingAndSaySo)
{
    const QImage good = rampImage(4, 3, 0, QImage::Format_RGB32);
    const struct {
        const char *name;
        QList<QImage> images;
    } cases[] = {
        {"empty first image", {QImage(), good}},
        {"zero-width image", {QImage(0, 3, QImage::Format_RGB32)}},
        {"smaller later image", {good, rampImage(2, 2, 0, QImage::Format_RGB32)}},
        {"larger later image", {good, rampImage(8, 8, 0, QImage::Format_RGB32)}},
    };
    // One bad image rejects the whole stack, wherever it stands: the good images before or after
    // it leave no records, and the dimensions go back to zero with them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one. It has to exist before the loader runs.
        TQTestLogCapture log;
        const TQPointCloudRecords records = TQPointCloudRecords::fromImages(c.images);
        EXPECT_EQ(records.pointCount(), 0u);
        EXPECT_EQ(records.dimensions(), (std::array<uint32_t, 3>{0, 0, 0}));
        EXPECT_TRUE(logMentions(log, "nothing loaded"));
    }
    // An empty list also gives no points; whether it logs anything is left open here.
    EXPECT_EQ(TQPointCloudRecords::fromImages({}).pointCount(), 0u);
}

TEST(TQPointCloudRecordsTest, MapFilesReadExactlyTheDeclaredPointsAfterTheHeader)
{
    TQTestLogCapture log;
    const TQPointCloudRecords records = TQPointCloudRecords::fromMap("Title line\n"
                                                                     "POINTS 3\n"
                                                                     "Bits and pieces\r\n"
                                                                     "BEGIN DATA\n"
                                                                     "1 0.5 1.5 2.5 3.5\n"
                                                                     "2 -1 -2 -3 0.25\r\n"
                                                                     "3 7 8 9 10\n"
                                                                     "4 99 99 99 99\n");
    ASSERT_EQ(records.pointCount(), 3u);
    EXPECT_EQ(pointAt(records, 0), (std::array<float, 4>{0.5f, 1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(pointAt(records, 1), (std::array<float, 4>{-1.0f, -2.0f, -3.0f, 0.25f}));
    EXPECT_EQ(pointAt(records, 2), (std::array<float, 4>{7.0f, 8.0f, 9.0f, 10.0f}));
    EXPECT_TRUE(log.contains(QStringLiteral("Map file contains 3 points")));
}

TEST(TQPointCloudRecordsTest, DamagedMapFilesKeepOnlyTheirSoundPoints)
{
    // The declared count is only an upper limit: 2000000000 points of 16 bytes would take 32 GB,
    // but two lines give two points. A line short of a value, such as "3 9 10", is left out whole.
    // 1e60 is a finite double, but exceeds the float maximum of about 3.4e38 and would become
    // infinity when narrowed. 99999999999 exceeds the 32-bit maximum of 4294967295.
    const struct {
        const char *name;
        const char *text;
        uint32_t points;
        const char *logged;
    } cases[] = {
        {"huge count, two lines", "POINTS 2000000000\nBEGIN DATA\n1 1 2 3 4\n2 5 6 7 8\n", 2, "ends after 2 of"},
        {"truncated last line", "POINTS 3\nBEGIN DATA\n1 1 2 3 4\n2 5 6 7 8\n3 9 10", 2, "left out 1 lines"},
        {"NaN and infinity", "POINTS 3\nBEGIN DATA\n1 nan 2 3 4\n2 5 6 7 8\n3 1 inf 1 1\n", 1, "left out 2 lines"},
        {"beyond the float range", "POINTS 2\nBEGIN DATA\n1 1e60 0 0 1\n2 5 6 7 -1e300\n", 0, "left out 2 lines"},
        {"words for numbers", "POINTS 2\nBEGIN DATA\n1 a b c d\n2 5 6 7 8\n", 1, "left out 1 lines"},
        {"negative count", "POINTS -5\nBEGIN DATA\n1 1 2 3 4\n", 0, "unusable count of points"},
        {"count past 32 bits", "POINTS 99999999999\nBEGIN DATA\n1 1 2 3 4\n", 0, "unusable count of points"},
        {"no header end", "POINTS 2\n1 1 2 3 4\n", 0, "ends after 0 of"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TQTestLogCapture log;
        const TQPointCloudRecords records = TQPointCloudRecords::fromMap(c.text);
        EXPECT_EQ(records.pointCount(), c.points);
        EXPECT_TRUE(logMentions(log, c.logged)) << log.lines().join('|').toStdString();
        // This covers the whole buffer, so a rejected line may not leave a partly written record
        // behind either.
        for (float value : records.points())
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(TQPointCloudRecordsTest, PointListsGiveOneRecordPerLineWithNumbers)
{
    TQTestLogCapture log;
    // A point list has no header and no declared count, so the lines alone decide how many records
    // there are. As in map files, the leading running number is dropped.
    const TQPointCloudRecords records = TQPointCloudRecords::fromPointList("1 1 2 3 0.5\r\n"
                                                                           "2 4 5 6 1e1\n"
                                                                           "\n"
                                                                           "3 nan 0 0 0\n"
                                                                           "4 7 8 9 -1\n");
    ASSERT_EQ(records.pointCount(), 3u);
    // Exponent notation is understood, so 1e1 reads as 10. The rejected line leaves no gap: the
    // line numbered 4 becomes record 2.
    EXPECT_EQ(pointAt(records, 1), (std::array<float, 4>{4.0f, 5.0f, 6.0f, 10.0f}));
    EXPECT_EQ(pointAt(records, 2), (std::array<float, 4>{7.0f, 8.0f, 9.0f, -1.0f}));
    // The blank line and the ending line feed are no points; the NaN line is.
    EXPECT_TRUE(logMentions(log, "Point list: left out 1 lines"));
}

TEST(TQPointCloudRecordsTest, GridFilesGiveThreeFloatPointsAndZeroBasedTriangles)
{
    TQTestLogCapture log;
    // Point lines start with a running number, but triangle lines hold just three indices. The
    // indices count from 1 in the text and from 0 in the records, so "1 2 3" becomes 0, 1, 2.
    const TQPointCloudRecords records = TQPointCloudRecords::fromGridFile("POINTS 3\n"
                                                                          "TRIANGLES 3\n"
                                                                          "BEGIN DATA\n"
                                                                          "1 0 0 0\n"
                                                                          "2 1 0 0\n"
                                                                          "3 0 1 0\n"
                                                                          "1 2 3\n"
                                                                          "3 2 4\n"
                                                                          "0 1 2\n");
    EXPECT_EQ(records.floatsPerPoint(), 3);
    ASSERT_EQ(records.pointCount(), 3u);
    // With three floats per point, element 3 is the x of the second point.
    EXPECT_EQ(records.points()[3], 1.0f);
    // Indices 4 and 0 name no point: those triangles are dropped.
    EXPECT_EQ(records.triangles(), (std::vector<uint32_t>{0, 1, 2}));
    // The logged number is the declared count, not the single triangle that survives.
    EXPECT_TRUE(log.contains(QStringLiteral("Map file contains 3 triangles")));
    EXPECT_TRUE(logMentions(log, "dropped 2 triangles"));
}

TEST(TQPointCloudRecordsTest, GridFilesWithoutTrianglesOrWithTooFewPointsLoadNothing)
{
    // Without a TRIANGLES line even the two sound points are discarded.
    const TQPointCloudRecords noTriangles =
        TQPointCloudRecords::fromGridFile("POINTS 2\nBEGIN DATA\n1 0 0 0\n2 1 1 1\n");
    EXPECT_EQ(noTriangles.pointCount(), 0u);
    EXPECT_EQ(noTriangles.triangleCount(), 0u);

    TQTestLogCapture log;
    // A map file cut short keeps the points it has, but a grid file with one of its 1000000 points
    // loads nothing at all.
    const TQPointCloudRecords truncated =
        TQPointCloudRecords::fromGridFile("POINTS 1000000\nTRIANGLES 1\nBEGIN DATA\n1 0 0 0\n");
    EXPECT_EQ(truncated.pointCount(), 0u);
    EXPECT_EQ(truncated.triangleCount(), 0u);
    EXPECT_TRUE(logMentions(log, "nothing loaded"));
}

TEST(TQPointCloudScannerTest, ReadsCharactersAndHeaderLinesToTheEnd)
{
    // getc() and readLine() share one current character: readLine() starts with the character
    // getc() returned last, so B appears in both results. The same happens with C at the end of
    // the text.
    TQPointCloudScanner scanner("AB\rx tail\nC");
    EXPECT_EQ(scanner.getc(), u'A');
    EXPECT_EQ(scanner.getc(), u'B');
    // The carriage return gives way to the character after it, ending the line.
    EXPECT_EQ(scanner.readLine(), QByteArray("Bx"));
    EXPECT_EQ(scanner.nextDataLine(), std::optional<QByteArray>(" tail"));
    EXPECT_EQ(scanner.getc(), u'C');
    EXPECT_EQ(scanner.readLine(), QByteArray("C"));
    // The end of the text reads as character 0, which also stays in charBuff(). After that
    // readLine() gives an empty array, while nextDataLine() gives an empty optional, which a blank
    // line cannot be mistaken for.
    EXPECT_EQ(scanner.getc(), char16_t(0));
    EXPECT_EQ(scanner.charBuff(), char16_t(0));
    EXPECT_EQ(scanner.readLine(), QByteArray());
    EXPECT_FALSE(scanner.nextDataLine().has_value());
}

} // namespace
