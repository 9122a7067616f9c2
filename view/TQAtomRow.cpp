/*
 * Fills a list row with defaults and refreshes it from the descriptor it links to. Refreshing goes
 * through the setters, which store a value and emit a signal just when it differs.
 */
#include "view/TQAtomRow.h"

#include "model/TQAtomDescriptor.h"

TQAtomRow::~TQAtomRow() = default;

// Writes the members directly, so resetting a row emits no change signals.
void TQAtomRow::init()
{
    m_label = QStringLiteral("??");
    m_color = QColor(Qt::black);
    m_children.reset();
    m_descriptor.reset();
    m_visible = false;
    m_previewImage.reset();
}

std::shared_ptr<TQAtomRow> TQAtomRow::create()
{
    auto row = std::make_shared<TQAtomRow>();
    row->init();
    return row;
}

void TQAtomRow::update()
{
    std::shared_ptr<TQAtomDescriptor> source = descriptor();
    if (!source && m_children && !m_children->isEmpty() && m_children->first())
        source = m_children->first()->descriptor();
    if (!source)
        return;
    setVisible(source->visible());
    setColor(source->colorObject());
    if (!m_children)
        setLabel(source->label());
}

QString TQAtomRow::adjustedLabel() const
{
    return TQAtomDescriptor::stringForSortingLabel(m_label);
}

void TQAtomRow::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void TQAtomRow::setLabel(const QString &label)
{
    // QString treats a null and an empty string as equal, so the null test is needed for a switch
    // between them to count as a change.
    if (m_label == label && m_label.isNull() == label.isNull())
        return;
    m_label = label;
    emit labelChanged(label);
}

void TQAtomRow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged(color);
}
