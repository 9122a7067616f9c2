/*
 * Shows one image, and for an item with several structures lets the pointer's horizontal position
 * leaf through their thumbnails. A move is turned into an index, and a changed index fetches the
 * thumbnail or takes it from m_animationImages. That cache is built on first need and dropped on
 * leaving, when the item's own picture returns. The item behind m_parent supplies the object, and
 * without it the pointer changes nothing here.
 */
#include "library/TQSelectedImageView.h"

#include "foundation/TQImageHelpers.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQLibraryObject.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TQSelectedImageView::TQSelectedImageView(QWidget *parent) : QWidget(parent)
{
    awakeFromNib();
}

void TQSelectedImageView::awakeFromNib()
{
    // Moves are followed without a pressed button, over the whole view.
    setMouseTracking(true);
    m_thumbnailAnimationIndex = 0;
    m_animationImages.reset();
}

qint64 TQSelectedImageView::structureIndexForPointer_width_count(double x, double width, qint64 count)
{
    if (count <= 0 || width <= 0.0)
        return 0;
    // The width is split into equal strips: with 5 structures over 200 pixels, x 130 gives 3. At x
    // 200 the result would be 5, which is limited to 4.
    const qint64 index = qint64(std::trunc(double(count) * (x / width)));
    return index >= count ? count - 1 : std::max<qint64>(index, 0);
}

void TQSelectedImageView::setShownImage(const QImage &image)
{
    m_shownImage = image;
    update();
}

void TQSelectedImageView::paintEvent(QPaintEvent *)
{
    // Done before the check for an image, so it also happens when there is nothing to draw.
    if (m_parent)
        m_parent->updateSubviews();
    if (m_shownImage.isNull() || m_shownImage.width() <= 0 || m_shownImage.height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF drawn = TQCollectionViewItem::aspectFitRect(QSizeF(m_shownImage.size()), QRectF(rect()));
    painter.drawImage(drawn, m_shownImage);
}

void TQSelectedImageView::enterEvent(QEnterEvent *event)
{
    if (m_parent && !m_parent->isFolder())
        m_parent->setFavouriteButtonHidden(false);
    QWidget::enterEvent(event);
}

void TQSelectedImageView::leaveEvent(QEvent *event)
{
    if (m_parent) {
        // A favourite keeps its button visible after the pointer has left.
        if (!m_parent->isFavourite())
            m_parent->setFavouriteButtonHidden(true);
        if (m_parent->isMultiStructure()) {
            m_thumbnailAnimationIndex = 0;
            resetImage();
            // Without the cache the next hover fetches its thumbnails afresh.
            m_animationImages.reset();
        }
    }
    QWidget::leaveEvent(event);
}

void TQSelectedImageView::mouseMoveEvent(QMouseEvent *event)
{
    const TQLibraryObjectRef object = m_parent ? m_parent->representedObject() : nullptr;
    const QPointF point = event->position();
    if (!m_parent || !m_parent->isMultiStructure() || !object || !QRectF(rect()).contains(point)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qint64 index = structureIndexForPointer_width_count(point.x(), width(), object->numStructures());
    // The index starts at 0, so entering over the first strip keeps the item's own picture until
    // the pointer reaches another strip.
    if (index != m_thumbnailAnimationIndex) {
        m_thumbnailAnimationIndex = index;
        refreshThumbnailForIndex(index);
    }
    event->accept();
}

void TQSelectedImageView::resetImage()
{
    const TQLibraryObjectRef object = m_parent ? m_parent->representedObject() : nullptr;
    if (!object)
        return;
    const QImage own = object->image();
    // The icon stands in when the object has no image.
    setShownImage(own.isNull() ? object->iconImage() : own);
}

// Fills the cache with null images, whose width of 0 marks a thumbnail not fetched yet. A negative
// count gives an empty list.
void TQSelectedImageView::makeAnimationImagesWithCount(qsizetype count)
{
    m_animationImages = QList<QImage>(std::max<qsizetype>(count, 0), QImage());
}

void TQSelectedImageView::refreshThumbnailForIndex(qint64 index)
{
    if (!m_parent || !m_parent->isMultiStructure())
        return;
    const TQLibraryObjectRef object = m_parent->representedObject();
    if (!object)
        return;
    if (!m_animationImages)
        makeAnimationImagesWithCount(object->images().value_or(QList<QImage>()).size());
    // The index comes from numStructures() but the cache is sized by images(), so the two can
    // differ: with 5 structures and 3 images, index 4 keeps the present picture.
    if (index < 0 || index >= m_animationImages->size())
        return;
    // A reference, so the resized thumbnail is stored in the cache itself.
    QImage &slot = (*m_animationImages)[index];
    if (slot.width() == 0) {
        const QImage thumbnail = object->documentThumbnailWithFrameIndex(index);
        // The slot stays empty after a failure, so a later visit tries again.
        if (thumbnail.isNull())
            return;
        // Taking the size of the picture now shown keeps the size steady while leafing through;
        // the thumbnail's own size counts only when nothing is shown.
        const QSize size = m_shownImage.isNull() ? thumbnail.size() : m_shownImage.size();
        slot = TQImageHelpers::resizeImage_toSize(thumbnail, size);
    }
    setShownImage(slot);
}
