// Atom rows: what `update` takes from the described atom and announces.
#include "tests/view/TQLegendTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using TQAtomRowTest = TQLegendTestEnvironment;

TEST_F(TQAtomRowTest, NewRowIsAnUnlabelledBlackHiddenPlainRow)
{
    const auto row = TQAtomRow::create();
    EXPECT_EQ(row->label(), QStringLiteral("??"));
    EXPECT_EQ(row->color(), QColor(Qt::black));
    EXPECT_FALSE(row->visible());
    EXPECT_FALSE(row->children());
    EXPECT_FALSE(row->previewImage());
    EXPECT_EQ(row->descriptor(), nullptr);
}

TEST_F(TQAtomRowTest, GroupRowFollowsItsFirstChildAndKeepsItsLabel)
{
    const auto hiddenRed = legendAtom("Fe1", kLegendRed);
    hiddenRed->setVisible(false);
    // The child row itself is black, so the red the group ends up with can only come from the atom
    // the child describes.
    auto child = rowFor("Fe1", Qt::black, hiddenRed);
    auto group = rowFor("Fe", Qt::black);
    group->setVisible(true);
    group->setChildren(std::make_shared<TQAtomRow::Children>(TQAtomRow::Children{child}));
    // The spies are made after the set-up calls and so count only what update() announces. The
    // group was made visible beforehand to turn hiding into a real change.
    QSignalSpy visibility(group.get(), &TQAtomRow::visibleChanged);
    QSignalSpy colours(group.get(), &TQAtomRow::colorChanged);
    QSignalSpy labels(group.get(), &TQAtomRow::labelChanged);
    group->update();
    EXPECT_FALSE(group->visible());
    EXPECT_EQ(group->color(), QColor(Qt::red));
    EXPECT_EQ(group->label(), QStringLiteral("Fe"));
    EXPECT_EQ(visibility.count(), 1);
    EXPECT_EQ(colours.count(), 1);
    EXPECT_EQ(labels.count(), 0);
}

TEST_F(TQAtomRowTest, PlainRowTakesLabelColourAndVisibilityAndAnnouncesThem)
{
    const auto atom = legendAtom("O7", kLegendBlue);
    auto row = rowFor("??", Qt::black, atom);
    QSignalSpy labels(row.get(), &TQAtomRow::labelChanged);
    row->update();
    EXPECT_TRUE(row->visible());
    EXPECT_EQ(row->color(), QColor(Qt::blue));
    EXPECT_EQ(row->label(), QStringLiteral("O7"));
    ASSERT_EQ(labels.count(), 1);
    EXPECT_EQ(labels.at(0).at(0).toString(), QStringLiteral("O7"));
}

TEST_F(TQAtomRowTest, RowWhoseAtomHasGoneKeepsItsValues)
{
    auto atom = legendAtom("O7", kLegendBlue);
    auto row = rowFor("??", Qt::black, atom);
    row->update();
    // Drops the test's own reference to the atom; the second update() must then leave what the
    // first one took.
    atom.reset();
    row->update();
    EXPECT_EQ(row->label(), QStringLiteral("O7"));
    EXPECT_EQ(row->color(), QColor(Qt::blue));
    EXPECT_TRUE(row->visible());
    // A group without children, or whose first child describes nothing, stays.
    auto group = rowFor("C", Qt::green);
    group->setChildren(std::make_shared<TQAtomRow::Children>());
    group->update();
    // A list with no first element came before; here there is a first child, but create() gave it
    // no descriptor. Green has to survive both.
    group->setChildren(std::make_shared<TQAtomRow::Children>(TQAtomRow::Children{TQAtomRow::create()}));
    group->update();
    EXPECT_EQ(group->color(), QColor(Qt::green));
}

TEST_F(TQAtomRowTest, AdjustedLabelsSortTrailingNumbersByValue)
{
    // Compared as plain text, "C10" would come before "C9", because '1' sorts before '9'. The
    // letters still count first, so C10 stays ahead of N1 although 10 is more than 1.
    EXPECT_LT(rowFor("C9", Qt::black)->adjustedLabel(), rowFor("C10", Qt::black)->adjustedLabel());
    EXPECT_LT(rowFor("C10", Qt::black)->adjustedLabel(), rowFor("N1", Qt::black)->adjustedLabel());
}

} // namespace
