/*
 * Checks how volumetric datasets are read from GRD, 3ED, cube, DEN and voxel text and written out
 * again. The tests feed a small text to one of the dataset's factory functions and compare the
 * resulting flat grid, in which the last axis runs fastest. A text that is turned down gives a
 * null dataset, with the reason in the log or in an alert. Both of those go through process-wide
 * callbacks, which the fixture replaces before each test and puts back after it.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

// Files in a temporary folder, the dataset defaults registered, and the
// process log and alerts recorded.
class TQVolumetricTextFiles : public ::testing::Test
{
protected:
    // The store is switched before the defaults are registered; in the other order they would be
    // registered against whatever store was in use before.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQVolumetricDataset::factoryDefaults());
        // Both setters return the callback they replace, which TearDown puts back. The new lambdas
        // capture this, so they must not outlive the fixture object, and GoogleTest makes a new
        // one for each test.
        m_previousSink = TQLog::setProcessLogSink([this](const QString &line) { log << line; });
        m_previousPresenter = TQAlerts::setAlertPresenter(
            [this](const QString &message, const std::optional<QString> &info) {
                alerts << message + QStringLiteral(" | ") + info.value_or(QString());
            });
    }
    void TearDown() override
    {
        TQLog::setProcessLogSink(m_previousSink);
        TQAlerts::setAlertPresenter(m_previousPresenter);
    }

    // The QFile destructor closes and flushes the file before a reader opens the path. WriteOnly
    // truncates, so a repeated name replaces the earlier text, as the table of refused files
    // needs.
    QString fileWithText(const QString &name, const QByteArray &text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QString pathFor(const QString &name) const { return m_folder.filePath(name); }
    QByteArray contentsOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList log;
    QStringList alerts;

private:
    QTemporaryDir m_folder;
    TQLog::Sink m_previousSink;
    TQAlerts::AlertPresenter m_previousPresenter;
};

// The title comes from the file name, not from the title line, and the threshold does not follow
// the data range of -8 to 7.
TEST_F(TQVolumetricTextFiles, GRDFileGivesItsGrid)
{
    const QString path = fileWithText(QStringLiteral("density.grd"),
                                      "Title line\n5.0 6.0 7.0 90 90 90\n2 2 2\n1 2 3 4\n5 6 7 -8\n");
    auto dataset = TQVolumetricDataset::createWithGRDFile(path);
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->title(), QStringLiteral("density"));
    EXPECT_EQ(dataset->numInputData().x, 2);
    EXPECT_EQ(dataset->numInputData().z, 2);
    EXPECT_EQ(dataset->inputData(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, -8}));
    EXPECT_EQ(dataset->inputDataRange().min, -8.0);
    EXPECT_EQ(dataset->inputDataRange().max, 7.0);
    EXPECT_EQ(dataset->threshold().min, 0.05);
    EXPECT_EQ(dataset->threshold().max, 1.0);
    EXPECT_EQ(dataset->voxels().size(), 0u);
}

// An axis of n points is kept as n - 1, so 8 of the 27 values stay. Each value equals its place in
// the file, so the expected list shows which places were kept: (1, 1, 1) is 1 + 3 (1 + 3 x 1) =
// 13.
TEST_F(TQVolumetricTextFiles, ThreeEDFileDropsTheLastPointOfEveryAxis)
{
    QByteArray text = "title\ncell\n3 3 3\n";
    for (int n = 0; n < 27; ++n)
        text += QByteArray::number(n) + (n % 5 == 4 ? "\n" : " ");
    auto dataset = TQVolumetricDataset::createWith3EDFile(fileWithText(QStringLiteral("map.3ed"), text));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->numInputData().y, 2);
    // Indices (i, j, k) below 2 of the 3 x 3 x 3 numbering k + 3 (j + 3 i).
    EXPECT_EQ(dataset->inputData(), (std::vector<double>{0, 1, 3, 4, 9, 10, 12, 13}));
}

// The first text has seven numbers for 2 x 2 x 2 points. The second reaches eight because x still
// takes a place; dropping it would leave seven there too.
TEST_F(TQVolumetricTextFiles, VoxelTextWithAMissingValueRaisesTheAlertAndGivesNone)
{
    EXPECT_FALSE(TQVolumetricDataset::createWithVoxelFileData("Voxel data\n2 2 2\n1 2 3\n\n4 5 6 7\n"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], QStringLiteral("Missing points detected in dataset | Expected: 8 voxels; read: 7 voxels"));

    // A token that is not a number counts as 0; a line without numbers is passed over.
    auto dataset = TQVolumetricDataset::createWithVoxelFileData("Voxel data\n2 2 2\nno numbers here\n1 x 3 4\n5 6 7 8\n");
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->inputData(), (std::vector<double>{1, 0, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(dataset->title(), QStringLiteral("Volumetric Data"));
    EXPECT_EQ(dataset->pointSize(), 20.0);
    EXPECT_EQ(dataset->threshold().min, 0.0);
}

// The header is two comments, the atom count with the origin, and one line per axis starting with
// its point count. Two atom lines follow, so the 2 x 1 x 3 = 6 values start on the ninth line.
TEST_F(TQVolumetricTextFiles, CubeFileReadsValuesAfterItsAtoms)
{
    const QString path = fileWithText(QStringLiteral("orbital.cube"), "comment\ncomment\n"
                                                                       "2 0.0 0.0 0.0\n"
                                                                       "2 0.1 0 0\n1 0 0.1 0\n3 0 0 0.1\n"
                                                                       "6 0 0 0 0\n8 0 0 0 1\n"
                                                                       "1 2 3\r\n4 five 6\n");
    auto dataset = TQVolumetricDataset::createWithCubeFile(path);
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->title(), QStringLiteral("orbital"));
    // The word five becomes 0 and keeps its place, so 6 stays last; the carriage return after 3
    // does no harm to that value.
    EXPECT_EQ(dataset->inputData(), (std::vector<double>{1, 2, 3, 4, 0, 6}));
    EXPECT_EQ(dataset->threshold().min, 0.5);
}

// After the data comes one line that is passed over, then the grid size, the number of operators,
// the centrosymmetric flag and the number of centrings. The title line with a star is followed by
// a second title line; texts without the star go straight to the count. Index -1 wraps to 3 on an
// axis of 4 points.
TEST_F(TQVolumetricTextFiles, DENFileAppliesItsOperatorsAndCentrings)
{
    // One point at (1, 0, 0) of a 4 x 4 x 4 grid; the inversion -x -y -z
    // (from the centrosymmetric flag) puts it at (3, 0, 0) too, and the
    // centring (0, 0, 1/2) moves both by half the z axis.
    const QString path = fileWithText(QStringLiteral("map.den"), "* title\n"
                                                                  "second title line\n"
                                                                  "1\n"
                                                                  "1 0 0 0.0 2.5 0 0 0\n"
                                                                  "not read\n"
                                                                  "4 4 4 1 1 1\n"
                                                                  "1 0 0 0 1 0 0 0 1 0 0 0\n"
                                                                  "0 0 2\n");
    // Three indices come first on a data line, then the value columns. Index 1 picks the second
    // column, 2.5, while the title counts columns from 1.
    auto dataset = TQVolumetricDataset::createWithDENFile_index(path, 1);
    ASSERT_TRUE(dataset) << log.join(u'\n').toStdString();
    EXPECT_EQ(dataset->title(), QStringLiteral("map 2"));
    const std::vector<double> &grid = dataset->inputData();
    ASSERT_EQ(grid.size(), 64u);
    // With k fastest, at(1, 0, 2) is element 2 + 4 (0 + 4 x 1) = 18.
    auto at = [&](int i, int j, int k) { return grid[size_t(k + 4 * (j + 4 * i))]; };
    EXPECT_EQ(at(1, 0, 0), 2.5);
    EXPECT_EQ(at(3, 0, 0), 2.5);
    EXPECT_EQ(at(1, 0, 2), 2.5);
    EXPECT_EQ(at(3, 0, 2), 2.5);
    EXPECT_EQ(dataset->inputDataRange().max, 2.5);
    EXPECT_EQ(dataset->inputDataRange().min, 0.0);
    EXPECT_EQ(dataset->threshold().min, 0.05);
}

// The point lies inside the grid, so it is the lack of a nonzero value that gives a null dataset
// here.
TEST_F(TQVolumetricTextFiles, DENFileOfZerosGivesNone)
{
    EXPECT_FALSE(TQVolumetricDataset::createWithDENFile_index(
        fileWithText(QStringLiteral("zero.den"), "title\n1\n0 0 0 0 0 0 0 0\n\n2 2 2\n"), 0));
}

// Doubles can be compared exactly because seven significant digits hold each chosen value in full,
// as 1.234500e+04 does for 12345. A value such as 1/3 would come back rounded.
TEST_F(TQVolumetricTextFiles, WrittenVoxelTextReadsBack)
{
    auto dataset = TQVolumetricDataset::create();
    dataset->setTitle(QStringLiteral("Électron"));
    dataset->setNumInputData(intVectorRecMake(2, 1, 3));
    dataset->setInputData({1.5, -2.0, 3.25, 0.0, 1e-3, 12345.0});
    const QString plain = pathFor(QStringLiteral("out.txt"));
    ASSERT_TRUE(dataset->writeVoxelsToURL(plain));
    // The accented letter is written as a single question mark, so a title can change on its way
    // through a file.
    EXPECT_EQ(contentsOf(plain), QByteArray("Voxel data for \"?lectron\" exported from Vellorantide X for macOS\n"
                                            "2    1    3\n"
                                            " 1.500000e+00    -2.000000e+00     3.250000e+00    \n"
                                            " 0.000000e+00     1.000000e-03     1.234500e+04    \n"));
    auto plainBack = TQVolumetricDataset::createWithVoxelFile(plain);
    ASSERT_TRUE(plainBack);
    EXPECT_EQ(plainBack->inputData(), dataset->inputData());
    EXPECT_EQ(plainBack->numInputData().z, 3);

    const QString withCell = pathFor(QStringLiteral("out.grd"));
    // The cell goes between the title and the dimensions, where the GRD reader looks for it. Its
    // six numbers all differ, so a swapped pair would show.
    ASSERT_TRUE(dataset->writeVoxelsToURL_withUnitCell(withCell, std::array<double, 6>{5, 6, 7, 90, 100, 120}));
    EXPECT_TRUE(contentsOf(withCell).contains("\n5.000000 6.000000 7.000000 90.000000 100.000000 120.000000\n"));
    auto cellBack = TQVolumetricDataset::createWithGRDFile(withCell);
    ASSERT_TRUE(cellBack);
    EXPECT_EQ(cellBack->inputData(), dataset->inputData());

    TQVolumetricDataset empty;
    EXPECT_FALSE(empty.writeVoxelsToURL(pathFor(QStringLiteral("empty.txt"))));
}

TEST_F(TQVolumetricTextFiles, HostileFilesAreRefusedWithAReason)
{
    struct Case {
        const char *name;
        const char *kind; // "den", "grd", "3ed", "cube", "voxel"
        QByteArray text;
        const char *logged; // part of the refusal line, or "" for a plain none
    };
    // One operator plus twelve centrings would be only 13. The refusal needs each centring to
    // double the operators found so far: 1024 after the tenth, 2048 after the eleventh, which
    // passes 1536.
    QByteArray manyCentrings = "t\n1\n0 0 0 1 1 1 1 1\n\n2 2 2 1 0 12\n1 0 0 0 1 0 0 0 1 0 0 0\n";
    for (int n = 0; n < 12; ++n)
        manyCentrings += "0.5 0.5 0\n";
    const std::vector<Case> cases = {
        {"DEN point beyond the grid", "den", "t\n1\n2 0 0 5 5 5 5 5\n\n2 2 2\n", "puts a value at (2, 0, 0)"},
        {"DEN negative index", "den", "t\n1\n0 -1 0 5 5 5 5 5\n\n2 2 2\n", "puts a value at (0, -1, 0)"},
        {"DEN huge index", "den", "t\n1\n0 0 99999999999 5 5 5 5 5\n\n2 2 2\n", "outside its grid"},
        {"DEN zero dimension", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n2 0 2\n", "empty or too large"},
        {"DEN negative dimension", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n-2 2 2\n", "empty or too large"},
        {"DEN enormous grid", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n100000 100000 100000\n", "empty or too large"},
        {"DEN grid above the limit", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n1024 1024 1024\n", "empty or too large"},
        {"DEN line count beyond the file", "den", "t\n9223372036854775807\n0 0 0 5\n\n2 2 2\n", "count of data lines"},
        {"DEN negative line count", "den", "t\n-3\n\n\n\n2 2 2\n", "count of data lines"},
        {"DEN operators beyond the file", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n2 2 2 9999999999 0 0\n", "symmetry"},
        {"DEN operator not finite", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n2 2 2 1 0 0\n1 0 0 0 1 0 0 0 1 nan 0 0\n",
         "symmetry operator"},
        {"DEN centrings multiply the operators", "den", manyCentrings, "more than 1536 operators"},
        {"DEN short data line", "den", "t\n1\n0 0 0\n\n2 2 2\n", "data line 3"},
        {"DEN missing dimensions", "den", "t\n1\n0 0 0 5 5 5 5 5\n\n2 2\n", "three integers"},
        {"GRD enormous grid", "grd", "t\ncell\n1000000 1000000 1000000\n1 2 3\n", "empty or too large"},
        {"GRD negative dimension", "grd", "t\ncell\n2 -2 2\n1 2 3\n", "empty or too large"},
        {"GRD no dimensions line", "grd", "t\n", "no line of grid dimensions"},
        {"3ED axis of one point", "3ed", "t\ncell\n1 3 3\n1 2 3\n", "empty or too large"},
        {"cube negative atom count", "cube", "c\nc\n-4 0 0 0\n2 0 0 0\n2 0 0 0\n2 0 0 0\n1 2 3 4 5 6 7 8\n",
         "atom count"},
        {"cube atom count beyond the file", "cube", "c\nc\n2147483647 0 0 0\n2 0 0 0\n2 0 0 0\n2 0 0 0\n", "atom count"},
        {"cube enormous grid", "cube", "c\nc\n0 0 0 0\n99999 0 0 0\n99999 0 0 0\n99999 0 0 0\n1\n",
         "empty or too large"},
        {"cube short of values", "cube", "c\nc\n0 0 0 0\n2 0 0 0\n2 0 0 0\n2 0 0 0\n1 2 3\n", "ends after 3 of its 8"},
        {"cube header cut short", "cube", "c\nc\n0 0 0 0\n", "inside its header"},
        {"cube not UTF-8", "cube", "c\nc\n0 0 0 0\n1 0 0 0\n1 0 0 0\n1 0 0 0\n\xff\xfe\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const QString kind = QString::fromLatin1(c.kind);
        const QString path = fileWithText(QStringLiteral("hostile.") + kind, c.text);
        std::shared_ptr<TQVolumetricDataset> dataset;
        if (kind == u"den")
            dataset = TQVolumetricDataset::createWithDENFile_index(path, 0);
        else if (kind == u"grd")
            dataset = TQVolumetricDataset::createWithGRDFile(path);
        else if (kind == u"3ed")
            dataset = TQVolumetricDataset::createWith3EDFile(path);
        else
            dataset = TQVolumetricDataset::createWithCubeFile(path);
        EXPECT_FALSE(dataset);
        if (*c.logged) {
            // A failed ASSERT leaves the whole test, so later rows do not run. The count of one
            // holds only because the log is cleared for each row.
            ASSERT_EQ(log.size(), 1);
            EXPECT_TRUE(log[0].contains(QString::fromUtf8(c.logged))) << log[0].toStdString();
            EXPECT_TRUE(log[0].startsWith(QStringLiteral("TQVolumetricDataset refused")));
        }
    }
    // A large grid that the file does not fill costs no memory for the
    // points it lacks: the shortfall alert, not an allocation of the grid.
    EXPECT_FALSE(TQVolumetricDataset::createWithVoxelFileData("t\n512 512 512\n1 2 3\n"));
    // Alerts are not cleared between rows, so the last one is compared. The size 512 x 512 x 512 =
    // 134217728 passes as a grid, and the missing values are what is reported.
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.back(), QStringLiteral("Missing points detected in dataset | Expected: 134217728 voxels; read: 3 voxels"));
}

// A static function needs no fixture, and GoogleTest does not allow TEST and TEST_F in one suite,
// hence the separate suite name. Integer division would give 0 for all three.
TEST(TQVolumetricTextFilesIndices, VectorWithIndicesDividesByTheCounts)
{
    const VectorRec v = TQVolumetricDataset::vectorWithIndices_numData(intVectorRecMake(1, 2, 3), intVectorRecMake(4, 8, 6));
    EXPECT_EQ(v.x, 0.25);
    EXPECT_EQ(v.y, 0.25);
    EXPECT_EQ(v.z, 0.5);
}

} // namespace
