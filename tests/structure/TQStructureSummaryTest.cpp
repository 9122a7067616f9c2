/*
 * Checks the texts that crystals, molecules and plain structures give about themselves: the tagged
 * summary, the attributed overview made from it, the plain description, the printed cell and the
 * cleaned-up note colours. Most tests build a crystal from bare cell constants or take a
 * ready-made one, ask for its text, split it at the newlines and compare line by line. Many checks
 * use fixed line positions, so the order of the lines is part of what is tested. Several tests
 * then change one property and ask again, which also shows that the text follows the current
 * values.
 */
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"
#include "tests/support/TQTestLogCapture.h"

#include "foundation/TQParagraphStyle.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include "tests/support/ElementArrays.h"
#include "tests/support/QtPrinters.h"

namespace {

std::shared_ptr<TQSite> siteAt(const QString &label, VectorRec position)
{
    return TQSite::createWithLabel_occupancy_coordinates_atomID(label, 1.0, position, 0);
}

// The split keeps empty parts, so the blank line after the heading stays in the list and the fixed
// positions used by the tests hold.
QStringList linesOf(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

class TQStructureSummaryTest : public TQCrystalTestEnvironment
{
protected:
    // A crystal of the given cell without symmetry or sites.
    std::shared_ptr<TQCrystal> crystalWithCell(double a, double b, double c, double alpha, double beta, double gamma,
                                               const QString &symbol)
    {
        auto crystal = TQCrystal::create();
        crystal->setA(a);
        crystal->setB(b);
        crystal->setC(c);
        crystal->setAlpha(alpha);
        crystal->setBeta(beta);
        crystal->setGamma(gamma);
        // Both derived sets are computed after all six constants are in; computed earlier, they
        // would describe a half-set cell. The reciprocal lengths and the tensor in the description
        // test depend on these two calls.
        crystal->calculateReciprocalCell();
        crystal->calculateMetricTensor();
        crystal->setSpaceGroupSymbol(symbol);
        // The lattice type is stored apart from the symbol, so it stays P even for a symbol that
        // starts with F. A test that prints the type for such a cell sets it itself.
        crystal->setLtyp('P');
        return crystal;
    }

    // The summary as its tagged text, between the crystal-system line and
    // the volume line.
    QStringList cellLines(TQCrystal &crystal)
    {
        const QStringList lines = linesOf(crystal.crystallographicSummaryTaggedText());
        // A regular expression given to indexOf has to match the whole string, hence the trailing
        // ".*" that takes in the name of the system.
        const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^<b>Crystal System:.*")));
        const qsizetype last = lines.indexOf(QRegularExpression(QStringLiteral("^<b>Cell Volume:.*")));
        // Both marker lines are left out. In the rock salt summary they stand at 5 and 7, so
        // mid(6, 1) returns the single "a" line; for rutile they stand at 5 and 8, which gives the
        // lines for a and c.
        return lines.mid(first + 1, last - first - 1);
    }
};

TEST_F(TQStructureSummaryTest, RockSaltRutileAndSpinelFromTheirUnitCells)
{
    struct Case {
        std::shared_ptr<TQCrystal> crystal;
        qint64 atomsInCell;
        QStringList lines;
    };
    // The densities use the program's own masses (Na 22.99, Cl 35.45, Ti 47.9, O 16, Mg 24.31,
    // Al 26.98).
    const std::vector<Case> table{
        {makeRockSaltCrystal(),
         8,
         {"<b>CRYSTALLOGRAPHIC SUMMARY</b>", "", "<b>Composition:</b>\tNa Cl ", "<b>Z:</b>\t4",
          "<b>Space Group:</b>\t<i>F</i> <i>m</i> <bar>3</bar> <i>m</i>", "<b>Crystal System:</b>\tCubic",
          "<b>a:</b>\t5.6401 Å", "<b>Cell Volume:</b>\t179.416 Å³", "<b>Density:</b>\t2.1635 g/cm³"}},
        {makeRutileCrystal(),
         6,
         {"<b>CRYSTALLOGRAPHIC SUMMARY</b>", "", "<b>Composition:</b>\tTi O<sub>2</sub> ", "<b>Z:</b>\t2",
          "<b>Space Group:</b>\t<i>P</i> 4<sub>2</sub>/<i>m</i> <i>n</i> <i>m</i>",
          "<b>Crystal System:</b>\tTetragonal", "<b>a:</b>\t4.5937 Å", "<b>c:</b>\t2.9587 Å",
          "<b>Cell Volume:</b>\t62.435 Å³", "<b>Density:</b>\t4.2502 g/cm³"}},
        // Origin choice 2 through the origin shift: 8 Mg, 16 Al and 32 O in the cell.
        {makeSpinelCrystal(),
         56,
         {"<b>CRYSTALLOGRAPHIC SUMMARY</b>", "", "<b>Composition:</b>\tMg Al<sub>2</sub> O<sub>4</sub> ",
          "<b>Z:</b>\t8", "<b>Space Group:</b>\t<i>F</i> <i>d</i> <bar>3</bar> <i>m</i>  [origin 2]",
          "<b>Origin Shift:</b>\t⅛, ⅛, ⅛", "<b>Crystal System:</b>\tCubic", "<b>a:</b>\t8.0832 Å",
          "<b>Cell Volume:</b>\t528.141 Å³", "<b>Density:</b>\t3.5786 g/cm³"}},
    };
    for (const Case &example : table) {
        EXPECT_EQ(linesOf(example.crystal->crystallographicSummaryTaggedText()), example.lines);
        EXPECT_EQ(example.crystal->numAtomsInCell(), example.atomsInCell);
        // A second summary makes no new cell.
        const TQAtomArrayRef cell = example.crystal->arrayOfAtomsInZerothCell();
        EXPECT_EQ(linesOf(example.crystal->crystallographicSummaryTaggedText()), example.lines);
        EXPECT_EQ(example.crystal->arrayOfAtomsInZerothCell(), cell);
    }
}

TEST_F(TQStructureSummaryTest, ZIsUnknownWhenTheCellHasNoContents)
{
    // Sites without operators expand to nothing, as a crystal without sites does.
    auto withoutOperators = makeRockSaltCrystal();
    withoutOperators->setGeps(nullptr);
    auto withoutSites = makeRockSaltCrystal();
    withoutSites->setSites(nullptr);
    for (const auto &crystal : {withoutOperators, withoutSites}) {
        const QStringList lines = linesOf(crystal->crystallographicSummaryTaggedText());
        // The label and its tab remain when there is nothing to list, so the lines below keep
        // their positions.
        EXPECT_EQ(lines.at(2), QStringLiteral("<b>Composition:</b>\t"));
        EXPECT_EQ(lines.at(3), QStringLiteral("<b>Z:</b>\tUnknown"));
        // Without contents there is no mass either, so the summary says Unknown here, while the
        // plain description prints 0.00 in the same situation.
        EXPECT_EQ(lines.last(), QStringLiteral("<b>Density:</b>\tUnknown"));
    }
}

TEST_F(TQStructureSummaryTest, CellLinesFollowTheCrystalSystem)
{
    struct Case {
        const char *symbol;
        double a, b, c, alpha, beta, gamma;
        QStringList lines;
    };
    // The system comes from the symbol, and constants that the symmetry fixes are left out: the
    // cubic row lists a alone, the monoclinic row adds β but not the two right angles. In the
    // triclinic rows no constant is fixed, so all are reported, and equal ones share a line. Thus
    // 4, 5, 5 gives "a" and "b = c", and 70, 80, 70 gives "α = γ" and "β".
    const std::vector<Case> table{
        {"F m -3 m", 5.64, 5.64, 5.64, 90, 90, 90, {"<b>a:</b>\t5.6400 Å"}},
        {"P 42/m n m", 4.5937, 4.5937, 2.9587, 90, 90, 90, {"<b>a:</b>\t4.5937 Å", "<b>c:</b>\t2.9587 Å"}},
        {"P 21/c", 5.1, 6.2, 7.3, 90, 101.5, 90,
         {"<b>a:</b>\t5.1000 Å", "<b>b:</b>\t6.2000 Å", "<b>c:</b>\t7.3000 Å", "<b>β:</b>\t101.500°"}},
        {"P b c a", 5.1, 6.2, 7.3, 90, 90, 90, {"<b>a:</b>\t5.1000 Å", "<b>b:</b>\t6.2000 Å", "<b>c:</b>\t7.3000 Å"}},
        {"P 1", 5, 5, 5, 60, 60, 60, {"<b>a = b = c:</b>\t5.0000 Å", "<b>α = β = γ:</b>\t60.000°"}},
        {"P -1", 5, 5, 6, 80, 80, 120, {"<b>a = b:</b>\t5.0000 Å", "<b>c:</b>\t6.0000 Å", "<b>α = β:</b>\t80.000°",
                                        "<b>γ:</b>\t120.000°"}},
        {"P -1", 4, 5, 5, 70, 80, 80, {"<b>a:</b>\t4.0000 Å", "<b>b = c:</b>\t5.0000 Å", "<b>α:</b>\t70.000°",
                                       "<b>β = γ:</b>\t80.000°"}},
        {"P 1", 4, 5, 6, 70, 80, 70, {"<b>a:</b>\t4.0000 Å", "<b>b:</b>\t5.0000 Å", "<b>c:</b>\t6.0000 Å",
                                      "<b>α = γ:</b>\t70.000°", "<b>β:</b>\t80.000°"}},
        {"P 1", 4, 5, 6, 70, 80, 85, {"<b>a:</b>\t4.0000 Å", "<b>b:</b>\t5.0000 Å", "<b>c:</b>\t6.0000 Å",
                                      "<b>α:</b>\t70.000°", "<b>β:</b>\t80.000°", "<b>γ:</b>\t85.000°"}},
    };
    for (const Case &example : table) {
        auto crystal = crystalWithCell(example.a, example.b, example.c, example.alpha, example.beta, example.gamma,
                                       QString::fromUtf8(example.symbol));
        EXPECT_EQ(cellLines(*crystal), example.lines) << example.symbol;
    }
}

TEST_F(TQStructureSummaryTest, UncertaintiesAreShownInTheLastDigits)
{
    auto cubic = crystalWithCell(5.4321, 5.4321, 5.4321, 90, 90, 90, QStringLiteral("F m -3 m"));
    cubic->setHasErrs(true);
    cubic->setSigmaA(0.0002);
    // The uncertainty is written in units of the last digit shown: with four decimals, 0.0002
    // becomes (2).
    EXPECT_EQ(cellLines(*cubic), QStringList({"<b>a:</b>\t5.4321(2) Å"}));
    cubic->setSigmaA(0.0);
    // Zero stands for an unknown uncertainty, so no "(0)" is printed.
    EXPECT_EQ(cellLines(*cubic), QStringList({"<b>a:</b>\t5.4321 Å"}));
    cubic->setHasErrs(false);
    cubic->setSigmaA(0.0002);
    // The flag decides as well: a sigma that is set but not enabled by setHasErrs stays out of the
    // text.
    EXPECT_EQ(cellLines(*cubic), QStringList({"<b>a:</b>\t5.4321 Å"}));

    auto triclinic = crystalWithCell(4, 5, 6, 90, 90, 120, QStringLiteral("P 1"));
    triclinic->setHasErrs(true);
    triclinic->setSigmaBeta(0.02);
    triclinic->setSigmaGamma(0.005);
    triclinic->setSigmaC(0.0013);
    // Angles have three decimals, so 0.02 becomes (20) and 0.005 becomes (5), while 0.0013 on a
    // four-decimal length becomes (13). The joined "α = β" line shows the sigma of β although none
    // was set for α; the line that joins all three angles, tested below, is stricter.
    EXPECT_EQ(cellLines(*triclinic),
              QStringList({"<b>a:</b>\t4.0000 Å", "<b>b:</b>\t5.0000 Å", "<b>c:</b>\t6.0000(13) Å",
                           "<b>α = β:</b>\t90.000(20)°", "<b>γ:</b>\t120.000(5)°"}));

    // One shared value shows the largest uncertainty, but only when that of
    // alpha is known.
    auto equal = crystalWithCell(5, 5, 5, 60, 60, 60, QStringLiteral("P 1"));
    equal->setHasErrs(true);
    equal->setSigmaBeta(0.03);
    EXPECT_EQ(cellLines(*equal).last(), QStringLiteral("<b>α = β = γ:</b>\t60.000°"));
    equal->setSigmaAlpha(0.01);
    // The larger of 0.01 and 0.03 is shown, which makes (30). The value set for β was there before
    // but did not appear until α had one.
    EXPECT_EQ(cellLines(*equal).last(), QStringLiteral("<b>α = β = γ:</b>\t60.000(30)°"));
}

TEST_F(TQStructureSummaryTest, CrystalWithoutSitesOrSymbol)
{
    // With no symbol, the space group line gives way to two lines, lattice type and number of
    // operators. Everything after them therefore sits one position lower than in a summary with a
    // symbol.
    auto crystal = crystalWithCell(10, 10, 10, 90, 90, 90, QString());
    crystal->setOriginShift(VectorRec(0, 0, 0.5));
    const QStringList lines = linesOf(crystal->crystallographicSummaryTaggedText());
    EXPECT_EQ(lines.at(0), QStringLiteral("<b>CRYSTALLOGRAPHIC SUMMARY</b>"));
    EXPECT_TRUE(lines.at(1).isEmpty());
    EXPECT_EQ(lines.at(2), QStringLiteral("<b>Composition:</b>\t"));
    // Nothing to count formula units with: Z is not a number to show.
    EXPECT_EQ(lines.at(3), QStringLiteral("<b>Z:</b>\tUnknown"));
    EXPECT_EQ(lines.at(4), QStringLiteral("<b>Lattice Type:</b>\tP"));
    EXPECT_EQ(lines.at(5), QStringLiteral("<b>Symmetry:</b>\t0 GEPs"));
    EXPECT_EQ(lines.at(6), QStringLiteral("<b>Origin Shift:</b>\t0, 0, ½"));
    // The first 23 characters are the label with its tags and the tab: 3 + 15 + 4 + 1. The name of
    // the system after them is left open, since no symbol determines it here.
    EXPECT_EQ(lines.at(7).left(23), QStringLiteral("<b>Crystal System:</b>\t"));
    // Counted from the end, so the check does not depend on how many cell lines come before the
    // volume, 10 × 10 × 10.
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("<b>Cell Volume:</b>\t1000.000 Å³"));
    EXPECT_EQ(lines.last(), QStringLiteral("<b>Density:</b>\tUnknown"));
}

TEST_F(TQStructureSummaryTest, SpaceGroupLineCarriesTheOriginChoice)
{
    auto crystal = crystalWithCell(10, 10, 10, 90, 90, 90, QStringLiteral("F d -3 m"));
    // The choice alone puts the "[origin 2]" mark on the line; no shift is set here, unlike in the
    // spinel row above, where both are printed.
    crystal->setOriginChoice(2);
    const QStringList lines = linesOf(crystal->crystallographicSummaryTaggedText());
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "<b>Space Group:</b>\t<i>F</i> <i>d</i> <bar>3</bar> <i>m</i>  [origin 2]")));
    EXPECT_FALSE(lines.contains(QRegularExpression(QStringLiteral("^<b>Origin Shift:"))));
}

TEST_F(TQStructureSummaryTest, SummaryBecomesTheInfoOverviewWithTabStopAndSpacing)
{
    auto crystal = crystalWithCell(5.64, 5.64, 5.64, 90, 90, 90, QStringLiteral("F m -3 m"));
    crystal->updateInfoOverviewWithColor(QColor(Qt::darkGreen));
    const std::optional<TQAttributedString> overview = crystal->infoOverview();
    // Stops the test at this point, because the lines below dereference the optional.
    ASSERT_TRUE(overview.has_value());
    EXPECT_TRUE(overview->string().startsWith(QStringLiteral("CRYSTALLOGRAPHIC SUMMARY\n\nComposition:\t")));
    EXPECT_TRUE(overview->attribute(TQAttributedString::FontAttribute, 0).value<QFont>().bold());
    // The first place where the length occurs is a value, not a label, so it must carry the colour
    // that was passed in. The same offset serves to read the paragraph style.
    const int value = int(overview->string().indexOf(QStringLiteral("5.6400")));
    EXPECT_EQ(overview->attribute(TQAttributedString::ForegroundColorAttribute, value).value<QColor>(),
              QColor(Qt::darkGreen));
    const auto style = overview->attribute(TQAttributedString::ParagraphStyleAttribute, value).value<TQParagraphStyle>();
    // One stop for every value: at 94 points, or past the widest label when
    // the labels' face is wider, as in "Crystal System:".
    ASSERT_EQ(style.tabStops.size(), 1);
    EXPECT_GE(style.tabStops.front(), 94.0);
    // The labels are bold, so the width has to be measured in the bold form of the same face; the
    // regular form could come out narrower and make the check too weak.
    QFont bold = TQStructure::overbarFont();
    bold.setBold(true);
    const double widest = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Crystal System:"));
    // The extra 4 points keep a gap between the widest label and its value, so the stop is never
    // flush with the text.
    EXPECT_GE(style.tabStops.front(), widest + 4.0);
    EXPECT_EQ(style.lineSpacing, 4.0);

    crystal->requestUpdateInfo();
    // Asking for an update drops the stored overview instead of rebuilding it. A caller that needs
    // the text has to call updateInfoOverviewWithColor again, which also supplies the colour.
    EXPECT_FALSE(crystal->infoOverview().has_value());

    auto plain = TQStructure::create();
    plain->updateInfoOverviewWithColor(QColor(Qt::red));
    // A structure that is neither crystal nor molecule has no summary to show and gets a fixed
    // placeholder.
    EXPECT_EQ(plain->infoOverview()->string(), QStringLiteral("(Overview)"));
}

TEST_F(TQStructureSummaryTest, DescriptionsAndCellPrintout)
{
    auto crystal = crystalWithCell(5.64, 5.64, 5.64, 90, 90, 90, QStringLiteral("F m -3 m"));
    crystal->setName(QStringLiteral("Halite"));
    crystal->setLtyp('F');
    crystal->setSites(nullptr);
    QStringList lines = linesOf(crystal->description());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Crystal Structure Object: Halite"));
    EXPECT_EQ(lines[1],
              QStringLiteral("a: 5.6400; b: 5.6400; c: 5.6400 A; alpha: 90.000; beta: 90.000; gamma: 90.000 degrees"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("a*: 0.1773; b*: 0.1773; c*: 0.1773; alpha*: 90.000;")));
    // 5.64 cubed is 179.406, shown with two decimals here but three in the summary. With no sites
    // there is no mass, and the density prints as zero.
    EXPECT_EQ(lines[3], QStringLiteral("Volume: 179.41; density: 0.00"));
    // G* row by row, each element "%8.3f" (the off-diagonal zeros may carry a sign).
    static const QRegularExpression tensor(QStringLiteral(
        "^reciprocalMetricTensor: \\[ \\[   0\\.031   [ -]0\\.000   [ -]0\\.000\\] \\[  [ -]0\\.000    0\\.031   [ -]0\\.000\\] "
        "\\[  [ -]0\\.000   [ -]0\\.000    0\\.031\\] \\]$"));
    // The diagonal is the square of the reciprocal length: 1 / 5.64 = 0.1773, squared 0.0314,
    // printed as 0.031.
    EXPECT_TRUE(tensor.match(lines[4]).hasMatch()) << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("Spacegroup symbol: F m -3 m; lattice type: F"));
    EXPECT_EQ(lines[6], QStringLiteral("***NO SITES***"));

    crystal->setSites(siteArrayOf({siteAt(QStringLiteral("Na1"), {}), siteAt(QStringLiteral("Cl1"), {0.5, 0.5, 0.5})}));
    lines = linesOf(crystal->description());
    // The single line about missing sites is replaced by a count and one line per site: 6 + 1 + 2
    // = 9.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[6], QStringLiteral("2 Sites:"));
    // Sites are numbered from 0, whereas the atoms of the molecule below are numbered from 1.
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("  0. ")));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("  1. ")));

    // The capture must exist before printCell runs, as the output is read from the log.
    TQTestLogCapture log;
    crystal->printCell();
    ASSERT_EQ(log.lines().size(), 4);
    // Tested with contains, so text that the log puts around the message does no harm. The cell
    // line is the same one the description gave.
    EXPECT_TRUE(log.lines()[0].contains(lines[1]));
    EXPECT_TRUE(log.lines()[3].contains(QStringLiteral("ReciprocalMetricTensor: [ [   0.031")));

    auto molecule = TQMolecule::create();
    molecule->setName(QStringLiteral("Water"));
    EXPECT_EQ(molecule->description(), QStringLiteral("Molecule Object: Water\n***NO ATOMS***"));
    molecule->setAtoms(arrayOf({TQAtom::createWithLabel_occupancy_coordinates_atomID(QStringLiteral("O1"), 1, {}, 0)}));
    EXPECT_TRUE(molecule->description().startsWith(QStringLiteral("Molecule Object: Water\n1 Atoms:\n  1. ")));
}

TEST_F(TQStructureSummaryTest, MoleculeSummaryCountsVisibleAtoms)
{
    auto molecule = TQMolecule::create();
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (const char *label : {"O1", "H1", "H2"})
        atoms.push_back(TQAtom::createWithLabel_occupancy_coordinates_atomID(QString::fromLatin1(label), 1, {}, 0));
    molecule->setAtoms(arrayOf(atoms));
    QStringList lines = linesOf(molecule->molecularSummaryTaggedText());
    // The formula puts H before O although the oxygen was added first, so it does not follow the
    // order of the atoms. The mass is 16 + 2 × 1.008 = 18.016.
    EXPECT_EQ(lines, QStringList({"<b>MOLECULAR SUMMARY:</b>", "", "<b>Formula:</b>\tH<sub>2</sub> O ",
                                  "<b>Total Atoms:</b>\t3 (all visible)", "<b>Molecular Mass:</b>\t18.016"}));

    atoms[1]->setVisible(false);
    lines = linesOf(molecule->molecularSummaryTaggedText());
    // Hiding one hydrogen leaves the formula and total mass alone and adds the visible part beside
    // them: formula H O and mass 16 + 1.008 = 17.008.
    EXPECT_EQ(lines, QStringList({"<b>MOLECULAR SUMMARY:</b>", "", "<b>Formula:</b>\tH<sub>2</sub> O ",
                                  "<b>Display Formula:</b>\tH O ", "<b>Total Atoms:</b>\t3 (2 visible)",
                                  "<b>Molecular Mass:</b>\t18.016 (17.008 visible)"}));

    for (const auto &atom : atoms)
        atom->setVisible(false);
    lines = linesOf(molecule->molecularSummaryTaggedText());
    // With nothing visible there is no formula to display, so that line disappears, while the
    // count still reports 0.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Display Formula")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<b>Total Atoms:</b>\t3 (0 visible)")));
}

TEST_F(TQStructureSummaryTest, NoteColoursFollowTheAppearance)
{
    auto structure = TQStructure::create();
    // Without notes the call must do nothing, and in particular must not create an empty text.
    structure->updateNoteColorsForDarkMode();
    EXPECT_FALSE(structure->notes().has_value());

    // The ranges cover "black" at 0 to 4, "white" at 5 to 9 and "red" at 10 to 12; the rest, from
    // 13 on, gets no colour of its own.
    TQAttributedString notes(QStringLiteral("blackwhitered plain"));
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::black), 0, 5);
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::white), 5, 5);
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 10, 3);
    notes.addAttribute(TQAttributedString::BackgroundColorAttribute, QColor(Qt::yellow), 0, notes.length());
    structure->setNotes(notes);
    structure->updateNoteColorsForDarkMode();
    const TQAttributedString cleaned = *structure->notes();
    // Read from the palette rather than written as a constant, because the standard text colour
    // depends on the appearance the test runs under.
    const QColor standard = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    // One position each from the black, the white and the uncoloured part. Black and white are
    // unreadable in one appearance or the other, so both give way to the standard colour, and the
    // uncoloured text receives it too. Red is a deliberate colour and stays.
    for (const int index : {0, 7, 15})
        EXPECT_EQ(cleaned.attribute(TQAttributedString::ForegroundColorAttribute, index).value<QColor>(), standard);
    EXPECT_EQ(cleaned.attribute(TQAttributedString::ForegroundColorAttribute, 11).value<QColor>(), QColor(Qt::red));
    for (int i = 0; i < cleaned.length(); ++i)
        EXPECT_FALSE(cleaned.hasAttribute(TQAttributedString::BackgroundColorAttribute, i));
}

} // namespace
