/*
 * Checks how the elements controller answers questions about colours and radii from its current
 * table, and how that table moves between memory, presets and the user defaults. The fixture
 * prepares an isolated settings store and the factory defaults before it creates a controller, so
 * each of its tests starts from the factory table. Tests then replace, record, revert or edit the
 * table and read the result back through the look-ups, which are kept apart from the element
 * objects themselves. The remaining tests need no controller: they cover the static symbol
 * functions, single elements with their archive form, and the colour comparisons used for sorting.
 */
#include "model/Compare.h"
#include "model/TQElement.h"
#include "model/TQElementsController.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A controller over the program's own resources and a fresh settings file,
// with the factory defaults registered as the application does at start-up.
class TQElementsControllerTest : public ::testing::Test
{
protected:
    // The order matters: the store is switched first, then the factory defaults are registered in
    // it, and only then is the controller created, because it loads its table from the defaults at
    // creation.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQElementsController::factoryDefaults());
        controller = TQElementsController::create();
    }

    // Blue is a filler for tests that look only at symbols and radii; tests that compare colours
    // pass their own.
    static std::shared_ptr<TQElement> element(const char *symbol, double radius, QColor color = QColor(Qt::blue))
    {
        return TQElement::createWithSymbol_color_radius(QString::fromLatin1(symbol), color, radius);
    }

    // Members are destroyed in reverse order, so the controller goes before the folder that holds
    // its settings file.
    QTemporaryDir folder;
    std::shared_ptr<TQElementsController> controller;
};

} // namespace

TEST_F(TQElementsControllerTest, FactoryTableIsTheIonicRadiiTable)
{
    const QVariantMap factory = TQElementsController::factoryDefaults();
    ASSERT_TRUE(factory.contains(QStringLiteral("ElementsArray")));
    // The note is matched by its opening words only, so the rest of its text can change without
    // breaking the test.
    EXPECT_TRUE(factory.value(QStringLiteral("ElementsNote")).toString().startsWith(QStringLiteral("Effective ionic radii")));

    // The expected values are floats widened to double, because table radii have single precision:
    // 1.40f is about 1.39999998, too far from the double 1.40 for this comparison.
    EXPECT_DOUBLE_EQ(controller->radiusForElement(QStringLiteral("O")), double(1.40f));
    EXPECT_DOUBLE_EQ(controller->radiusForElement(QStringLiteral("Fe")), double(0.645f));
    EXPECT_EQ(controller->elementSymbols().first(), QStringLiteral("H"));
    EXPECT_TRUE(controller->elementsNote().startsWith(QStringLiteral("Effective ionic radii")));
}

TEST_F(TQElementsControllerTest, PresetsAreTheCurrentTableThenTheResourceFilesInPathOrder)
{
    // Index 0 is the current table under a fixed title; the three tables from the resource files
    // follow.
    EXPECT_EQ(controller->presetTitles(),
              (QStringList{QStringLiteral("Custom Data"), QStringLiteral("Covalent Radii (SAR)"),
                           QStringLiteral("Ionic Radii (S&P)"), QStringLiteral("van-der-Waals Radii (CPK)")}));
    // This list leaves out the current table, so it has three entries where the presets and their
    // notes have four. An index into one can't be used for the other.
    EXPECT_EQ(controller->elementTableTitles().size(), 3);
    EXPECT_EQ(controller->presets().size(), 4u);
    EXPECT_EQ(controller->presetNotes().size(), 4);
    EXPECT_EQ(controller->presets()[0].size(), controller->elements().size());
}

TEST_F(TQElementsControllerTest, ShippedTablesCoverEveryElementOfTheMassTableAndThePseudoSymbols)
{
    QStringList expected;
    // Atomic numbers 1 to 103 and the three pseudo-symbols below make 106 entries that each
    // shipped table must have.
    for (qint64 number = 1; number <= 103; ++number)
        expected.append(TQElementsController::symbolForAtomicNumber(number));
    expected << QStringLiteral("D") << QStringLiteral("OH") << QStringLiteral("Wa");

    const QStringList titles = controller->presetTitles();
    const std::vector<TQElementTable> presets = controller->presets();
    // The loop starts at 1 to skip the current table, which the user may change. Titles, presets
    // and notes are read with the same index, so their order has to agree.
    for (qsizetype index = 1; index < titles.size(); ++index) {
        QStringList symbols;
        for (const auto &entry : presets[size_t(index)]) {
            symbols.append(entry->symbol());
            EXPECT_GT(entry->radius(), 0.0) << qPrintable(titles[index]) << qPrintable(entry->symbol());
            // The bounds are in the unit of the tables, where oxygen is about 1.40, so a radius
            // entered in picometres, such as 140, would fail here.
            EXPECT_LT(entry->radius(), 3.6) << qPrintable(titles[index]) << qPrintable(entry->symbol());
        }
        // Sorting both lists makes the order in the file irrelevant, while a missing, additional
        // or repeated symbol still makes them differ.
        QStringList sorted = symbols;
        sorted.sort();
        QStringList wanted = expected;
        wanted.sort();
        EXPECT_EQ(sorted, wanted) << qPrintable(titles[index]);
        EXPECT_TRUE(controller->presetNotes()[index].contains(QStringLiteral("Colours:"))) << qPrintable(titles[index]);
    }
}

TEST_F(TQElementsControllerTest, UnknownSymbolsGetGreyAndRadiusOne)
{
    double radius = 0.0;
    const QColor grey = controller->colorForElement_radius(QStringLiteral("Xx"), &radius);
    // QColor keeps 16 bits for each component, so 0.5 comes back as about 0.500008; the tolerance
    // allows for that. Full opacity is stored exactly and can be compared as such.
    EXPECT_NEAR(grey.redF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.51, 1e-4);
    EXPECT_EQ(grey.alphaF(), 1.0);
    EXPECT_EQ(radius, 1.0);
    EXPECT_EQ(controller->radiusForElement(QStringLiteral("Xx")), 1.0);
    EXPECT_EQ(controller->vanDerWaalsRadiusForElement(QStringLiteral("Xx")), 1.0);
    // The index has no fallback, unlike colour and radius, so callers must compare it with
    // kNotFound before using it.
    EXPECT_EQ(controller->indexOfElementWithSymbol(QStringLiteral("Xx")), TQElementsController::kNotFound);
}

TEST_F(TQElementsControllerTest, VanDerWaalsRadiiAreFoundInTheLowerCaseTitledTable)
{
    // These values come from the van-der-Waals preset, not from the current table: oxygen has 1.52
    // here, while radiusForElement gives 1.40 from the ionic radii.
    EXPECT_DOUBLE_EQ(controller->vanDerWaalsRadiusForElement(QStringLiteral("C")), double(1.70f));
    EXPECT_DOUBLE_EQ(controller->vanDerWaalsRadiusForElement(QStringLiteral("O")), double(1.52f));
    EXPECT_DOUBLE_EQ(controller->vanDerWaalsRadiusForElement(QStringLiteral("H")), double(1.20f));

    const std::optional<QList<double>> radii =
        controller->vanDerWaalsRadiiForSymbols({QStringLiteral("N"), QStringLiteral("Xx")});
    ASSERT_TRUE(radii);
    EXPECT_DOUBLE_EQ(radii->at(0), double(1.55f));
    // An unknown symbol keeps its place with the radius 1.0, so the list still runs parallel to
    // the symbols passed in.
    EXPECT_EQ(radii->at(1), 1.0);
    EXPECT_TRUE(controller->covalentRadiiForSymbols({QStringLiteral("C")}));
    EXPECT_DOUBLE_EQ(controller->ionicRadiiForSymbols({QStringLiteral("Na")})->at(0), double(1.02f));
    // A table title that isn't found gives an empty optional, so it can't be mistaken for a list
    // of fallback radii.
    EXPECT_FALSE(controller->radiiForSymbols_inElementTable({QStringLiteral("C")}, QStringLiteral("No Such Table")));
}

TEST_F(TQElementsControllerTest, ColourDictionariesOfNamedTables)
{
    const QStringList symbols{QStringLiteral("O"), QStringLiteral("Xx")};
    const auto cpk = controller->dictionaryOfCPKColorsForSymbols(symbols);
    ASSERT_TRUE(cpk);
    // The unknown symbol is left out of the dictionary instead of getting the fallback grey, so
    // callers must expect fewer entries than symbols.
    EXPECT_EQ(cpk->size(), 1);
    EXPECT_EQ(cpk->value(QStringLiteral("O")), QColor(0xFF, 0x0D, 0x0D));
    ASSERT_TRUE(controller->dictionaryOfTQColorsForSymbols(symbols));
    EXPECT_FALSE(controller->dictionaryOfColorsWithSymbols_forElementTable(symbols, QStringLiteral("Missing")));
}

TEST_F(TQElementsControllerTest, LaterDuplicatesWinTheLookUpsButNotTheIndex)
{
    // Fe stands at positions 0 and 2 with different radii and colours. The index search stops at
    // the first, giving 0, while the look-ups hold the last, giving 2.0 and green.
    controller->setElements({element("Fe", 1.0, QColor(Qt::red)), element("O", 1.4), element("Fe", 2.0, QColor(Qt::green))});
    EXPECT_EQ(controller->indexOfElementWithSymbol(QStringLiteral("Fe")), 0);
    EXPECT_EQ(controller->radiusForElement(QStringLiteral("Fe")), 2.0);
    EXPECT_EQ(controller->colorForElement_radius(QStringLiteral("Fe")), QColor(Qt::green));
    // The lists keep one entry for each table row, duplicates included, so they stay parallel to
    // the table.
    EXPECT_EQ(controller->elementSymbols(),
              (QStringList{QStringLiteral("Fe"), QStringLiteral("O"), QStringLiteral("Fe")}));
    EXPECT_EQ(controller->elementColors().size(), 3);
}

TEST_F(TQElementsControllerTest, RevertToFactorySettingsTakesEffectAtOnce)
{
    // The changed table is recorded as well as set, so the reversion has to displace stored values
    // and not only those in memory.
    controller->setElements({element("O", 0.5, QColor(Qt::green))});
    controller->customizeElements();
    controller->recordDefaults();
    // Without this check the test could pass even if the change had never taken effect.
    ASSERT_EQ(controller->radiusForElement(QStringLiteral("O")), 0.5);

    controller->revertToFactorySettings();
    // Look-ups and the custom preset follow the factory table without a restart.
    EXPECT_DOUBLE_EQ(controller->radiusForElement(QStringLiteral("O")), double(1.40f));
    EXPECT_EQ(controller->colorForElement_radius(QStringLiteral("O")), QColor(0xFF, 0x0D, 0x0D));
    EXPECT_EQ(controller->presets()[0].size(), controller->elements().size());
    // The two sizes above would also agree if both still belonged to the one-element table, so the
    // size is checked against a full table too.
    EXPECT_GT(controller->elements().size(), 100u);
}

TEST_F(TQElementsControllerTest, StoredTableIsLoadedByTheNextController)
{
    controller->setElements({element("Fe", 1.25)});
    controller->setElementsNote(QStringLiteral("mine"));
    controller->recordDefaults();

    // The second controller is created while the first still exists; the two share only the
    // defaults, so what it finds must have been recorded there.
    auto next = TQElementsController::create();
    ASSERT_EQ(next->elements().size(), 1u);
    EXPECT_EQ(next->elements().front()->symbol(), QStringLiteral("Fe"));
    // The value 1.25 is exact in binary, so it can be compared for equality whatever precision the
    // storage uses.
    EXPECT_EQ(next->radiusForElement(QStringLiteral("Fe")), 1.25);
    EXPECT_EQ(next->elementsNote(), QStringLiteral("mine"));
}

TEST_F(TQElementsControllerTest, UnreadableStoredTableKeepsTheCurrentOne)
{
    TQUserDefaults::standardUserDefaults().setData(QByteArray("not an archive"), QStringLiteral("ElementsArray"));
    QStringList log;
    // The sink refers to the local list, so the previous one is put back before the list goes out
    // of scope.
    const TQLog::Sink previous = TQLog::setProcessLogSink([&log](const QString &line) { log.append(line); });
    // This table differs from the factory one, so the checks below can tell a kept table from one
    // that fell back to the factory settings.
    controller->setElements({element("Fe", 1.25)});
    // The bytes stored above can't be decoded. Loading must then log the failure and leave the
    // table as it is, not empty it.
    controller->loadDefaults();
    TQLog::setProcessLogSink(previous);
    ASSERT_EQ(controller->elements().size(), 1u);
    EXPECT_EQ(controller->elements().front()->radius(), 1.25);
    EXPECT_FALSE(log.isEmpty());
}

TEST_F(TQElementsControllerTest, EditedElementUpdatesTheLookUpsOnly)
{
    const TQElementTable table = controller->elements();
    const qint64 index = controller->indexOfElementWithSymbol(QStringLiteral("Fe"));
    // This has to stop the test before the index is cast to an unsigned type and used on the
    // table.
    ASSERT_NE(index, TQElementsController::kNotFound);
    // The returned table is a vector of shared pointers, so editing this element also changes the
    // one that the controller holds.
    const std::shared_ptr<TQElement> iron = table[size_t(index)];
    iron->setRadius(9.0);
    iron->setColor(QColor(Qt::yellow));
    // The look-ups still have the old radius, because they keep their own values and don't read
    // the element each time. Code that edits an element must post the notification to bring them
    // up to date.
    ASSERT_NE(controller->radiusForElement(QStringLiteral("Fe")), 9.0);

    TQNotificationCenter::defaultCenter().postNotification(TQElementsController::kElementEditedNotification, iron.get());
    EXPECT_EQ(controller->radiusForElement(QStringLiteral("Fe")), 9.0);
    EXPECT_EQ(controller->colorForElement_radius(QStringLiteral("Fe")), QColor(Qt::yellow));

    // A notice about an element the table does not hold changes nothing.
    const auto stranger = element("Fe", 3.0);
    // The stranger has the symbol Fe too, but it is another object. The controller goes by the
    // identity of the sender, not by its symbol, so the radius stays 9.0 and doesn't become 3.0.
    TQNotificationCenter::defaultCenter().postNotification(TQElementsController::kElementEditedNotification, stranger.get());
    EXPECT_EQ(controller->radiusForElement(QStringLiteral("Fe")), 9.0);
}

TEST(TQElementsControllerClassTest, AtomicNumbersMassesAndValencies)
{
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("H")), 1);
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("Mt")), 109);
    // The pseudo-symbols D, OH and Wa share the numbers 1, 9 and 10 with hydrogen, fluorine and
    // neon, so an atomic number alone doesn't identify a symbol.
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("D")), 1);
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("OH")), 9);
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("Wa")), 10);
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("Uuu")), 0);
    // Symbols are matched with their case, and 0 means that there is no such symbol.
    EXPECT_EQ(TQElementsController::atomicNumberForSymbol(QStringLiteral("fe")), 0);
    EXPECT_EQ(TQElementsController::symbolForAtomicNumber(26), QStringLiteral("Fe"));
    EXPECT_EQ(TQElementsController::symbolForAtomicNumber(103), QStringLiteral("Lr"));
    // Numbers outside the table on either side, here 0 and 110, give a null string.
    EXPECT_TRUE(TQElementsController::symbolForAtomicNumber(0).isNull());
    EXPECT_TRUE(TQElementsController::symbolForAtomicNumber(110).isNull());

    EXPECT_EQ(TQElementsController::massForElementSymbol(QStringLiteral("Lr")), 0.0);
    EXPECT_EQ(TQElementsController::massForElementSymbol(QStringLiteral("Lw")), 257.0);
    EXPECT_EQ(TQElementsController::massForElementSymbol(QStringLiteral("Wa")), 18.016);
    EXPECT_EQ(TQElementsController::massForElementSymbol(QStringLiteral("Fe")), 55.85);
    // A mass of 0.0 means that the table has no entry for the symbol, and a null symbol is handled
    // in the same way.
    EXPECT_EQ(TQElementsController::massForElementSymbol(QString()), 0.0);
    EXPECT_EQ(TQElementsController::massForElementSymbol(QStringLiteral("Rf")), 0.0);

    EXPECT_EQ(TQElementsController::valencyForSymbol(QStringLiteral("Tc")), 7);
    EXPECT_EQ(TQElementsController::valencyForSymbol(QStringLiteral("He")), 0);
    // An unknown symbol gets the valency 1, while 0 is a real answer, as for He; the result can't
    // be used to detect unknown symbols.
    EXPECT_EQ(TQElementsController::valencyForSymbol(QStringLiteral("Xx")), 1);

    const QStringList allowed = TQElementsController::allowedElementSymbols();
    // Mt, with atomic number 109, stands at index 108, and the two pseudo-symbols after it bring
    // the count to 111. The size is asserted first because at() must not go past the end.
    ASSERT_EQ(allowed.size(), 111);
    EXPECT_EQ(allowed.at(108), QStringLiteral("Mt"));
    EXPECT_EQ(allowed.at(109), QStringLiteral("D"));
    EXPECT_EQ(allowed.at(110), QStringLiteral("Wa"));
}

TEST(TQElementsControllerClassTest, IonKindsAndMetals)
{
    // Each of these must be an anion and at the same time not a cation, so the two kinds exclude
    // each other here.
    for (const char *symbol : {"O", "OH", "Wa", "F", "Cl", "Br", "I", "At"}) {
        EXPECT_TRUE(TQElementsController::isAnionWithSymbol(QLatin1String(symbol))) << symbol;
        EXPECT_FALSE(TQElementsController::isCationWithSymbol(QLatin1String(symbol))) << symbol;
    }
    for (const char *symbol : {"S", "Na", "Fe"})
        EXPECT_TRUE(TQElementsController::isCationWithSymbol(QLatin1String(symbol))) << symbol;
    // Carbon and nitrogen are neither kind, so a symbol that isn't an anion can't be taken for a
    // cation.
    for (const char *symbol : {"C", "N"}) {
        EXPECT_FALSE(TQElementsController::isCationWithSymbol(QLatin1String(symbol))) << symbol;
        EXPECT_FALSE(TQElementsController::isAnionWithSymbol(QLatin1String(symbol))) << symbol;
    }
    EXPECT_TRUE(TQElementsController::isMetalWithSymbol(QStringLiteral("Te")));
    // Hydrogen counts as a metal in this classification, so the function doesn't follow the
    // chemical term strictly.
    EXPECT_TRUE(TQElementsController::isMetalWithSymbol(QStringLiteral("H")));
    EXPECT_FALSE(TQElementsController::isMetalWithSymbol(QStringLiteral("O")));
}

TEST(TQElementsControllerClassTest, SymbolsFromSiteLabels)
{
    // Both functions fix the case and drop what follows the letters: "FE1" gives Fe twice. They
    // differ on labels that aren't plain elements: for "Ow" and "Wa" the first falls back to O and
    // W, while validation keeps both letters. "OH" stays upper case in validation only when
    // written that way, as "oh" becomes Oh. Labels without a leading letter give "?".
    const struct {
        const char *label;
        const char *symbol;
        const char *validated;
    } cases[] = {
        {"FE1", "Fe", "Fe"}, {"O2", "O", "O"}, {"Ow", "O", "Ow"}, {"OH", "O", "OH"}, {"Wa", "W", "Wa"},
        {"Xx", "Xx", "Xx"},  {"12", "?", "?"}, {"", "?", "?"},     {"o1a", "O", "O"}, {"cl3", "Cl", "Cl"},
        {"Si", "Si", "Si"},  {"oh", "O", "Oh"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TQElementsController::elementSymbolWithSiteLabel(QLatin1String(c.label)), QLatin1String(c.symbol)) << c.label;
        EXPECT_EQ(TQElementsController::validateElementSymbol(QLatin1String(c.label)), QLatin1String(c.validated)) << c.label;
    }
}

TEST(TQElementTest, DefaultsCopiesAndDescription)
{
    auto plain = TQElement::create();
    // A new element has a placeholder symbol and the radius 1.0, the same radius that look-ups
    // give for unknown symbols.
    EXPECT_EQ(plain->symbol(), QStringLiteral("??"));
    EXPECT_EQ(plain->radius(), 1.0);

    auto iron = TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor::fromRgbF(0.5f, 0.25f, 1.0f), 1.26);
    // Three decimals hide the rounding inside QColor, where 0.5 is held as about 0.500008.
    EXPECT_EQ(iron->description(), QStringLiteral("Fe   1.26 A  {0.500, 0.250, 1.000}"));
    EXPECT_EQ(iron->atomicNumber(), 26);

    auto copy = iron->copyWithZone();
    // The original is renamed after the copy was made, which shows that the copy has a symbol of
    // its own.
    iron->setSymbol(QStringLiteral("Co"));
    EXPECT_EQ(copy->symbol(), QStringLiteral("Fe"));
    EXPECT_EQ(copy->color(), QColor::fromRgbF(0.5f, 0.25f, 1.0f));

    // Clearing a numeric key sets it to zero. The symbol has no such neutral value, so clearing it
    // throws; the test accepts an exception of whatever type.
    copy->setNilValueForKey(QStringLiteral("radius"));
    EXPECT_EQ(copy->radius(), 0.0);
    EXPECT_ANY_THROW(copy->setNilValueForKey(QStringLiteral("symbol")));
}

TEST(TQElementTest, ArchiveRoundTrip)
{
    auto iron = TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor(Qt::red), 1.26);
    // Components such as 0.7 have no exact form in the 16 bits of a QColor. Setting them as a
    // ColorRec and comparing them exactly below shows that the archive keeps full double
    // precision.
    iron->setColorRec(ColorRec(0.7, 0.4, 0.2, 1.0));
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(iron);
    // Decoding accepts only the classes listed in the call, and codingClasses() names those an
    // element needs. With TQElement alone in the list, as at the end of this test, the same data
    // is refused because its colour is an object of another class.
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQElement>(data, TQElement::codingClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->symbol(), QStringLiteral("Fe"));
    EXPECT_EQ(decoded->radius(), 1.26);
    EXPECT_EQ(decoded->colorRec().red, 0.7);
    EXPECT_EQ(decoded->colorRec().blue, 0.2);
    // Colours come only as colour objects.
    EXPECT_FALSE(TQKeyedUnarchiver::unarchivedObjectOfClass<TQElement>(data, {TQCodingClass::of<TQElement>()}));
}

TEST(TQElementTest, Comparisons)
{
    auto hydrogen = TQElement::createWithSymbol_color_radius(QStringLiteral("H"), QColor(Qt::white), 0.3);
    auto iron = TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor(Qt::red), 1.0);
    // The results are -1, 0 and 1 in ascending order of atomic number: hydrogen with 1 comes
    // before iron with 26.
    EXPECT_EQ(hydrogen->compareByAtomicNumber(iron.get()), -1);
    EXPECT_EQ(iron->compareByAtomicNumber(hydrogen.get()), 1);
    EXPECT_EQ(iron->compareByAtomicNumber(iron.get()), 0);

    // Sorting by colour puts the higher hue first.
    auto blue = TQElement::createWithSymbol_color_radius(QStringLiteral("N"), QColor(Qt::blue), 1.0);
    // Blue has a hue of 240 degrees and red one of 0, so the larger hue gives -1 and sorts to the
    // front.
    EXPECT_EQ(blue->compareByColor(iron.get()), -1);
    EXPECT_EQ(iron->compareByColor(blue.get()), 1);
    // Comparing with a null element gives 1 and doesn't fail.
    EXPECT_EQ(iron->compareByColor(nullptr), 1);

    const QColor red = QColor::fromHsvF(0.0f, 1.0f, 1.0f);
    // Hue is a circle, so 0.0 and 1.0 are the same red and must compare as equal.
    const QColor redAtOne = QColor::fromHsvF(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Compare::compareByHue(red, &redAtOne), 0);
    const QColor green(Qt::green);
    // The plain hue comparison is ascending: green at 120 degrees against red at 0 gives 1. This
    // is the opposite direction to compareByColor above, so the two can't be swapped.
    EXPECT_EQ(Compare::compareByHue(green, &red), 1);
    EXPECT_EQ(Compare::compareByHue(green, nullptr), 1);
    // Hue and brightness match those of the full green, so only the saturation, 1.0 against 0.5,
    // can decide the comparison below.
    const QColor paleGreen = QColor::fromHsvF(green.hsvHueF(), 0.5f, 1.0f);
    EXPECT_EQ(Compare::compareByHSB(green, &paleGreen), 1);
    EXPECT_EQ(Compare::compareByHSB(green, &green), 0);
}
