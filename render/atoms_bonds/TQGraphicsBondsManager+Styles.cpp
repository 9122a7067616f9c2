// The bond style catalogue: routing, record counts and the two program
// tables.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "model/TQBond.h"
#include "render/engine/TQBondStyles.h"
#include "render/engine/TQGraphicsBondShader.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Linear search behind the style predicates below; a number that is not in the list simply gives
// false.
bool bondStylesContain(std::initializer_list<int> styles, int style)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

// Cylinders and rows of spheres, by style. The plain and rendered dotted
// styles (14, 23) draw like their thin twins (21, 30), as their previews show.
const std::pair<int, const char *> kBondStylePrograms[] = {
    {1, "bondRenderedSinglePlainShader"},  {3, "bondRenderedSingleDualShader"},
    {5, "bondRenderedSingleMultiShader"},  {9, "bondCylinderSinglePlainShader"},
    {10, "bondCylinderSingleDualShader"},  {11, "bondCylinderSingleMultiShader"},
    {12, "bondCylinderSinglePlainShader"}, {13, "bondCylinderSinglePlainShader"},
    {14, "bondSphereShader"},              {15, "bondCylinderMultiPlainShader"},
    {16, "bondCylinderMultiPlainShader"},  {17, "bondCylinderSinglePlainShader"},
    {18, "bondCylinderSingleDualShader"},  {19, "bondCylinderSingleMultiShader"},
    {20, "bondCylinderSinglePlainShader"}, {21, "bondSphereShader"},
    {22, "bondRenderedSinglePlainShader"}, {23, "bondRenderedSphereShader"},
    {24, "bondRenderedMultiPlainShader"},  {25, "bondRenderedMultiPlainShader"},
    {26, "bondRenderedSinglePlainShader"}, {27, "bondRenderedSingleDualShader"},
    {28, "bondRenderedSingleMultiShader"}, {29, "bondRenderedSinglePlainShader"},
    {30, "bondRenderedSphereShader"},
};

// Lines, by style (every style in the wire-frame model). Dotted bonds, 14 and
// 23 among them, are dotted lines there.
const std::pair<int, const char *> kWireStylePrograms[] = {
    {1, "wireSolidShader"},   {2, "wireSolidShader"},   {3, "wireTwoToneShader"}, {4, "wireDashedShader"},
    {5, "wireBandedShader"},  {6, "wireDottedShader"},  {9, "wireSolidShader"},   {10, "wireTwoToneShader"},
    {11, "wireBandedShader"}, {12, "wireSolidShader"},  {13, "wireDashedShader"}, {14, "wireDottedShader"},
    {15, "wireSolidShader"},  {16, "wireSolidShader"},  {17, "wireSolidShader"},  {18, "wireTwoToneShader"},
    {19, "wireBandedShader"}, {20, "wireDashedShader"}, {21, "wireDottedShader"}, {22, "wireSolidShader"},
    {23, "wireDottedShader"}, {24, "wireSolidShader"},  {25, "wireSolidShader"},  {26, "wireSolidShader"},
    {27, "wireTwoToneShader"}, {28, "wireBandedShader"}, {29, "wireDashedShader"}, {30, "wireDottedShader"},
};

// Both the table builder and the lookup make their keys here, so the decimal text has to stay the
// same for both: style 14 is stored and found as "14".
QString bondStyleKey(int style)
{
    return QString::asprintf("%i", style);
}

// N is deduced from the array, so a row added to either list is picked up without a count to
// maintain.
template <std::size_t N>
TQGraphicsBondsManager::StyleTable bondStyleTableOf(const std::pair<int, const char *> (&entries)[N])
{
    TQGraphicsBondsManager::StyleTable table;
    for (const auto &[style, name] : entries) {
        // Each style gets its own record even where the program name repeats: 9, 12, 13, 17 and 20
        // share one name but carry different style numbers.
        auto record = std::make_shared<TQGraphicsBondShader>();
        record->initWithName_andStyle(QString::fromLatin1(name), style);
        table.insert(bondStyleKey(style), std::move(record));
    }
    return table;
}

// An absent style and a null record both give an empty string, so callers need to allow for a
// style without a program.
QString bondStyleProgramIn(const TQGraphicsBondsManager::StyleTable &table, int style)
{
    const auto found = table.constFind(bondStyleKey(style));
    return found != table.constEnd() && *found ? (*found)->name() : QString();
}

// Null bonds add nothing and an empty span gives 0. The sum does not consult routeForBondStyle, so
// a style 0 bond still counts as whatever perStyle returns for it.
template <typename PerStyle>
int bondStylesSum(std::span<const std::shared_ptr<TQBond>> bonds, PerStyle perStyle)
{
    int sum = 0;
    for (const std::shared_ptr<TQBond> &bond : bonds) {
        if (bond)
            sum += perStyle(bond->style());
    }
    return sum;
}

} // namespace

// The order of the tests decides: 0 is dropped before anything else, and wire wins over dotted.
// Whatever is left is solid, including numbers the program tables do not list.
TQGraphicsBondsManager::BondRoute TQGraphicsBondsManager::routeForBondStyle(int style)
{
    if (style == 0)
        return BondRoute::Dropped;
    if (isBondStyleWire(style))
        return BondRoute::Wire;
    if (isBondStyleDotted(style))
        return BondRoute::Dotted;
    return BondRoute::Solid;
}

bool TQGraphicsBondsManager::doesBondStyleHaveOutlines(int style)
{
    return TQBondStyles::doesBondStyleHaveOutlines(style);
}

bool TQGraphicsBondsManager::isBondStyleThin(int style)
{
    return TQBondStyles::isBondStyleThin(style);
}

bool TQGraphicsBondsManager::isBondStylePlain(int style)
{
    return TQBondStyles::isBondStylePlain(style);
}

bool TQGraphicsBondsManager::isBondStyleWire(int style)
{
    return TQBondStyles::isBondStyleWire(style);
}

bool TQGraphicsBondsManager::isBondStyleRendered(int style)
{
    return TQBondStyles::isBondStyleRendered(style);
}

// These are the styles given the Dual programs in the solid table and wireTwoToneShader in the
// wire table; keep the three lists in step.
bool TQGraphicsBondsManager::isBondStyleDualBand(int style)
{
    return bondStylesContain({3, 10, 18, 27}, style);
}

// The same four styles get two or three records in numberOfWireBondsForStyle, so a style added
// here needs its count there too.
bool TQGraphicsBondsManager::isBondStyleMultiple(int style)
{
    return bondStylesContain({15, 16, 24, 25}, style);
}

bool TQGraphicsBondsManager::isBondStyleSegmented(int style)
{
    return bondStylesContain({13, 20, 22, 29}, style);
}

bool TQGraphicsBondsManager::isBondStyleDotted(int style)
{
    return bondStylesContain({14, 21, 23, 30}, style);
}

// Being dual band does not settle the count: 10 and 18 have 3 rings, while 3 and 27 fall through
// to 2.
int TQGraphicsBondsManager::numberOfRingsForBondStyle(int style)
{
    if (style == 10 || style == 18)
        return 3;
    if (style == 11 || style == 19)
        return 10;
    return 2;
}

// A segmented style takes eight records for one bond. The others share the wire count, so 13 gives
// 8, 16 gives 3 and 9 gives 1.
int TQGraphicsBondsManager::numberOfBondsForStyle(int style)
{
    if (isBondStyleSegmented(style))
        return 8;
    return numberOfWireBondsForStyle(style);
}

// Segmented styles are not singled out here: 13 counts as one wire record against eight solid
// ones.
int TQGraphicsBondsManager::numberOfWireBondsForStyle(int style)
{
    if (style == 15 || style == 24)
        return 2;
    if (style == 16 || style == 25)
        return 3;
    return 1;
}

// The outline test comes first, so a style without outlines gives 0 whatever its record count.
// Style 12 is the exception to one outline per record: it has one bond record but five outlines.
int TQGraphicsBondsManager::numberOfBondOutlinesForStyle(int style)
{
    if (!doesBondStyleHaveOutlines(style))
        return 0;
    if (style == 12)
        return 5;
    return numberOfBondsForStyle(style);
}

// Bonds of styles 9, 13 and 16 need 1 + 8 + 3 = 12 records.
int TQGraphicsBondsManager::numberOfBondsToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds)
{
    return bondStylesSum(bonds, numberOfBondsForStyle);
}

// The same three bonds, 9, 13 and 16, need only 1 + 1 + 3 = 5 records as wires.
int TQGraphicsBondsManager::numberOfWireBondsToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds)
{
    return bondStylesSum(bonds, numberOfWireBondsForStyle);
}

int TQGraphicsBondsManager::numberOfBondOutlinesToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds)
{
    return bondStylesSum(bonds, numberOfBondOutlinesForStyle);
}

TQGraphicsBondsManager::StyleTable TQGraphicsBondsManager::makeBondShaderTable()
{
    return bondStyleTableOf(kBondStylePrograms);
}

TQGraphicsBondsManager::StyleTable TQGraphicsBondsManager::makeWireShaderTable()
{
    return bondStyleTableOf(kWireStylePrograms);
}

// Styles 2, 4 and 6 have no row in the solid table, so their names come from the wire table even
// when asked for here; 2 gives wireSolidShader.
QString TQGraphicsBondsManager::shaderForBondStyle(int style) const
{
    if (style == 2 || style == 4 || style == 6)
        return bondStyleProgramIn(m_wireShaders, style);
    return bondStyleProgramIn(m_bondShaders, style);
}

// Unlike shaderForBondStyle, this reads the wire table for every style, so 9 gives wireSolidShader
// here and bondCylinderSinglePlainShader there. Styles 7 and 8 have no row in either table.
QString TQGraphicsBondsManager::wireShaderForBondStyle(int style) const
{
    return bondStyleProgramIn(m_wireShaders, style);
}
