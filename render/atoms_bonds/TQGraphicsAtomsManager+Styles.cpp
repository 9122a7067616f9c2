// The sphere and ellipsoid style tables and the style classes.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "model/TQAtom.h"
#include "render/engine/TQGraphicsAtomShader.h"
#include "render/engine/TQGraphicsEllipsoidShader.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Order in the list does not matter, and a style absent from it simply answers false. A style
// added to the tables therefore has to be added by hand to each of the predicates below that
// should hold for it.
bool atomsStylesContain(std::initializer_list<int> styles, int style)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

// Sphere styles in the order they enter the table; 8, 9, 11, 21 and 22 have
// no program and are never drawn.
const std::pair<int, const char *> kAtomStylePrograms[] = {
    {1, "atomPlainWhiteShader"},
    {2, "atomPlainBlackShader"},
    {3, "atomHollowShader"},
    {4, "atomHollowEquatorialShader"},
    {5, "atomFilledEquatorialShader"},
    {6, "atomFilledShader"},
    {7, "atomFilledInsetShader"},
    {10, "atomTwoToneShader"},
    {12, "atomRandomFillShader"},
    {13, "atomRenderedTranslucentShader"},
    {14, "atomRenderedShader"},
    {15, "atomRenderedTwoToneShader"},
    {16, "atomHollowDashedShader"},
    {17, "atomHollowStripedShader"},
    {18, "atomHollowHatchedShader"},
    {19, "atomRenderedBeachballShader"},
    {20, "atomFilledBeachballShader"},
    {23, "atomHollowVacancyShader"},
    {24, "atomHollowDashedVacancyShader"},
    {25, "atomFilledVacancyShader"},
    {26, "atomFilledSmileyShader"},
    {27, "atomFilledFrownyShader"},
    {30, "atomFilledPieChartShader"},
    {31, "atomRenderedPieChartShader"},
    {28, "atomFilledFuzzyShader"},
    {29, "atomRenderedFuzzyShader"},
};

// Several styles share each of these programs, so a program name alone does not tell two styles
// apart. The finer differences, such as equators, axes or cutouts, are answered from the style
// number by the predicates below.
const char *const kEllipsoidFilled = "ellipsoidFilledShader";
const char *const kEllipsoidHollow = "ellipsoidHollowShader";
const char *const kEllipsoidRendered = "ellipsoidRenderedShader";

// Both ranges include their ends: 14 gives the filled program, 15 and 22 the rendered one, and 23
// the filled one again.
const char *ellipsoidProgramOfStyle(int style)
{
    if (style >= 3 && style <= 6)
        return kEllipsoidHollow;
    if (style >= 15 && style <= 22)
        return kEllipsoidRendered;
    // Everything outside the two ranges lands here, even numbers that are no style at all, so the
    // caller has to pass only real styles. makeEllipsoidShaderTable does so by walking
    // kEllipsoidStyleOrder.
    return kEllipsoidFilled;
}

// Ellipsoid styles in the order they enter the table.
const int kEllipsoidStyleOrder[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 23,
                                    24, 25, 26, 15, 16, 17, 18, 19, 20, 21, 22, 1,  2};

// The record is filled in while still mutable and handed out as a pointer to const, so holders of
// the table cannot change it. Program has to offer initWithName_andStyle and convert to
// TQGraphicsStyleProgram.
template <typename Program>
std::shared_ptr<const TQGraphicsStyleProgram> atomsStyleRecord(const QString &name, int style)
{
    auto record = std::make_shared<Program>();
    record->initWithName_andStyle(name, style);
    return record;
}

// The key is the plain decimal text, style 7 giving "7". The sphere passes look records up with
// QString::number, so the two spellings have to stay identical or no batch would find its program.
QString atomsStyleKey(int style)
{
    return QString::asprintf("%i", style);
}

QString atomsProgramOfStyle(const TQGraphicsAtomsManager::StyleTable &table, int style)
{
    const auto found = table.constFind(atomsStyleKey(style));
    // The order of the tests matters: the end check guards the dereference, and the null check
    // guards the call to style(). Style 0 is in the table but has no program, so it gets the same
    // empty answer as a missing key.
    if (found == table.constEnd() || !*found || (*found)->style() == 0)
        return QString();
    return (*found)->name();
}

} // namespace

// Style 0 gets a record with an empty name, which lookups and the sphere passes recognise by its
// style and pass over. Styles without a program get no entry at all, so looking up 8 finds
// nothing.
TQGraphicsAtomsManager::StyleTable TQGraphicsAtomsManager::makeAtomShaderTable()
{
    StyleTable table;
    table.insert(atomsStyleKey(0), atomsStyleRecord<TQGraphicsAtomShader>(QString(), 0));
    // The style number comes from the pair and not from its position, because the list is not in
    // numeric order: 30 and 31 stand before 28 and 29.
    for (const auto &[style, program] : kAtomStylePrograms)
        table.insert(atomsStyleKey(style), atomsStyleRecord<TQGraphicsAtomShader>(QString::fromLatin1(program), style));
    return table;
}

// Styles 1 to 26 each get a record of their own, although only three program names are shared
// among them. The record keeps the style number, so styles 3 and 4 stay distinct under one hollow
// program.
TQGraphicsAtomsManager::StyleTable TQGraphicsAtomsManager::makeEllipsoidShaderTable()
{
    StyleTable table;
    table.insert(atomsStyleKey(0), atomsStyleRecord<TQGraphicsEllipsoidShader>(QString(), 0));
    for (const int style : kEllipsoidStyleOrder)
        table.insert(atomsStyleKey(style), atomsStyleRecord<TQGraphicsEllipsoidShader>(
                                               QString::fromLatin1(ellipsoidProgramOfStyle(style)), style));
    return table;
}

// An empty string means that nothing can be drawn for the style: 7 gives "atomFilledInsetShader",
// while 0 and 8 give an empty name.
QString TQGraphicsAtomsManager::shaderForSphereStyle(int style) const
{
    return atomsProgramOfStyle(m_atomShaders, style);
}

QString TQGraphicsAtomsManager::shaderForEllipsoidStyle(int style) const
{
    return atomsProgramOfStyle(m_ellipsoidShaders, style);
}

// These are the two pie chart entries of kAtomStylePrograms, and the two places have to be changed
// together.
bool TQGraphicsAtomsManager::isSphereStyleMultiColored(int style)
{
    return style == 30 || style == 31;
}

// The list matches the entries of kAtomStylePrograms whose program is one of the rendered ones.
// Pie charts split here: 31 is rendered and 30 is not.
bool TQGraphicsAtomsManager::isSphereStyleRendered(int style)
{
    return atomsStylesContain({13, 14, 15, 19, 29, 31}, style);
}

bool TQGraphicsAtomsManager::isSphereStyleSortedTransparent(int style)
{
    return atomsStylesContain({13, 28, 29, 30, 31}, style);
}

// The range crosses two programs, 19 to 22 being rendered and 23 to 26 filled, so transparency
// cannot be told from the program name.
bool TQGraphicsAtomsManager::isEllipsoidStyleTransparent(int style)
{
    return style >= 19 && style <= 26;
}

// This repeats the hollow range of ellipsoidProgramOfStyle; moving one without the other would
// make the answer disagree with the program drawn.
bool TQGraphicsAtomsManager::isEllipsoidStyleHollow(int style)
{
    return style >= 3 && style <= 6;
}

// From 5 upwards the styles come in fours, the first two of each four having equators: 5 and 6 do,
// 7 and 8 do not, 9 and 10 do again.
bool TQGraphicsAtomsManager::doesEllipsoidStyleHaveEquators(int style)
{
    return atomsStylesContain({5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25, 26}, style);
}

bool TQGraphicsAtomsManager::doesEllipsoidStyleHaveOutline(int style)
{
    return atomsStylesContain({1, 3, 4, 5, 6, 11, 12, 13, 14, 23, 24, 25, 26}, style);
}

bool TQGraphicsAtomsManager::doesEllipsoidStyleHaveAxes(int style)
{
    return atomsStylesContain({20, 22, 24, 26}, style);
}

// Cutouts belong to the even styles from 4 to 18 and axes to the even ones from 20 to 26, so no
// style has both.
bool TQGraphicsAtomsManager::doesEllipsoidStyleHaveCutout(int style)
{
    return atomsStylesContain({4, 6, 8, 10, 12, 14, 16, 18}, style);
}

bool TQGraphicsAtomsManager::doesPolyStyleHavePoly(int style) const
{
    return atomsStylesContain({8, 9, 10, 13, 14, 15}, style);
}

// Each style listed here is also in doesPolyStyleHavePoly; 8, 13 and 14 have the polyhedron
// without the atom.
bool TQGraphicsAtomsManager::doesPolyStyleHaveAtom(int style) const
{
    return atomsStylesContain({9, 10, 15}, style);
}

int TQGraphicsAtomsManager::atomHasPoly_inStructure(const std::shared_ptr<TQAtom> &atom,
                                                    const TQStructure &structure) const
{
    const auto polyhedra = structure.polyhedra();
    if (!polyhedra)
        return 0;
    // Hosts are compared by identity, so a different atom at the same position does not count.
    // Null entries are skipped, and an atom hosting two polyhedra gives 2.
    return int(std::count_if(polyhedra->begin(), polyhedra->end(), [&](const std::shared_ptr<TQPolyhedron> &polyhedron) {
        return polyhedron && polyhedron->hostAtom() == atom;
    }));
}

bool TQGraphicsAtomsManager::canShowAtom_forModelType_inStructure(const TQAtom &atom, int modelType,
                                                                  const TQStructure &)
{
    return canShowAtomWithVisible_polyStyle_forModelType(atom.visible(), atom.polyStyle(), modelType);
}

// For model types 1, 2 and 6 visibility alone decides. Type 3 also asks the polyhedron style: a
// visible atom is shown with style 9 and hidden with style 8. Any other model type hides the atom
// whatever its flags.
bool TQGraphicsAtomsManager::canShowAtomWithVisible_polyStyle_forModelType(bool visible, int polyStyle,
                                                                            int modelType)
{
    switch (modelType) {
    case 1:
    case 2:
    case 6:
        return visible;
    case 3:
        return visible && atomsStylesContain({2, 7, 9, 10}, polyStyle);
    default:
        return false;
    }
}
