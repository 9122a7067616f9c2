/*
 * Checks what a crystal reports about its symmetry from its lattice letter, cell angles, space
 * group symbol and operator list. The fixture builds a crystal from a symbol and operator texts,
 * and the tests then ask for chirality, polarity, crystal system, a centre of symmetry or the
 * operator behind an atom. For chirality and polarity a recognised symbol outranks the operators,
 * so some tests pair a symbol with operators that would give another answer.
 */
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "platform/TQLog.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"

#include <QStringList>

namespace {

class TQCrystalSymmetryTest : public TQCrystalTestEnvironment
{
protected:
    // A crystal of the symbol with the operators of the texts.
    std::shared_ptr<TQCrystal> crystalWithSymbol(const QString &symbol, const QStringList &operatorTexts = {})
    {
        auto crystal = TQCrystal::create();
        crystal->setSpaceGroupSymbol(symbol);
        TQObjectArray<TQSymmetryOperator> operators;
        for (const QString &text : operatorTexts)
            operators.push_back(TQSymmetryOperator::createWithString(text));
        crystal->setGeps(makeObjectArray(std::move(operators)));
        return crystal;
    }
};

} // namespace

TEST_F(TQCrystalSymmetryTest, LatticeMultiplicityFollowsTheLatticeLetter)
{
    struct Case {
        char letter;
        double gamma;
        int points;
    };
    // R depends on the angle: gamma 120 means hexagonal axes, whose cell holds 3 lattice points,
    // while gamma 60 is the primitive rhombohedral cell with 1. The unknown letter X counts as
    // primitive.
    const Case cases[] = {{'P', 90, 1}, {'A', 90, 2}, {'B', 90, 2}, {'C', 90, 2}, {'I', 90, 2},
                          {'F', 90, 4}, {'R', 120, 3}, {'R', 60, 1}, {'X', 90, 1}};
    for (const Case &entry : cases) {
        TQCrystal crystal;
        crystal.setLtyp(entry.letter);
        crystal.setGamma(entry.gamma);
        EXPECT_EQ(crystal.latticeMultiplicity(), entry.points) << entry.letter << " " << entry.gamma;
    }
}

TEST_F(TQCrystalSymmetryTest, ChiralityAndPolarityOfKnownGroups)
{
    struct Case {
        const char *symbol;
        bool chiral;
        bool polar;
    };
    // P 21 21 21 and P 41 21 2 have no mirror or inversion and no unique direction, so they are
    // chiral only. C m c 21 and P 63 m c have mirrors but nothing that reverses c, so they are
    // polar only.
    const Case cases[] = {
        {"P 21/c", false, false}, {"P 21 21 21", true, false}, {"P 1", true, true},
        {"C m c 21", false, true}, {"P 41 21 2", true, false}, {"P 63 m c", false, true},
        {"F m -3 m", false, false},
    };
    for (const Case &entry : cases) {
        // The same two operators, an inversion among them, go with each symbol, even P 1. The
        // fallback would answer false to both questions for two operators, so a true here can come
        // only from the symbol.
        const auto crystal = crystalWithSymbol(QString::fromLatin1(entry.symbol), {QStringLiteral("x,y,z"),
                                                                                   QStringLiteral("-x,-y,-z")});
        EXPECT_EQ(crystal->allowsChirality(), entry.chiral) << entry.symbol;
        EXPECT_EQ(crystal->isPolar(), entry.polar) << entry.symbol;
    }
}

TEST_F(TQCrystalSymmetryTest, AnUnresolvedSymbolFallsBackOnTheOperatorCount)
{
    const auto one = crystalWithSymbol(QStringLiteral("Q 99"), {QStringLiteral("x,y,z")});
    EXPECT_TRUE(one->hasP1Symmetry());
    EXPECT_TRUE(one->allowsChirality());
    EXPECT_TRUE(one->isPolar());
    // The second operator is a pure two-fold rotation about b, yet the expected answers are false:
    // the fallback counts operators and does not look at their kind.
    const auto two = crystalWithSymbol(QStringLiteral("Q 99"), {QStringLiteral("x,y,z"), QStringLiteral("-x,y,-z")});
    EXPECT_FALSE(two->hasP1Symmetry());
    EXPECT_FALSE(two->allowsChirality());
    EXPECT_FALSE(two->isPolar());
}

TEST_F(TQCrystalSymmetryTest, ThereAre65SohnckeAnd68PolarGroups)
{
    int sohncke = 0;
    int polar = 0;
    for (int number = 1; number <= 230; ++number) {
        const QString symbol = TQCrystal::spaceGroupSymbolWithNumber(number);
        ASSERT_FALSE(symbol.isNull()) << number;
        // The symbol goes back through the reverse lookup, so two numbers sharing a symbol, or a
        // spelling the lookup cannot read, would fail here.
        ASSERT_EQ(TQCrystal::numberWithSpaceGroupSymbol(symbol), number) << symbol.toStdString();
        const auto crystal = crystalWithSymbol(symbol, {QStringLiteral("x,y,z"), QStringLiteral("-x,-y,-z")});
        sohncke += crystal->allowsChirality() ? 1 : 0;
        polar += crystal->isPolar() ? 1 : 0;
        // A group with an inversion centre is neither chiral nor polar.
        if (crystal->allowsChirality() || crystal->isPolar()) {
            EXPECT_FALSE(number == 2 || number == 14 || number == 225) << number;
        }
    }
    EXPECT_EQ(sohncke, 65);
    EXPECT_EQ(polar, 68);
    // The numbers just outside 1 to 230 give a null symbol, and a symbol that cannot be read gives
    // 0, which is no group's number.
    EXPECT_TRUE(TQCrystal::spaceGroupSymbolWithNumber(0).isNull());
    EXPECT_TRUE(TQCrystal::spaceGroupSymbolWithNumber(231).isNull());
    EXPECT_EQ(TQCrystal::numberWithSpaceGroupSymbol(QStringLiteral("nonsense")), 0);
}

TEST_F(TQCrystalSymmetryTest, CrystalSystemsFromSymbolAndAngles)
{
    struct Case {
        const char *symbol;
        double alpha, beta, gamma;
        int system;
        const char *name;
    };
    // The two R rows differ only in their angles, which choose between 5 and 6. Right angles alone
    // do not make a crystal cubic: without a symbol that resolves, the answer is 0 even at 90, 90,
    // 90.
    const Case cases[] = {
        {"R -3 m", 90, 90, 120, 5, "Trigonal"},
        {"R -3 m", 60, 60, 60, 6, "Rhombohedral"},
        {"F m -3 m", 90, 90, 90, 8, "Cubic"},
        {"P 21/c", 90, 105, 90, 2, "Monoclinic"},
        {"P 63/m m c", 90, 90, 120, 7, "Hexagonal"},
        {"", 90, 90, 90, 0, "Unknown"},
        {"Q 99", 90, 90, 90, 0, "Unknown"},
    };
    for (const Case &entry : cases) {
        const auto crystal = crystalWithSymbol(QString::fromLatin1(entry.symbol));
        crystal->setAlpha(entry.alpha);
        crystal->setBeta(entry.beta);
        crystal->setGamma(entry.gamma);
        EXPECT_EQ(crystal->crystalSystem(), entry.system) << entry.symbol << " " << entry.alpha;
        EXPECT_EQ(crystal->crystalSystemString(), QString::fromLatin1(entry.name)) << entry.symbol;
    }
    const auto noSymbol = crystalWithSymbol(QString());
    EXPECT_EQ(noSymbol->crystalSystem(), 0);

    // The class operation assumes hexagonal axes.
    EXPECT_EQ(TQCrystal::indexOfCrystalSystemForSpaceGroupSymbol(QStringLiteral("R -3 m")), 5);
    EXPECT_EQ(TQCrystal::indexOfCrystalSystemForSpaceGroupSymbol(QStringLiteral("I 41/a m d")), 4);
    EXPECT_EQ(TQCrystal::indexOfCrystalSystemForSpaceGroupSymbol(QStringLiteral("")), 0);
    EXPECT_EQ(TQCrystal::crystalSystemStringForIndex(0), QStringLiteral("Unknown"));
    EXPECT_EQ(TQCrystal::crystalSystemStringForIndex(9), QStringLiteral("Unknown"));
    EXPECT_EQ(TQCrystal::crystalSystemStringForIndex(3), QStringLiteral("Orthorhombic"));
}

TEST_F(TQCrystalSymmetryTest, CentreOfSymmetryLooksAtTheRotationOnly)
{
    EXPECT_FALSE(crystalWithSymbol(QStringLiteral("P 1"), {QStringLiteral("x,y,z")})->hasCentreOfSymmetry());
    // The second operator is an inversion through (1/4, 0, 1/4), since x = -x + 1/2 gives x = 1/4.
    // The translation only moves the centre and must not hide it.
    const auto shifted = crystalWithSymbol(QStringLiteral("P -1"), {QStringLiteral("x,y,z"),
                                                                    QStringLiteral("-x+1/2,-y,-z+1/2")});
    EXPECT_TRUE(shifted->hasCentreOfSymmetry());
    EXPECT_TRUE(shifted->symmetryIncludesInversion());
    TQCrystal empty;
    EXPECT_FALSE(empty.hasCentreOfSymmetry());
}

TEST_F(TQCrystalSymmetryTest, AnIdentityIsAddedOnlyWhenMissing)
{
    // The operator x+1,y,z has the identity's rotation but moves by a whole cell, so it does not
    // count as the identity and a third operator is appended.
    const auto translated = crystalWithSymbol(QStringLiteral("P 1"), {QStringLiteral("x+1,y,z"),
                                                                      QStringLiteral("-x,-y,-z")});
    // This array still has 2 entries after the call, so the identity goes into a new array and
    // holders of the old one see no change.
    const TQSymmetryOperatorArrayRef before = translated->geps();
    translated->verifySymmetryHasIdentityOperator();
    ASSERT_EQ(translated->geps()->size(), 3u);
    EXPECT_TRUE(translated->geps()->back()->isIdentityOperator());
    EXPECT_EQ(before->size(), 2u);

    const TQSymmetryOperatorArrayRef complete = translated->geps();
    translated->verifySymmetryHasIdentityOperator();
    EXPECT_EQ(translated->geps(), complete);

    TQCrystal none;
    none.verifySymmetryHasIdentityOperator();
    ASSERT_NE(none.geps(), nullptr);
    EXPECT_EQ(none.geps()->size(), 1u);
}

TEST_F(TQCrystalSymmetryTest, TheOperatorThatCarriesTheSiteOntoTheAtom)
{
    const auto crystal = crystalWithSymbol(QStringLiteral("P 21/c"), {QStringLiteral("x,y,z"),
                                                                      QStringLiteral("-x,y+1/2,-z+1/2"),
                                                                      QStringLiteral("-x,-y,-z"),
                                                                      QStringLiteral("x,-y+1/2,z+1/2")});
    auto site = makeTestSite({QStringLiteral("C1"), QStringLiteral("C"), VectorRec(0.0, 0.5, 0.25)});
    auto atom = TQAtom::create();
    atom->setSite(site);
    atom->setFracCoordinates(VectorRec(1.0, 0.5, 0.25));
    // The operator x,y,z leaves the site at 0, 0.5, 0.25, one whole cell along a from the atom.
    // Whole-cell differences are ignored, so the first operator matches.
    EXPECT_EQ(crystal->symmetryOperatorForAtom(atom.get()), (*crystal->geps())[0]);

    site->setFracCoordinates(VectorRec(0.1, 0.2, 0.3));
    atom->setFracCoordinates(VectorRec(0.9, -0.2, 0.7));
    // The third operator sends the site to -0.1, -0.2, -0.3, and adding 1 to x and z gives the
    // atom's place.
    EXPECT_EQ(crystal->symmetryOperatorForAtom(atom.get()), (*crystal->geps())[2]);

    QStringList systemLog;
    // The sink writes to a local list by reference, so the previous sink has to be put back before
    // that list goes out of scope.
    const TQLog::Sink previous = TQLog::setSystemLogSink([&](const QString &line) { systemLog.append(line); });
    atom->setLabel(QStringLiteral("C1a"));
    atom->setFracCoordinates(VectorRec(0.3, 0.3, 0.3));
    EXPECT_EQ(crystal->symmetryOperatorForAtom(atom.get()), nullptr);
    TQLog::setSystemLogSink(previous);
    EXPECT_EQ(systemLog, QStringList{QStringLiteral("unable to find symmetry operator for atom C1a at {0.3000, 0.3000, 0.3000}")});

    auto orphan = TQAtom::create();
    EXPECT_EQ(crystal->symmetryOperatorForAtom(orphan.get()), nullptr);
    // A single operator answers without a test.
    const auto p1 = crystalWithSymbol(QStringLiteral("P 1"), {QStringLiteral("x,y,z")});
    // The atom still stands at 0.3, 0.3, 0.3, which x,y,z does not reach from the site at 0.1,
    // 0.2, 0.3, so this passes only if the position is not compared.
    EXPECT_EQ(p1->symmetryOperatorForAtom(atom.get()), p1->geps()->front());
}

TEST_F(TQCrystalSymmetryTest, AxesSettings)
{
    TQCrystal crystal;
    // Angles are compared after rounding to whole degrees: 59.6 and 60.4 both become 60.
    crystal.setAlpha(59.6);
    crystal.setBeta(60.4);
    crystal.setGamma(60.0);
    EXPECT_TRUE(crystal.axesAreRhombohedral());
    crystal.setGamma(60.5); // rounds to 61
    EXPECT_FALSE(crystal.axesAreRhombohedral());

    crystal.setA(3.0);
    crystal.setB(3.0);
    crystal.setAlpha(90.0);
    crystal.setBeta(90.0);
    crystal.setGamma(120.0);
    EXPECT_TRUE(crystal.axesAreHexagonal());
    // Edge lengths get no such rounding: a difference of 1e-7 is enough to break a = b.
    crystal.setB(3.0000001);
    EXPECT_FALSE(crystal.axesAreHexagonal());
}
