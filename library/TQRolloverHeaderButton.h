#pragma once

#include <QIcon>
#include <QPointer>
#include <QPushButton>

// A header that shows up to four companion buttons while the pointer is over
// it, and its own picture in place of the alternate one (the alternate
// picture shows otherwise).
class TQRolloverHeaderButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TQRolloverHeaderButton(QWidget *parent = nullptr);

    // Keeps the picture and shows the alternate one until hovered.
    void setImages(const QIcon &image, const QIcon &alternate);
    QIcon saveImage() const { return m_saveImage; }
    void setCompanionButtons(const QList<QAbstractButton *> &buttons);
    // Once connected: the companions start hidden.
    void awakeFromNib();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void hideCompanions();

    QIcon m_saveImage;
    QPointer<QAbstractButton> m_buttons[4];
};
