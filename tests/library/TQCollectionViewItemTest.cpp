/*
 * Drives a grid item and its thumbnail, title field and favourite button through the calls and
 * events a grid would send them. The fixture creates the item from its interface file, and
 * `represent` copies a library object's properties onto it and refreshes the subviews. Tests then
 * send mouse, hover and key events or call the item directly, and read the result back from the
 * widgets. Tests that send mouse or hover events show the view first. Notifications are counted by
 * observers registered for the item under test.
 */
#include "library/TQCollectionViewItem.h"
#include "library/TQSelectedImageView.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage gridItemSwatch(Qt::GlobalColor color, QSize size = QSize(120, 90))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

class CollectionViewItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The item supplies its own view, and the fixture owns only that view. `m_item` stays a
        // plain pointer that is never deleted here.
        m_item = TQCollectionViewItem::createFromInterfaceFile();
        m_view.reset(m_item->view());
        // The fixed size gives meaning to the literal click positions used below, such as (100,
        // 40) and (100, 20), which are horizontally centred in a view 200 wide.
        m_view->resize(200, 200);
    }

    // A failed ASSERT returns only from this helper, so the test body would still carry on after
    // it.
    void show()
    {
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // A file of `count` structures whose previews have colours of their own.
    TQLibraryObjectRef multiStructureFile(int count)
    {
        // The path need not lead to a file: title, previews, formulae and thumbnail are all set by
        // hand below.
        TQLibraryObjectRef object = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/nowhere/stack.tqdx"));
        object->setTitle(QStringLiteral("Stack"));
        object->setIsMultiStructure(true);
        QList<QImage> previews;
        QList<TQFormulaDictionary> formulae;
        const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < count; ++i) {
            // Five colours are available, so previews can be told apart by colour up to a count of
            // 5. A sixth would be red again, since 5 % 5 is 0.
            previews << gridItemSwatch(colors[i % 5]);
            // One empty dictionary per preview keeps both lists the same length, so an index means
            // the same structure in each.
            formulae << TQFormulaDictionary();
        }
        object->setImages(previews);
        object->setFormulaeDictionaries(formulae);
        // The resting thumbnail is built from the same previews, so it can be compared with the
        // turned stacks made while scrubbing.
        object->setImage(TQLibraryObject::documentThumbnailWithImageArray(previews));
        return object;
    }

    // All properties are set before the one `updateSubviews` call, so the refresh sees the
    // complete new state. The favourite flag is not among them: it keeps its former value when
    // another object is represented, and tests that change it refresh again themselves.
    void represent(const TQLibraryObjectRef &object, bool folder = false, bool editable = false)
    {
        m_item->setRepresentedObject(object);
        m_item->setName(object->title());
        m_item->setImage(object->image());
        m_item->setIsMultiStructure(object->isMultiStructure());
        m_item->setIsFolder(folder);
        m_item->setIsEditable(editable);
        m_item->updateSubviews();
    }

    // Takes x in the thumbnail's own coordinates, at half its height. The event is delivered
    // directly and synchronously, so the outcome does not depend on the real cursor and can be
    // read as soon as this returns.
    void moveTo(double x)
    {
        QWidget *thumbnail = m_item->imageView();
        QMouseEvent move(QEvent::MouseMove, QPointF(x, thumbnail->height() / 2.0),
                         thumbnail->mapToGlobal(QPointF(x, thumbnail->height() / 2.0)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(thumbnail, &move);
    }

    TQCollectionViewItem *m_item = nullptr;
    std::unique_ptr<QWidget> m_view;
};

} // namespace

TEST_F(CollectionViewItemTest, ANewItemIsUntitledAndPlain)
{
    EXPECT_EQ(m_item->name(), QStringLiteral("Untitled"));
    EXPECT_TRUE(m_item->image().isNull());
    EXPECT_FALSE(m_item->representedObject());
    EXPECT_FALSE(m_item->isFavourite() || m_item->isFolder() || m_item->isEditable() || m_item->isMultiStructure());
    EXPECT_FALSE(m_item->isSelected());
    EXPECT_EQ(m_item->textDimensions(), QSizeF());
    // `isHidden` is asked rather than `isVisible` because the view has not been shown yet, and
    // `isVisible` would be false for every child whatever its own state.
    EXPECT_TRUE(m_item->favouriteButton()->isHidden());
    EXPECT_EQ(m_item->description(), QStringLiteral("Name: Untitled"));
    EXPECT_EQ(m_item->imageView()->parentItem(), m_item);
    EXPECT_FALSE(m_item->imageView()->acceptDrops());
}

TEST_F(CollectionViewItemTest, ThePointersBandPicksTheStructure)
{
    struct Case {
        double x;
        qint64 index;
    };
    // Four structures across a width of 200 make bands 50 wide. So 49.9 is still in band 0 and
    // 50.0 opens band 1, while the right edge, where 200 / 50 would give 4, is held at the last
    // index, 3.
    const Case cases[] = {{0.0, 0}, {49.9, 0}, {50.0, 1}, {99.0, 1}, {150.0, 3}, {199.9, 3}, {200.0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TQSelectedImageView::structureIndexForPointer_width_count(c.x, 200.0, 4), c.index);
    }
    // With no structures there is no band width to divide by, and the index falls back to 0.
    EXPECT_EQ(TQSelectedImageView::structureIndexForPointer_width_count(10.0, 200.0, 0), 0);
}

TEST_F(CollectionViewItemTest, ScrubbingAcrossAThumbnailTurnsThePreviewsAndLeavingResetsIt)
{
    show();
    const TQLibraryObjectRef file = multiStructureFile(4);
    represent(file);
    TQSelectedImageView *thumbnail = m_item->imageView();
    const double width = thumbnail->width();
    // Taken before any movement: it supplies the size which the turned pictures must keep.
    const QImage rest = thumbnail->shownImage();
    EXPECT_EQ(rest, file->image());

    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        // Aims at the middle of each band, for a width of 200 at 25, 75, 125 and 175, so that
        // rounding cannot push the pointer into a neighbour.
        moveTo(width * (band + 0.5) / 4.0);
        EXPECT_EQ(thumbnail->thumbnailAnimationIndex(), band);
        // Index 0 is also the resting state, so moving within the first band prepares no turned
        // pictures. They are expected only from band 1 on.
        if (band == 0) {
            EXPECT_FALSE(thumbnail->animationImages());
            continue;
        }
        ASSERT_TRUE(thumbnail->animationImages());
        EXPECT_EQ(thumbnail->animationImages()->size(), 4);
        // The stack turned so that this structure's preview lies in front,
        // at the size of the picture shown.
        const QImage expected = file->documentThumbnailWithFrameIndex(band).scaled(rest.size());
        EXPECT_EQ(thumbnail->shownImage().size(), rest.size());
        // Only the centre pixel is compared, so small differences along scaled edges do not
        // matter, while a wrong structure in front still shows by its colour.
        EXPECT_EQ(thumbnail->shownImage().pixelColor(rest.width() / 2, rest.height() / 2),
                  expected.pixelColor(rest.width() / 2, rest.height() / 2));
    }
    // Leaving must undo all three effects of scrubbing: the index, the prepared pictures and the
    // picture shown.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(thumbnail, &leave);
    EXPECT_EQ(thumbnail->thumbnailAnimationIndex(), 0);
    EXPECT_FALSE(thumbnail->animationImages());
    EXPECT_EQ(thumbnail->shownImage(), file->image());
}

TEST_F(CollectionViewItemTest, ASingleStructureThumbnailDoesNotScrub)
{
    show();
    TQLibraryObjectRef file = multiStructureFile(3);
    // The object still holds three previews, so this shows that the flag decides and not their
    // number. It has to be cleared before `represent`, which copies it to the item.
    file->setIsMultiStructure(false);
    represent(file);
    // Close to the right edge, where a scrubbing thumbnail would report the last structure, index
    // 2.
    moveTo(m_item->imageView()->width() - 2.0);
    EXPECT_EQ(m_item->imageView()->thumbnailAnimationIndex(), 0);
    EXPECT_EQ(m_item->imageView()->shownImage(), file->image());
}

TEST_F(CollectionViewItemTest, TheSecondClickOfADoubleClickOnlyReportsIt)
{
    show();
    TQLibraryObjectRef folder = TQLibraryObject::createFolder(QStringLiteral("Folder"));
    // The folder is made editable so that a rename would be possible. Otherwise its absence would
    // prove nothing.
    represent(folder, true, true);
    int doubleClicks = 0;
    // Declared after the counter its callback writes to by reference, so it is destroyed before
    // the counter goes. The same order is kept for the renames.
    TQNotificationObservation observation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(TQCollectionViewItem::doubleClickedNotification, m_item,
                                                          [&doubleClicks](const TQNotification &) { ++doubleClicks; }));
    int renames = 0;
    TQNotificationObservation renameObservation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(TQCollectionViewItem::nameChangedNotification, m_item,
                                                          [&renames](const TQNotification &) { ++renames; }));
    // QTest sends an ordinary first click before the double-click event, so the single-click
    // handling runs too and must not leave the title in editing.
    QTest::mouseDClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(renames, 0);
    EXPECT_FALSE(m_item->isEditingTitle());
}

TEST_F(CollectionViewItemTest, ClickingTheTitleOfASelectedEditableItemRenamesIt)
{
    show();
    represent(TQLibraryObject::createFolder(QStringLiteral("Folder")), true, true);
    // Read after `represent`, whose refresh gives the title its place.
    const QPoint title = m_item->textField()->geometry().center();
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, title);
    // Nothing selected the item beforehand, so this single click has to select it and open the
    // title for editing.
    EXPECT_TRUE(m_item->isSelected());
    EXPECT_TRUE(m_item->isEditingTitle());
    // A click away from the title ends the renaming.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_FALSE(m_item->isEditingTitle());
}

TEST_F(CollectionViewItemTest, ReturnTogglesRenamingOnlyOnASelectedEditableItem)
{
    represent(TQLibraryObject::createFolder(QStringLiteral("Folder")), true, true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The return value tells whether the item used the key. Being editable is not enough while the
    // item is unselected.
    EXPECT_FALSE(m_item->keyDown(&enter));
    m_item->setSelected(true);
    EXPECT_TRUE(m_item->keyDown(&enter));
    EXPECT_TRUE(m_item->isEditingTitle());
    // The second Return closes the editing that the first one opened, and it counts as used as
    // well.
    EXPECT_TRUE(m_item->keyDown(&enter));
    EXPECT_FALSE(m_item->isEditingTitle());
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(m_item->keyDown(&letter));
    // The item is still selected here, so only the missing edit permission can be what stops
    // Return.
    m_item->setIsEditable(false);
    EXPECT_FALSE(m_item->keyDown(&enter));
    EXPECT_FALSE(m_item->isEditingTitle());
}

TEST_F(CollectionViewItemTest, ATitleWiderThanTheCellLosesItsMiddleUntilItIsRenamed)
{
    show();
    const QString title = QStringLiteral("Buckminsterfullerene C60 in its face-centred cubic crystal");
    represent(TQLibraryObject::createFolder(title), true, true);
    QLineEdit *field = m_item->textField();
    const QString shown = field->text();
    EXPECT_EQ(m_item->name(), title);
    // U+2026 is the ellipsis. Together with the checks on the beginning and the end, it shows that
    // the cut lies in the middle, while `name` keeps the whole title.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Buck"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("crystal"))) << shown.toStdString();
    EXPECT_LT(field->fontMetrics().horizontalAdvance(shown), field->width());

    // Renaming starts from the whole title and keeps what was typed.
    m_item->startEditingTitle();
    EXPECT_EQ(field->text(), title);
    field->setText(title + QStringLiteral(" at 300 K"));
    // Ending the edit takes the field's text as the new name and then shortens the field again.
    // Had editing begun with the shortened text, the ellipsis would have ended up in the name.
    m_item->controlTextDidEndEditing();
    EXPECT_EQ(m_item->name(), title + QStringLiteral(" at 300 K"));
    EXPECT_TRUE(field->text().endsWith(QStringLiteral("300 K"))) << field->text().toStdString();
    EXPECT_TRUE(field->text().contains(QChar(0x2026)));

    // A short title is shown whole, and a wider cell shows more.
    m_item->setName(QStringLiteral("Gold"));
    EXPECT_EQ(field->text(), QStringLiteral("Gold"));
    m_item->setName(title);
    // Measured before the view is widened, because the new layout puts the full title back into
    // the same field.
    const int narrowLength = int(field->text().size());
    m_view->resize(900, 200);
    // Fits the title to the new width: at 900 the whole text has room and the ellipsis disappears.
    m_item->layoutForViewSize();
    EXPECT_EQ(field->text(), title);
    EXPECT_GT(int(title.size()), narrowLength);
}

TEST_F(CollectionViewItemTest, TheTitleHighlightFollowsTheTextWhileRenaming)
{
    show();
    represent(TQLibraryObject::createFolder(QStringLiteral("Ab")), true, true);
    const double shortWidth = m_item->textDimensions().width();
    EXPECT_GT(shortWidth, 12.0);
    m_item->startEditingTitle();
    m_item->textField()->setText(QStringLiteral("Abcdefghijkl"));
    // Called by hand in place of typing. The name follows the text with each change, not just when
    // editing ends.
    m_item->controlTextDidChange();
    EXPECT_EQ(m_item->name(), QStringLiteral("Abcdefghijkl"));
    EXPECT_GT(m_item->textDimensions().width(), shortWidth);
    // The box lies on whole pixels while the measured text may have a fractional width, hence the
    // tolerance of 1.
    EXPECT_NEAR(m_item->textHiliteBox()->width(), m_item->textDimensions().width(), 1.0);
    // Centred across the item, its top 2 points above the title's.
    EXPECT_NEAR(m_item->textHiliteBox()->geometry().center().x(), m_view->width() / 2.0, 1.0);
    EXPECT_EQ(m_item->textHiliteBox()->y(), m_item->textField()->y() - 2);
    m_item->textField()->setText(QString());
    m_item->controlTextDidChange();
    // A default QSizeF is the invalid size, -1 by -1, not 0 by 0, so an empty title counts as
    // having no size at all.
    EXPECT_EQ(m_item->measureText(), QSizeF());
}

TEST_F(CollectionViewItemTest, TheImageRectangleFitsThePictureInTheThumbnail)
{
    represent(multiStructureFile(1));
    // Four times as wide as high, so the width is the limit: in a thumbnail 180 wide the picture
    // would be 45 high, with equal gaps above and below.
    m_item->setImage(gridItemSwatch(Qt::red, QSize(400, 100)));
    const QRectF frame = m_item->imageView()->geometry();
    const QRectF rect = m_item->activeImageRect();
    EXPECT_DOUBLE_EQ(rect.width(), frame.width());
    EXPECT_DOUBLE_EQ(rect.height(), frame.width() / 4.0);
    EXPECT_DOUBLE_EQ(rect.center().y(), frame.center().y());
    // The rectangle above was read straight after `setImage`. The highlight box and the button are
    // checked only once this refresh has placed them around it.
    m_item->updateSubviews();
    EXPECT_EQ(QRectF(m_item->imageHiliteBox()->geometry()), rect.adjusted(-3, -3, 3, 3).toRect());
    EXPECT_EQ(m_item->favouriteButton()->pos(), (rect.topLeft() + QPointF(4, 4)).toPoint());
}

TEST_F(CollectionViewItemTest, HoveringShowsTheFavouriteButtonOfFilesOnly)
{
    show();
    represent(multiStructureFile(1));
    TQSelectedImageView *thumbnail = m_item->imageView();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), thumbnail->mapToGlobal(QPointF(5, 5)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(thumbnail, &enter);
    EXPECT_FALSE(m_item->favouriteButton()->isHidden());
    QApplication::sendEvent(thumbnail, &leave);
    EXPECT_TRUE(m_item->favouriteButton()->isHidden());

    // A favourite keeps its button after the pointer has left, whereas above the button went away
    // with it.
    m_item->setIsFavourite(true);
    m_item->updateSubviews();
    QApplication::sendEvent(thumbnail, &enter);
    QApplication::sendEvent(thumbnail, &leave);
    EXPECT_FALSE(m_item->favouriteButton()->isHidden());
    EXPECT_TRUE(m_item->favouriteButton()->isChecked());

    represent(TQLibraryObject::createFolder(QStringLiteral("Folder")), true);
    // Clears the flag left from the step above, which would otherwise still be set on the folder.
    m_item->setIsFavourite(false);
    m_item->updateSubviews();
    QApplication::sendEvent(thumbnail, &enter);
    EXPECT_TRUE(m_item->favouriteButton()->isHidden());
}

TEST_F(CollectionViewItemTest, TheFavouriteButtonReportsAClick)
{
    show();
    represent(multiStructureFile(1));
    int changes = 0;
    TQNotificationObservation observation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(TQCollectionViewItem::favouriteChangedNotification, m_item,
                                                          [&changes](const TQNotification &) { ++changes; }));
    // A favourite's button is visible without hovering, so it can be clicked. The observer is
    // already registered, so a total of 1 also shows that setting the flag in code sends no
    // notice.
    m_item->setIsFavourite(true);
    m_item->updateSubviews();
    QTest::mouseClick(m_item->favouriteButton(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
}
