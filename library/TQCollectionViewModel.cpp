/*
 * Flattens a list of sections into consecutive rows for a list view and converts between a row and
 * its section and item. Lookups go through objectAtRow, which walks the section sizes on each
 * call, so there is no index table to keep up to date when setSections replaces the content. An
 * object's own state decides whether its row can be dragged or dropped on.
 */
#include "library/TQCollectionViewModel.h"

#include "foundation/TQTextUtilities.h"

TQCollectionViewModel::TQCollectionViewModel(QObject *parent) : QAbstractListModel(parent)
{
}

void TQCollectionViewModel::setSections(const Sections &sections)
{
    // The reset invalidates the indexes that views hold, so a selection does not survive a change
    // of sections.
    beginResetModel();
    m_sections = sections;
    endResetModel();
}

void TQCollectionViewModel::setCellSize(const QSize &size)
{
    if (size == m_cellSize)
        return;
    m_cellSize = size;
    // index(0) would be invalid in an empty model, hence the check. Naming the role tells views
    // that just the size hint changed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::SizeHintRole});
}

int TQCollectionViewModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children; counting them again under a valid parent would make the list look
    // like a tree.
    if (parent.isValid())
        return 0;
    qsizetype rows = 0;
    for (const TQLibraryObjectList &section : m_sections)
        rows += qsizetype(section.size());
    return int(rows);
}

QVariant TQCollectionViewModel::data(const QModelIndex &index, int role) const
{
    const TQLibraryObjectRef object = objectAtRow(index.row());
    if (!object)
        return QVariant();
    // The cell's widget shows the title and the picture.
    if (role == Qt::ToolTipRole)
        return TQTextUtilities::richTextShowingPlainText(object->title());
    if (role == Qt::SizeHintRole && m_cellSize.isValid())
        return m_cellSize;
    return QVariant();
}

Qt::ItemFlags TQCollectionViewModel::flags(const QModelIndex &index) const
{
    const TQLibraryObjectRef object = objectAtRow(index.row());
    // The invalid root index has row -1 and ends up here, which lets the empty space of the grid
    // take drops.
    if (!object)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!object->locked())
        flags |= Qt::ItemIsDragEnabled;
    if (!object->isLeaf())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

Qt::DropActions TQCollectionViewModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

int TQCollectionViewModel::rowForSection_item(qsizetype section, qsizetype item) const
{
    if (section < 0 || section >= qsizetype(m_sections.size()) || item < 0 ||
        item >= qsizetype(m_sections[size_t(section)].size()))
        return -1;
    // Adds the sizes of the sections before it: with sections of 3 and 4 objects, item 2 of
    // section 1 is row 3 + 2 = 5.
    qsizetype row = item;
    for (qsizetype s = 0; s < section; ++s)
        row += qsizetype(m_sections[size_t(s)].size());
    return int(row);
}

bool TQCollectionViewModel::sectionAndItemForRow(int row, qsizetype *section, qsizetype *item) const
{
    if (row < 0)
        return false;
    // Takes off one section after another: row 5 over sections of 3 and 4 leaves 2, giving section
    // 1, item 2. Empty sections are passed over, and a row past the end leaves both outputs
    // untouched.
    qsizetype remaining = row;
    for (qsizetype s = 0; s < qsizetype(m_sections.size()); ++s) {
        const qsizetype count = qsizetype(m_sections[size_t(s)].size());
        if (remaining < count) {
            *section = s;
            *item = remaining;
            return true;
        }
        remaining -= count;
    }
    return false;
}

TQLibraryObjectRef TQCollectionViewModel::objectAtRow(int row) const
{
    qsizetype section = 0;
    qsizetype item = 0;
    if (!sectionAndItemForRow(row, &section, &item))
        return nullptr;
    return m_sections[size_t(section)][size_t(item)];
}
