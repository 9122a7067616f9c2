// A crystal's own label texts (fractions where a coordinate is one), its
// site labels and unique names for its sites.
#include "structure/TQCrystal.h"

#include "foundation/AngleConstants.h"
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/NumberHelpers.h"
#include "foundation/TQFonts.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "structure/AtomLabelContent.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The lattice directions a fractional height may be measured along, in the
// order ties are settled.
constexpr std::array<VectorRec, 26> kLatticeDirections{{
    {1, 0, 0},   {0, 1, 0},   {0, 0, 1},   {-1, 0, 0},   {0, -1, 0},  {0, 0, -1},  {1, 1, 0},
    {1, -1, 0},  {1, 0, 1},   {0, 1, 1},   {-1, 0, 1},   {0, -1, 1},  {-1, -1, 0}, {-1, 1, 0},
    {-1, 0, -1}, {0, -1, -1}, {1, 0, -1},  {0, 1, -1},   {1, 1, 1},   {1, -1, 1},  {-1, 1, 1},
    {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1},
}};

constexpr std::array<VectorRec, 8> kCellCorners{{
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1},
}};

// Three significant digits, not three decimals: 0.12345 gives 0.123 and 12.345 gives 12.3.
QString shortDecimal(double value)
{
    return QString::asprintf("%.3g", value);
}

} // namespace

// A value that isSpecialFraction accepts is written as a fraction, any other as a short decimal,
// so 0.2371 becomes 0.237 if it is not accepted.
QString TQCrystal::coordinateLabelText(double value) const
{
    if (!isSpecialFraction(value))
        return shortDecimal(value);
    QString text = fractionStringForValue(value);
    // A one-character text may be a single fraction glyph that the label font lacks. In that case
    // the fraction is formatted again as plain Latin-1 text, which can be longer than one
    // character.
    if (text.size() == 1) {
        const QFont font = TQFonts::fontWithName_size_default(labelFontName(), labelFontSize(), std::nullopt);
        if (!TQFonts::isCharacter_supportedByFont(text.at(0), font)) {
            char fraction[32];
            formatFraction(fraction, sizeof fraction, value);
            text = QString::fromLatin1(fraction);
        }
    }
    return text;
}

// Measures the atom from the cell corner farthest from the viewer, projected on the lattice
// direction closest to the line of sight and divided by that direction's length. In a cubic cell
// of edge 5 seen along z, an atom at (0.5, 0.5, 0.25) is 3.75 from the corner (0, 0, 0); the
// cosine is 1/3, so the height is 1.25 / 5 = 0.25.
double TQCrystal::fractionalHeightOfAtom(const TQAtom *atom) const
{
    const MatrixRec metric = directMetricTensor();
    VectorRec towardsViewer = viewDn();
    vectorNegate(&towardsViewer);

    VectorRec direction = kLatticeDirections[0];
    // Larger than an angle in degrees can be, so the first candidate replaces it. Should the
    // angles be NaN, no comparison succeeds and the direction stays (1, 0, 0).
    double smallestAngle = 999.0;
    for (const VectorRec &candidate : kLatticeDirections) {
        const double angle = latticeVectorAngle(candidate, towardsViewer, metric);
        if (angle < smallestAngle) {
            smallestAngle = angle;
            direction = candidate;
        }
    }

    const MatrixRec orientation = oriMat();
    VectorRec farthestCorner = kCellCorners[0];
    // A smaller view z lies farther from the viewer. Several corners share the smallest z when the
    // view runs straight along an axis; the strict comparison then keeps the one listed first.
    double smallestZ = matrixTimesVector(orientation, kCellCorners[0]).z;
    for (const VectorRec &corner : kCellCorners) {
        const double z = matrixTimesVector(orientation, corner).z;
        if (z < smallestZ) {
            smallestZ = z;
            farthestCorner = corner;
        }
    }

    const VectorRec offset = vectorSubtract(atom->fracCoordinates(), farthestCorner);
    const double angle = latticeVectorAngle(offset, direction, metric);
    // The angle comes back in degrees and std::cos needs radians. An atom in front of the next
    // cell gives a height above 1, and one behind the corner a negative height.
    return std::cos(angle * kDegreesToRadians) * metricLength(offset, metric) / metricLength(direction, metric);
}

// Handles the label kinds that depend on fractional coordinates and leaves the others to the base
// class. A null atom gives an empty text.
QString TQCrystal::labelForAtom(const TQAtom *atom) const
{
    if (atom == nullptr)
        return QString();
    const VectorRec coordinates = atom->fracCoordinates();
    switch (atomLabelType()) {
    case AtomLabelCoordinates:
        return coordinateLabelText(coordinates.x) + QLatin1Char(' ') + coordinateLabelText(coordinates.y)
            + QLatin1Char(' ') + coordinateLabelText(coordinates.z);
    case AtomLabelFractionalHeight:
        return coordinateLabelText(fractionalHeightOfAtom(atom));
    case AtomLabelX:
    case AtomLabelY:
    case AtomLabelZ: {
        // The label type minus AtomLabelX is used as an index into xyz, so the X, Y and Z label
        // types must stay consecutive and in that order.
        const double value = coordinates.xyz[atomLabelType() - AtomLabelX];
        return isSpecialFraction(value) ? fractionStringForValue(value) : shortDecimal(value);
    }
    case AtomLabelAxisNearestView: {
        const MatrixRec metric = directMetricTensor();
        const VectorRec view = viewDn();
        const int axis = axisNearestView(latticeVectorAngle(VectorRec(1, 0, 0), view, metric),
                                         latticeVectorAngle(VectorRec(0, 1, 0), view, metric),
                                         latticeVectorAngle(VectorRec(0, 0, 1), view, metric));
        const double value = coordinates.xyz[axis];
        // The axis index 0, 1 or 2 is added to the letter x, so index 1 with the value 0.237 gives
        // y=0.237 when the value is no special fraction.
        const QChar letter = QLatin1Char(char('x' + axis));
        if (isSpecialFraction(value))
            return letter + QLatin1Char('=') + coordinateLabelText(value);
        return letter + QLatin1Char('=') + shortDecimal(value);
    }
    default:
        return TQStructure::labelForAtom(atom);
    }
}

void TQCrystal::showAtomLabels(bool show)
{
    if (const TQSiteArrayRef all = sites()) {
        for (const std::shared_ptr<TQSite> &site : *all) {
            if (site)
                site->setShowLabel(show);
        }
    }
    // The loop above sets the flag on the sites; the base class still has to do its own part.
    TQStructure::showAtomLabels(show);
}

// No value means there is no first site to ask, which differs from a first site whose label is
// empty.
std::optional<QString> TQCrystal::firstSiteLabel() const
{
    const TQSiteArrayRef all = sites();
    if (!all || all->empty() || !all->front())
        return std::nullopt;
    return all->front()->label();
}

// Labels are collected in a set, so repeats and empty labels drop out. The order of the returned
// list is that of the hash and must not be relied on.
QStringList TQCrystal::arrayOfAtomLabels() const
{
    QSet<QString> labels;
    if (const TQSiteArrayRef all = sites()) {
        for (const std::shared_ptr<TQSite> &site : *all) {
            const QString label = site ? site->label() : QString();
            if (!label.isEmpty())
                labels.insert(label);
        }
    }
    return QStringList(labels.begin(), labels.end());
}

// Gives the first site of a run of equal labels the plain label and the others a number. Sorted
// labels O, O, O, O_1, Si become O, O_2, O_3, O_1, Si, because O_1 is already in use. The map's
// keys are raw pointers and do not keep the sites alive.
TQSiteLabelMap TQCrystal::mapUniqueLabelsToSites() const
{
    TQSiteLabelMap map;
    const TQSiteArrayRef all = sites();
    if (!all || all->empty())
        return map;
    std::vector<std::shared_ptr<TQSite>> sorted;
    std::copy_if(all->begin(), all->end(), std::back_inserter(sorted),
                 [](const auto &site) { return site != nullptr; });
    if (sorted.empty())
        return map;
    // Equal labels have to be neighbours for the run search below. The stable sort lets the site
    // that comes first in the crystal's list keep the plain label.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a->compareByLabel(b.get()) < 0; });

    QString current = sorted.front()->labelWithoutSpaces();
    map[sorted.front().get()] = current;
    std::vector<const TQSite *> duplicates;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const TQSite *site = sorted[i].get();
        const QString label = site->labelWithoutSpaces();
        // A run that reaches the end of the list has no following label to close it, so the last
        // site must close it itself.
        const bool last = i + 1 == sorted.size();
        if (label == current)
            duplicates.push_back(site);
        if (label == current && !last)
            continue;
        // When the last site belongs to the run itself, this entry is provisional: the site is
        // also among the duplicates and gets its numbered label below. Two sites labelled O thus
        // end as O and O_1.
        map[site] = label;
        if (!duplicates.empty()) {
            const QString prefix = current + QLatin1Char('_');
            // The numbered labels already in use right after the run.
            QSet<QString> taken;
            // The scan starts at the current site and stops at the first label without the prefix,
            // so it depends on numbered labels being sorted directly after the run.
            for (size_t j = i; j < sorted.size() && sorted[j]->label().startsWith(prefix); ++j)
                taken.insert(sorted[j]->label());
            // The number only grows while a run is being labelled, so two duplicates cannot
            // receive the same one.
            qint64 number = 1;
            for (const TQSite *duplicate : duplicates) {
                while (taken.contains(prefix + QString::number(number)))
                    ++number;
                map[duplicate] = prefix + QString::number(number);
                ++number;
            }
            duplicates.clear();
        }
        current = label;
    }
    return map;
}
