#pragma once

#include "library/TQLibraryObject.h"

#include <QAbstractListModel>
#include <QSize>

#include <vector>

// The icon grid's items as one list: the sections one after the other. Each
// row is a library object; the grid's cells are widgets over the rows.
class TQCollectionViewModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Sections = std::vector<TQLibraryObjectList>;

    explicit TQCollectionViewModel(QObject *parent = nullptr);

    // Replaces every row (a reset of the model).
    void setSections(const Sections &sections);
    const Sections &sections() const { return m_sections; }
    // The size of every (square) cell.
    void setCellSize(const QSize &size);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

    // The row of (section, item), or -1 when out of range.
    int rowForSection_item(qsizetype section, qsizetype item) const;
    // The (section, item) of a row; false when the row is out of range.
    bool sectionAndItemForRow(int row, qsizetype *section, qsizetype *item) const;
    TQLibraryObjectRef objectAtRow(int row) const;

private:
    Sections m_sections;
    QSize m_cellSize;
};
