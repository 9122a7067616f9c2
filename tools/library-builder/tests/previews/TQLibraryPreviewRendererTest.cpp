// The preview pictures of library documents, drawn by the program's engine on
// both drawing paths: one per structure, the hidden frames of an animation
// too, each fitted about its structure's centre, and the same bytes every
// time.

#include "TQLibraryAppearance.h"
#include "TQLibraryBuilder.h"
#include "TQLibraryDocumentWriter.h"
#include "TQLibraryPreviewRenderer.h"

#include "bench/support/TQBenchApplication.h"
#include "platform/TQUserDefaults.h"
#include "render/frame/TQMasterGraphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

const fs::path kPreviewInputs = TQ_LIBRARY_INPUTS_DIR;

// Rock salt's cell has a chlorine at its centre, which the picture's centre
// shows; benzene's ring has nothing at its centre.
const std::string kPreviewDocument =
    "structure " + (kPreviewInputs / "1 Reference/3 Minerals/1 Non-Silicates/Halite.cif").string() + "\n" +
    "structure " + (kPreviewInputs / "1 Reference/2 Materials/2 Organics/Benzene.xyz").string() + "\nmodel stick\n";

bool previewColoursMatch(const QColor &one, const QColor &other)
{
    return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) +
               std::abs(one.blue() - other.blue()) <=
           12;
}

class LibraryPreviews : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        settingsFolder() = std::make_unique<QTemporaryDir>();
        TQUserDefaults::useIsolatedStore(settingsFolder()->filePath(QStringLiteral("previews.ini")));
        TQBenchApplication::registerProgramFactoryDefaults();
        TQLibraryAppearance::registerFactoryDefaults();
    }
    // The master graphics go while the test program's application still
    // stands; the release at exit then finds nothing to do.
    static void TearDownTestSuite()
    {
        TQMasterGraphics::releaseMasterGraphics();
        settingsFolder().reset();
    }

    // As the library builder starts: the program's defaults and element table.
    void SetUp() override { TQBenchApplication::startProgram("tq_tests_library_previews", GetParam()); }

    static QByteArray documentBytes(const std::string &lines = kPreviewDocument)
    {
        QTemporaryDir folder;
        const fs::path compose = fs::path(folder.path().toStdString()) / "Preview.compose";
        std::ofstream(compose) << lines;
        bool compressed = false;
        const TQLibraryBuilder builder(TQLibraryAppearance::loadFromResources(QStringLiteral(TQ_RESOURCES_DIR)));
        return TQLibraryDocumentWriter::documentBytes(builder.structuresForInput(compose, &compressed), false);
    }

private:
    static std::unique_ptr<QTemporaryDir> &settingsFolder()
    {
        static std::unique_ptr<QTemporaryDir> folder;
        return folder;
    }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, LibraryPreviews, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Path320" : "Path410"; });

} // namespace

TEST_P(LibraryPreviews, EachStructureIsDrawnAloneAboutItsCentre)
{
    TQLibraryPreviewRenderer renderer;
    const std::vector<QByteArray> previews = renderer.previewsForDocument(documentBytes());
    ASSERT_EQ(previews.size(), 2u);
    const QImage salt = QImage::fromData(previews[0], "JPEG");
    const QImage benzene = QImage::fromData(previews[1], "JPEG");
    const QSize size(TQLibraryPreviewRenderer::kPreviewWidth, TQLibraryPreviewRenderer::kPreviewHeight);
    ASSERT_EQ(salt.size(), size);
    ASSERT_EQ(benzene.size(), size);

    // Both drawn on the documents' background, which fills the corners.
    const QColor background = salt.pixelColor(0, 0);
    for (const QImage *picture : {&salt, &benzene})
        for (const QPoint corner : {QPoint(2, 2), QPoint(637, 2), QPoint(2, 477), QPoint(637, 477)})
            EXPECT_TRUE(previewColoursMatch(picture->pixelColor(corner), background));

    // The chlorine at the cell's centre, green, at the picture's centre.
    const QColor centre = salt.pixelColor(size.width() / 2, size.height() / 2);
    EXPECT_GT(centre.green(), centre.red() + 40) << centre.name().toStdString();
    EXPECT_GT(centre.green(), centre.blue() + 40) << centre.name().toStdString();

    // The second structure is a hidden frame, drawn all the same: an empty
    // ring centre inside a molecule that fills part of the picture.
    EXPECT_TRUE(previewColoursMatch(benzene.pixelColor(size.width() / 2, size.height() / 2), background));
    int drawn = 0;
    for (int y = 0; y < size.height(); y += 4)
        for (int x = 0; x < size.width(); x += 4)
            drawn += !previewColoursMatch(benzene.pixelColor(x, y), background);
    EXPECT_GT(drawn, 100);
}

// The slices of a pie chart take their elements' colours from the element
// table: orthoclase's tetrahedral sites, shared by silicon and aluminium, in
// their pale tan and pink, not in black.
TEST_P(LibraryPreviews, PieChartSlicesWearTheirElementsColours)
{
    const std::string orthoclase =
        "structure " + (kPreviewInputs / "1 Reference/3 Minerals/2 Silicates/Orthoclase.cif").string() +
        "\nradii covalent\npie-charts\n";
    TQLibraryPreviewRenderer renderer;
    const std::vector<QByteArray> previews = renderer.previewsForDocument(documentBytes(orthoclase));
    ASSERT_EQ(previews.size(), 1u);
    const QImage picture = QImage::fromData(previews.front(), "JPEG");
    int pale = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QColor colour = picture.pixelColor(x, y);
            // Lit silicon (0.94, 0.78, 0.63) or aluminium (0.75, 0.65, 0.65):
            // light, warm, neither the oxygen's red nor the potassium's violet.
            pale += colour.red() > 140 && colour.green() > 110 && colour.blue() > 90 &&
                    colour.red() - colour.blue() >= 10 && colour.red() - colour.green() < 60;
        }
    EXPECT_GT(pale, 400);
}

TEST_P(LibraryPreviews, DrawingAgainGivesTheSameBytes)
{
    const QByteArray document = documentBytes();
    TQLibraryPreviewRenderer renderer;
    const std::vector<QByteArray> first = renderer.previewsForDocument(document);
    const std::vector<QByteArray> second = renderer.previewsForDocument(document);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    TQLibraryPreviewRenderer another;
    EXPECT_EQ(another.previewsForDocument(document), first);
}

TEST_P(LibraryPreviews, ADocumentThatDoesNotImportIsRefused)
{
    TQLibraryPreviewRenderer renderer;
    EXPECT_THROW(renderer.previewsForDocument(QByteArray("not a document")), std::runtime_error);
}
