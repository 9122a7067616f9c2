/*
 * Backs the list's table with two copies of the same objects: the content as it was given and the
 * arrangement that the rows follow. Each new content or sort rebuilds the arrangement from the
 * content, and row lookups, cell texts, flags and edits all go through the arrangement. Icons are
 * made when the view first asks for them and cached by object address; a preview notification
 * drops one entry and has that one cell repainted.
 */
#include "library/TQTableViewModel.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQAlerts.h"
#include "library/TQSystemIcons.h"
#include "structure/TQStructure.h"

#include <QPixmap>

#include <algorithm>

namespace {

// Indexed by the Column enum, as are the titles below, so a new or moved column must change the
// enum and both arrays in step.
const char *const kTableColumnIdentifiers[] = {"NameColumn", "FormulaColumn", "SpaceGroupColumn", "DensityColumn",
                                               "VolumeColumn"};
const char *const kTableColumnTitles[] = {"Name", "Formula", "Space Group", "Density", "Volume"};
constexpr int kTableIconSize = 32;

// The tagged text as plain characters: markup gone, a barred character
// followed by a combining overline.
QString tablePlainTextFromTaggedText(const QString &tagged)
{
    const std::optional<TQAttributedString> text = AttributedStringFromTaggedText::mutableAttributedStringFromTagContent(tagged);
    if (!text)
        return QString();
    QString plain;
    const QString &source = text->string();
    for (qsizetype i = 0; i < source.size(); ++i) {
        // The mark stands before the character it bars, while the combining overline must come
        // after it: "P", mark, "1" becomes "P", "1", U+0305. A mark with nothing after it is
        // copied as it stands.
        if (source.at(i) == TQAttributedString::overbarMark && i + 1 < source.size()) {
            plain += source.at(++i);
            plain += QChar(0x0305);
        } else {
            plain += source.at(i);
        }
    }
    return plain;
}

// Three-way result for libraryObjectPrecedes: comparing 0 with 2.5 gives 1, so the unknown value
// goes after; two unknown values are equal and keep their given order.
int tableCompareNumbers(double a, double b)
{
    // Unknown values (zero) go last in ascending order.
    if ((a > 0.0) != (b > 0.0))
        return a > 0.0 ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TQTableViewModel::TQTableViewModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_previewObservation = TQLibraryObject::observePreviewsOnMainThread(
        this, [this](const TQLibraryObject *object) { respondToPreviewGenerated(object); });
}

void TQTableViewModel::respondToPreviewGenerated(const TQLibraryObject *object)
{
    // The notification carries a bare pointer and may concern an object that has no row here, so
    // rows are matched by address.
    const auto row = std::find_if(m_arranged.begin(), m_arranged.end(),
                                  [object](const TQLibraryObjectRef &shown) { return shown.get() == object; });
    if (!object || row == m_arranged.end())
        return;
    // The cached icon has to go before the signal: the repaint asks iconForObject, which would
    // otherwise hand back the old one.
    m_icons.remove(object);
    const QModelIndex name = index(int(row - m_arranged.begin()), NameColumn);
    emit dataChanged(name, name, {Qt::DecorationRole});
}

void TQTableViewModel::setLibraryObjects(const TQLibraryObjectList &objects)
{
    beginResetModel();
    m_content = objects;
    m_arranged = arranged(objects);
    // The keys are bare addresses, so no entry may outlast the content that keeps its object
    // alive.
    m_icons.clear();
    endResetModel();
}

TQLibraryObjectRef TQTableViewModel::libraryObjectAtRow(int row) const
{
    // data(), flags() and setData() pass the row of any index unchecked, including -1 from an
    // invalid one, and rely on null coming back.
    if (row < 0 || row >= int(m_arranged.size()))
        return nullptr;
    return m_arranged[std::size_t(row)];
}

int TQTableViewModel::rowOfLibraryObject(const TQLibraryObjectRef &object) const
{
    if (!object)
        return -1;
    const auto found = std::find(m_arranged.begin(), m_arranged.end(), object);
    return found == m_arranged.end() ? -1 : int(found - m_arranged.begin());
}

void TQTableViewModel::setEditableLibraryObjects(const TQLibraryObjectList &objects)
{
    // Each call replaces the earlier set; objects without a row are left out.
    m_editable.clear();
    for (const TQLibraryObjectRef &object : objects) {
        if (rowOfLibraryObject(object) >= 0)
            m_editable.insert(object.get());
    }
}

bool TQTableViewModel::isEditable(const TQLibraryObjectRef &object) const
{
    return object && m_editable.count(object.get()) > 0;
}

int TQTableViewModel::columnWithIdentifier(const QString &identifier) const
{
    for (int column = 0; column < ColumnCount; ++column) {
        if (identifier == QLatin1String(kTableColumnIdentifiers[column]))
            return column;
    }
    return -1;
}

QString TQTableViewModel::formulaText(const TQLibraryObject &object)
{
    const std::optional<QString> formula = object.formulaString();
    if (!formula || formula->isEmpty())
        return QString();
    // When no subscripted form can be made, the formula is shown as it was written.
    return TQStructure::subscriptedStringForFormulaString(*formula).value_or(*formula);
}

QString TQTableViewModel::spaceGroupText(const TQLibraryObject &object)
{
    const std::optional<QString> symbol = object.spaceGroupString();
    return symbol ? tablePlainTextFromTaggedText(*symbol) : QString();
}

QString TQTableViewModel::densityText(const TQLibraryObject &object)
{
    // Zero means unknown, as in tableCompareNumbers, and leaves the cell empty; 1.23456 reads
    // "1.2346 g/cm³".
    return object.density() > 0.0 ? QString::asprintf("%.4f g/cm\u00b3", object.density()) : QString();
}

QString TQTableViewModel::volumeText(const TQLibraryObject &object)
{
    return object.volume() > 0.0 ? QString::asprintf("%.3f \u00c5\u00b3", object.volume()) : QString();
}

// Equal objects must give false, as the stable sort requires a strict order. Both references are
// dereferenced, so neither may be null.
bool TQTableViewModel::libraryObjectPrecedes(const TQLibraryObjectRef &a, const TQLibraryObjectRef &b, int column)
{
    switch (column) {
    case NameColumn:
        return a->compareByChildrenAndTitle(b) < 0;
    case FormulaColumn:
        return a->compareByFormula(b) < 0;
    case SpaceGroupColumn:
        // Compares the plain text the cell shows, so markup in the symbol has no say in the order.
        return QString::localeAwareCompare(spaceGroupText(*a), spaceGroupText(*b)) < 0;
    case DensityColumn:
        return tableCompareNumbers(a->density(), b->density()) < 0;
    case VolumeColumn:
        return tableCompareNumbers(a->volume(), b->volume()) < 0;
    default:
        return false;
    }
}

TQLibraryObjectList TQTableViewModel::arranged(const TQLibraryObjectList &objects) const
{
    TQLibraryObjectList rows = objects;
    if (m_sortColumn < 0 || m_sortColumn >= ColumnCount)
        return rows;
    const int column = m_sortColumn;
    // Descending order swaps the arguments instead of reversing the result, so ties keep their
    // given order both ways. Unknown values then come first: volumes 0, 120, 80 sort to 80, 120, 0
    // ascending and to 0, 120, 80 descending.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [column](const TQLibraryObjectRef &a, const TQLibraryObjectRef &b) {
            return libraryObjectPrecedes(a, b, column);
        });
    else
        std::stable_sort(rows.begin(), rows.end(), [column](const TQLibraryObjectRef &a, const TQLibraryObjectRef &b) {
            return libraryObjectPrecedes(b, a, column);
        });
    return rows;
}

void TQTableViewModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    // Must come before the persistent indexes are read below, because views respond to it by
    // storing their selection and current row as such indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const TQLibraryObjectList before = m_arranged;
    // Starts from the given order, not from the previous arrangement, so ties don't depend on
    // earlier sorts and column -1 can restore the original order.
    m_arranged = arranged(m_content);
    // Indexes held elsewhere (the selection, the current row) follow their objects.
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &index : held) {
        // The old arrangement tells which object an index meant, the new one where it is now: if
        // the object of row 0 moves to row 2, index (0, 1) becomes (2, 1). The new list must match
        // the held one entry by entry, so a lost object still adds an invalid index.
        const int row = rowOfLibraryObject(before[std::size_t(index.row())]);
        moved << (row < 0 ? QModelIndex() : this->index(row, index.column()));
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QIcon TQTableViewModel::iconForObject(const TQLibraryObjectRef &object) const
{
    const auto cached = m_icons.constFind(object.get());
    if (cached != m_icons.cend())
        return cached.value();
    QImage image = object->image();
    // Without an image of its own, a leaf gets the icon of its file and anything else the folder
    // icon.
    if (image.isNull())
        image = object->isLeaf() ? TQSystemIcons::fileIcon(object->fileURL(), QSize(kTableIconSize, kTableIconSize))
                                 : TQSystemIcons::folderIcon(QSize(kTableIconSize, kTableIconSize));
    const QIcon icon(QPixmap::fromImage(
        image.scaled(kTableIconSize, kTableIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_icons.insert(object.get(), icon);
    return icon;
}

int TQTableViewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_arranged.size());
}

int TQTableViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TQTableViewModel::data(const QModelIndex &index, int role) const
{
    const TQLibraryObjectRef object = libraryObjectAtRow(index.row());
    if (!object)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case NameColumn:
            return object->title();
        case FormulaColumn:
            return formulaText(*object);
        case SpaceGroupColumn:
            return spaceGroupText(*object);
        case DensityColumn:
            return densityText(*object);
        case VolumeColumn:
            return volumeText(*object);
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == NameColumn)
        return iconForObject(object);
    if (role == Qt::TextAlignmentRole && (index.column() == DensityColumn || index.column() == VolumeColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TQTableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTableColumnTitles[section]);
    if (role == IdentifierRole)
        return QString::fromLatin1(kTableColumnIdentifiers[section]);
    return {};
}

Qt::ItemFlags TQTableViewModel::flags(const QModelIndex &index) const
{
    const TQLibraryObjectRef object = libraryObjectAtRow(index.row());
    // An invalid index stands for the table itself, which must accept drops for rows to be dropped
    // between others or below the last.
    if (!object)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (!object->locked())
        flags |= Qt::ItemIsDragEnabled;
    // Only an unlocked folder takes drops onto its row; a locked object can be neither dragged nor
    // dropped on.
    if (!object->isLeaf() && !object->locked())
        flags |= Qt::ItemIsDropEnabled;
    if (index.column() == NameColumn && isEditable(object))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TQTableViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const TQLibraryObjectRef object = libraryObjectAtRow(index.row());
    // isEditable also turns down a null object, so the title is set only on an existing row.
    if (role != Qt::EditRole || index.column() != NameColumn || !isEditable(object))
        return false;
    const QString title = value.toString();
    // A folder keeps its name rather than lose it to an empty field.
    if (title.trimmed().isEmpty()) {
        TQAlerts::beep();
        return false;
    }
    object->setTitle(title);
    // Announces the new text only; the row stays where it is until the next sort or new content.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::DropActions TQTableViewModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions TQTableViewModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}
