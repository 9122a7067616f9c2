#pragma once

#include <QButtonGroup>
#include <QWidget>

class QToolButton;

// A row of segments, one of which is selected: its child tool buttons are
// the segments. Drawn and handled as the style's own buttons.
class TQSegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit TQSegmentedControl(QWidget *parent = nullptr);

    void setSegmentCount(int count);
    int segmentCount() const;
    QToolButton *segment(int index) const;
    void setLabel_forSegment(const QString &label, int index);
    void setImage_forSegment(const QIcon &image, int index);
    int selectedSegment() const { return m_group.checkedId(); }
    void setSelectedSegment(int index);
    bool setupDone() const { return m_setupDone; }

    // Images are never rescaled by hand on the systems this program runs on.
    static bool useImageScalingWorkaround() { return false; }

signals:
    void selectedSegmentChanged(int index);

private:
    QButtonGroup m_group;
    bool m_setupDone = false;
};
