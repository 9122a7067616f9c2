/*
 * Answers questions about a crystal's symmetry, partly from its operators and partly from its
 * space group symbol. The lookup functions turn the symbol into a group number or a crystal
 * system, and the number is tested against tables of ranges for chirality and polarity. When the
 * symbol gives no number, those two tests fall back on whether the operator list holds a single
 * entry. The operators themselves serve to find an inversion, to add a missing identity and to
 * trace an atom back to the operator that takes its site there.
 */
#include "structure/TQCrystal.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSpaceGroupLookup.h"
#include "model/TQSymmetryOperator.h"
#include "platform/TQLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Both ends belong to the range: 5 lies in {3, 5}, 6 does not.
struct NumberRange {
    int first;
    int last;
};

// The 65 Sohncke groups: only proper rotations and screw axes, so a crystal
// of one hand stays of that hand.
constexpr std::array<NumberRange, 11> kSohnckeGroups = {{
    {1, 1}, {3, 5}, {16, 24}, {75, 80}, {89, 98}, {143, 146}, {149, 155}, {168, 173}, {177, 182}, {195, 199},
    {207, 214},
}};

// The 68 polar groups: some direction is left fixed by every operation.
constexpr std::array<NumberRange, 9> kPolarGroups = {{
    {1, 1}, {3, 9}, {25, 46}, {75, 80}, {99, 110}, {143, 146}, {156, 161}, {168, 173}, {183, 186},
}};

template <std::size_t N>
bool numberInRanges(int number, const std::array<NumberRange, N> &ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [number](NumberRange range) { return number >= range.first && number <= range.last; });
}

// Ordered by crystal system index, which starts at 1, so index 1 is the first entry and index 8
// the last.
const std::array<const char *, 8> kCrystalSystemNames = {
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Rhombohedral", "Hexagonal", "Cubic",
};

// Measured in fractions of a cell edge: on an edge of 10 Å it allows 0.001 Å.
constexpr double kSymmetryMatchTolerance = 0.0001;

} // namespace

int TQCrystal::latticeMultiplicity() const
{
    switch (ltyp()) {
    case 'A':
    case 'B':
    case 'C':
    case 'I':
        return 2;
    case 'F':
        return 4;
    case 'R':
        // On hexagonal axes gamma is 120 and the R cell holds three lattice points. On
        // rhombohedral axes the three equal angles stay below 120 and the cell is primitive.
        return gamma() >= 120.0 ? 3 : 1;
    default:
        return 1;
    }
}

bool TQCrystal::hasCentreOfSymmetry() const
{
    const TQSymmetryOperatorArrayRef operators = geps();
    return operators && std::any_of(operators->begin(), operators->end(),
                                    [](const std::shared_ptr<TQSymmetryOperator> &symmetry) {
                                        return symmetry && symmetry->isInversionOperator();
                                    });
}

// Only the count matters; the single operator is not checked to be the identity.
bool TQCrystal::hasP1Symmetry() const
{
    return objectArrayCount(geps()) == 1;
}

bool TQCrystal::allowsChirality() const
{
    const int number = spaceGroupNumberForSymbol(spaceGroupSymbol().toStdString(), originChoice(), 0);
    // Number 0 means the symbol was not resolved. Otherwise the table decides: 4 lies in 3 to 5
    // and passes, 14 falls between 5 and 16 and does not.
    return number == 0 ? hasP1Symmetry() : numberInRanges(number, kSohnckeGroups);
}

bool TQCrystal::isPolar() const
{
    const int number = spaceGroupNumberForSymbol(spaceGroupSymbol().toStdString(), originChoice(), 0);
    return number == 0 ? hasP1Symmetry() : numberInRanges(number, kPolarGroups);
}

void TQCrystal::verifySymmetryHasIdentityOperator()
{
    const TQSymmetryOperatorArrayRef operators = geps();
    if (operators && std::any_of(operators->begin(), operators->end(),
                                 [](const std::shared_ptr<TQSymmetryOperator> &symmetry) {
                                     return symmetry && symmetry->isIdentityOperator();
                                 }))
        return;
    // The list is copied and the copy extended, so holders of the old array see no change. The
    // identity goes last, which leaves the existing operators at their indices.
    TQObjectArray<TQSymmetryOperator> completed;
    if (operators)
        completed = *operators;
    completed.push_back(TQSymmetryOperator::createWithString(QStringLiteral("x y z")));
    setGeps(makeObjectArray(std::move(completed)));
}

// Searches forwards: each operator is applied to the site's position and the image compared with
// the atom. For a site on a symmetry element several operators can match, and the first in the
// list is returned.
std::shared_ptr<TQSymmetryOperator> TQCrystal::symmetryOperatorForAtom(const TQAtom *atom) const
{
    if (isMolecule() || !atom)
        return nullptr;
    const std::shared_ptr<TQSite> site = atom->site();
    const TQSymmetryOperatorArrayRef operators = geps();
    if (!site || !operators || operators->empty())
        return nullptr;
    // A lone operator is returned without comparing positions.
    if (operators->size() == 1)
        return operators->front();

    const VectorRec sitePosition = site->fracCoordinates();
    const VectorRec atomPosition = atom->fracCoordinates();
    // Wrapping both sides removes whole-cell shifts: a site at x = 0.3 under -x gives -0.3, which
    // wraps to 0.7, and so does an atom drawn at 1.7.
    const VectorRec wrappedAtom = wrapVectorIntoCell(atomPosition);
    const VectorRec origin = originShift();
    for (const std::shared_ptr<TQSymmetryOperator> &symmetry : *operators) {
        if (!symmetry)
            continue;
        const VectorRec image = wrapVectorIntoCell(symmetry->transformVector_withDisplacedOrigin(sitePosition, origin));
        if (vectorsEqualWithin(wrappedAtom, image, kSymmetryMatchTolerance))
            return symmetry;
    }
    TQLog::systemLog(QStringLiteral("unable to find symmetry operator for atom %1 at {%2}")
                         .arg(atom->labelForAtomOrSite(),
                              QString::asprintf("%.4f, %.4f, %.4f", atomPosition.x, atomPosition.y, atomPosition.z)));
    return nullptr;
}

int TQCrystal::crystalSystem() const
{
    if (isMolecule())
        return CrystalSystemUnresolved;
    const QString symbolText = spaceGroupSymbol();
    // Only a null symbol stops here; an empty one still goes to the lookup.
    if (symbolText.isNull())
        return CrystalSystemUnresolved;
    std::string symbol = symbolText.toStdString();
    int system = CrystalSystemUnresolved;
    if (!crystalSystemForSpaceGroup(symbol, originChoice(), system, alpha(), beta(), gamma()))
        return CrystalSystemUnresolved;
    return system;
}

QString TQCrystal::crystalSystemString() const
{
    return crystalSystemStringForIndex(crystalSystem());
}

// Angles are rounded to whole degrees first, so 89.7 and 90.2 count as equal. The edges play no
// part.
bool TQCrystal::axesAreRhombohedral() const
{
    const long alphaDegrees = std::lround(alpha());
    const long betaDegrees = std::lround(beta());
    const long gammaDegrees = std::lround(gamma());
    return alphaDegrees == betaDegrees && betaDegrees == gammaDegrees;
}

// Exact comparisons, unlike the rounded ones above: a gamma of 119.99 fails.
bool TQCrystal::axesAreHexagonal() const
{
    return alpha() == 90.0 && beta() == 90.0 && gamma() == 120.0 && a() == b();
}

// With no crystal to ask, the lookup gets origin choice 0 and the angles of a hexagonal cell.
int TQCrystal::indexOfCrystalSystemForSpaceGroupSymbol(const QString &symbolText)
{
    std::string symbol = symbolText.toStdString();
    int system = CrystalSystemUnresolved;
    if (!crystalSystemForSpaceGroup(symbol, 0, system, 90.0, 90.0, 120.0))
        return CrystalSystemUnresolved;
    return system;
}

QString TQCrystal::crystalSystemStringForIndex(int index)
{
    if (index < 1 || index > int(kCrystalSystemNames.size()))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(kCrystalSystemNames[size_t(index - 1)]);
}

int TQCrystal::numberWithSpaceGroupSymbol(const QString &symbol)
{
    return spaceGroupNumberForSymbol(symbol.toStdString(), 0, 0);
}

QString TQCrystal::spaceGroupSymbolWithNumber(int number)
{
    std::string symbol;
    if (!fullSymbolForSpaceGroupNumber(number, symbol))
        return QString();
    return QString::fromStdString(symbol);
}
