#pragma once

#include <QAbstractButton>

// A radio button drawn as a menu item: a check mark when on, the title after
// it, and the menu's highlight while the pointer is over it.
class TQSearchPanelRadioButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TQSearchPanelRadioButton(QWidget *parent = nullptr);

    bool isMouseOver() const { return m_isMouseOver; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_isMouseOver = false;
};
