// The bond styles 0..30: display names and what each style draws with.
#include "model/TQBond.h"

#include <array>

namespace {

// One row of the style table. The flags are independent columns, so a row may set several or none:
// row 18 is both atomColors and thin, while row 5 sets nothing at all.
struct BondStyleRow {
    const char *name;
    // No row sets this together with atomColors. The blank row 0 and the multi-band rows 5, 8, 11,
    // 19 and 28 set neither, so false here does not imply atom colours.
    bool singleColor;
    bool atomColors;
    bool thin;
    bool doubleCylinder;
    bool tripleCylinder;
    bool line;
};

constexpr bool N = false;
constexpr bool Y = true;

// Style 7 is named "Unknown" in the list itself, yet keeps its flags.
constexpr std::array<BondStyleRow, 31> kBondStyles = {{
    // name, single colour, atom colours, thin, double, triple, line
    {"Bond Style: Blank", N, N, N, N, N, N}, // 0
    {"Bond Style: Rendered Cylinder", Y, N, N, N, N, N}, // 1
    {"Bond Style: Line", Y, N, N, N, N, Y}, // 2
    {"Bond Style: Rendered Dual-Band Cylinder", N, Y, N, N, N, N}, // 3
    {"Bond Style: Dashed Line", Y, N, N, N, N, Y}, // 4
    {"Bond Style: Rendered Multi-Band Cylinder", N, N, N, N, N, N}, // 5
    {"Bond Style: Dotted Line", Y, N, N, N, N, Y}, // 6
    {"Bond Style: Unknown", N, Y, N, N, N, Y}, // 7
    {"Bond Style: Multi-Band Line", N, N, N, N, N, Y}, // 8
    {"Bond Style: Plain Cylinder", Y, N, N, N, N, N}, // 9
    {"Bond Style: Plain Dual-Band Cylinder", N, Y, N, N, N, N}, // 10
    {"Bond Style: Plain Multi-Band Cylinder", N, N, N, N, N, N}, // 11
    {"Bond Style: Striated Cylinder", Y, N, N, N, N, N}, // 12
    {"Bond Style: Plain Segmented Cylinder", Y, N, N, N, N, N}, // 13
    {"Bond Style: Plain Dotted Cylinder", Y, N, N, N, N, N}, // 14
    {"Bond Style: Plain Double Cylinder", Y, N, N, Y, N, N}, // 15
    {"Bond Style: Plain Triple Cylinder", Y, N, N, N, Y, N}, // 16
    {"Bond Style: Plain Thin Cylinder", Y, N, Y, N, N, N}, // 17
    {"Bond Style: Plain Thin Dual-Band Cylinder", N, Y, Y, N, N, N}, // 18
    {"Bond Style: Plain Thin Multi-Band Cylinder", N, N, Y, N, N, N}, // 19
    {"Bond Style: Plain Thin Segmented Cylinder", Y, N, Y, N, N, N}, // 20
    {"Bond Style: Plain Thin Dotted Cylinder", Y, N, Y, N, N, N}, // 21
    {"Bond Style: Rendered Segmented Cylinder", Y, N, N, N, N, N}, // 22
    {"Bond Style: Rendered Dotted Cylinder", Y, N, N, N, N, N}, // 23
    {"Bond Style: Rendered Double Cylinder", Y, N, N, Y, N, N}, // 24
    {"Bond Style: Rendered Triple Cylinder", Y, N, N, N, Y, N}, // 25
    {"Bond Style: Rendered Thin Cylinder", Y, N, Y, N, N, N}, // 26
    {"Bond Style: Rendered Thin Dual-Band Cylinder", N, Y, Y, N, N, N}, // 27
    {"Bond Style: Rendered Thin Multi-Band Cylinder", N, N, Y, N, N, N}, // 28
    {"Bond Style: Rendered Thin Segmented Cylinder", Y, N, Y, N, N, N}, // 29
    {"Bond Style: Rendered Thin Dotted Cylinder", Y, N, Y, N, N, N}, // 30
}};

// Any style outside the table draws nothing special: every flag NO.
constexpr BondStyleRow kUnknownStyle = {"Bond Style: Unknown", N, N, N, N, N, N};

// The row index is the style number itself, and bonds archive that number, so rows must keep their
// places: a row inserted in the middle would change what saved bonds look like. Both results have
// static storage, so the reference stays valid.
const BondStyleRow &rowForStyle(int32_t style)
{
    // The test for negatives has to precede the cast to size_t, which would turn -1 into a huge
    // index. With 31 rows, 30 is the last style found in the table; 31 falls to kUnknownStyle.
    if (style < 0 || style >= int32_t(kBondStyles.size()))
        return kUnknownStyle;
    return kBondStyles[size_t(style)];
}

} // namespace

QString TQBond::descriptionForStyle(int32_t style)
{
    // Style 7 and every style outside the table give the same text, so a style number cannot be
    // recovered from its name.
    return QString::fromLatin1(rowForStyle(style).name);
}

bool TQBond::useAtomColorsForStyle(int32_t style)
{
    return rowForStyle(style).atomColors;
}

bool TQBond::useSingleColorForStyle(int32_t style)
{
    return rowForStyle(style).singleColor;
}

bool TQBond::isThinCylinderForStyle(int32_t style)
{
    return rowForStyle(style).thin;
}

bool TQBond::isDoubleForStyle(int32_t style)
{
    return rowForStyle(style).doubleCylinder;
}

bool TQBond::isTripleForStyle(int32_t style)
{
    return rowForStyle(style).tripleCylinder;
}

bool TQBond::isThinCylinderStyle() const
{
    return isThinCylinderForStyle(style());
}

bool TQBond::isDoubleStyle() const
{
    return isDoubleForStyle(style());
}

bool TQBond::isTripleStyle() const
{
    return isTripleForStyle(style());
}

bool TQBond::isLineStyle() const
{
    // Reads the row directly, as the line flag has no static counterpart taking a style number.
    return rowForStyle(style()).line;
}
