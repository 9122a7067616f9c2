/*
 * Checks how a library object turns preview images into the picture shown for it: a stacked
 * thumbnail, a folder image or an icon. Plain coloured cards serve as previews, so the colour of
 * one pixel tells which card was drawn there. Previews go in through setImages, and updatePreview
 * has to run before image() reflects them. The icon test writes real files to a temporary folder,
 * while the other leaves merely carry a path.
 */
#include "library/TQLibraryObject.h"

#include "library/TQSystemIcons.h"
#include "tests/library/LibraryFixtureDocuments.h"

#include <gtest/gtest.h>

namespace {

// The order matters to the tests: index 0 is the front card of a stack, and yellow and black at
// indexes 5 and 6 mark the sixth and seventh cards.
const Qt::GlobalColor kCardColors[] = {Qt::red,     Qt::green,  Qt::blue,  Qt::cyan,
                                       Qt::magenta, Qt::yellow, Qt::black, Qt::gray};

// The loop index is not checked against the table, so count must not exceed its eight colours.
QList<QImage> coloredCards(int count, int size = 400)
{
    QList<QImage> cards;
    for (int i = 0; i < count; ++i) {
        QImage card(size, size, QImage::Format_ARGB32_Premultiplied);
        card.fill(kCardColors[i]);
        cards << card;
    }
    return cards;
}

// Compares exactly, so a pixel blended at a card's edge does not count, but a single unblended one
// is enough.
bool imageHoldsColor(const QImage &image, QColor color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

TEST(TQLibraryObjectImages, TheStackPutsTheFirstPreviewInFrontAtTheBottom)
{
    const QImage stack = TQLibraryObject::documentThumbnailWithImageArray(coloredCards(2));
    ASSERT_EQ(stack.size(), QSize(400, 400));
    // Front card: 0.93 of the canvas, centred, at the bottom (x 14..386, y 28..400).
    EXPECT_EQ(stack.pixelColor(200, 390), QColor(Qt::red));
    // The card is 0.93 * 400 = 372 wide, which leaves 14 pixels on either side, so column 20 is on
    // it and column 5 below is not.
    EXPECT_EQ(stack.pixelColor(20, 200), QColor(Qt::red));
    // The card behind it shows above the front card only.
    EXPECT_EQ(stack.pixelColor(200, 10), QColor(Qt::green));
    EXPECT_EQ(stack.pixelColor(5, 200).alpha(), 0) << "the sides stay clear";
    EXPECT_EQ(stack.pixelColor(30, 10).alpha(), 0) << "the card behind is narrower";
}

TEST(TQLibraryObjectImages, AtMostSixPreviewsAreStacked)
{
    const QImage stack = TQLibraryObject::documentThumbnailWithImageArray(coloredCards(8, 120));
    EXPECT_TRUE(imageHoldsColor(stack, Qt::yellow)) << "the sixth card shows";
    EXPECT_FALSE(imageHoldsColor(stack, Qt::black)) << "the seventh is not drawn";
    EXPECT_TRUE(TQLibraryObject::documentThumbnailWithImageArray({}).isNull());
    const QList<QImage> one = coloredCards(1, 10);
    // A lone preview comes back unscaled; drawing it as a stack would shrink it and leave clear
    // margins.
    EXPECT_EQ(TQLibraryObject::documentThumbnailWithImageArray(one), one.front());
}

TEST(TQLibraryObjectImages, AFrameIndexRotatesTheStackToStartAtThatPreview)
{
    const TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/Frames.tqdx"));
    leaf->setImages(coloredCards(3, 200));
    leaf->updatePreview();
    EXPECT_TRUE(leaf->documentThumbnailWithFrameIndex(1).isNull()) << "only multi-structure files have frames";

    // Set by hand, because this test loads no metadata that could set it.
    leaf->setIsMultiStructure(true);
    EXPECT_EQ(leaf->documentThumbnailWithFrameIndex(0), leaf->image());
    EXPECT_EQ(leaf->documentThumbnailWithFrameIndex(-4), leaf->image());
    // On a canvas of 200 the front card covers x 7..193 and y 14..200, so this pixel shows the
    // card the stack starts with.
    EXPECT_EQ(leaf->documentThumbnailWithFrameIndex(1).pixelColor(100, 195), QColor(Qt::green));
    EXPECT_EQ(leaf->documentThumbnailWithFrameIndex(99).pixelColor(100, 195), QColor(Qt::blue))
        << "an index past the end starts at the last preview";
}

TEST(TQLibraryObjectImages, UpdatePreviewTakesASinglePreviewAsItIs)
{
    const TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/One.tqdx"));
    leaf->updatePreview();
    EXPECT_TRUE(leaf->image().isNull());
    leaf->setImages(coloredCards(1, 30));
    leaf->updatePreview();
    EXPECT_EQ(leaf->image(), leaf->images()->front());

    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("F");
    // Two previews would give a leaf a stack, so the null image below is due to the object being a
    // folder.
    folder->setImages(coloredCards(2, 30));
    folder->updatePreview();
    EXPECT_TRUE(folder->image().isNull()) << "a folder's image is not a preview";
}

TEST(TQLibraryObjectImages, AFolderImageShowsTheFolderOwnImageInsideTheFolderIcon)
{
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("Minerals");
    EXPECT_TRUE(folder->folderImage().isNull());
    QImage own(200, 200, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::magenta);
    folder->setImage(own);
    const QImage composed = folder->folderImage();
    ASSERT_EQ(composed.size(), own.size());
    // The own image fills x 60..140 and, 0.05 of the height below centre, y 70..150.
    EXPECT_EQ(composed.pixelColor(100, 145), QColor(Qt::magenta));
    EXPECT_EQ(composed.pixelColor(100, 110), QColor(Qt::magenta));
    // Rows 60 and 155 lie just outside 70..150, so these two checks catch an own image drawn too
    // large or shifted.
    EXPECT_NE(composed.pixelColor(100, 60), QColor(Qt::magenta));
    EXPECT_NE(composed.pixelColor(100, 155), QColor(Qt::magenta));

    const TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/Leaf.tqdx"));
    leaf->setImage(own);
    EXPECT_EQ(leaf->folderImage(), own);
}

TEST(TQLibraryObjectImages, IconsFollowTheKindOfObject)
{
    QTemporaryDir folder;
    EXPECT_FALSE(TQLibraryObject::createFolder("F")->iconImage().isNull());
    EXPECT_FALSE(TQLibraryObject::create()->iconImage().isNull());

    const QUrl picture = writeLibraryFixtureFile(folder.filePath("Photo.png"), libraryFixturePNG(17));
    // The width of 17 shows that the picture itself becomes the icon, not a general one for its
    // file type.
    EXPECT_EQ(TQLibraryObject::createWithFileURL(picture)->iconImage().width(), 17);

    const QUrl document = writeLibraryFixtureDocument(folder.filePath("Salt.tqdx"), LibraryFixtureDocument());
    const QImage documentIcon = TQLibraryObject::createWithFileURL(document)->iconImage();
    EXPECT_FALSE(documentIcon.isNull()) << "the native document's icon";

    const QUrl page = writeLibraryFixtureFile(folder.filePath("Page.html"), QByteArray("<html></html>"));
    EXPECT_FALSE(TQLibraryObject::createWithFileURL(page)->iconImage().isNull());
    const QUrl text = writeLibraryFixtureFile(folder.filePath("Readme.txt"), QByteArray("text"));
    EXPECT_TRUE(TQLibraryObject::createWithFileURL(text)->iconImage().isNull()) << "no importer and no picture";
}

} // namespace
