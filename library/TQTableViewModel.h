#pragma once

#include "library/TQLibraryObject.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <unordered_set>

// The rows of the browser's list: the objects the browser shows, arranged in
// the order of the column the user sorts by (the order given until then),
// with a column each for the name, formula, space group, density and cell
// volume. Only the names of the objects marked editable can be edited.
class TQTableViewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, FormulaColumn, SpaceGroupColumn, DensityColumn, VolumeColumn, ColumnCount };
    // The header's identifier of each column ("NameColumn", ...).
    static constexpr int IdentifierRole = Qt::UserRole + 1;

    explicit TQTableViewModel(QObject *parent = nullptr);

    // New content, arranged by the current sort column.
    void setLibraryObjects(const TQLibraryObjectList &objects);
    const TQLibraryObjectList &arrangedObjects() const { return m_arranged; }
    TQLibraryObjectRef libraryObjectAtRow(int row) const;
    // -1 when the object is not a row.
    int rowOfLibraryObject(const TQLibraryObjectRef &object) const;
    void setEditableLibraryObjects(const TQLibraryObjectList &objects);
    bool isEditable(const TQLibraryObjectRef &object) const;
    // The column whose header reads this identifier; -1 when none does.
    int columnWithIdentifier(const QString &identifier) const;
    int sortColumn() const { return m_sortColumn; }

    // The texts a row shows.
    static QString formulaText(const TQLibraryObject &object);
    static QString spaceGroupText(const TQLibraryObject &object);
    static QString densityText(const TQLibraryObject &object);
    static QString volumeText(const TQLibraryObject &object);
    // Whether `a` goes before `b` when the column is sorted ascending.
    static bool libraryObjectPrecedes(const TQLibraryObjectRef &a, const TQLibraryObjectRef &b, int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Column -1 gives back the order the objects were given in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The object's previews came in: its row shows its thumbnail from now on.
    void respondToPreviewGenerated(const TQLibraryObject *object);

private:
    TQLibraryObjectList arranged(const TQLibraryObjectList &objects) const;
    QIcon iconForObject(const TQLibraryObjectRef &object) const;

    TQLibraryObjectList m_content;
    TQLibraryObjectList m_arranged;
    std::unordered_set<const TQLibraryObject *> m_editable;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Row icons made once per object while the content stays; a file's
    // stand-in icon is kept only until its previews come in.
    mutable QHash<const TQLibraryObject *, QIcon> m_icons;
    TQNotificationObservation m_previewObservation;
};
