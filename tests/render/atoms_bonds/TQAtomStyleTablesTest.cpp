/*
 * Checks what the numeric styles of atoms, ellipsoids and bonds lead to: which shader program,
 * which style classes, and whether an atom is shown at all. The table tests look programs up
 * through one helper, the class test runs a list of predicates against sets of expected styles,
 * and the last test varies one atom's polyhedral style, model and visibility. The tests share no
 * state and call the managers' static functions without making an engine.
 */
#include "model/TQAtom.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Manager = TQGraphicsAtomsManager;

QString programIn(const Manager::StyleTable &table, int style)
{
    const auto entry = table.value(QString::asprintf("%i", style));
    return entry && entry->style() != 0 ? entry->name() : QStringLiteral("<none>");
}

TEST(TQAtomStyleTablesTest, SphereStylesWithoutAProgramAreNeverDrawn)
{
    const Manager::StyleTable table = Manager::makeAtomShaderTable();
    for (int style : {0, 8, 9, 11, 21, 22, 32, -1})
        EXPECT_EQ(programIn(table, style), QStringLiteral("<none>")) << style;
    EXPECT_EQ(programIn(table, 14), QStringLiteral("atomRenderedShader"));
    EXPECT_EQ(programIn(table, 13), QStringLiteral("atomRenderedTranslucentShader"));
    EXPECT_EQ(programIn(table, 10), QStringLiteral("atomTwoToneShader"));
    EXPECT_EQ(programIn(table, 31), QStringLiteral("atomRenderedPieChartShader"));
    // Key "0": a record of style 0 without a name.
    ASSERT_TRUE(table.contains(QStringLiteral("0")));
    EXPECT_EQ(table.value(QStringLiteral("0"))->style(), 0);
    EXPECT_TRUE(table.value(QStringLiteral("0"))->name().isEmpty());
    // The 27 includes the record under "0". That leaves 26, as many as the numbers 1 to 31 without
    // 8, 9, 11, 21 and 22.
    EXPECT_EQ(table.size(), 27);
}

TEST(TQAtomStyleTablesTest, ThreeProgramsServeAllEllipsoidStyles)
{
    const Manager::StyleTable table = Manager::makeEllipsoidShaderTable();
    for (int style = 1; style <= 26; ++style) {
        // Hollow takes 4 styles, rendered 8 and filled the other 14; 0 and 27, just outside, must
        // find nothing.
        const char *expected = (style >= 3 && style <= 6)    ? "ellipsoidHollowShader"
                               : (style >= 15 && style <= 22) ? "ellipsoidRenderedShader"
                                                              : "ellipsoidFilledShader";
        EXPECT_EQ(programIn(table, style), QString::fromLatin1(expected)) << style;
    }
    EXPECT_EQ(programIn(table, 0), QStringLiteral("<none>"));
    EXPECT_EQ(programIn(table, 27), QStringLiteral("<none>"));
}

struct StylePredicateCase {
    const char *name;
    bool (*predicate)(int);
    std::set<int> members;
};

TEST(TQAtomStyleTablesTest, EachStyleClassHoldsExactlyItsStyles)
{
    const StylePredicateCase cases[] = {
        {"multi-coloured", Manager::isSphereStyleMultiColored, {30, 31}},
        {"rendered", Manager::isSphereStyleRendered, {13, 14, 15, 19, 29, 31}},
        {"sorted transparent", Manager::isSphereStyleSortedTransparent, {13, 28, 29, 30, 31}},
        {"ellipsoid transparent", Manager::isEllipsoidStyleTransparent, {19, 20, 21, 22, 23, 24, 25, 26}},
        {"ellipsoid hollow", Manager::isEllipsoidStyleHollow, {3, 4, 5, 6}},
        {"equators", Manager::doesEllipsoidStyleHaveEquators, {5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25, 26}},
        {"outline", Manager::doesEllipsoidStyleHaveOutline, {1, 3, 4, 5, 6, 11, 12, 13, 14, 23, 24, 25, 26}},
        {"axes", Manager::doesEllipsoidStyleHaveAxes, {20, 22, 24, 26}},
        {"cut-out", Manager::doesEllipsoidStyleHaveCutout, {4, 6, 8, 10, 12, 14, 16, 18}},
        {"thin bond", TQGraphicsBondsManager::isBondStyleThin,
         {15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30}},
        {"plain bond", TQGraphicsBondsManager::isBondStylePlain, {9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 21}},
        {"wire bond", TQGraphicsBondsManager::isBondStyleWire, {2, 4, 6, 7, 8}},
    };
    for (const StylePredicateCase &c : cases) {
        // The range runs past both ends of the sets, whose largest member is 31. A style not
        // listed has to give false, so a predicate that accepts too much fails as well.
        for (int style = -2; style <= 40; ++style)
            EXPECT_EQ(c.predicate(style), c.members.count(style) == 1) << c.name << " " << style;
    }
}

TEST(TQAtomStyleTablesTest, InThePolyhedralModelOnlyAtomStylesOfPolyhedraShowTheAtom)
{
    auto structure = TQStructure::create();
    auto atom = TQAtom::create();
    atom->setVisible(true);
    for (int polyStyle = 0; polyStyle <= 15; ++polyStyle) {
        atom->setPolyStyle(polyStyle);
        const bool shown = polyStyle == 2 || polyStyle == 7 || polyStyle == 9 || polyStyle == 10;
        EXPECT_EQ(Manager::canShowAtom_forModelType_inStructure(*atom, 3, *structure), shown) << polyStyle;
    }
    // The loop has left the polyhedral style at 15, which hides the atom in model 3. Showing it
    // here proves that these models ignore that style.
    for (int model : {1, 2, 6})
        EXPECT_TRUE(Manager::canShowAtom_forModelType_inStructure(*atom, model, *structure)) << model;
    for (int model : {4, 5, 0, 7})
        EXPECT_FALSE(Manager::canShowAtom_forModelType_inStructure(*atom, model, *structure)) << model;
    atom->setVisible(false);
    // Style 2 would show the atom in model 3, so only the cleared visible flag can hide it there.
    atom->setPolyStyle(2);
    for (int model : {1, 2, 3, 6})
        EXPECT_FALSE(Manager::canShowAtom_forModelType_inStructure(*atom, model, *structure)) << model;
}

} // namespace
