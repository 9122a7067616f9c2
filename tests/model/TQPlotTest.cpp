/*
 * Checks a plot's data and style through copying, numeric queries, text export, keyed archives and
 * the pasteboard. Small helpers build plots and compare them property by property, so the copy,
 * archive and pasteboard tests share one notion of equality. Having no point list and having an
 * empty one are separate states, and both are tried wherever the outcome could differ. Export
 * tests write to a temporary folder and read the bytes back, including after failures that must
 * leave an existing file as it was.
 */
#include "model/TQPlot.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Passing nullopt leaves the plot without a point list, which is not the same as an empty list:
// the description, for one, tells them apart.
std::shared_ptr<TQPlot> plotOf(std::optional<QList<QPointF>> points)
{
    auto plot = TQPlot::create();
    plot->setPoints(std::move(points));
    return plot;
}

// Gives every property a value that differs from a new plot's, so one forgotten in copying or
// archiving shows up as a mismatch. The value 1.0e-9 would be lost if points were stored with few
// decimals.
std::shared_ptr<TQPlot> fullyFilledPlot()
{
    auto plot = plotOf(QList<QPointF>{{0.5, 1.25}, {1.0, -2.0}, {2.0, 1.0e-9}});
    plot->setTitle(QStringLiteral("Profile"));
    plot->setSelected(true);
    plot->setVisible(true);
    plot->setColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f));
    plot->setLineStyle(3);
    plot->setMarkerStyle(2);
    plot->setLineWidth(2.5);
    plot->setMarkerSize(7.0);
    plot->setUseShadow(true);
    plot->setFillFromZero(true);
    plot->setFillFromBaseline(true);
    plot->setOpacity(0.75);
    plot->setLabels(QStringList{QStringLiteral("first"), QStringLiteral("<i>second</i>")});
    return plot;
}

void expectSamePlot(const TQPlot &actual, const TQPlot &expected)
{
    EXPECT_EQ(actual.title(), expected.title());
    // QString treats a null and an empty string as equal, so a lost null title needs its own
    // check.
    EXPECT_EQ(actual.title().isNull(), expected.title().isNull());
    EXPECT_EQ(actual.selected(), expected.selected());
    EXPECT_EQ(actual.visible(), expected.visible());
    EXPECT_EQ(actual.color(), expected.color());
    EXPECT_EQ(actual.lineStyle(), expected.lineStyle());
    EXPECT_EQ(actual.markerStyle(), expected.markerStyle());
    EXPECT_EQ(actual.lineWidth(), expected.lineWidth());
    EXPECT_EQ(actual.markerSize(), expected.markerSize());
    EXPECT_EQ(actual.useShadow(), expected.useShadow());
    EXPECT_EQ(actual.fillFromZero(), expected.fillFromZero());
    EXPECT_EQ(actual.fillFromBaseline(), expected.fillFromBaseline());
    EXPECT_EQ(actual.opacity(), expected.opacity());
    EXPECT_EQ(actual.points(), expected.points());
    EXPECT_EQ(actual.labels(), expected.labels());
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened from passing as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(TQPlot, InitialValues)
{
    auto plot = TQPlot::create();
    EXPECT_TRUE(plot->title().isNull());
    EXPECT_FALSE(plot->selected());
    EXPECT_FALSE(plot->visible());
    // An invalid QColor stands for no colour chosen, a state that the archive also has to
    // preserve.
    EXPECT_FALSE(plot->color().isValid());
    EXPECT_EQ(plot->lineStyle(), 1);
    EXPECT_EQ(plot->markerStyle(), 0);
    EXPECT_EQ(plot->lineWidth(), 1.0);
    EXPECT_EQ(plot->markerSize(), 4.0);
    EXPECT_FALSE(plot->useShadow() || plot->fillFromZero() || plot->fillFromBaseline());
    EXPECT_EQ(plot->opacity(), 1.0);
    EXPECT_FALSE(plot->points().has_value());
    EXPECT_FALSE(plot->labels().has_value());
}

TEST(TQPlot, CopiesAreIndependent)
{
    auto source = fullyFilledPlot();
    auto copy = std::make_shared<TQPlot>();
    copy->initWithPlot(source);
    expectSamePlot(*copy, *source);
    expectSamePlot(*source->copyWithZone(), *source);

    // The source is changed after copying. A copy that still shared its lists would now report one
    // point and no labels instead of three and two.
    source->setPoints(QList<QPointF>{{9, 9}});
    source->setLabels(QStringList{});
    source->setTitle(QStringLiteral("changed"));
    EXPECT_EQ(copy->points()->size(), 3);
    EXPECT_EQ(copy->labels()->size(), 2);
    EXPECT_EQ(copy->title(), QStringLiteral("Profile"));

    // A null source returns the plot to the state of a default-constructed one, wiping the values
    // copied before.
    copy->initWithPlot(nullptr);
    expectSamePlot(*copy, TQPlot());
    // Copying a plot onto itself changes nothing.
    source->initWithPlot(source);
    EXPECT_EQ(source->title(), QStringLiteral("changed"));
}

TEST(TQPlot, ExtremesOfY)
{
    const auto plot = plotOf(QList<QPointF>{{0, 1}, {1, 5}, {2, 3}});
    EXPECT_EQ(plot->yMax(), 5.0);
    EXPECT_EQ(plot->yMin(), 1.0);
    // From 1.5 to 2.0 only the point (2, 3) counts, giving 3, although the overall maximum is 5. A
    // range that holds no point gives 0, which a caller cannot tell from a real value of 0.
    EXPECT_EQ(plot->yMaxInRangeXMin_xMax(1.5, 2.0), 3.0);
    EXPECT_EQ(plot->yMinInRangeXMin_xMax(0.5, 1.0), 5.0);
    EXPECT_EQ(plot->yMaxInRangeXMin_xMax(5.0, 6.0), 0.0);
    EXPECT_EQ(plot->yMinInRangeXMin_xMax(5.0, 6.0), 0.0);
    // Bounds are inclusive.
    EXPECT_EQ(plot->yMaxInRangeXMin_xMax(1.0, 1.0), 5.0);

    EXPECT_EQ(plotOf(std::nullopt)->yMax(), 0.0);
    EXPECT_EQ(plotOf(QList<QPointF>{})->yMin(), 0.0);
    // With negative values only, the maximum is -2, so the search cannot start from 0.
    EXPECT_EQ(plotOf(QList<QPointF>{{0, -4}, {1, -2}})->yMax(), -2.0);
    // Values beyond the sentinels count as none.
    EXPECT_EQ(plotOf(QList<QPointF>{{0, -1e100}})->yMax(), 0.0);
    EXPECT_EQ(plotOf(QList<QPointF>{{0, 1e100}})->yMin(), 0.0);
}

TEST(TQPlot, YValueAtX)
{
    // Five of the ten x units hold the first five points. If the points were evenly spaced, x =
    // 7.5 would fall at index 3.75, while the enclosing pair is at 4 and 5. Between (5, 40) and
    // (10, 0) the result is halfway, 20.
    const QList<QPointF> uneven{{0, 0}, {0.1, 10}, {0.2, 20}, {0.3, 30}, {5, 40}, {10, 0}};
    // Even spacing would place x = 5 at index 2, where x is already 9.8. The enclosing pair is the
    // first two points, so the result is 50 × 5 / 9.7.
    const QList<QPointF> clusteredAtTheEnd{{0, 0}, {9.7, 50}, {9.8, 60}, {9.9, 70}, {10, 100}};
    // Points may also run from high x to low. At 2.5, halfway between (5, 40) and (0, 20), the
    // value is 30.
    const QList<QPointF> descending{{10, 0}, {5, 40}, {0, 20}};
    struct Case {
        const char *name;
        QList<QPointF> points;
        double x;
        double expected;
    };
    // Beyond either end the nearest end value is returned, not an extrapolation: x = 3 on the line
    // to (2, 4) gives 4, not 6. A single point gives 0 even at its own x, since interpolation
    // needs two.
    const Case cases[] = {
        {"middle", {{0, 0}, {2, 4}}, 1.0, 2.0},
        {"below", {{0, 0}, {2, 4}}, -1.0, 0.0},
        {"above", {{0, 0}, {2, 4}}, 3.0, 4.0},
        {"at last point", {{0, 0}, {2, 4}}, 2.0, 4.0},
        {"at first point", {{0, 1}, {1, 3}, {2, 7}}, 0.0, 1.0},
        {"at an inner point", {{0, 1}, {1, 3}, {2, 7}}, 1.0, 3.0},
        // The first guess lands well past the enclosing pair: walk back.
        {"walks backward", clusteredAtTheEnd, 5.0, 50.0 * 5.0 / 9.7},
        {"walks forward a step", uneven, 0.15, 15.0},
        // The first guess lands before the enclosing pair: walk forward.
        {"walks forward", uneven, 7.5, 20.0},
        {"between the last two", uneven, 9.0, 8.0},
        {"descending, below", descending, -1.0, 20.0},
        {"descending, above", descending, 11.0, 0.0},
        {"descending, at the smallest x", descending, 0.0, 20.0},
        {"descending, inside", descending, 2.5, 30.0},
        {"single point", {{1, 5}}, 1.0, 0.0},
        {"no points", {}, 1.0, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(plotOf(c.points)->yValueAtX(c.x), c.expected) << c.name;
    EXPECT_EQ(plotOf(std::nullopt)->yValueAtX(1.0), 0.0);
}

TEST(TQPlot, DataRange)
{
    double xMin = -1.0;
    double xMax = -1.0;
    EXPECT_FALSE(plotOf(std::nullopt)->getDataRangeXMin_xMax(&xMin, &xMax));
    EXPECT_FALSE(plotOf(QList<QPointF>{})->getDataRangeXMin_xMax(&xMin, &xMax));
    // A failed call leaves the outputs untouched, so the return value must be checked before they
    // are used.
    EXPECT_EQ(xMin, -1.0);

    EXPECT_TRUE(plotOf(QList<QPointF>{{1, 0}, {7, 0}, {4, 0}})->getDataRangeXMin_xMax(&xMin, &xMax));
    EXPECT_EQ(xMin, 1.0);
    // The range comes from the first and last points, not from a scan: the 7 in the middle is
    // ignored and the maximum is 4. The two ends are swapped when the points descend, as with 9
    // and 2 below.
    EXPECT_EQ(xMax, 4.0);
    EXPECT_TRUE(plotOf(QList<QPointF>{{9, 0}, {2, 0}})->getDataRangeXMin_xMax(&xMin, &xMax));
    EXPECT_EQ(xMin, 2.0);
    EXPECT_EQ(xMax, 9.0);
}

TEST(TQPlot, Description)
{
    // Without a point list the total line is missing, whereas an empty list reports 0 points.
    EXPECT_EQ(plotOf(std::nullopt)->description(), QStringLiteral("TQPlot object:"));
    EXPECT_EQ(plotOf(QList<QPointF>{})->description(), QStringLiteral("TQPlot object:\nTotal of 0 points:"));
    // Coordinates are right-aligned to ten characters with four decimals, so 123.45678 is rounded
    // to 123.4568.
    EXPECT_EQ(plotOf(QList<QPointF>{{1.5, -2}, {10, 123.45678}})->description(),
              QStringLiteral("TQPlot object:\nTotal of 2 points:"
                             "\n    0: {    1.5000,    -2.0000}"
                             "\n    1: {   10.0000,   123.4568}"));
}

TEST(TQPlot, ProfileExportWritesTheRangeUpToTheFirstPointBeyondIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("profile.txt"));
    QString error = QStringLiteral("untouched");

    // The point at 0 is skipped, the one at 1 is written, and the one at 2 ends the export. A
    // successful call does not touch the error text.
    EXPECT_TRUE(plotOf(QList<QPointF>{{0, 1}, {1, 2}, {2, 3}})
                    ->saveProfileFromXMin_toXMax_withFilePath_error(0.5, 1.5, path, &error));
    EXPECT_EQ(fileContents(path), QByteArray("1.0000\t2.0000e+00\n"));
    EXPECT_EQ(error, QStringLiteral("untouched"));

    // A point back inside the range after one beyond it is not written.
    EXPECT_TRUE(plotOf(QList<QPointF>{{-1, 5}, {0.25, -0.000123}, {3, 1}, {1, 7}, {2, 12345.678}})
                    ->saveProfileFromXMin_toXMax_withFilePath_error(0, 2.5, path, nullptr));
    // Writing stops at x = 3, so the later points at 1 and 2 are left out although they lie in the
    // range. Complete output therefore needs ascending x. The earlier line is gone, as each export
    // replaces the file.
    EXPECT_EQ(fileContents(path), QByteArray("0.2500\t-1.2300e-04\n"));
}

TEST(TQPlot, FailedProfileExportLeavesTheFileAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("profile.txt"));
    const QByteArray earlier("0.0000\t1.0000e+00\n");
    {
        // The inner block closes the file, so its contents are on disk before the export runs and
        // before they are read back.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    // A missing list and an empty one fail with the same message, and the file keeps its earlier
    // bytes in both cases.
    for (const std::optional<QList<QPointF>> &points : {std::optional<QList<QPointF>>(), std::optional(QList<QPointF>{})}) {
        QString error;
        EXPECT_FALSE(plotOf(points)->saveProfileFromXMin_toXMax_withFilePath_error(0, 10, path, &error));
        EXPECT_EQ(error, QStringLiteral("No data points to export"));
        EXPECT_EQ(fileContents(path), earlier);
    }
    // No file appears where there was none, and no temporary file is left.
    const QString absent = folder.filePath(QStringLiteral("absent.txt"));
    EXPECT_FALSE(plotOf(QList<QPointF>{})->saveProfileFromXMin_toXMax_withFilePath_error(0, 10, absent, nullptr));
    EXPECT_FALSE(QFile::exists(absent));
    // The listing also covers leftovers under other names: neither the failed exports nor the
    // absent path may add a file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("profile.txt")});
}

TEST(TQPlot, ProfileExportToAPathThatCannotBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto plot = plotOf(QList<QPointF>{{0, 1}});
    // The three paths fail for different reasons: the parent folder does not exist and is not
    // created, the path is itself a folder, or it is empty. Each is reported with the path as
    // given.
    for (const QString &path : {folder.filePath(QStringLiteral("missing/profile.txt")), folder.path(), QString()}) {
        QString error;
        EXPECT_FALSE(plot->saveProfileFromXMin_toXMax_withFilePath_error(0, 1, path, &error));
        EXPECT_EQ(error, QStringLiteral("Error opening file with path %1").arg(path));
    }
    // The failed export must not have replaced the folder with a file.
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
}

TEST(TQPlot, KeyedArchive)
{
    EXPECT_TRUE(TQPlot::supportsSecureCoding());
    const auto source = fullyFilledPlot();
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(source);
    // The keys are compared by name and order, so renaming, adding or dropping one fails this
    // check.
    EXPECT_EQ(archivedKeysOfClass(data, QStringLiteral("TQPlot")),
              (QStringList{"title", "selected", "visible", "color", "lineStyle", "markerStyle", "lineWidth",
                           "markerSize", "useShadow", "fillFromZero", "fillFromBaseline", "opacity", "points",
                           "labels"}));
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlot>(data, TQPlot::secureCodingClasses());
    ASSERT_TRUE(decoded);
    expectSamePlot(*decoded, *source);

    // Absent title, colour, points and labels stay absent.
    const auto bare = TQPlot::create();
    auto decodedBare = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlot>(
        TQKeyedArchiver::archivedDataWithRootObject(bare), TQPlot::secureCodingClasses());
    ASSERT_TRUE(decodedBare);
    expectSamePlot(*decodedBare, *bare);
}

TEST(TQPlot, ArchiveWithForeignValuesIsRefused)
{
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(fullyFilledPlot());
    // Each entry damages one key: a string where a pair belongs, a pair with one number, a string
    // instead of the list, and a number among the labels. One bad element refuses the whole plot
    // rather than being skipped.
    const std::pair<const char *, QCborValue> damages[] = {
        {"points", QCborArray{QCborArray{1.0, 2.0}, QStringLiteral("3,4")}},
        {"points", QCborArray{QCborArray{1.0}}},
        {"points", QStringLiteral("not an array")},
        {"labels", QCborArray{QStringLiteral("fine"), 7}},
    };
    for (const auto &[key, value] : damages) {
        // Every round edits the intact archive anew, so damages do not add up and a refusal is due
        // to this entry alone.
        const QByteArray damaged = archiveWithObjectOfClassEdited(
            data, QStringLiteral("TQPlot"), [&](QCborMap &object) { object.insert(QString::fromLatin1(key), value); });
        // Declared inside the loop, so a message from an earlier round cannot satisfy the check.
        QString error;
        EXPECT_FALSE(TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlot>(damaged, TQPlot::secureCodingClasses(), &error))
            << key;
        EXPECT_FALSE(error.isEmpty());
    }
    // Without the colour class among the allowed ones, a coloured plot is refused.
    EXPECT_FALSE(TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlot>(data, {TQCodingClass::of<TQPlot>()}));
}

TEST(TQPlot, PasteboardData)
{
    const auto plot = fullyFilledPlot();
    EXPECT_TRUE(TQPlot::plotPasteboardType.startsWith(QStringLiteral("org.pavrolinsketh.")));
    // Only the plot type is offered for writing, although text is also supplied when it is asked
    // for by type further down.
    EXPECT_EQ(plot->writableTypesForPasteboard(nullptr), QStringList{TQPlot::plotPasteboardType});
    EXPECT_EQ(TQPlot::readableTypesForPasteboard(nullptr), QStringList{TQPlot::plotPasteboardType});

    const QVariant archive = plot->pasteboardPropertyListForType(TQPlot::plotPasteboardType);
    // The type is asserted first, because toByteArray would turn a string into bytes without
    // complaint and hide a wrong type.
    ASSERT_EQ(archive.typeId(), QMetaType::QByteArray);
    auto pasted = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlot>(archive.toByteArray(), TQPlot::secureCodingClasses());
    ASSERT_TRUE(pasted);
    expectSamePlot(*pasted, *plot);

    EXPECT_EQ(plot->pasteboardPropertyListForType(TQPlot::stringPasteboardType).toString(), plot->description());
    // An unknown type yields an invalid QVariant, so a caller can tell it from empty data.
    EXPECT_FALSE(plot->pasteboardPropertyListForType(QStringLiteral("image/png")).isValid());

    // Data of the plot type is marked as promised, while the string type carries no option.
    EXPECT_EQ(plot->writingOptionsForType_pasteboard(TQPlot::plotPasteboardType, nullptr),
              TQPlot::PasteboardWritingOptions::Promised);
    EXPECT_EQ(plot->writingOptionsForType_pasteboard(TQPlot::stringPasteboardType, nullptr),
              TQPlot::PasteboardWritingOptions::None);
    // The option depends on the type: the plot type is read as an archive, the string type as
    // text, and an unknown one falls back to plain data.
    EXPECT_EQ(TQPlot::readingOptionsForType_pasteboard(TQPlot::plotPasteboardType, nullptr),
              TQPlot::PasteboardReadingOptions::AsKeyedArchive);
    EXPECT_EQ(TQPlot::readingOptionsForType_pasteboard(TQPlot::stringPasteboardType, nullptr),
              TQPlot::PasteboardReadingOptions::AsString);
    EXPECT_EQ(TQPlot::readingOptionsForType_pasteboard(QStringLiteral("image/png"), nullptr),
              TQPlot::PasteboardReadingOptions::AsData);
}

} // namespace
