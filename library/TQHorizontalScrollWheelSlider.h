#pragma once

#include <QSlider>

// A horizontal slider over a range of real numbers that follows sideways
// scrolling: each point scrolled moves it a tenth of the range per slider width.
class TQHorizontalScrollWheelSlider : public QSlider
{
    Q_OBJECT

public:
    explicit TQHorizontalScrollWheelSlider(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    void setRange(double minValue, double maxValue);
    double doubleValue() const { return m_value; }
    // Kept inside the range.
    void setDoubleValue(double value);

    // Moves the value by the horizontal scroll in points; 0 moves nothing.
    void scrollBy(double dx);

signals:
    void action(TQHorizontalScrollWheelSlider *sender);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void showValue();

    static constexpr int positions = 100000;
    double m_minValue = 0.0;
    double m_maxValue = 1.0;
    double m_value = 0.0;
};
