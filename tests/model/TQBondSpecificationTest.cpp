/*
 * Exercises TQBondSpecification, the rule that says which element pair is bonded within which
 * distance window and how such bonds look. The tests build rules through the class factories, then
 * compare, copy, clear or archive them and read the values back. Values pass through three sources
 * that must not be confused: class defaults for created rules, the source object for copies, and
 * the archive alone for decoded rules. Clearing a distance also posts a delayed notification, so
 * those tests have to run the event loop.
 */
#include "TQBondTestEnvironment.h"

#include "tests/support/ArchiveInspection.h"

#include "foundation/TQCalibratedRGBColor.h"
#include "model/TQBondSpecification.h"
#include "model/TQElement.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using TQBondSpecificationTest = TQBondTestEnvironment;

// Goes through the class factory, so style and colours come from the class defaults while symbols
// and window come from the arguments.
std::shared_ptr<TQBondSpecification> rule(const char *from, const char *to, double minimum, double maximum)
{
    return TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(
        QString::fromUtf8(from), QString::fromUtf8(to), minimum, maximum);
}

// A rule keeps its colours as QColor, whose channels have 16 bits. A default of 0.5 reads back as
// 32768/65535, about 0.500008, so the components are compared with a tolerance.
void expectColorNear(ColorRec actual, ColorRec expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual.components[i], expected.components[i], 1e-4) << "component " << i;
}

// Counts "BondSpecDistanceChanged" notices from one rule.
class DistanceNotices
{
public:
    // The callback captures this, so the object must stay at its address while the observer is
    // registered. The rule is passed as a raw pointer and is not kept alive by being watched.
    explicit DistanceNotices(const TQBondSpecification *sender)
        : m_observation(TQNotificationCenter::defaultCenter(),
                        TQNotificationCenter::defaultCenter().addObserver(
                            TQBondSpecification::kBondSpecDistanceChangedNotification, sender,
                            [this](const TQNotification &) { ++count; }))
    {
    }
    // Declared before the observation, so it is already 0 when the observer is registered and
    // still exists while the observation is destroyed.
    int count = 0;

private:
    TQNotificationObservation m_observation;
};

} // namespace

// ---- Creation ---------------------------------------------------------------------

TEST_F(TQBondSpecificationTest, NewRuleIsADummyWithTheBondDefaults)
{
    auto fresh = TQBondSpecification::create();
    EXPECT_EQ(fresh->fromSymbol(), QStringLiteral("?"));
    EXPECT_EQ(fresh->toSymbol(), QStringLiteral("?"));
    EXPECT_EQ(fresh->minDistance(), 0.0);
    EXPECT_EQ(fresh->maxDistance(), 3.0);
    EXPECT_EQ(fresh->style(), 1);
    expectColorNear(fresh->color1Rec(), ColorRec(0.5, 0.5, 0.5, 1.0));
    expectColorNear(fresh->color2Rec(), ColorRec(1.0, 0.2, 0.2, 1.0));
    EXPECT_TRUE(fresh->isPrimaryBond());
    EXPECT_FALSE(fresh->showLabel());
    EXPECT_FALSE(fresh->hasPreview());
    EXPECT_TRUE(fresh->isDummy());
    // Both ends carry the placeholder symbol, and equal symbols count as self-bonded, so a fresh
    // rule is a dummy and self-bonded at once.
    EXPECT_TRUE(fresh->selfBonded());
    EXPECT_EQ(fresh->minBondsFrom() + fresh->maxBondsFrom() + fresh->minBondsTo() + fresh->maxBondsTo(), 0);

    auto named = rule("Si", "O", 1.2, 1.9);
    // Each symbol fills a field of five characters: "Si" gets three spaces and "O" gets four,
    // which makes ten in total.
    EXPECT_EQ(named->symbolString(), QStringLiteral("Si   O    "));
    EXPECT_EQ(named->minDistance(), 1.2);
    EXPECT_EQ(named->maxDistance(), 1.9);
    EXPECT_FALSE(named->isDummy());
    EXPECT_FALSE(named->selfBonded());
    EXPECT_EQ(named->style(), 1);
}

TEST_F(TQBondSpecificationTest, UnreadableColourDefaultsLeaveNoColour)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.setData(QByteArray("garbage"), QStringLiteral("BondColor1"));
    defaults.setInteger(12, QStringLiteral("BondStyle"));
    // Created rules take their look from values held by the class; this reads them again from the
    // user defaults just changed.
    TQBondSpecification::loadDefaults();
    auto fresh = TQBondSpecification::create();
    // The colour object stays invalid, while the record form of the same colour falls back to
    // opaque black. Callers that need to tell "no colour" from black have to ask the object.
    EXPECT_FALSE(fresh->color1().isValid());
    EXPECT_TRUE(fresh->color2().isValid());
    expectColorNear(fresh->color1Rec(), ColorRec(0, 0, 0, 1));
    EXPECT_EQ(fresh->style(), 12);
}

TEST_F(TQBondSpecificationTest, CopyKeepsLimitsAndPreviewFlag)
{
    // The values set below differ from the class defaults, and the four bond limits differ from
    // each other, so a field that is skipped or swapped in the copy shows up.
    auto original = rule("Fe", "O", 1.5, 2.4);
    original->setStyle(9);
    original->setColor1(QColor(Qt::cyan));
    original->setColor2(QColor());
    original->setIsPrimaryBond(false);
    original->setShowLabel(true);
    original->setHasPreview(true);
    original->setMinBondsFrom(1);
    original->setMaxBondsFrom(6);
    original->setMinBondsTo(2);
    original->setMaxBondsTo(3);

    auto copy = original->copyWithZone();
    // Compares the pointers, so this demands a separate object rather than equal contents.
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->fromSymbol(), QStringLiteral("Fe"));
    EXPECT_EQ(copy->toSymbol(), QStringLiteral("O"));
    EXPECT_EQ(copy->minDistance(), 1.5);
    EXPECT_EQ(copy->maxDistance(), 2.4);
    EXPECT_EQ(copy->style(), 9);
    EXPECT_EQ(copy->color1(), QColor(Qt::cyan));
    // An invalid colour has to be copied as invalid; falling back to the class default would give
    // the copy a colour the original lacks.
    EXPECT_FALSE(copy->color2().isValid());
    EXPECT_FALSE(copy->isPrimaryBond());
    EXPECT_TRUE(copy->showLabel());
    EXPECT_TRUE(copy->hasPreview());
    EXPECT_EQ(copy->minBondsFrom(), 1);
    EXPECT_EQ(copy->maxBondsFrom(), 6);
    EXPECT_EQ(copy->minBondsTo(), 2);
    EXPECT_EQ(copy->maxBondsTo(), 3);
}

// ---- Symbol tests -------------------------------------------------------------------

TEST_F(TQBondSpecificationTest, SymbolTests)
{
    auto siO = rule("Si", "O", 0, 2);
    EXPECT_TRUE(siO->hasElementString(QStringLiteral("O")));
    EXPECT_FALSE(siO->hasElementString(QStringLiteral("o")));
    EXPECT_TRUE(siO->hasElement_andElement(QStringLiteral("O"), QStringLiteral("Si")));
    EXPECT_TRUE(siO->hasElement_andElement(QStringLiteral("Si"), QStringLiteral("O")));
    // Each queried symbol needs an end of its own: Si is in the rule, but only once, so the pair
    // Si and Si does not match.
    EXPECT_FALSE(siO->hasElement_andElement(QStringLiteral("Si"), QStringLiteral("Si")));
    // The order of the symbols and the distance windows play no part here: O-Si at 3 to 4 still
    // has the same elements as Si-O at 0 to 2.
    EXPECT_TRUE(siO->hasSameElementsAsBondSpecification(rule("O", "Si", 3, 4).get()));
    EXPECT_FALSE(siO->hasSameElementsAsBondSpecification(rule("O", "Al", 0, 2).get()));
    EXPECT_FALSE(siO->hasSameElementsAsBondSpecification(nullptr));
    // One placeholder end is enough to make a rule a dummy.
    EXPECT_TRUE(rule("Si", "?", 0, 2)->isDummy());
    EXPECT_TRUE(rule("O", "O", 0, 2)->selfBonded());

    // A rule without symbols (a document may leave them out) matches nothing.
    auto bare = std::make_shared<TQBondSpecification>();
    // Qt treats a null string as equal to a null or an empty one, so plain equality would report a
    // match here. An absent symbol has to be ruled out before comparing.
    EXPECT_FALSE(bare->hasElementString(QString()));
    EXPECT_FALSE(bare->hasElementString(QStringLiteral("")));
    EXPECT_FALSE(bare->selfBonded());
    EXPECT_FALSE(bare->isDummy());
    // Even compared with itself, a rule without symbols shares no elements.
    EXPECT_FALSE(bare->hasSameElementsAsBondSpecification(bare.get()));
}

TEST_F(TQBondSpecificationTest, OverlappingWindows)
{
    struct Case {
        double min1, max1, min2, max2;
        bool overlap;
    };
    // The bounds are inclusive: windows overlap when the larger minimum does not exceed the
    // smaller maximum. For 1.0-2.0 and 2.0-3.0 that is 2.0 against 2.0, an overlap; for 1.0-2.0
    // and 2.1-3.0 it is 2.1 against 2.0, a gap.
    const Case cases[] = {
        {1.0, 2.0, 2.0, 3.0, true},  // a shared bound
        {1.0, 2.0, 2.1, 3.0, false}, // a gap
        {2.1, 3.0, 1.0, 2.0, false},
        {1.0, 4.0, 2.0, 3.0, true},  // one inside the other
        {2.0, 3.0, 1.0, 4.0, true},
        {1.5, 2.5, 1.0, 2.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min1 << "-" << c.max1 << " and " << c.min2 << "-" << c.max2);
        // The second rule names its elements in the opposite order, so each case also shows that
        // the order does not affect the overlap.
        EXPECT_EQ(rule("Si", "O", c.min1, c.max1)->overlapsBondSpecification(rule("O", "Si", c.min2, c.max2).get()),
                  c.overlap);
    }
    // Identical windows do not overlap when the element pairs differ.
    EXPECT_FALSE(rule("Si", "O", 1, 2)->overlapsBondSpecification(rule("Si", "Al", 1, 2).get()));
}

TEST_F(TQBondSpecificationTest, EqualWindowsWithinATenThousandth)
{
    // The maximum 2.00009 is off by 0.00009 and still equal, while 2.0002 is off by 0.0002 and is
    // not. The minimum has the same tolerance, and a different element pair is unequal whatever
    // the window.
    auto base = rule("Si", "O", 1.0, 2.00000);
    EXPECT_TRUE(base->isEqualToBondSpecification(rule("O", "Si", 1.0, 2.00009).get()));
    EXPECT_FALSE(base->isEqualToBondSpecification(rule("Si", "O", 1.0, 2.0002).get()));
    EXPECT_FALSE(base->isEqualToBondSpecification(rule("Si", "O", 1.0002, 2.0).get()));
    EXPECT_FALSE(base->isEqualToBondSpecification(rule("Si", "Al", 1.0, 2.0).get()));
}

// ---- Text and ordering --------------------------------------------------------------

TEST_F(TQBondSpecificationTest, PaddedSymbols)
{
    struct Case {
        const char *symbol;
        qint64 length;
        const char *padded;
    };
    const Case cases[] = {
        {"Si", 5, "Si   "},
        {"O", 5, "O    "},
        {"Abcdef", 5, "Abcde"},
        {"", 3, "   "},
        {"Fe", 0, ""},
        {"Fe", -4, ""},
        // A cut never splits a character: the field keeps its width in bytes.
        {"Ab\u00c5", 3, "Ab "},
        {"Ab\u00c5", 4, "Ab\u00c5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol);
        const QString padded = TQBondSpecification::padSymbol_toLength(QString::fromUtf8(c.symbol), c.length);
        EXPECT_EQ(padded, QString::fromUtf8(c.padded));
    }
    EXPECT_EQ(rule("Abcdef", "O", 0, 1)->symbolString(), QStringLiteral("AbcdeO    "));
}

TEST_F(TQBondSpecificationTest, SortStringAndSymbolOrder)
{
    // "%8.3f" after the ten symbol characters.
    EXPECT_EQ(rule("O", "H", 0, 1.2)->sortString(), QStringLiteral("O    H    ") + QStringLiteral("   1.200"));
    // The distance is rounded to three decimals and right-aligned in eight characters, so 12.3456
    // becomes two spaces and 12.346. The fixed width lets larger distances sort after smaller ones
    // as text.
    EXPECT_EQ(rule("Si", "O", 0, 12.3456)->sortString(), QStringLiteral("Si   O    ") + QStringLiteral("  12.346"));

    auto siO = rule("Si", "O", 0, 2);
    // Only the symbols are compared; the different windows still give 0.
    EXPECT_EQ(siO->compareBySymbols(rule("Si", "O", 3, 4).get()), 0);
    EXPECT_EQ(siO->compareBySymbols(rule("S", "O", 0, 2).get()), 1); // "S    " before "Si   "
    EXPECT_EQ(siO->compareBySymbols(rule("si", "O", 0, 2).get()), -1); // literal: upper case first
    // A null rule orders before an existing one.
    EXPECT_EQ(siO->compareBySymbols(nullptr), 1);
}

TEST_F(TQBondSpecificationTest, Description)
{
    auto described = rule("Si", "O", 1.2, 1.85);
    described->setStyle(3);
    described->setColor1(QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f));
    // An invalid colour is printed through its record form, which is why the text below shows
    // opaque black for the second colour.
    described->setColor2(QColor());
    described->setShowLabel(true);
    EXPECT_EQ(described->description(),
              QStringLiteral("Bond from Si to O between 1.200 - 1.850 A (style: 3; colours: {1.000 0.000 0.000 1.000}, "
                             "{0.000 0.000 0.000 1.000}); primary: 1; showLabel: 1"));
}

// ---- Clearing values --------------------------------------------------------------------

TEST_F(TQBondSpecificationTest, ClearedMaximumSpansBothElementRadii)
{
    // The radii come from the shared element table, so it is filled with known values before a
    // maximum is cleared.
    TQElementLookup::elementsController()->setElements(
        {TQElement::createWithSymbol_color_radius(QStringLiteral("O"), QColor(Qt::red), 0.6),
         TQElement::createWithSymbol_color_radius(QStringLiteral("Si"), QColor(Qt::blue), 0.4)});

    auto oo = rule("O", "O", 0.5, 9.0);
    oo->setNilValueForKey(QStringLiteral("maxDistance"));
    // The cleared maximum is 1.15 times the sum of both radii: 1.15 * (0.6 + 0.6) = 1.38.
    EXPECT_NEAR(oo->maxDistance(), 1.38, 1e-12);

    auto wide = rule("O", "O", 2.0, 9.0);
    wide->setNilValueForKey(QStringLiteral("maxDistance"));
    // The computed 1.38 lies below the minimum of 2.0, so the minimum is used and the window never
    // turns inside out.
    EXPECT_EQ(wide->maxDistance(), 2.0);

    auto siO = rule("Si", "O", 0.0, 9.0);
    siO->setNilValueForKey(QStringLiteral("maxDistance"));
    // With different elements both radii enter the sum: 1.15 * (0.4 + 0.6) = 1.15.
    EXPECT_NEAR(siO->maxDistance(), 1.15, 1e-12);

    // An element missing from the table counts radius 1.0.
    auto unknown = rule("Xx", "O", 0.0, 9.0);
    unknown->setNilValueForKey(QStringLiteral("maxDistance"));
    EXPECT_NEAR(unknown->maxDistance(), 1.15 * 1.6, 1e-12);
}

TEST_F(TQBondSpecificationTest, ClearingDistancesPostsOneNoticePerClearing)
{
    auto cleared = rule("Si", "O", 1.0, 2.0);
    DistanceNotices notices(cleared.get());
    cleared->setNilValueForKey(QStringLiteral("minDistance"));
    // The value changes at once; only the notice about it is delayed.
    EXPECT_EQ(cleared->minDistance(), 0.0);
    cleared->setNilValueForKey(QStringLiteral("maxDistance"));
    // Not at once: after a tenth of a second on this thread's event loop.
    EXPECT_EQ(notices.count, 0);

    // The timers keep the rule alive until they fire.
    std::weak_ptr<TQBondSpecification> watch = cleared;
    // Drops the test's own strong reference, so whatever keeps the rule alive now must be the
    // pending timers.
    cleared.reset();
    EXPECT_FALSE(watch.expired());
    // Runs the event loop until both notices have arrived, for at most five seconds. The two
    // clearings are not merged into one notice.
    QTRY_COMPARE_WITH_TIMEOUT(notices.count, 2, 5000);
    // Gives a surplus third notice a chance to arrive before the count is checked again.
    QTest::qWait(20);
    EXPECT_EQ(notices.count, 2);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TQBondSpecificationTest, ClearingSymbolsAndColours)
{
    auto cleared = rule("Si", "O", 1.0, 2.0);
    cleared->setColor1(QColor(Qt::green));
    cleared->setColor2(QColor(Qt::blue));
    DistanceNotices notices(cleared.get());

    cleared->setNilValueForKey(QStringLiteral("color2"));
    EXPECT_EQ(cleared->color1(), QColor(Qt::green));
    // Clearing restores the class default for this colour alone; the green set on the other one
    // stays.
    expectColorNear(cleared->color2Rec(), ColorRec(1.0, 0.2, 0.2, 1.0));
    cleared->setNilValueForKey(QStringLiteral("color1"));
    expectColorNear(cleared->color1Rec(), ColorRec(0.5, 0.5, 0.5, 1.0));

    cleared->setNilValueForKey(QStringLiteral("toSymbol"));
    EXPECT_EQ(cleared->fromSymbol(), QStringLiteral("Si"));
    EXPECT_EQ(cleared->toSymbol(), QStringLiteral("?"));
    cleared->setNilValueForKey(QStringLiteral("fromSymbol"));
    EXPECT_TRUE(cleared->isDummy());

    // Style has no cleared value, so clearing it is an error rather than a reset to the default.
    EXPECT_THROW(cleared->setNilValueForKey(QStringLiteral("style")), TQInternalInconsistency);
    // Waits longer than the tenth of a second that a distance notice takes, so a notice wrongly
    // scheduled by the clearings above would have been counted.
    QTest::qWait(150);
    EXPECT_EQ(notices.count, 0);
}

// ---- Archive ------------------------------------------------------------------------------

TEST_F(TQBondSpecificationTest, ArchiveKeysInOrder)
{
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(rule("Si", "O", 1, 2));
    // Order matters in this comparison. The preview flag and the four bond limits have no key, so
    // they cannot survive an archive.
    const QStringList expected = {QStringLiteral("fromSymbol"),    QStringLiteral("toSymbol"),
                                  QStringLiteral("minDistance"),   QStringLiteral("maxDistance"),
                                  QStringLiteral("style"),         QStringLiteral("color1"),
                                  QStringLiteral("color2"),        QStringLiteral("isPrimaryBond"),
                                  QStringLiteral("showLabel")};
    EXPECT_EQ(archivedKeysOfClass(archive, QStringLiteral("TQBondSpecification")), expected);
}

TEST_F(TQBondSpecificationTest, DecodedRuleHasNoLimitsAndNoDefaults)
{
    auto original = rule("Fe", "O", 1.75, 2.25);
    original->setStyle(25);
    original->setColor1(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
    original->setColor2(QColor());
    original->setIsPrimaryBond(false);
    original->setShowLabel(true);
    // The preview flag and the limits get non-default values although they are not archived, so
    // the false and zeros read back below show that they were dropped.
    original->setHasPreview(true);
    original->setMinBondsFrom(2);
    original->setMaxBondsFrom(4);
    original->setMinBondsTo(1);
    original->setMaxBondsTo(8);

    QString error;
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQBondSpecification>(
        TQKeyedArchiver::archivedDataWithRootObject(original), TQBondSpecification::codingClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_EQ(decoded->fromSymbol(), QStringLiteral("Fe"));
    EXPECT_EQ(decoded->toSymbol(), QStringLiteral("O"));
    EXPECT_EQ(decoded->minDistance(), 1.75);
    EXPECT_EQ(decoded->maxDistance(), 2.25);
    EXPECT_EQ(decoded->style(), 25);
    EXPECT_EQ(decoded->color1(), original->color1());
    // No colour stays no colour, not the class default.
    EXPECT_FALSE(decoded->color2().isValid());
    EXPECT_FALSE(decoded->isPrimaryBond());
    EXPECT_TRUE(decoded->showLabel());
    EXPECT_FALSE(decoded->hasPreview());
    EXPECT_EQ(decoded->minBondsFrom(), 0);
    EXPECT_EQ(decoded->maxBondsFrom(), 0);
    EXPECT_EQ(decoded->minBondsTo(), 0);
    EXPECT_EQ(decoded->maxBondsTo(), 0);

    // A rule stored without symbols has none, rather than the dummy symbol.
    const QByteArray stripped = archiveWithObjectOfClassEdited(
        TQKeyedArchiver::archivedDataWithRootObject(original), QStringLiteral("TQBondSpecification"),
        [](QCborMap &object) {
            object.remove(QStringLiteral("fromSymbol"));
            object.remove(QStringLiteral("style"));
        });
    auto bare = TQKeyedUnarchiver::unarchivedObjectOfClass<TQBondSpecification>(
        stripped, TQBondSpecification::codingClasses(), &error);
    ASSERT_TRUE(bare) << error.toStdString();
    // Tests for null rather than empty, because a stored empty symbol would also count as empty.
    EXPECT_TRUE(bare->fromSymbol().isNull());
    // An absent style decodes as 0, not as the class default of 1, so decoding does not fill gaps
    // from the user's settings.
    EXPECT_EQ(bare->style(), 0);
}
