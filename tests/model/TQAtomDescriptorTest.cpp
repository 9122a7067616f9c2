/*
 * Checks how an atom descriptor gets its defaults, orders its labels, writes and edits its
 * occupancies, merges, copies, changes colour and survives archiving. The fixture's helpers build
 * a descriptor from a list of symbols and occupancies or from a label, and the tests then change
 * it and read it back. Occupants are shared objects in a shared list, so a copy has to duplicate
 * them to be independent. A descriptor made by create() carries the class defaults, while one made
 * by its constructor stays unset until an init call or a decoder fills it.
 */
#include "TQModelTestEnvironment.h"

#include "model/TQAtomDescriptor.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQConcurrent.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TQAtomDescriptorTest : public TQModelTestEnvironment
{
protected:
    // The list keeps the order given, which matters to calls that look at the first occupant. No
    // items give an empty list, which is not the same as the null list a descriptor from create()
    // has.
    static std::shared_ptr<TQAtomDescriptor> withOccupants(std::initializer_list<std::pair<const char *, double>> items)
    {
        auto descriptor = TQAtomDescriptor::create();
        auto list = std::make_shared<TQOccupantList>();
        for (const auto &item : items)
            list->push_back(TQSiteOccupant::createWithSymbol_occupancy(QLatin1String(item.first), item.second));
        descriptor->setOccupants(list);
        return descriptor;
    }

    // One full Fe occupant goes into each of these, so that merging them has occupancies to
    // combine.
    static std::shared_ptr<TQAtomDescriptor> labelled(const char *label, VectorRec position = VectorRec())
    {
        auto descriptor = withOccupants({{"Fe", 1.0}});
        descriptor->setLabel(QLatin1String(label));
        descriptor->setFracCoordinates(position);
        return descriptor;
    }

    // The descriptor must have a list; a null one would be dereferenced here.
    static std::vector<double> occupancies(const TQAtomDescriptor &descriptor)
    {
        std::vector<double> values;
        for (const auto &occupant : *descriptor.occupants())
            values.push_back(occupant->occupancy());
        return values;
    }
};

} // namespace

TEST_F(TQAtomDescriptorTest, NewDescriptorsTakeTheClassDefaultsAndTheElementTable)
{
    auto plain = TQAtomDescriptor::create();
    EXPECT_TRUE(plain->visible());
    EXPECT_FALSE(plain->showLabel());
    EXPECT_EQ(plain->sphereStyle(), 14);
    EXPECT_EQ(plain->polyStyle(), 15);
    EXPECT_EQ(plain->ellipsoidStyle(), 15);
    EXPECT_EQ(plain->color().red, 1.0);
    EXPECT_EQ(plain->color().green, 0.0);
    EXPECT_EQ(plain->plotRadius(), 1.0);
    EXPECT_FALSE(plain->occupants());
    EXPECT_TRUE(plain->label().isNull());

    // Oxygen is an anion: it takes the anion polyhedron style.
    auto oxygen = TQAtomDescriptor::createWithElement(QStringLiteral("O"));
    EXPECT_EQ(oxygen->polyStyle(), 1);
    // The expected value is a float widened to double. Written as the double 1.40 it would differ
    // by far more than the few units in the last place that EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(oxygen->radius(), double(1.40f));
    EXPECT_DOUBLE_EQ(oxygen->plotRadius(), double(1.40f));
    EXPECT_NEAR(oxygen->color().green, 13.0 / 255.0, 1e-9);

    // The occupancy of 0.25 reaches the occupant but does not scale the radius, and iron keeps the
    // default polyhedron style 15.
    auto iron = TQAtomDescriptor::createWithElement_occupancy(QStringLiteral("Fe"), 0.25);
    EXPECT_EQ(iron->polyStyle(), 15);
    EXPECT_EQ(iron->occupants()->front()->occupancy(), 0.25);
    EXPECT_DOUBLE_EQ(iron->radius(), double(0.645f));

    // An element the table does not hold is grey with radius 1.
    auto unknown = TQAtomDescriptor::createWithElement(QStringLiteral("Xx"));
    EXPECT_NEAR(unknown->color().blue, 0.51, 1e-4);
    EXPECT_EQ(unknown->radius(), 1.0);
}

TEST_F(TQAtomDescriptorTest, ClassDefaultsAreReadOnceAcrossThreads)
{
    // Sized before the threads start, so that each index writes its own slot and the vector never
    // reallocates under them.
    std::vector<std::shared_ptr<TQAtomDescriptor>> made(64);
    TQConcurrent::concurrentFor(made.size(), [&made](std::size_t index) {
        made[index] = TQAtomDescriptor::createWithElement(QStringLiteral("Fe"));
    });
    for (const auto &descriptor : made)
        EXPECT_EQ(descriptor->sphereStyle(), 14);

    // A change of the default during the run reaches new objects only in the next run.
    TQUserDefaults::standardUserDefaults().setInteger(3, QStringLiteral("SphereStyle"));
    EXPECT_EQ(TQAtomDescriptor::create()->sphereStyle(), 14);
}

TEST_F(TQAtomDescriptorTest, SortKeysOrderLabelsNaturally)
{
    // A sort key is filled up with # to 79 characters. The filling goes in front of trailing
    // digits, which right-aligns the number: O2 becomes O, 77 fillers and 2. A label that does not
    // end in a digit, such as Fe12a, gets its 74 fillers at the end.
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(QString()), QString(79, QLatin1Char('#')));
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(QStringLiteral("Fe12a")),
              QStringLiteral("Fe12a") + QString(74, QLatin1Char('#')));
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(QStringLiteral("123")), QString(76, QLatin1Char('#')) + QStringLiteral("123"));
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(QStringLiteral("O2")),
              QStringLiteral("O") + QString(77, QLatin1Char('#')) + QStringLiteral("2"));
    const QString hundred = QString(100, QLatin1Char('x'));
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(hundred), hundred.left(79));
    // A cut inside a multi-byte character keeps whole characters.
    const QString wide = QString(78, QLatin1Char('a')) + QStringLiteral("\u00c5\u00c5");
    // The limit counts bytes: 78 letters and one two-byte character would make 80, so the
    // character is dropped whole and the key ends at 78.
    EXPECT_EQ(TQAtomDescriptor::stringForSortingLabel(wide), QString(78, QLatin1Char('a')));

    // With right-aligned numbers O2 has a # where O12 has its 1, and # sorts before the digits, so
    // O2 comes first. The key of an empty label is nothing but fillers and sorts before O1 for the
    // same reason.
    const struct {
        const char *first;
        const char *second;
        int order;
    } cases[] = {{"O2", "O12", -1}, {"O10", "O9", 1}, {"O1", "O2", -1}, {"Fe1", "Fe1", 0}, {"", "O1", -1}};
    for (const auto &c : cases) {
        auto a = labelled(c.first);
        auto b = labelled(c.second);
        EXPECT_EQ(a->compareByAdjustedLabel(b.get()), c.order) << c.first << " " << c.second;
        EXPECT_EQ(a->compareByAdjustedAtomOrSiteLabel(b.get()), c.order) << c.first << " " << c.second;
    }
    auto o12 = labelled("O12");
    // A missing descriptor sorts before an existing one.
    EXPECT_EQ(o12->compareByAdjustedLabel(nullptr), 1);
    // The plain comparison goes character by character, so 1 before 2 puts O12 ahead of O2, the
    // reverse of the adjusted order.
    EXPECT_EQ(o12->compareByLabel(labelled("O2").get()), -1);
}

TEST_F(TQAtomDescriptorTest, OccupancyTexts)
{
    // A third shows the cut after five decimals. Trailing zeros are dropped, but one decimal
    // stays, so a full site reads O1.0 and not O1.
    auto third = withOccupants({{"Fe", 1.0 / 3.0}});
    EXPECT_EQ(third->occupancyString(), QStringLiteral("Fe0.33333"));
    EXPECT_EQ(withOccupants({{"Fe", 0.5}, {"Mg", 0.5}})->occupancyString(), QStringLiteral("Fe0.5 Mg0.5"));
    EXPECT_EQ(withOccupants({{"O", 1.0}})->occupancyString(), QStringLiteral("O1.0"));
    EXPECT_EQ(TQAtomDescriptor::create()->occupancyString(), QString());

    // An occupancy of 0.995 already counts as full and leaves the bare symbol, while 0.99 is still
    // written out.
    EXPECT_EQ(withOccupants({{"Fe", 0.995}})->symbolOrOccupancyString(), QStringLiteral("Fe"));
    EXPECT_EQ(withOccupants({{"Fe", 0.99}})->symbolOrOccupancyString(), QStringLiteral("Fe0.99"));

    auto three = withOccupants({{"Fe", 0.5}, {"Mg", 0.3}, {"Mn", 0.2}});
    // The limit of two occupants leaves out Mn, and the ellipsis marks the omission; with a limit
    // of three nothing is left out and no mark appears.
    EXPECT_EQ(three->occupancyStringForMaxOccupants_maxDecimalPlaces(2, 2), QStringLiteral("Fe0.5 Mg0.3 \u2026"));
    EXPECT_EQ(three->occupancyStringForMaxOccupants_maxDecimalPlaces(3, 2), QStringLiteral("Fe0.5 Mg0.3 Mn0.2"));
    // This text has two fixed decimals, Fe0.50, where occupancyString trims to Fe0.5. The fixed
    // width matters when the texts are compared byte by byte.
    EXPECT_EQ(three->occupancyChars(), QByteArray("Fe0.50 Mg0.30 Mn0.20"));

    // Occupancy texts order the legend rows byte by byte.
    EXPECT_EQ(three->compareByOccupancy(withOccupants({{"Fe", 0.6}}).get()), -1);
    EXPECT_EQ(three->compareByOccupancy(nullptr), 1);

    // A list too long for the 255-byte text is cut, never overrun.
    auto many = TQAtomDescriptor::create();
    auto list = std::make_shared<TQOccupantList>();
    // Sixty entries of six characters such as Fe0.01 with 59 separators need 419 characters, well
    // over the limit.
    for (int i = 0; i < 60; ++i)
        list->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.01));
    many->setOccupants(list);
    EXPECT_EQ(many->occupancyChars().size(), 255);
}

TEST_F(TQAtomDescriptorTest, OccupancyEditing)
{
    // Occupancies that already add up to 1 must come back untouched, hence the exact comparison;
    // 0.6 + 0.6 is over 1 and is brought down to a total of 1.
    auto exact = withOccupants({{"Fe", 0.5}, {"Mg", 0.5}});
    exact->resetOccupancy();
    EXPECT_EQ(occupancies(*exact), (std::vector<double>{0.5, 0.5}));

    auto over = withOccupants({{"Fe", 0.6}, {"Mg", 0.6}});
    over->resetOccupancy();
    EXPECT_DOUBLE_EQ(over->totalOccupancy(), 1.0);

    // The total is shared out evenly but capped at 1: 1.0 + 0.6 gives 0.5 each instead of 0.8,
    // while 0.4 + 0.2 stays below the cap and gives 0.3 each.
    auto full = withOccupants({{"Fe", 1.0}, {"Mg", 0.6}});
    full->equalizeOccupancy();
    EXPECT_EQ(occupancies(*full), (std::vector<double>{0.5, 0.5}));
    auto partial = withOccupants({{"Fe", 0.4}, {"Mg", 0.2}});
    partial->equalizeOccupancy();
    EXPECT_NEAR(occupancies(*partial)[0], 0.3, 1e-15);
    EXPECT_NEAR(occupancies(*partial)[1], 0.3, 1e-15);

    // The order is unsorted on purpose. principalOccupant looks for the largest occupancy and
    // finds Fe, whereas principalElementSymbol answers the first entry, Mg, until sortOccupants
    // has moved Fe to the front.
    auto mixed = withOccupants({{"Mg", 0.2}, {"Fe", 0.5}, {"Mn", 0.3}});
    EXPECT_EQ(mixed->principalOccupant()->symbol(), QStringLiteral("Fe"));
    EXPECT_EQ(mixed->principalElementSymbol(), QStringLiteral("Mg"));
    EXPECT_TRUE(mixed->hasMultipleOccupants());
    // The mass is the sum of the element masses weighted by occupancy: 4.862 + 27.925 + 16.482 =
    // 49.269.
    EXPECT_NEAR(mixed->mass(), 0.2 * 24.31 + 0.5 * 55.85 + 0.3 * 54.94, 1e-12);
    mixed->sortOccupants();
    EXPECT_EQ(mixed->principalElementSymbol(), QStringLiteral("Fe"));
    mixed->zeroOccupancy();
    EXPECT_EQ(mixed->totalOccupancy(), 0.0);
    // Setting a symbol replaces the three zeroed occupants by a single full one, so the earlier
    // occupancies do not carry over.
    mixed->setElementSymbol(QStringLiteral("O"));
    EXPECT_EQ(mixed->occupancyString(), QStringLiteral("O1.0"));
    EXPECT_TRUE(mixed->isAnion());

    // Without occupants there is no principal symbol to match, and the descriptor counts as a
    // cation.
    EXPECT_TRUE(TQAtomDescriptor::create()->isCation());
    EXPECT_FALSE(TQAtomDescriptor::create()->hasPrincipalElementSymbol(QStringLiteral("Fe")));
}

TEST_F(TQAtomDescriptorTest, SameOccupancy)
{
    auto a = withOccupants({{"Fe", 0.5}, {"Mg", 0.5}});
    // The order of the occupants does not matter.
    EXPECT_TRUE(a->hasSameOccupancyAsAtom(withOccupants({{"Mg", 0.5}, {"Fe", 0.5}}).get()));
    // Occupancies are compared without a tolerance, so a difference of 0.0000001 is enough to make
    // the sites differ.
    EXPECT_FALSE(a->hasSameOccupancyAsAtom(withOccupants({{"Fe", 0.5}, {"Mg", 0.5000001}}).get()));
    EXPECT_FALSE(a->hasSameOccupancyAsAtom(withOccupants({{"Fe", 0.5}}).get()));
    EXPECT_FALSE(a->hasSameOccupancyAsAtom(TQAtomDescriptor::create().get()));
    EXPECT_FALSE(a->hasSameOccupancyAsAtom(nullptr));
    // Two empty lists are equal, although a filled list equals neither a missing list nor a
    // missing descriptor.
    EXPECT_TRUE(withOccupants({})->hasSameOccupancyAsAtom(withOccupants({}).get()));
}

TEST_F(TQAtomDescriptorTest, MergingAndInterpolating)
{
    auto fe1 = labelled("Fe1", VectorRec(0.1, 0, 0));
    auto fe2 = labelled("Fe2", VectorRec(0.3, 0, 0));
    // The object is built unset and filled by the init call, whose result must be tested because
    // it is false when there is nothing to merge.
    auto merged = std::make_shared<TQAtomDescriptor>();
    ASSERT_TRUE(merged->initWithArrayOfAtomDescriptors({fe1, fe2}));
    EXPECT_EQ(merged->label(), QStringLiteral("Fe1+Fe2"));
    // Positions are averaged, (0.1 + 0.3) / 2, and the two full Fe occupants collapse into one
    // Fe1.0 instead of being listed twice.
    EXPECT_DOUBLE_EQ(merged->fracCoordinates().x, 0.2);
    EXPECT_EQ(merged->occupancyString(), QStringLiteral("Fe1.0"));

    auto three = std::make_shared<TQAtomDescriptor>();
    ASSERT_TRUE(three->initWithArrayOfAtomDescriptors({fe1, fe2, labelled("Fe3")}));
    // From three labels on, the first label and dots stand for the whole list.
    EXPECT_EQ(three->label(), QStringLiteral("Fe1..."));

    auto empty = std::make_shared<TQAtomDescriptor>();
    // The occupancies add up to 0, so scaling them to a total of 1 would divide 0 by 0; they have
    // to stay 0 and not turn into NaN.
    auto a = withOccupants({{"Fe", 0.0}});
    auto b = withOccupants({{"Mg", 0.0}});
    ASSERT_TRUE(empty->initWithArrayOfAtomDescriptors({a, b}));
    EXPECT_EQ(occupancies(*empty), (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(std::make_shared<TQAtomDescriptor>()->initWithArrayOfAtomDescriptors({}));

    auto between = std::make_shared<TQAtomDescriptor>();
    // The fraction is the weight of the first descriptor: 1.0 gives its x of 0.1 and 0.0 gives the
    // other's 0.3. The label is taken from the first one even at weight 0.
    ASSERT_TRUE(between->initWithAtomDescriptorA_atomDescriptorB_fractionA(fe1.get(), fe2.get(), 1.0));
    EXPECT_EQ(between->fracCoordinates().x, 0.1);
    ASSERT_TRUE(between->initWithAtomDescriptorA_atomDescriptorB_fractionA(fe1.get(), fe2.get(), 0.0));
    EXPECT_EQ(between->fracCoordinates().x, 0.3);
    EXPECT_EQ(between->label(), QStringLiteral("Fe1"));
    EXPECT_FALSE(between->initWithAtomDescriptorA_atomDescriptorB_fractionA(fe1.get(), nullptr, 0.5));
}

TEST_F(TQAtomDescriptorTest, CopiesAreDeep)
{
    auto source = withOccupants({{"Fe", 0.5}});
    source->setLabel(QStringLiteral("Fe1"));
    source->setShowLabel(true);
    auto copy = source->copyWithZone();
    // The change comes after the copy was made, so a copy that shared the occupant would now read
    // 0.25.
    source->occupants()->front()->setOccupancy(0.25);
    EXPECT_EQ(copy->occupants()->front()->occupancy(), 0.5);
    EXPECT_EQ(copy->label(), QStringLiteral("Fe1"));
    EXPECT_TRUE(copy->showLabel());

    auto fromNothing = std::make_shared<TQAtomDescriptor>();
    // Null is accepted, but it leaves the unset state and not the class defaults, so the
    // descriptor is invisible.
    fromNothing->initWithAtomDescriptor(nullptr);
    EXPECT_FALSE(fromNothing->visible());
    EXPECT_FALSE(fromNothing->occupants());
}

TEST_F(TQAtomDescriptorTest, CoordinatesColourAndStereo)
{
    auto descriptor = TQAtomDescriptor::create();
    // Folding adds or removes whole cells: 1.25 becomes 0.25 and -0.3 becomes 0.7. The last value
    // is so close to 1 that it counts as the edge of the next cell and becomes exactly 0.
    descriptor->setFracCoordinates(VectorRec(1.25, -0.3, 0.999995));
    EXPECT_FALSE(descriptor->isInZerothCell());
    descriptor->moveIntoCell();
    EXPECT_DOUBLE_EQ(descriptor->xFracCoordinate(), 0.25);
    EXPECT_DOUBLE_EQ(descriptor->yFracCoordinate(), 0.7);
    EXPECT_EQ(descriptor->zFracCoordinate(), 0.0);
    EXPECT_TRUE(descriptor->isInZerothCell());
    descriptor->setYFracCoordinate(0.5);
    EXPECT_EQ(descriptor->fracCoordinates().y, 0.5);

    // An invalid colour gives opaque black.
    descriptor->setColorObject(QColor());
    EXPECT_EQ(descriptor->color().alpha, 1.0);
    EXPECT_EQ(descriptor->color().red, 0.0);

    const ColorRec original(0.2, 0.6, 0.9, 0.75);
    descriptor->setColor(original);
    descriptor->optimizeForRedBlueStereo(false);
    const ColorRec remapped = descriptor->color();
    // The bytes are compared because restoring has to return the very same doubles, not close
    // ones.
    EXPECT_NE(std::memcmp(&original, &remapped, sizeof original), 0);
    EXPECT_EQ(descriptor->color().alpha, 0.75);
    descriptor->restoreFromRedBlueStereo();
    const ColorRec restored = descriptor->color();
    EXPECT_EQ(std::memcmp(&original, &restored, sizeof original), 0);

    descriptor->optimizeForRedBlueStereo(true);
    // The true flag gives a weighted grey: 0.06 + 0.354 + 0.099 = 0.513. The original cannot be
    // computed back from that, so it has to be remembered until the restore.
    EXPECT_NEAR(descriptor->color().red, 0.3 * 0.2 + 0.59 * 0.6 + 0.11 * 0.9, 1e-15);
    descriptor->restoreFromRedBlueStereo();

    EXPECT_EQ(descriptor->dictionary().value(QStringLiteral("SphereStyle")).toInt(), 14);
}

TEST_F(TQAtomDescriptorTest, ArchiveRoundTripAndMissingKeys)
{
    // The values differ from those a new descriptor would have, for instance sphere style 7
    // against 14, so a field lost in the archive shows up.
    auto source = withOccupants({{"Fe", 0.5}, {"Mg", 0.5}});
    source->setLabel(QStringLiteral("M1"));
    source->setFracCoordinates(VectorRec(0.1, 0.2, 0.3));
    source->setShowLabel(true);
    source->setPlotEllipsoidAsSphere(true);
    source->setSphereStyle(7);
    source->setColor(ColorRec(0.1, 0.2, 0.3, 0.4));
    source->setRadius(0.72);
    source->setPlotRadius(0.5);

    // The occupant class is listed too, because occupants are archived inside the descriptor.
    const TQCodingClassList classes{TQCodingClass::of<TQAtomDescriptor>(), TQCodingClass::of<TQSiteOccupant>()};
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQAtomDescriptor>(
        TQKeyedArchiver::archivedDataWithRootObject(source), classes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->occupancyString(), QStringLiteral("Fe0.5 Mg0.5"));
    EXPECT_EQ(decoded->label(), QStringLiteral("M1"));
    EXPECT_EQ(decoded->fracCoordinates().z, 0.3);
    EXPECT_TRUE(decoded->visible());
    EXPECT_TRUE(decoded->showLabel());
    EXPECT_TRUE(decoded->plotEllipsoidAsSphere());
    EXPECT_EQ(decoded->sphereStyle(), 7);
    EXPECT_EQ(decoded->color().alpha, 0.4);
    EXPECT_EQ(decoded->radius(), 0.72);
    EXPECT_EQ(decoded->plotRadius(), 0.5);

    // Decoding applies no defaults: an archive without the flags and lists
    // gives an invisible descriptor without occupants or label.
    auto bare = TQKeyedUnarchiver::unarchivedObjectOfClass<TQAtomDescriptor>(
        TQKeyedArchiver::archivedDataWithRootObject(std::make_shared<TQAtomDescriptor>()), classes);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->visible());
    EXPECT_FALSE(bare->occupants());
    EXPECT_TRUE(bare->label().isNull());
    EXPECT_EQ(bare->sphereStyle(), 0);
}
