/*
 * Draws small pictures and PDFs that are red on the left and blue on the right, asks filePreview
 * for an image of them and samples pixels to see that the halves are still in place. Both writers
 * paint through one helper, so a raster file and a PDF page are judged by the same colour check.
 * The last test turns to a damaged PDF, a missing file and an empty path.
 */
#include "library/filePreview.h"

#include "library/TQLibraryObject.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Red on the left half, blue on the right.
void paintHalves(QPainter &painter, const QRect &area)
{
    painter.fillRect(QRect(area.left(), area.top(), area.width() / 2, area.height()), Qt::red);
    // The right half takes what the left half leaves, so an odd width has no unpainted column: a
    // width of 5 gives 2 red and 3 blue.
    painter.fillRect(QRect(area.left() + area.width() / 2, area.top(), area.width() - area.width() / 2, area.height()),
                     Qt::blue);
}

QString writeHalvesPNG(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintHalves(painter, image.rect());
    painter.end();
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QString writeHalvesPDF(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the writer's width and height span the whole page, so the colours reach its
    // edges and no sample lands on white paper.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    paintHalves(painter, QRect(QPoint(0, 0), QSize(writer.width(), writer.height())));
    // Ending the painter completes the PDF, so the path is handed back for a finished file.
    painter.end();
    return path;
}

// Takes the sample point as fractions, so one call suits any image size: 0.1 across a width of 100
// reads column 9. The 12 levels of slack per channel absorb scaling and rendering differences.
void expectColourNear(const QImage &image, double fx, double fy, const QColor &expected)
{
    const QColor found = image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    EXPECT_NEAR(found.red(), expected.red(), 12) << fx << "," << fy;
    EXPECT_NEAR(found.green(), expected.green(), 12) << fx << "," << fy;
    EXPECT_NEAR(found.blue(), expected.blue(), 12) << fx << "," << fy;
}

} // namespace

TEST(TQFilePreview, AnImageIsReadAtTheAskedSizeKeepingItsProportions)
{
    QTemporaryDir folder;
    const QString path = writeHalvesPNG(folder.filePath("halves.png"), QSize(400, 200));
    const QImage preview = filePreview::previewImageForFileAtPath_outputSize_useIconDesign(path, 100, 100, false);
    // 400 by 200 has to fit 100 by 100, so the width decides and the height becomes 50.
    ASSERT_EQ(preview.size(), QSize(100, 50));
    expectColourNear(preview, 0.1, 0.5, Qt::red);
    expectColourNear(preview, 0.9, 0.5, Qt::blue);

    // As a document icon the picture sits on a page inside the asked square.
    const QImage icon = filePreview::previewImageForFileAtPath_outputSize_useIconDesign(path, 120, 120, true);
    ASSERT_EQ(icon.size(), QSize(120, 120));
    expectColourNear(icon, 0.25, 0.5, Qt::red);
    expectColourNear(icon, 0.75, 0.5, Qt::blue);
    // The page leaves the corner of the square uncovered, and that corner must stay transparent.
    EXPECT_EQ(icon.pixelColor(2, 2).alpha(), 0);
}

TEST(TQFilePreview, APDFShowsItsFirstPage)
{
    QTemporaryDir folder;
    const QString path = writeHalvesPDF(folder.filePath("halves.pdf"));
    const QImage preview = filePreview::previewImageForFileAtPath_outputSize_useIconDesign(path, 300, 300, false);
    ASSERT_FALSE(preview.isNull());
    EXPECT_NEAR(preview.height(), 300, 2);
    // A4 measures 210 by 297 mm; integer arithmetic gives 212 for a height of 300, and the slack
    // allows for rounding.
    EXPECT_NEAR(preview.width(), 300 * 210 / 297, 3);
    expectColourNear(preview, 0.2, 0.5, Qt::red);
    expectColourNear(preview, 0.8, 0.5, Qt::blue);

    // The library shows a PDF leaf by its first page.
    const QImage icon = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(path))->iconImage();
    ASSERT_FALSE(icon.isNull());
    expectColourNear(icon, 0.2, 0.5, Qt::red);
}

TEST(TQFilePreview, FilesWithoutAPreviewGetAnIconAndNoPathGetsNothing)
{
    QTemporaryDir folder;
    QFile damaged(folder.filePath("damaged.pdf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("%PDF-1.4 then nothing");
    damaged.close();
    const QImage damagedIcon =
        filePreview::previewImageForFileAtPath_outputSize_useIconDesign(damaged.fileName(), 64, 64, false);
    EXPECT_FALSE(damagedIcon.isNull());
    EXPECT_FALSE(filePreview::previewImageForFileAtPath_outputSize_useIconDesign(folder.filePath("missing.xyz"), 64,
                                                                                 64, false)
                     .isNull());
    EXPECT_TRUE(filePreview::previewImageForFileAtPath_outputSize_useIconDesign(QString(), 64, 64, false).isNull());
}
