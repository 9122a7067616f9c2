// The bond style catalogue, the solid-bond card collection and the sorts and
// draw batches of bond records, without a context.
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondCollection.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQGraphicsBondShader.h"
#include "render/engine/cards/TQGraphicsBondCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Batches = std::vector<TQGraphicsBondRenderRec>;
using Route = TQGraphicsBondsManager::BondRoute;

// Only the style is set and no atoms are given, which is enough for counts, routes and card
// identity.
std::shared_ptr<TQBond> styledBond(int style)
{
    auto bond = std::make_shared<TQBond>();
    bond->setStyle(style);
    return bond;
}

// Alpha is given per end, since a bond may fade at one end alone. The other fields are zero, so
// sorts and batches have just style and fading to go by.
BondInstanceRec bondRecord(int style, float alphaA = 1.0f, float alphaB = 1.0f)
{
    BondInstanceRec record{};
    record.style = style;
    record.tfAlpha[0] = alphaA;
    record.tfAlpha[1] = alphaB;
    return record;
}

// Unlike a bond record, a dot has a single alpha and a single capture style for the whole record.
SphereBondInstanceRec dotRecord(int style, float alpha = 1.0f, int tfStyle = 0)
{
    SphereBondInstanceRec record{};
    record.style = style;
    record.tfAlpha = alpha;
    record.tfStyle = tfStyle;
    return record;
}

// Reduces records to their order of styles, the part of a sort's result that reads well in a
// failure message.
std::vector<int> stylesOf(const std::vector<BondInstanceRec> &records)
{
    std::vector<int> styles;
    for (const BondInstanceRec &record : records)
        styles.push_back(record.style);
    return styles;
}

} // namespace

// Every style: where it goes, how many records and outlines one bond makes,
// its rings and both programs. 14 and 23 draw like their thin twins.
TEST(BondStyles, CatalogueRowsForEveryStyle)
{
    // The counts are for one bond: records is for solid drawing, wireRecords for wire frames. They
    // need not agree: style 13 makes eight records and eight outlines but one wire record, and
    // style 12 makes one record with five outlines.
    struct Row {
        int style;
        Route route;
        int records, wireRecords, outlines, rings;
        const char *solid;
        const char *line;
    };
    // Rows run from 0 to 31 without a gap. A change to a style's counts must be made here too,
    // because buffers are sized from those counts before anything is written.
    const Row rows[] = {
        {0, Route::Dropped, 1, 1, 0, 2, "", ""},
        {1, Route::Solid, 1, 1, 0, 2, "bondRenderedSinglePlainShader", "wireSolidShader"},
        {2, Route::Wire, 1, 1, 0, 2, "wireSolidShader", "wireSolidShader"},
        {3, Route::Solid, 1, 1, 0, 2, "bondRenderedSingleDualShader", "wireTwoToneShader"},
        {4, Route::Wire, 1, 1, 0, 2, "wireDashedShader", "wireDashedShader"},
        {5, Route::Solid, 1, 1, 0, 2, "bondRenderedSingleMultiShader", "wireBandedShader"},
        {6, Route::Wire, 1, 1, 0, 2, "wireDottedShader", "wireDottedShader"},
        {7, Route::Wire, 1, 1, 0, 2, "", ""},
        {8, Route::Wire, 1, 1, 0, 2, "", ""},
        {9, Route::Solid, 1, 1, 1, 2, "bondCylinderSinglePlainShader", "wireSolidShader"},
        {10, Route::Solid, 1, 1, 1, 3, "bondCylinderSingleDualShader", "wireTwoToneShader"},
        {11, Route::Solid, 1, 1, 1, 10, "bondCylinderSingleMultiShader", "wireBandedShader"},
        {12, Route::Solid, 1, 1, 5, 2, "bondCylinderSinglePlainShader", "wireSolidShader"},
        {13, Route::Solid, 8, 1, 8, 2, "bondCylinderSinglePlainShader", "wireDashedShader"},
        {14, Route::Dotted, 1, 1, 0, 2, "bondSphereShader", "wireDottedShader"},
        {15, Route::Solid, 2, 2, 2, 2, "bondCylinderMultiPlainShader", "wireSolidShader"},
        {16, Route::Solid, 3, 3, 3, 2, "bondCylinderMultiPlainShader", "wireSolidShader"},
        {17, Route::Solid, 1, 1, 1, 2, "bondCylinderSinglePlainShader", "wireSolidShader"},
        {18, Route::Solid, 1, 1, 1, 3, "bondCylinderSingleDualShader", "wireTwoToneShader"},
        {19, Route::Solid, 1, 1, 1, 10, "bondCylinderSingleMultiShader", "wireBandedShader"},
        {20, Route::Solid, 8, 1, 8, 2, "bondCylinderSinglePlainShader", "wireDashedShader"},
        {21, Route::Dotted, 1, 1, 0, 2, "bondSphereShader", "wireDottedShader"},
        {22, Route::Solid, 8, 1, 0, 2, "bondRenderedSinglePlainShader", "wireSolidShader"},
        {23, Route::Dotted, 1, 1, 0, 2, "bondRenderedSphereShader", "wireDottedShader"},
        {24, Route::Solid, 2, 2, 0, 2, "bondRenderedMultiPlainShader", "wireSolidShader"},
        {25, Route::Solid, 3, 3, 0, 2, "bondRenderedMultiPlainShader", "wireSolidShader"},
        {26, Route::Solid, 1, 1, 0, 2, "bondRenderedSinglePlainShader", "wireSolidShader"},
        {27, Route::Solid, 1, 1, 0, 2, "bondRenderedSingleDualShader", "wireTwoToneShader"},
        {28, Route::Solid, 1, 1, 0, 2, "bondRenderedSingleMultiShader", "wireBandedShader"},
        {29, Route::Solid, 8, 1, 0, 2, "bondRenderedSinglePlainShader", "wireDashedShader"},
        {30, Route::Dotted, 1, 1, 0, 2, "bondRenderedSphereShader", "wireDottedShader"},
        // Beyond the catalogue: built as a solid bond, drawn by nothing.
        {31, Route::Solid, 1, 1, 0, 2, "", ""},
    };
    TQGraphicsBondsManager manager;
    for (const Row &row : rows) {
        // The style number labels a failure, since all rows share the same checks.
        SCOPED_TRACE(row.style);
        EXPECT_EQ(TQGraphicsBondsManager::routeForBondStyle(row.style), row.route);
        EXPECT_EQ(TQGraphicsBondsManager::numberOfBondsForStyle(row.style), row.records);
        EXPECT_EQ(TQGraphicsBondsManager::numberOfWireBondsForStyle(row.style), row.wireRecords);
        EXPECT_EQ(TQGraphicsBondsManager::numberOfBondOutlinesForStyle(row.style), row.outlines);
        EXPECT_EQ(TQGraphicsBondsManager::numberOfRingsForBondStyle(row.style), row.rings);
        EXPECT_EQ(manager.shaderForBondStyle(row.style), QString::fromLatin1(row.solid));
        EXPECT_EQ(manager.wireShaderForBondStyle(row.style), QString::fromLatin1(row.line));
    }
    // Each table entry remembers its style under the "%i" key.
    for (const auto &table : {manager.bondShaders(), manager.wireShaders()})
        for (auto entry = table.begin(); entry != table.end(); ++entry)
            EXPECT_EQ(entry.key(), QString::asprintf("%i", entry.value()->style()));
}

TEST(BondStyles, CountsOfAListAreTheSumsOverItsBonds)
{
    // The null at the end must add nothing and must not crash the count. The expected sums are 14
    // records, 7 wire records and 16 outlines; style 13 accounts for most of the gap between the
    // first two.
    const std::vector<std::shared_ptr<TQBond>> bonds = {styledBond(9),  styledBond(15), styledBond(13),
                                                        styledBond(12), styledBond(24), nullptr};
    EXPECT_EQ(TQGraphicsBondsManager::numberOfBondsToDrawForBonds(bonds), 1 + 2 + 8 + 1 + 2);
    EXPECT_EQ(TQGraphicsBondsManager::numberOfWireBondsToDrawForBonds(bonds), 1 + 2 + 1 + 1 + 2);
    EXPECT_EQ(TQGraphicsBondsManager::numberOfBondOutlinesToDrawForBonds(bonds), 1 + 2 + 8 + 5 + 0);
}

TEST(BondCollection, LineCountSortAndEquality)
{
    auto atom = std::make_shared<TQAtom>();
    std::vector<std::shared_ptr<TQBond>> bonds;
    for (int style : {9, 15, 16, 24, 25, 1})
        bonds.push_back(styledBond(style));
    // The same bonds are added in opposite orders, so equality after sorting shows that the order
    // of arrival leaves no trace.
    TQGraphicsBondCollection forwards, backwards;
    for (const auto &bond : bonds)
        forwards.add(TQGraphicsBondCard::createWithBond(bond));
    for (auto bond = bonds.rbegin(); bond != bonds.rend(); ++bond)
        backwards.add(TQGraphicsBondCard::createWithBond(*bond));
    // numberOfBonds counts lines, not cards: the six cards make 12 lines, because styles 15 and 24
    // count two each and 16 and 25 three each.
    EXPECT_EQ(forwards.numberOfBonds(), 1 + 2 + 3 + 2 + 3 + 1);
    forwards.sort();
    backwards.sort();
    EXPECT_TRUE(forwards.isEqual(backwards));
    ASSERT_EQ(forwards.bonds().size(), 6u);
    // The order is by the address of the bond, so it holds within a run but says nothing about
    // styles or the order of creation.
    EXPECT_TRUE(std::is_sorted(forwards.bonds().begin(), forwards.bonds().end(),
                               [](const auto &a, const auto &b) { return a.bond().get() < b.bond().get(); }));

    // A bond turned from 9 to 15 adds a line.
    TQGraphicsBondCollection changed;
    // The cards in forwards were made before this change and keep the look they captured, so that
    // collection still counts 12 lines. The cards made next see style 15 and count 13.
    bonds[0]->setStyle(15);
    for (const auto &bond : bonds)
        changed.add(TQGraphicsBondCard::createWithBond(bond));
    changed.sort();
    EXPECT_EQ(changed.numberOfBonds(), forwards.numberOfBonds() + 1);
    EXPECT_FALSE(changed.isEqual(forwards));
}

// The cards of the last build are a copy of the queue: copies share their
// cards until one of them changes, and the other keeps what it had.
TEST(BondCollection, ACopySharesItsCardsUntilEitherChanges)
{
    std::vector<std::shared_ptr<TQBond>> bonds;
    for (int style : {9, 15, 9})
        bonds.push_back(styledBond(style));
    // Queued against the order of their identities, so that sorting moves them.
    std::sort(bonds.begin(), bonds.end());
    TQGraphicsBondCollection queued;
    // Adding in reverse puts the largest address first, so the sort below has real work to do and
    // cannot pass by leaving the cards alone.
    for (auto bond = bonds.rbegin(); bond != bonds.rend(); ++bond)
        queued.add(TQGraphicsBondCard::createWithBond(*bond));
    const TQGraphicsBondCollection current = queued;
    // Compares addresses, not contents: both collections must hand out the very same array after a
    // copy.
    EXPECT_EQ(&current.bonds(), &queued.bonds());
    EXPECT_TRUE(current.isEqual(queued));

    // Sorting the queue leaves the copy in queue order.
    queued.sort();
    // Sorting out-of-order cards has to give the queue its own array first; sorting the shared one
    // in place would reorder the copy too.
    EXPECT_NE(&current.bonds(), &queued.bonds());
    // The bond with the largest address was added first, so finding it still at the front shows
    // the copy kept the queue's original order.
    EXPECT_EQ(current.bonds().front().bond(), bonds.back());
    EXPECT_TRUE(std::is_sorted(queued.bonds().begin(), queued.bonds().end(),
                               [](const auto &a, const auto &b) { return a.bond().get() < b.bond().get(); }));
    // Sorting another copy arrives at the same cards in the same order as the queue, though the
    // two arrays were sorted separately.
    TQGraphicsBondCollection sortedCopy = current;
    sortedCopy.sort();
    EXPECT_TRUE(sortedCopy.isEqual(queued));

    // Adding to the copy leaves the queue as it was.
    TQGraphicsBondCollection grown = queued;
    // A style 16 bond counts three lines, so the grown copy gains one card and three lines while
    // the queue stays at three cards.
    grown.add(TQGraphicsBondCard::createWithBond(styledBond(16)));
    EXPECT_EQ(queued.bonds().size(), 3u);
    EXPECT_EQ(grown.bonds().size(), 4u);
    EXPECT_EQ(grown.numberOfBonds(), queued.numberOfBonds() + 3);
    EXPECT_FALSE(grown.isEqual(queued));
}

// A card that equals nothing (a NaN in an end atom) still equals itself in a
// collection and its copy: the same cards need no look.
TEST(BondCollection, TheSameCardsAreEqualEvenWhenACardEqualsNothing)
{
    auto bond = styledBond(9);
    auto atom = std::make_shared<TQAtom>();
    // NaN compares unequal to itself, so a card that holds this coordinate cannot equal another
    // card by value, not even one made from the same bond.
    atom->setFracCoordinates(VectorRec(std::nan(""), 0.0, 0.0));
    bond->setAtom1(atom);
    bond->setAtom2(atom);
    TQGraphicsBondCollection queued;
    queued.add(TQGraphicsBondCard::createWithBond(bond));
    const TQGraphicsBondCollection copy = queued;
    // Holds although the card is unequal by value, because both collections hold the same shared
    // array and that settles the matter.
    EXPECT_TRUE(copy.isEqual(queued));
    TQGraphicsBondCollection again;
    // A new card of the same bond sits in an array of its own, so the values do get compared and
    // the NaN makes them differ.
    again.add(TQGraphicsBondCard::createWithBond(bond));
    EXPECT_FALSE(again.isEqual(queued));
}

// ---- Sorts and batches ------------------------------------------------------------------------

TEST(BondBatches, PlainSortGroupsStylesIntoOpaqueBatches)
{
    // The lone 15 sits among the 9s, so without the sort the three 9s would fall into two batches.
    std::vector<BondInstanceRec> records = {bondRecord(9), bondRecord(9), bondRecord(15), bondRecord(9)};
    TQGraphicsBondBuffers::sortBondRecords_forDepthFading(records, false);
    EXPECT_EQ(stylesOf(records), (std::vector<int>{9, 9, 9, 15}));
    const auto tables = TQGraphicsBondBuffers::bondBatches(records);
    EXPECT_TRUE(tables.transparent.empty());
    // A batch reads as first record, style and number of records: three records of style 9 from
    // index 0, then one of style 15 from index 3.
    EXPECT_EQ(tables.opaque, (Batches{{0, 9, 3}, {3, 15, 1}}));
}

TEST(BondBatches, DepthFadingPutsEveryPartlyFadedBondFirst)
{
    // One faded end is enough to count as transparent: the second record has alphas 1.0 and 0.5,
    // the fourth 0.2 and 1.0. Style orders the records only within the faded and the opaque group,
    // so the faded 3 comes before the faded 9s and the opaque 9 before the 15.
    std::vector<BondInstanceRec> records = {bondRecord(15), bondRecord(9, 1.0f, 0.5f), bondRecord(9),
                                            bondRecord(3, 0.2f, 1.0f), bondRecord(9, 0.7f, 0.7f)};
    TQGraphicsBondBuffers::sortBondRecords_forDepthFading(records, true);
    EXPECT_EQ(stylesOf(records), (std::vector<int>{3, 9, 9, 9, 15}));
    const auto tables = TQGraphicsBondBuffers::bondBatches(records);
    // Counts records, not batches: one of style 3 and two of style 9 make three records in two
    // batches.
    EXPECT_EQ(tables.transparentCount, 3u);
    EXPECT_EQ(tables.transparent, (Batches{{0, 3, 1}, {1, 9, 2}}));
    EXPECT_EQ(tables.opaque, (Batches{{3, 9, 1}, {4, 15, 1}}));
    // Stable: the two faded 9s keep their order.
    EXPECT_FLOAT_EQ(records[1].tfAlpha[1], 0.5f);
    EXPECT_FLOAT_EQ(records[2].tfAlpha[0], 0.7f);
}

TEST(BondBatches, DotsTooFaintOrHiddenSplitTheirRuns)
{
    // The three faded dots go first in their original order, followed by the opaque 21s and the
    // 30. The dot with alpha 0.01 thus lands at index 1 and the one with capture style 100 at
    // index 4.
    std::vector<SphereBondInstanceRec> dots = {dotRecord(21, 0.5f), dotRecord(21, 0.01f), dotRecord(21, 0.5f),
                                               dotRecord(21), dotRecord(21, 1.0f, 100), dotRecord(21),
                                               dotRecord(30)};
    TQGraphicsBondBuffers::sortSphereRecords_forDepthFading(dots, true);
    const auto tables = TQGraphicsBondBuffers::sphereBatches(dots);
    // Skipped dots stay in the array and just fall between batches. Index 1 is passed over, so the
    // faded run breaks into two batches of one instead of a single batch of three.
    EXPECT_EQ(tables.transparent, (Batches{{0, 21, 1}, {2, 21, 1}}));
    // Index 4 is left out in the same way, which separates records 3 and 5 although their styles
    // match; record 6 starts a new batch because its style differs.
    EXPECT_EQ(tables.opaque, (Batches{{3, 21, 1}, {5, 21, 1}, {6, 30, 1}}));
}

TEST(BondBatches, OutlinesFadedOutOrHiddenAreLeftOut)
{
    // Value-initialised, so the capture styles start at zero and an outline counts as shown until
    // the test says otherwise.
    std::vector<BondOutlineInstanceRec> outlines(6);
    const float alphas[6][2] = {{1, 1}, {0, 0}, {0.5f, 1}, {1, 1}, {0.2f, 0.2f}, {1, 1}};
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        outlines[i].tfAlpha[0] = alphas[i][0];
        outlines[i].tfAlpha[1] = alphas[i][1];
        outlines[i].ringCount = float(i); // a marker to follow the sort
    }
    // Alpha stays 1 at both ends, so this outline sorts with the opaque ones and is dropped later,
    // when the batches are made.
    outlines[3].tfStyle[0] = outlines[3].tfStyle[1] = 1.0f; // hidden
    TQGraphicsBondBuffers::sortOutlineRecordsForDepthFading(outlines);
    std::vector<float> order;
    for (const auto &outline : outlines)
        order.push_back(outline.ringCount);
    // Markers 1, 2 and 4 have an end below full alpha and come first; 0, 3 and 5 follow. Within
    // both groups the original order is kept.
    EXPECT_EQ(order, (std::vector<float>{1, 2, 4, 0, 3, 5}));
    const auto tables = TQGraphicsBondBuffers::outlineBatches(outlines);
    // Index 0 holds marker 1, faded out at both ends, so the transparent batch starts at 1 and
    // takes two. Their ring counts differ, yet they share a batch.
    EXPECT_EQ(tables.transparent, (Batches{{1, 0, 2}}));
    // Index 4 holds the hidden marker 3, which splits the opaque run into single outlines at 3 and
    // 5.
    EXPECT_EQ(tables.opaque, (Batches{{3, 0, 1}, {5, 0, 1}}));
}

// Cards made by parts on all cores count their lines and tell their order as
// cards added one by one do: whether a step out of bond order falls inside a
// part, at the meeting of two parts, or beside empty parts, and for a batch
// large enough for many chunks; taking a whole array does the same.
TEST(BondCollection, CardsMadeInPartsCountAndOrderAsCardsAddedOneByOne)
{
    // counts gives the number of cards in each part, zeros included; their sum is the number of
    // bonds made for the case.
    struct Case {
        const char *name;
        std::vector<std::size_t> counts;
        std::size_t swapAt;  // the cards at swapAt and swapAt + 1 trade places; none past the end
    };
    // The largest size_t, which no real index in these cases can reach.
    const std::size_t none = std::size_t(-1);
    // With counts 3, 0, 4, 5 the parts begin at 0, 3, 3 and 7. A swap at 4 trades cards 4 and 5,
    // both in the third part. A swap at 2 trades the last card of the first part with the first of
    // the third, across the empty one. In the last case, 29999 and 30000 sit on either side of the
    // seam.
    const Case cases[] = {{"in bond order", {3, 0, 4, 0, 0, 5}, none},
                          {"a step back inside a part", {3, 0, 4, 5}, 4},
                          {"a step back where parts meet past an empty one", {3, 0, 4, 5}, 2},
                          {"many chunks in bond order", {30000, 0, 20000}, none},
                          {"many chunks, a step back where parts meet", {30000, 20000}, 29999}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t total = 0;
        for (std::size_t count : c.counts)
            total += count;
        std::vector<std::shared_ptr<TQBond>> bonds;
        // Mixes cards of three, two and one lines, so a part that counts cards instead of lines is
        // noticed. The first case has twelve bonds and 18 lines.
        for (std::size_t i = 0; i < total; ++i)
            bonds.push_back(styledBond(i % 7 == 0 ? 16 : (i % 5 == 0 ? 15 : 9)));
        std::sort(bonds.begin(), bonds.end());
        // After the sort by address this leaves a single step backwards in the whole list, so the
        // result rests on finding that one place.
        if (c.swapAt != none)
            std::swap(bonds[c.swapAt], bonds[c.swapAt + 1]);
        TQGraphicsBondCollection oneByOne;
        TQGraphicsBondCollection::Cards whole;
        // The reference collection and the whole array get separate cards for the same bonds, so
        // the equality checks below compare values and not a shared array.
        for (const auto &bond : bonds) {
            oneByOne.add(TQGraphicsBondCard::createWithBond(bond));
            whole.push_back(*TQGraphicsBondCard::createWithBond(bond));
        }
        TQGraphicsBondCollection taken;
        taken.append(std::move(whole));
        // Running sums of the counts before each part. An empty part begins where the next one
        // does, so no bond is skipped or placed twice.
        std::vector<std::size_t> firstOf(c.counts.size(), 0);
        for (std::size_t part = 1; part < c.counts.size(); ++part)
            firstOf[part] = firstOf[part - 1] + c.counts[part - 1];
        TQGraphicsBondCollection inParts;
        // May run for several parts at once, so it only reads the shared lists and writes through
        // its own placer. It places exactly as many cards as the part announced, and none for an
        // empty part.
        inParts.appendMadeInParts(c.counts, [&](std::size_t part, TQGraphicsBondCardArray::Placer &placer) {
            for (std::size_t k = 0; k < c.counts[part]; ++k)
                placer.place(*TQGraphicsBondCard::createWithBond(bonds[firstOf[part] + k]));
        });
        // Reads from outside whether a collection knows its cards are in order. The copy shares
        // the array; a sort with nothing to do leaves it shared, while a real sort moves the copy
        // to an array of its own and the addresses differ.
        const auto sortKeepsCards = [](const TQGraphicsBondCollection &collection) {
            TQGraphicsBondCollection sorted = collection;
            sorted.sort();
            return &sorted.bonds() == &collection.bonds();
        };
        for (const TQGraphicsBondCollection *made : {&taken, &inParts}) {
            EXPECT_EQ(made->numberOfBonds(), oneByOne.numberOfBonds());
            EXPECT_TRUE(made->isEqual(oneByOne));
            // Has to hold both ways: a missed step back would leave the cards unsorted, and a
            // false one would cost a needless copy and sort.
            EXPECT_EQ(sortKeepsCards(*made), c.swapAt == none);
        }
    }
}
