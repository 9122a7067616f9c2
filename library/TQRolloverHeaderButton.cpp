/*
 * Swaps between two icons and shows or hides companion buttons as the pointer enters and leaves.
 * The companions are to be set before awakeFromNib(), which hides them for the start. Painting
 * also checks the pointer, so that they do not stay visible after a missed leave.
 */
#include "library/TQRolloverHeaderButton.h"

#include "library/AlternateImageTint.h"

TQRolloverHeaderButton::TQRolloverHeaderButton(QWidget *parent)
    : QPushButton(parent)
{
    setMouseTracking(true);
}

void TQRolloverHeaderButton::setImages(const QIcon &image, const QIcon &alternate)
{
    setAlternateImage(this, alternate);
    m_saveImage = image;
    // Without a main picture the icon is cleared too, and hovering then leaves it alone.
    setIcon(image.isNull() ? image : alternate);
}

// Missing entries become null and those beyond the fourth are ignored.
void TQRolloverHeaderButton::setCompanionButtons(const QList<QAbstractButton *> &buttons)
{
    for (int i = 0; i < 4; ++i)
        m_buttons[i] = i < buttons.size() ? buttons[i] : nullptr;
}

void TQRolloverHeaderButton::awakeFromNib()
{
    hideCompanions();
}

void TQRolloverHeaderButton::hideCompanions()
{
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        // The QPointer turns null when its button is destroyed elsewhere.
        if (button)
            button->hide();
    }
}

void TQRolloverHeaderButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    for (const QPointer<QAbstractButton> &button : m_buttons) {
        // A disabled companion is not brought up by hovering.
        if (button && button->isEnabled())
            button->show();
    }
    if (!m_saveImage.isNull())
        setIcon(m_saveImage);
}

void TQRolloverHeaderButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    hideCompanions();
    if (!m_saveImage.isNull())
        setIcon(alternateImage(this));
}

void TQRolloverHeaderButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // A leave that was missed (the pointer left while another window grabbed it).
    if (!underMouse())
        hideCompanions();
}
