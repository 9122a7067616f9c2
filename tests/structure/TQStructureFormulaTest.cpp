/*
 * Checks how chemical formulas are built, printed and read back. Going out, atoms are summed into
 * a dictionary of symbol and amount, which may be reduced to relative amounts, then written in
 * chemical order and dressed with tags, subscripts or line breaks. Coming in, two families of
 * parsers turn text into element lists or dictionaries: one expects spaces between elements, the
 * other takes typed text. The functions under test are static, so the inputs are dictionaries,
 * strings and small atom lists, with no structure object. Most tests are tables of input and
 * expected text.
 */
#include "tests/model/TQModelTestEnvironment.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <QFont>

#include <optional>
#include <vector>

namespace {

using TQStructureFormulaTest = TQModelTestEnvironment;
using AtomList = std::vector<std::shared_ptr<TQAtom>>;

// The items may be listed in any order, since the dictionary is looked up by key; the order in the
// text comes from the formula writer.
TQFormulaDictionary formula(std::initializer_list<std::pair<const char *, double>> items)
{
    TQFormulaDictionary dictionary;
    for (const auto &[symbol, amount] : items)
        dictionary.insert(QString::fromLatin1(symbol), amount);
    return dictionary;
}

// The position defaults to the origin, which is enough for counting; the tests on bonded carbon
// pass their own.
std::shared_ptr<TQAtom> atomOf(const QString &symbol, double occupancy = 1.0, VectorRec position = VectorRec(0, 0, 0))
{
    auto atom = TQAtom::create();
    atom->initWithElement_occupancy(symbol, occupancy);
    atom->setOrthoCoordinates(position);
    return atom;
}

// Places the atoms 3.0 apart along x. That is farther than the 2.0 at which the two carbons in
// OrganicTest no longer count as bonded.
AtomList atomsOf(std::initializer_list<const char *> symbols)
{
    AtomList atoms;
    double x = 0.0;
    for (const char *symbol : symbols) {
        atoms.push_back(atomOf(QString::fromLatin1(symbol), 1.0, VectorRec(x, 0, 0)));
        x += 3.0;
    }
    return atoms;
}

// Measures the text as laid out from the tags, the same form the line breaking has to fit, so the
// limits below need no fixed numbers.
double taggedWidth(const QString &text, const QFont &font)
{
    return AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(text, font, std::nullopt)
        ->size()
        .width();
}

} // namespace

TEST(TQStructureFormula, AmountTexts)
{
    // Each text ends with the space that separates it from the next element, and 1 and 0 leave
    // that space alone. Other amounts show at most three decimals without trailing zeros. An
    // amount that was not whole keeps one decimal: 2.9996 rounds to 3.000 and is written "3.0",
    // whereas 2.0000001 lies close enough to count as the whole 2.
    const struct {
        double amount;
        const char *text;
    } cases[] = {
        {2.0, "2 "},       {1.0, " "},         {0.0, " "},        {0.5, "0.5 "},    {0.25, "0.25 "},
        {0.333, "0.333 "}, {1.25, "1.25 "},    {2.9996, "3.0 "},  {10.1, "10.1 "},  {12.0, "12 "},
        {1.5, "1.5 "},     {0.0625, "0.062 "}, {3.999, "3.999 "}, {-0.5, "-0.5 "},
        // Float-precision sums around whole amounts.
        {1.0000001, " "},  {2.0000001, "2 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQStructure::stringForChemicalFormulaAmount(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(TQStructureFormula, FormulaOrderAndText)
{
    // Carbon together with hydrogen or nitrogen puts C first, then H, as in C6 H12 O6. Otherwise
    // carbon takes its place among the rest, so calcium comes before it in Ca C O3. The long row
    // pins the tail of the order: O, N, the halogens, then the hydroxyl and water groups, where
    // "OH" is written in parentheses and "Wa" as (H2O).
    const struct {
        TQFormulaDictionary dictionary;
        const char *text;
    } cases[] = {
        {formula({{"O", 8}, {"Si", 3}, {"K", 1}, {"Al", 1}}), "K Al Si3 O8 "},
        {formula({{"O", 6}, {"H", 12}, {"C", 6}}), "C6 H12 O6 "},
        {formula({{"O", 3}, {"C", 1}, {"Ca", 1}}), "Ca C O3 "},
        {formula({{"O", 4}, {"Si", 1}, {"Mg", 2}}), "Mg2 Si O4 "},
        {formula({{"O", 2}, {"C", 1}}), "C O2 "},
        {formula({{"O", 2}, {"Si", 1}}), "Si O2 "},
        {formula({{"Cl", 1}, {"Na", 1}}), "Na Cl "},
        {formula({{"O", 3}, {"Fe", 2}}), "Fe2 O3 "},
        // Carbon with nitrogen but no hydrogen is organic too.
        {formula({{"N", 2}, {"Fe", 1}, {"C", 2}}), "C2 Fe N2 "},
        {formula({{"Wa", 1}, {"OH", 2}, {"I", 1}, {"Br", 1}, {"Cl", 1}, {"F", 1}, {"N", 1}, {"O", 1}, {"Si", 1},
                  {"Al", 1}, {"Zr", 1}, {"Ba", 1}}),
         "Ba Zr Al Si O N F Cl Br I (OH)2 (H2O) "},
        // Alphabetical whatever the case.
        {formula({{"Be", 1}, {"al", 1}}), "al Be "},
        {TQFormulaDictionary(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQStructure::formulaStringWithDictionary(c.dictionary), QString::fromUtf8(c.text));
}

TEST(TQStructureFormula, RelativeAmounts)
{
    // Mg8 Si4 O16 divided by its smallest amount, 4, gives Mg2 Si O4. Ba2 Ca4 Sr5 stays as it is,
    // since division by 2 would leave Sr at 2.5. Fe0.5 Mg1.5 is also left alone although division
    // by 0.5 would give whole numbers, while Ba1.5 Ca3 is reduced to 1 and 2.
    const struct {
        TQFormulaDictionary dictionary;
        const char *text;
    } cases[] = {
        {formula({{"Mg", 8}, {"Si", 4}, {"O", 16}}), "Mg2 Si O4 "},
        {formula({{"Na", 4}, {"Cl", 4}}), "Na Cl "},
        {formula({{"Ba", 2}, {"Ca", 4}, {"Sr", 5}}), "Ba2 Ca4 Sr5 "},
        {formula({{"Ba", 4}, {"Ca", 8}}), "Ba Ca2 "},
        {formula({{"Ba", 1.5}, {"Ca", 3}}), "Ba Ca2 "},
        {formula({{"Fe", 0.5}, {"Mg", 1.5}}), "Fe0.5 Mg1.5 "},
    };
    for (const auto &c : cases) {
        // The function changes its argument in place, so it works on a copy of the constant row.
        TQFormulaDictionary dictionary = c.dictionary;
        TQStructure::optimizeFormulaDictionary(dictionary);
        EXPECT_EQ(TQStructure::formulaStringWithDictionary(dictionary), QString::fromUtf8(c.text));
    }

    // A lone element is reduced to 1 whatever its amount was.
    TQFormulaDictionary single = formula({{"Cu", 4}});
    TQStructure::optimizeFormulaDictionary(single);
    EXPECT_EQ(single.value(QStringLiteral("Cu")).toDouble(), 1.0);
    // For a single symbol the relative form is the bare symbol, with no amount and no trailing
    // space. "Wa" is not rewritten as (H2O) on this path, while the form without relative amounts
    // below does rewrite it.
    EXPECT_EQ(TQStructure::formulaStringWithDictionary_useRelativeAmounts(formula({{"Cu", 4}}), true), "Cu");
    EXPECT_EQ(TQStructure::formulaStringWithDictionary_useRelativeAmounts(formula({{"Wa", 3}}), true), "Wa");
    EXPECT_EQ(TQStructure::formulaStringWithDictionary_useRelativeAmounts(formula({{"Wa", 1}}), false), "(H2O) ");
}

TEST_F(TQStructureFormulaTest, DictionaryOfAtoms)
{
    // An atom with a site counts its site's occupants, not its own.
    auto site = TQSite::create();
    site->setOccupants(std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.5),
                       TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Mg"), 0.5)}));
    auto onSite = atomOf(QStringLiteral("Zn"));
    onSite->setSite(site);
    // The Ca atom has occupancy 0 and must not appear as a key at all. The three O atoms of 0.1
    // are there to show how partial amounts add up.
    const AtomList atoms = {onSite, atomOf(QStringLiteral("Ca"), 0.0), atomOf(QStringLiteral("O"), 0.1),
                            atomOf(QStringLiteral("O"), 0.1), atomOf(QStringLiteral("O"), 0.1)};

    const TQFormulaDictionary dictionary = TQStructure::formulaDictionaryForAtoms_useRelativeAmounts(atoms, false);
    EXPECT_EQ(dictionary.keys(), (QStringList{"Fe", "Mg", "O"}));
    EXPECT_EQ(dictionary.value("Fe").toDouble(), 0.5);
    // The first amount of a symbol is held in single precision, later ones
    // are added in double precision.
    EXPECT_EQ(dictionary.value("O").toDouble(), double(0.1f) + 0.1 + 0.1);
    // The sum for O is slightly above 0.3 because of the single precision start, and rounding to
    // three decimals hides that from the text.
    EXPECT_EQ(TQStructure::formulaStringForAtoms_useRelativeAmounts(atoms, false), "Fe0.5 Mg0.5 O0.3 ");

    // Two formula units of olivine, 14 atoms: Mg4 Si2 O8 as counted, and Mg2 Si O4 after division
    // by 2.
    const AtomList olivine = atomsOf({"Mg", "Mg", "Si", "O", "O", "O", "O", "Mg", "Mg", "Si", "O", "O", "O", "O"});
    EXPECT_EQ(TQStructure::formulaStringForAtoms_useRelativeAmounts(olivine, true), "Mg2 Si O4 ");
    EXPECT_EQ(TQStructure::formulaStringForAtoms_useRelativeAmounts(olivine, false), "Mg4 Si2 O8 ");
    EXPECT_EQ(TQStructure::formulaStringForAtoms_useRelativeAmounts(atomsOf({"Cu", "Cu"}), true), "Cu");
    // No atoms give an empty text, also on the relative path.
    EXPECT_EQ(TQStructure::formulaStringForAtoms_useRelativeAmounts({}, true), "");
}

TEST_F(TQStructureFormulaTest, OrganicTest)
{
    // This pair passes although the atoms stand 3.0 apart, so a set of nothing but carbon does not
    // need the bond that is asked for further down.
    EXPECT_TRUE(TQStructure::isOrganicStructureWithAtoms(atomsOf({"C", "C"})));
    // Five atoms with one carbon are not enough by themselves: the carbonate has no hydrogen and
    // is refused.
    EXPECT_FALSE(TQStructure::isOrganicStructureWithAtoms(atomsOf({"Ca", "C", "O", "O", "O"})));
    EXPECT_FALSE(TQStructure::isOrganicStructureWithAtoms(atomsOf({"Fe", "O"})));
    // One carbon: organic only in a small set of atoms.
    EXPECT_TRUE(TQStructure::isOrganicStructureWithAtoms(atomsOf({"C", "H", "H", "H", "H"})));
    // The added O makes six atoms, and the set that passed with five no longer does.
    EXPECT_FALSE(TQStructure::isOrganicStructureWithAtoms(atomsOf({"C", "H", "H", "H", "H", "O"})));
    // More carbon: organic when two carbon atoms are bonded.
    AtomList ethane = {atomOf("C", 1.0, VectorRec(0, 0, 0)), atomOf("C", 1.0, VectorRec(1.54, 0, 0)),
                       atomOf("H", 1.0, VectorRec(-1, 0, 0))};
    EXPECT_TRUE(TQStructure::isOrganicStructureWithAtoms(ethane));
    // The list holds shared pointers, so this moves the carbon already in it. The distance grows
    // from 1.54 to 2.0, which no longer counts as a bond, and the rest of the input is unchanged.
    ethane[1]->setOrthoCoordinates(VectorRec(2.0, 0, 0));
    EXPECT_FALSE(TQStructure::isOrganicStructureWithAtoms(ethane));
}

TEST(TQStructureFormula, TaggedAndSubscriptedTexts)
{
    // The tagged form keeps the spaces, including the last one, because the line breaking splits
    // at them.
    EXPECT_EQ(TQStructure::taggedStringForFormulaString("Ca C O3 "), "Ca C O<sub>3</sub> ");
    EXPECT_EQ(TQStructure::taggedStringForFormulaString("Fe0.5 Mg1.5 Si O4"),
              "Fe<sub>0.5</sub> Mg<sub>1.5</sub> Si O<sub>4</sub>");
    // A null and an empty string both give no value, rather than an empty text.
    EXPECT_EQ(TQStructure::taggedStringForFormulaString(QString()), std::nullopt);
    EXPECT_EQ(TQStructure::taggedStringForFormulaString(""), std::nullopt);

    // The subscripted form drops the spaces. In the next case the digits become subscripts while
    // the decimal point stays an ordinary one.
    EXPECT_EQ(TQStructure::subscriptedStringForFormulaString("Mg2 Si O4 "), QString::fromUtf8("Mg₂SiO₄"));
    EXPECT_EQ(TQStructure::subscriptedStringForFormulaString("Fe0.5 (OH)10 "), QString::fromUtf8("Fe₀.₅(OH)₁₀"));
    EXPECT_EQ(TQStructure::subscriptedStringForFormulaString(""), std::nullopt);
}

TEST(TQStructureFormula, SumAndAdd)
{
    EXPECT_EQ(TQStructure::formulaSumForDictionary(formula({{"Fe", 2}, {"O", 3}})), 5.0);
    EXPECT_EQ(TQStructure::formulaSumForDictionary(TQFormulaDictionary()), 0.0);
    TQFormulaDictionary mixed = formula({{"Fe", 2}});
    // This amount is stored as text. It is left out of the sum, which stays 2.0, even though the
    // string could be read as a number.
    mixed.insert(QStringLiteral("O"), QStringLiteral("3"));
    EXPECT_EQ(TQStructure::formulaSumForDictionary(mixed), 2.0);

    TQFormulaDictionary dictionary;
    // The first call creates the entry and the second adds to it: 2 + 0.5 gives 2.5.
    TQStructure::addElement_amount_toDictionary("Fe", 2, dictionary);
    TQStructure::addElement_amount_toDictionary("Fe", 0.5, dictionary);
    EXPECT_EQ(dictionary, formula({{"Fe", 2.5}}));
}

TEST(TQStructureFormula, LineBreaking)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12.0);
    const QString tagged = QStringLiteral("Ca C O<sub>3</sub> ");
    const double whole = taggedWidth(tagged, font);
    const double firstTwo = taggedWidth(QStringLiteral("Ca C "), font);
    // If both widths were equal, the limit of firstTwo would force no break and the second case
    // below would prove nothing.
    ASSERT_GT(whole, firstTwo);

    // A text exactly as wide as the limit still fits, so nothing is inserted.
    EXPECT_EQ(TQStructure::splitFormulaString_forFont_maxWidth(tagged, font, whole), tagged);
    // "Ca C " fills the line exactly, its trailing space counted. The break goes in front of the
    // piece that no longer fits, as a newline and a tab.
    EXPECT_EQ(TQStructure::splitFormulaString_forFont_maxWidth(tagged, font, firstTwo), "Ca C \n\tO<sub>3</sub> ");
    // A piece wider than the line on its own still goes on a line of its own.
    EXPECT_EQ(TQStructure::splitFormulaString_forFont_maxWidth(tagged, font, 1.0),
              "\n\tCa \n\tC \n\tO<sub>3</sub>\n\t ");
    // Nowhere to break.
    EXPECT_EQ(TQStructure::splitFormulaString_forFont_maxWidth("CaCO", font, 1.0), "CaCO");
}

TEST_F(TQStructureFormulaTest, ElementListParsers)
{
    using TQS = TQStructure;
    // Typed as the parsers' return type, so that a missing result can be compared directly and is
    // not mistaken for an empty list.
    const std::optional<QStringList> none;
    // Digits and parentheses are removed within each word, so "H2O" becomes "HO", and the second
    // Fe is dropped as a repeat.
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString("(OH)2 Fe2 H2O Fe3"),
              (QStringList{"OH", "Fe", "HO"}));
    // Words without letters give an empty list, whereas empty input on the next line gives no list
    // at all.
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString("1  2"), QStringList());
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString(""), none);

    // Here capitals mark where a symbol starts. "Xy" is no element and is skipped, repeats are
    // dropped, and "fe2o3", having no capital to split at, comes back as the single entry "feo".
    // Unlike the parser above, input without letters, such as "123", gives no value.
    const struct {
        const char *text;
        std::optional<QStringList> elements;
    } arbitrary[] = {
        {"Fe2O3", QStringList{"Fe", "O"}},
        {"CaCO3", QStringList{"Ca", "C", "O"}},
        {"Xy2O", QStringList{"O"}},
        {"FeFeO", QStringList{"Fe", "O"}},
        {" Fe2 O3\t", QStringList{"Fe", "O"}},
        {"fe2o3", QStringList{"feo"}},
        {"\tMg2SiO4 ", QStringList{"Mg", "Si", "O"}},
        {"123", none},
        {" \t", none},
        {"", none},
    };
    for (const auto &c : arbitrary)
        EXPECT_EQ(TQS::arrayOfElementsWithArbitraryFormulaString(c.text), c.elements) << c.text;
}

TEST(TQStructureFormula, DictionaryParsers)
{
    using TQS = TQStructure;
    const std::optional<TQFormulaDictionary> none;
    // A number belongs to the symbol before it, with or without a space, and a missing number
    // counts as 1. So "Fe Fe2 " adds 1 and 2 to 3, and the leading 3 of "3 Na Cl" has no symbol to
    // go to. One word gives one element: from "Fe2O3" just Fe 2 is kept, which is where the next
    // parser differs.
    const struct {
        const char *text;
        std::optional<TQFormulaDictionary> dictionary;
    } spaceDelimited[] = {
        {"Fe2 O3", formula({{"Fe", 2}, {"O", 3}})},
        {"Fe 2 O 3", formula({{"Fe", 2}, {"O", 3}})},
        {"fe2 o3", formula({{"Fe", 2}, {"O", 3}})},
        {"Si O2", formula({{"Si", 1}, {"O", 2}})},
        {"Fe2O3", formula({{"Fe", 2}})},
        {"Fe Fe2 ", formula({{"Fe", 3}})},
        {"3 Na Cl", formula({{"Na", 1}, {"Cl", 1}})},
        {"Mg1.5  Fe.5", formula({{"Mg", 1.5}, {"Fe", 0.5}})},
        // Words are not numbers.
        {"Nanan", formula({{"Na", 1}})},
        {"", none},
    };
    for (const auto &c : spaceDelimited)
        EXPECT_EQ(TQS::dictionaryWithSpaceDelimitedFormulaString(c.text), c.dictionary) << c.text;

    // Symbols need no spaces between them, and repeats add up: "CH4CH4" gives C 2 and H 8. A sign
    // does not start an amount, so in "Fe+2O3" Fe counts as 1.
    const struct {
        const char *text;
        std::optional<TQFormulaDictionary> dictionary;
    } arbitrary[] = {
        {"Fe2O3", formula({{"Fe", 2}, {"O", 3}})},
        {"CaCO3", formula({{"Ca", 1}, {"C", 1}, {"O", 3}})},
        {"Mg0.5Fe1.5SiO4", formula({{"Mg", 0.5}, {"Fe", 1.5}, {"Si", 1}, {"O", 4}})},
        {"(OH)2", formula({{"O", 1}, {"H", 2}})},
        {"H2O", formula({{"H", 2}, {"O", 1}})},
        {"Fe+2O3", formula({{"Fe", 1}, {"O", 3}})},
        {"CH4CH4", formula({{"C", 2}, {"H", 8}})},
        {"nacl", formula({{"Na", 1}})},
        {"\t Si O2 ", formula({{"Si", 1}, {"O", 2}})},
        {"()", none},
        {"", none},
    };
    for (const auto &c : arbitrary)
        EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString(c.text), c.dictionary) << c.text;
}

// Text longer than the parsers read at once is refused whole, never read in
// part or past its end.
TEST_F(TQStructureFormulaTest, ParserLimits)
{
    using TQS = TQStructure;
    // At 300 characters both strings exceed the limits for a single symbol or number, yet stay
    // well below the 1023 bytes allowed for the whole typed text.
    const QString letters300(300, QLatin1Char('x'));
    const QString digits300(300, QLatin1Char('2'));

    // One word that is too long discards the complete result, the valid "Fe" before it included.
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString("Fe " + letters300), std::nullopt);
    EXPECT_EQ(TQS::arrayOfElementsWithArbitraryFormulaString(letters300), std::nullopt);
    EXPECT_EQ(TQS::dictionaryWithSpaceDelimitedFormulaString("Fe" + digits300), std::nullopt);
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString("Fe" + digits300), std::nullopt);
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString("O " + digits300), std::nullopt);

    // Up to the limits the text is read.
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString(QString(31, QLatin1Char('x'))),
              QStringList{QString(31, QLatin1Char('x'))});
    EXPECT_EQ(TQS::arrayOfElementsWithSpaceDelimitedFormulaString(QString(32, QLatin1Char('x'))), std::nullopt);
    // 255 digits still make a finite double, about 1.1e254, so this checks the length limit and
    // not an overflow.
    EXPECT_EQ(TQS::dictionaryWithSpaceDelimitedFormulaString("Fe" + QString(255, QLatin1Char('1'))).has_value(), true);
    EXPECT_EQ(TQS::dictionaryWithSpaceDelimitedFormulaString("Fe" + QString(256, QLatin1Char('1'))), std::nullopt);
    // The limit for a number is one digit lower here than in the space-delimited parser: 254 are
    // read and 255 refused.
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString("Fe" + QString(254, QLatin1Char('1'))).has_value(), true);
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString("Fe" + QString(255, QLatin1Char('1'))), std::nullopt);

    // Typed text: 1023 bytes after trimming, counted as UTF-8.
    QString typed = QStringLiteral("O");
    // Starting from one character and adding two at a time, the loop ends at exactly 1023 after
    // 511 rounds: one O and 511 Fe, the count checked below.
    while (typed.size() < 1023)
        typed += QStringLiteral("Fe");
    typed.truncate(1023);
    // The blanks bring the input to 1026 characters, but they are trimmed before the length is
    // checked.
    EXPECT_EQ(TQS::arrayOfElementsWithArbitraryFormulaString("  " + typed + "\t"), (QStringList{"O", "Fe"}));
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString(typed)->value("Fe").toDouble(), 511.0);
    EXPECT_EQ(TQS::arrayOfElementsWithArbitraryFormulaString(typed + "O"), std::nullopt);
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString(typed + "O"), std::nullopt);
    // With 1022 bytes left, the accented letter makes 1023 characters but 1024 bytes, because it
    // takes two bytes in UTF-8.
    typed.chop(1);
    EXPECT_EQ(TQS::dictionaryWithArbitraryFormulaString(typed + QString::fromUtf8("é")), std::nullopt);
}
