/*
 * Builds a row of checkable tool buttons and leaves the selection to an exclusive button group.
 * The group's ids are the segment indexes, running from 0 without gaps, and the lookups rely on
 * this.
 */
#include "library/TQSegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

TQSegmentedControl::TQSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group.setExclusive(true);
    // idClicked comes from clicks, so setSelectedSegment() does not emit the signal.
    connect(&m_group, &QButtonGroup::idClicked, this, &TQSegmentedControl::selectedSegmentChanged);
}

void TQSegmentedControl::setSegmentCount(int count)
{
    count = std::max(0, count);
    // Segments go from the end, so the remaining ids stay contiguous.
    while (segmentCount() > count) {
        QAbstractButton *last = m_group.button(segmentCount() - 1);
        m_group.removeButton(last);
        delete last;
    }
    while (segmentCount() < count) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        // The count before adding is the new button's id: the third segment gets 2.
        m_group.addButton(button, segmentCount());
        layout()->addWidget(button);
    }
    m_setupDone = true;
}

int TQSegmentedControl::segmentCount() const
{
    return int(m_group.buttons().size());
}

// Null for an index without a segment, which the setters then ignore.
QToolButton *TQSegmentedControl::segment(int index) const
{
    return qobject_cast<QToolButton *>(m_group.button(index));
}

void TQSegmentedControl::setLabel_forSegment(const QString &label, int index)
{
    if (QToolButton *button = segment(index))
        button->setText(label);
}

void TQSegmentedControl::setImage_forSegment(const QIcon &image, int index)
{
    if (QToolButton *button = segment(index))
        button->setIcon(image);
}

void TQSegmentedControl::setSelectedSegment(int index)
{
    if (QToolButton *button = segment(index))
        button->setChecked(true);
}
