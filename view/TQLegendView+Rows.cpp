// Building the legend's rows from a structure: atom kinds, elements or bond
// kinds, with the counts that decide which rows give way when not all fit.
#include "view/TQLegendView.h"

#include "foundation/ColorRecMath.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQElementLookup.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQMainThread.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQPieChartSlices.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"
#include "view/TQLegendRowChoice.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// Small differences in colour do not split a kind into two rows.
constexpr double kLegendColorTolerance = 0.1;
const QSizeF kLegendBondPictureSize(168.0, 48.0);

bool legendColorsMatch(ColorRec a, ColorRec b)
{
    return colorRecsEqualWithin(a, b, kLegendColorTolerance);
}

// One kind the legend counts: a visible atom or site, or one occupant of a
// pie-chart atom, which shows as a slice in its element's colour.
struct TQLegendAtomEntry {
    // Sort key, compared byte by byte. It has to bring entries of one element together, because
    // the rebuild merges within a run of equal symbols.
    QByteArray order;
    QString symbol;
    QString label;
    ColorRec color;
    // The atom or site; none for a slice.
    const std::shared_ptr<TQAtomDescriptor> *descriptor = nullptr;
};

// Whether the descriptor is drawn as a pie of its occupants in the model.
bool legendDrawsSlices(const TQAtomDescriptor &descriptor, int32_t modelType)
{
    // An atom drawn as a true ellipsoid has no slices, whatever its sphere style says.
    if (modelType == kThermalEllipsoidModel && !descriptor.plotEllipsoidAsSphere())
        return false;
    return TQGraphicsAtomsManager::isSphereStyleMultiColored(descriptor.sphereStyle());
}

// The occupants a pie-chart atom is drawn with: its own, else its site's.
TQOccupantListRef legendOccupantsOfPie(const TQAtomDescriptor &descriptor)
{
    // When the atom has no occupants of its own and no site, the result is this same null or empty
    // list, so callers must test for null.
    const TQOccupantListRef own = descriptor.occupants();
    if (own && !own->empty())
        return own;
    // The descriptor may be something other than an atom, such as a site; the cast then gives null
    // and its own list is the answer.
    const auto *atom = dynamic_cast<const TQAtom *>(&descriptor);
    const std::shared_ptr<TQSite> site = atom ? atom->site() : nullptr;
    return site ? site->occupants() : own;
}

// The occupants a pie shows in their elements' colours: all of them up to
// the eighth slice, which turns grey when more follow.
void legendAppendSlices(const TQAtomDescriptor &descriptor, std::vector<TQLegendAtomEntry> &entries)
{
    const TQOccupantListRef occupants = legendOccupantsOfPie(descriptor);
    if (!occupants)
        return;
    // With eight slices, eight occupants give eight entries but nine give seven, as the last slice
    // then stands for the rest and has no element colour.
    const std::size_t coloured = occupants->size() > std::size_t(TQPieChartSlices::kSliceCount)
                                     ? std::size_t(TQPieChartSlices::kSliceCount - 1)
                                     : occupants->size();
    for (std::size_t i = 0; i < coloured; ++i) {
        const std::shared_ptr<TQSiteOccupant> &occupant = (*occupants)[i];
        // A skipped occupant still uses up its slice: the limit counts positions in the list, not
        // entries made.
        if (!occupant || occupant->symbol().isEmpty())
            continue;
        TQLegendAtomEntry entry;
        entry.symbol = occupant->symbol();
        // The symbol leads the key, so that slices of one element sort next to each other: iron at
        // half occupancy becomes Fe0.50. Digits sort before letters, which keeps C1.00 ahead of
        // Ca0.50 and the two elements apart.
        entry.order = entry.symbol.toUtf8() + QByteArray::number(occupant->occupancy(), 'f', 2);
        entry.label = entry.symbol;
        entry.color = colorRecFromColor(TQElementLookup::colorForElement(entry.symbol));
        entries.push_back(std::move(entry));
    }
}

// What the legend counts of the visible descriptors, in the order of their
// occupancy texts (each made once, not once per comparison); descriptors
// without a body in the model or without an element are left out.
std::vector<TQLegendAtomEntry> legendEntriesByOccupancy(const TQObjectArray<TQAtomDescriptor> &descriptors,
                                                        int32_t modelType)
{
    std::vector<TQLegendAtomEntry> entries;
    entries.reserve(descriptors.size());
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : descriptors) {
        if (!descriptor || TQLegendView::isStyleBlankForAtomDescriptor_modelType(*descriptor, modelType))
            continue;
        // A pie adds one entry for each coloured slice and none for the atom as a whole, so a
        // single atom can raise the counts of several elements.
        if (legendDrawsSlices(*descriptor, modelType)) {
            legendAppendSlices(*descriptor, entries);
            continue;
        }
        TQLegendAtomEntry entry;
        entry.symbol = descriptor->principalElementSymbol();
        if (entry.symbol.isEmpty())
            continue;
        entry.order = descriptor->occupancyChars();
        entry.label = descriptor->label();
        entry.color = descriptor->color();
        // Points at the array's own element and shares no ownership, so the entries must not
        // outlive the array. The rebuild keeps it alive through its local reference.
        entry.descriptor = &descriptor;
        entries.push_back(std::move(entry));
    }
    // Stability matters: among equal keys the first descriptor in the structure's order stays
    // first, and it is the one whose label, colour and picture a new row takes.
    std::stable_sort(entries.begin(), entries.end(), [](const TQLegendAtomEntry &a, const TQLegendAtomEntry &b) {
        return std::strcmp(a.order.constData(), b.order.constData()) < 0;
    });
    return entries;
}

// Gives each new row the picture of the viewer's row (or visible child row,
// when the viewer's rows are groups) that shows the same descriptor; the
// first such row wins.
void legendTakePicturesFromViewerRows(const TQLegendView::Rows &rows, const TQLegendView::Rows &atomRows,
                                      bool inGroups)
{
    // Looks rows up by the address of their descriptor, so an equal but separate descriptor does
    // not match. Rows made from slices have no descriptor, are not entered here and keep their
    // coloured disc.
    std::unordered_map<const TQAtomDescriptor *, TQAtomRow *> waiting;
    for (const std::shared_ptr<TQAtomRow> &row : rows) {
        if (const std::shared_ptr<TQAtomDescriptor> descriptor = row->descriptor())
            waiting.emplace(descriptor.get(), row.get());
    }
    const auto take = [&waiting](const std::shared_ptr<TQAtomRow> &source) {
        if (!source)
            return;
        const std::shared_ptr<TQAtomDescriptor> descriptor = source->descriptor();
        // A source without a descriptor looks up a null address, which is not found because null
        // descriptors were left out above.
        const auto found = waiting.find(descriptor.get());
        if (found == waiting.end())
            return;
        found->second->setPreviewImage(source->previewImage());
        // Taking the row off the list makes the first match final and lets the loop below stop as
        // soon as no row is waiting.
        waiting.erase(found);
    };
    for (const std::shared_ptr<TQAtomRow> &row : atomRows) {
        if (waiting.empty())
            return;
        if (!inGroups) {
            take(row);
        } else if (row && row->children()) {
            for (const std::shared_ptr<TQAtomRow> &child : *row->children()) {
                if (child && child->visible())
                    take(child);
            }
        }
    }
}

// A wide bond picture across the middle of a square, so that it shows at the
// size of the other previews.
QImage legendSquarePicture(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    // The width becomes the side, which presumes a picture wider than high. At 168 by 48 the
    // square is 168 and the picture starts (168 - 48) / 2 = 60 down.
    const int side = picture.width();
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it works in logical units. That is why the pixel sizes
    // below are divided by the ratio: 336 by 96 pixels at ratio 2 are again drawn 60 down.
    square.setDevicePixelRatio(picture.devicePixelRatio());
    // A new image holds undefined pixels, and the bands above and below the picture are not
    // painted over.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage(QRectF(0.0, (side - picture.height()) / 2.0 / picture.devicePixelRatio(),
                             side / picture.devicePixelRatio(), picture.height() / picture.devicePixelRatio()),
                      picture);
    return square;
}

// One future row: the first bond found of its kind, which supplies label and picture, and the
// number of bonds that share it.
struct TQLegendBondKind {
    std::shared_ptr<TQBond> bond;
    qint64 count = 0;
};

// Everything whether two bonds share a picture depends on: their elements,
// style and colours (the bond's and its atoms'). Bonds alike in all of it
// find the same first kind, so the search runs once for each such set.
struct TQLegendBondTraits {
    QString element1;
    QString element2;
    int32_t style = 0;
    // Four colours of four components each, in the order bond colour 1, bond colour 2, first atom,
    // second atom.
    std::array<double, 16> colors{};

    bool operator==(const TQLegendBondTraits &) const = default;
};

struct TQLegendBondTraitsHash {
    std::size_t operator()(const TQLegendBondTraits &traits) const noexcept
    {
        // The shift makes the hash depend on the order of the elements, as equality does. Bonds A
        // - B and B - A therefore have separate traits, yet both may still lead to the same kind.
        std::size_t seed = qHash(traits.element1) ^ (qHash(traits.element2) << 1) ^ std::size_t(traits.style);
        for (const double component : traits.colors)
            seed = seed * 1099511628211ull ^ std::hash<double>()(component);
        return seed;
    }
};

// Anything shouldHaveSamePreviewAsBond comes to depend on must be added here too; otherwise
// differing bonds would share one cached answer.
TQLegendBondTraits legendBondTraits(const TQBond &bond, const TQAtom &atom1, const TQAtom &atom2)
{
    TQLegendBondTraits traits;
    traits.element1 = atom1.principalElementSymbol();
    traits.element2 = atom2.principalElementSymbol();
    traits.style = bond.style();
    const ColorRec colors[] = {bond.color1(), bond.color2(), atom1.color(), atom2.color()};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t c = 0; c < 4; ++c)
            traits.colors[i * 4 + c] = colors[i].components[c];
    }
    return traits;
}

} // namespace

// ---- Rules ------------------------------------------------------------------------------

bool TQLegendView::isStyleBlankForAtomDescriptor_modelType(const TQAtomDescriptor &descriptor, int32_t modelType)
{
    // The blank value differs by model: 1 for the polyhedral style, 0 for the sphere and ellipsoid
    // styles. A thermal ellipsoid plotted as a sphere is judged by its sphere style. Models not
    // listed count as drawn.
    switch (modelType) {
    case kBallAndStickModel:
    case kSpaceFillingModel:
        return descriptor.sphereStyle() == 0;
    case kPolyhedralModel:
        return descriptor.polyStyle() == 1;
    case kThermalEllipsoidModel:
        return descriptor.plotEllipsoidAsSphere() ? descriptor.sphereStyle() == 0 : descriptor.ellipsoidStyle() == 0;
    default:
        return false;
    }
}

// Compares colour alone, within the legend's tolerance; neither the element nor the model type
// plays a part.
bool TQLegendView::canMatchAtomDescriptor_withLegendRow_forModelType(const TQAtomDescriptor &descriptor,
                                                                     const TQAtomRow &row, int32_t)
{
    return legendColorsMatch(descriptor.color(), colorRecFromColor(row.color()));
}

TQLegendView::Rows TQLegendView::legendRowsForMaximum(int maximum) const
{
    // The full list comes back when the maximum is not positive, when there are fewer rows than
    // the maximum, or when no counts are known to choose by.
    if (maximum <= 0 || m_legendRows.size() < maximum || !m_legendRowCounts)
        return m_legendRows;
    std::vector<std::optional<std::int64_t>> counts;
    counts.reserve(m_legendRows.size());
    for (const std::shared_ptr<TQAtomRow> &row : m_legendRows)
        counts.push_back(countForRow(row.get()));
    Rows kept;
    for (const std::size_t index : legendEntriesKeptForMaximum(counts, std::size_t(maximum)))
        kept.append(m_legendRows.at(qsizetype(index)));
    return kept;
}

// ---- Rebuilds ----------------------------------------------------------------------------

void TQLegendView::replaceRows(Rows rows, std::optional<RowCounts> counts)
{
    // Counts are keyed by the address of a row, so they must be replaced along with the rows. Old
    // counts would miss the new rows, or hit a wrong one whose address was used again.
    m_legendRowCounts = std::move(counts);
    setLegendRows(rows);
}

void TQLegendView::clearRows()
{
    m_legendRowCounts.reset();
    setLegendRows({});
    update();
}

void TQLegendView::placeAndRedrawOnMainThread()
{
    // Moving and repainting a widget belongs on the main thread, while a rebuild may run
    // elsewhere. The rows must be in place before this, as reposition sizes the legend from them.
    // The separate update covers the cases where reposition returns early without one.
    TQMainThread::runBlockOnMainThread([this] {
        reposition();
        update();
    });
}

// Chooses what the legend lists. Wireframe and stick models list bonds, very large structures list
// elements taken from the viewer's rows, and the rest go through the sorted entries below, which
// are merged into one row for each element and colour. Each path ends by replacing the rows with
// their counts, or by clearing them.
void TQLegendView::rebuildForStructure_withAtomRows_inGroups_graphicsEngine(
    const std::shared_ptr<TQStructure> &structure, const Rows &atomRows, bool inGroups,
    TQPreviewImageSource *graphicsEngine)
{
    if (!structure) {
        clearRows();
        return;
    }
    const int32_t modelType = structure->modelType();
    if (modelType == kWireFrameModel || modelType == kStickModel) {
        rebuildForBondsInStructure_withGraphicsEngine(structure, graphicsEngine);
        return;
    }
    const TQAtomDescriptorArrayRef visible = structure->visibleAtomsOrSites();
    if (!visible || !structure->atoms() || visible->empty()) {
        clearRows();
        return;
    }
    // Above this size the work of sorting and comparing every visible atom is avoided.
    if (qsizetype(visible->size()) > kElementRowsAboveAtomCount) {
        rebuildUsingElementsForStructure_atomRows(structure, atomRows);
        return;
    }

    // These four lists run in parallel: index i means the same row in each, so they must grow
    // together.
    Rows rows;
    QStringList groupSymbols;
    std::vector<ColorRec> rowColors;
    std::vector<qint64> counts;
    QString runningSymbol = QStringLiteral("");
    // Index of the first row of the current element. Rows before it belong to other elements and
    // are not searched.
    qsizetype groupStart = 0;
    for (const TQLegendAtomEntry &entry : legendEntriesByOccupancy(*visible, modelType)) {
        const bool sameElement = entry.symbol == runningSymbol;
        if (sameElement) {
            qsizetype match = -1;
            // Compares with the colour each row was made with, which does not change as entries
            // join, so a series of slightly different colours cannot drift into one row.
            for (qsizetype i = groupStart; i < rows.size(); ++i) {
                if (legendColorsMatch(entry.color, rowColors[size_t(i)])) {
                    match = i;
                    break;
                }
            }
            if (match >= 0) {
                // A row that stands for more than one entry can no longer carry a single atom's
                // label. Two iron atoms Fe1 and Fe2 of the same colour become one row Fe with
                // count 2.
                rows[match]->setLabel(runningSymbol);
                ++counts[size_t(match)];
                continue;
            }
        }
        auto row = TQAtomRow::create();
        row->setLabel(entry.label);
        row->setColor(colorFromColorRec(entry.color));
        if (entry.descriptor)
            row->setDescriptor(*entry.descriptor);
        // A second colour of the same element adds a row but stays in the group, so later entries
        // of the element are compared with both.
        if (!sameElement) {
            runningSymbol = entry.symbol;
            groupStart = rows.size();
        }
        rows.append(row);
        // Read back from the row, so comparisons use the colour as QColor stores it, rounding
        // included.
        rowColors.push_back(colorRecFromColor(row->color()));
        groupSymbols.append(runningSymbol);
        counts.push_back(1);
    }

    // A kind that is alone for its element is named by the element.
    for (qsizetype start = 0; start < rows.size();) {
        // Walks over runs of equal symbols. With O, O, Ti the two O rows keep their labels and the
        // Ti row is renamed to Ti. The end index is at least start + 1, so the loop moves on each
        // time.
        qsizetype end = start + 1;
        while (end < rows.size() && groupSymbols[end] == groupSymbols[start])
            ++end;
        if (end - start == 1)
            rows[start]->setLabel(groupSymbols[start]);
        start = end;
    }

    legendTakePicturesFromViewerRows(rows, atomRows, inGroups);
    RowCounts rowCounts;
    // The addresses stay valid when the list is moved below, because the row objects are held by
    // shared pointers and do not move themselves.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowCounts.insert(rows[i].get(), counts[size_t(i)]);
    replaceRows(std::move(rows), std::move(rowCounts));
    placeAndRedrawOnMainThread();
}

void TQLegendView::rebuildUsingElementsForStructure_atomRows(const std::shared_ptr<TQStructure> &structure,
                                                             const Rows &atomRows)
{
    if (!structure) {
        clearRows();
        return;
    }
    RowCounts counts;
    Rows rows;
    for (const QString &symbol : structure->arrayOfElementSymbols()) {
        // The first viewer row labelled with the bare symbol supplies picture and colour; an
        // element without such a row is left out of the legend.
        const auto source = std::find_if(atomRows.cbegin(), atomRows.cend(), [&symbol](const auto &row) {
            return row && row->label() == symbol;
        });
        if (source == atomRows.cend())
            continue;
        auto row = TQAtomRow::create();
        row->setLabel(symbol);
        row->setPreviewImage((*source)->previewImage());
        row->setColor((*source)->color());
        row->setDescriptor((*source)->descriptor());
        // Equal counts leave the choice to position: when four elements must fit in three rows,
        // the first one goes.
        counts.insert(row.get(), 1);
        rows.append(row);
    }
    replaceRows(std::move(rows), std::move(counts));
    placeAndRedrawOnMainThread();
}

// Sorts the visible bonds into kinds that share a picture, cuts the list if there are too many,
// then draws one picture and makes one row for each kind. The two passes are separate so that no
// picture is rendered for a kind that is dropped.
void TQLegendView::rebuildForBondsInStructure_withGraphicsEngine(const std::shared_ptr<TQStructure> &structure,
                                                                 TQPreviewImageSource *graphicsEngine)
{
    const TQBondArrayRef bonds = structure ? structure->bonds() : nullptr;
    if (!bonds || bonds->empty()) {
        clearRows();
        return;
    }
    std::vector<TQLegendBondKind> kinds;
    std::unordered_map<TQLegendBondTraits, std::size_t, TQLegendBondTraitsHash> kindOfTraits;
    for (const std::shared_ptr<TQBond> &bond : *bonds) {
        // Bonds without visible atoms add neither a kind nor a count, so the legend follows what
        // is shown.
        if (!bond || !bond->hasVisibleAtoms())
            continue;
        const std::shared_ptr<TQAtom> atom1 = bond->atom1();
        const std::shared_ptr<TQAtom> atom2 = bond->atom2();
        if (!atom1 || !atom2)
            continue;
        // For traits not met before, the number of kinds so far is stored as a provisional index
        // and corrected just below; for known traits the stored index is used as it is.
        const auto [known, isNew] = kindOfTraits.try_emplace(legendBondTraits(*bond, *atom1, *atom2), kinds.size());
        if (isNew) {
            // Different traits can still share a picture, so the existing kinds are searched, once
            // for each new set of traits.
            const auto kind = std::find_if(kinds.begin(), kinds.end(), [&bond](const TQLegendBondKind &candidate) {
                return candidate.bond->shouldHaveSamePreviewAsBond(bond.get());
            });
            // When nothing matches this equals the number of kinds, which is the place the new one
            // then takes: with two kinds present the index is 2, and the push makes it valid.
            known->second = std::size_t(kind - kinds.begin());
            if (kind == kinds.end())
                kinds.push_back({bond, 0});
        }
        // Counts the bond on both paths; new kinds start at 0 for this reason.
        ++kinds[known->second].count;
    }
    // Every kind has a count here, so the cut leaves exactly the maximum. The view's size can
    // reduce the rows further when they are drawn.
    if (qsizetype(kinds.size()) > kMaximumBondKinds) {
        std::vector<std::optional<std::int64_t>> counts;
        for (const TQLegendBondKind &kind : kinds)
            counts.push_back(kind.count);
        std::vector<TQLegendBondKind> kept;
        for (const std::size_t index : legendEntriesKeptForMaximum(counts, std::size_t(kMaximumBondKinds)))
            kept.push_back(kinds[index]);
        kinds = std::move(kept);
    }

    // The structure cannot be null at this point, since a null one gave no bonds above. Without a
    // material a default reflectivity is used.
    const std::shared_ptr<TQReflectivity> material = structure->bondReflectivity();
    const ReflectivityRec reflectivity = material ? material->reflectivityRec() : ReflectivityRec{};
    RowCounts counts;
    Rows rows;
    for (const TQLegendBondKind &kind : kinds) {
        // Both ends were checked when the kind was collected, so they are used below without
        // another test.
        const std::shared_ptr<TQAtom> atom1 = kind.bond->atom1();
        const std::shared_ptr<TQAtom> atom2 = kind.bond->atom2();
        auto row = TQAtomRow::create();
        row->setLabel(atom1->principalElementSymbol() + QStringLiteral(" - ") + atom2->principalElementSymbol());
        const int32_t style = kind.bond->style();
        // Depending on the style, the two halves take the atoms' colours or the bond's own.
        const bool atomColors = TQBond::useAtomColorsForStyle(style);
        const QColor color1 = atomColors ? atom1->colorObject() : colorFromColorRec(kind.bond->color1());
        const QColor color2 = atomColors ? atom2->colorObject() : colorFromColorRec(kind.bond->color2());
        QImage picture;
        // The block writes to a local by reference and the picture is read right after, so this
        // relies on the call returning after the block has finished.
        TQMainThread::runBlockOnMainThread([&] {
            picture = TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(
                style, color1, color2, reflectivity, kLegendBondPictureSize, graphicsEngine);
        });
        row->setPreviewImage(legendSquarePicture(picture));
        // The full number of bonds in the kind decides which rows give way in a small view, so the
        // rarest kinds go first.
        counts.insert(row.get(), kind.count);
        rows.append(row);
    }
    replaceRows(std::move(rows), std::move(counts));
    placeAndRedrawOnMainThread();
}
