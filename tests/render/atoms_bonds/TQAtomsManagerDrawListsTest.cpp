// The atoms manager's intake and processing as far as they need no context.
#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

class TQAtomsManagerDrawListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        structure = TQStructure::create();
        structure->setVisible(true);
        structure->setThinBondRadiusFrac(0.4);
    }

    static std::shared_ptr<TQAtom> atomAtDepth(double z, bool showLabel = false)
    {
        auto atom = TQAtom::create();
        atom->setVisible(true);
        atom->setShowLabel(showLabel);
        atom->setSphereStyle(14);
        atom->setOrthoCoordinates({0.0, 0.0, z});
        return atom;
    }

    static std::shared_ptr<TQBond> bondOfStyle(int style)
    {
        auto bond = TQBond::create();
        bond->setStyle(style);
        return bond;
    }

    std::size_t queuedAtoms() const
    {
        const auto found = manager.atomsToDrawForStructures().find(structure);
        return found == manager.atomsToDrawForStructures().end() ? 0 : found->second.size();
    }
    std::size_t queuedLabels() const
    {
        const auto found = manager.labelsToDrawForStructures().find(structure);
        return found == manager.labelsToDrawForStructures().end() ? 0 : found->second.size();
    }

    TQGraphicsAtomsManager manager;
    std::shared_ptr<TQStructure> structure;
};

TEST_F(TQAtomsManagerDrawListsTest, DepthFadingDropsAtomsBeyondAnInvisibleFarBaseAndTheirLabels)
{
    const std::shared_ptr<TQPlotSpecs> specs = structure->plotSpecs();
    specs->setUseDepthFading(true);
    float *profile = specs->pointerToDepthProfile();
    profile[3] = 0.0f;   // far base opacity
    profile[14] = -2.0f; // far base in view z
    profile[9] = 1.0f;   // near base opaque
    manager.drawAtom_forStructure(atomAtDepth(-3.0, true), *structure);
    EXPECT_EQ(queuedAtoms(), 0u);
    EXPECT_EQ(queuedLabels(), 0u);
    manager.drawAtom_forStructure(atomAtDepth(-2.0, true), *structure); // the test is strict
    EXPECT_EQ(queuedAtoms(), 1u);
    EXPECT_EQ(queuedLabels(), 1u);
    profile[3] = 0.001f;
    manager.drawAtom_forStructure(atomAtDepth(-3.0), *structure);
    EXPECT_EQ(queuedAtoms(), 2u);
    specs->setUseDepthFading(false);
    profile[3] = 0.0f;
    manager.drawAtom_forStructure(atomAtDepth(-3.0), *structure);
    EXPECT_EQ(queuedAtoms(), 3u);
    EXPECT_TRUE(manager.haveAtomsToDraw());
    manager.clearDrawLists();
    EXPECT_FALSE(manager.haveAtomsToDraw());
}

TEST_F(TQAtomsManagerDrawListsTest, EachAtomKeepsTheJointOfItsWidestBondAndWireBondsGetNone)
{
    const auto atom = atomAtDepth(0.0);
    const auto thin = bondOfStyle(24);   // thin, rendered
    const auto normal = bondOfStyle(9);  // normal, plain
    const auto otherThin = bondOfStyle(25);
    manager.drawElbowJointAtAtom_withBond_forStructure(atom, thin, *structure);
    manager.drawElbowJointAtAtom_withBond_forStructure(atom, normal, *structure);
    manager.drawElbowJointAtAtom_withBond_forStructure(atom, otherThin, *structure);
    const auto &joints = manager.elbowsToDrawForStructures().at(structure);
    ASSERT_EQ(joints.size(), 1u);
    const auto &joint = joints.at(atom.get());
    EXPECT_EQ(joint->bond(), normal);
    EXPECT_FLOAT_EQ(joint->radius(), 1.0f);
    EXPECT_TRUE(joint->isPlain());

    const auto second = atomAtDepth(0.0);
    manager.drawElbowJointAtAtom_withBond_forStructure(second, thin, *structure);
    manager.drawElbowJointAtAtom_withBond_forStructure(second, otherThin, *structure);
    EXPECT_EQ(joints.at(second.get())->bond(), thin);
    EXPECT_FLOAT_EQ(joints.at(second.get())->radius(), 0.4f);

    const auto wired = atomAtDepth(0.0);
    manager.drawElbowJointAtAtom_withBond_forStructure(wired, bondOfStyle(2), *structure);
    EXPECT_EQ(joints.count(wired.get()), 0u);
}

// Processing runs in the frame with the busy lock held: a holder that cannot
// get buffers must be logged, not thrown, and the structure tried again.
TEST_F(TQAtomsManagerDrawListsTest, AHolderWithoutBuffersIsLoggedAndNothingEscapesProcessing)
{
    auto atom = atomAtDepth(0.0);
    manager.drawAtom_forStructure(atom, *structure);
    auto pie = atomAtDepth(0.0);
    pie->setSphereStyle(30);
    manager.drawAtom_forStructure(pie, *structure);
    manager.drawEllipsoidForAtom_inStructure(atom, *structure);
    auto engine = std::make_shared<TQGraphicsEngine>(); // no context: no buffers can be made
    TQTestLogCapture log;
    EXPECT_NO_THROW(manager.processDrawListsWithGraphicsEngine(*engine));
    EXPECT_TRUE(log.contains(QStringLiteral("No buffers available for atom processing, no atoms will be drawn")));
    EXPECT_TRUE(log.contains(QStringLiteral("No buffers available for atom processing, no ellipsoids will be drawn")));
    EXPECT_TRUE(manager.allSingleColorAtomBuffers().empty());
    EXPECT_TRUE(manager.allMultiColorAtomBuffers().empty());
    EXPECT_TRUE(manager.allEllipsoidBuffers().empty());
    EXPECT_TRUE(manager.currentAtomsForStructures().empty());
}

} // namespace

// Structures queue their atoms in runs; each atom lands in its own
// structure's queue however the runs alternate, and a queue dropped or a
// structure gone in the middle of a replot is never written through again.
TEST_F(TQAtomsManagerDrawListsTest, AtomsLandInTheirOwnStructuresQueueAcrossRunsAndDroppedQueues)
{
    auto other = TQStructure::create();
    other->setVisible(true);
    const auto queuedIn = [this](const std::shared_ptr<TQStructure> &owner) -> std::size_t {
        const auto found = manager.atomsToDrawForStructures().find(owner);
        return found == manager.atomsToDrawForStructures().end() ? 0 : found->second.size();
    };
    const auto hidden = atomAtDepth(0.0);
    hidden->setVisible(false);
    manager.drawAtom_forStructure(atomAtDepth(0.0), *structure);
    manager.drawAtom_forStructure(hidden, *structure);
    manager.drawAtom_forStructure(atomAtDepth(1.0), *other);
    manager.drawAtom_forStructure(atomAtDepth(2.0), *structure);
    EXPECT_EQ(queuedIn(structure), 2u);
    EXPECT_EQ(queuedIn(other), 1u);

    manager.clearAtomsForStructure(*structure);
    EXPECT_EQ(queuedIn(structure), 0u);
    manager.drawAtom_forStructure(atomAtDepth(3.0), *structure);
    EXPECT_EQ(queuedIn(structure), 1u);
    EXPECT_EQ(queuedIn(other), 1u);

    // A structure freed after its run: the next one queues afresh, even
    // where it takes the freed one's place in memory.
    manager.drawAtom_forStructure(atomAtDepth(4.0), *other);
    other.reset();
    auto next = TQStructure::create();
    next->setVisible(true);
    manager.drawAtom_forStructure(atomAtDepth(5.0), *next);
    EXPECT_EQ(queuedIn(next), 1u);
    EXPECT_EQ(queuedIn(structure), 1u);
    const auto &queue = manager.atomsToDrawForStructures().find(next)->second;
    EXPECT_EQ(queue.atomAt(0)->orthoCoordinates().z, 5.0);
}

// A run of the structure's atoms taken at once queues what the atoms give one
// by one: the same atoms in order, and the labels of those showing one in
// order after the labels queued before, hidden and faded-out atoms left out.
TEST_F(TQAtomsManagerDrawListsTest, ARunOfAtomsQueuesTheAtomsAndLabelsOfTheAtomsOneByOne)
{
    const std::shared_ptr<TQPlotSpecs> specs = structure->plotSpecs();
    specs->setUseDepthFading(true);
    float *profile = specs->pointerToDepthProfile();
    profile[3] = 0.0f;   // far base opacity
    profile[14] = -2.0f; // far base in view z
    profile[9] = 1.0f;   // near base opaque
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 20000; ++i) {
        auto atom = atomAtDepth(i % 5 == 1 ? -3.0 : double(i % 4), i % 3 == 0 || i % 7 == 0);
        atom->setVisible(i % 13 != 4);
        atoms.push_back(std::move(atom));
    }
    atoms[17] = nullptr;
    const TQAtomArrayRef list = makeObjectArray(atoms);
    structure->setAtoms(list);
    std::vector<uint32_t> places;
    for (uint32_t place = 2; place < atoms.size(); place += place % 10 == 0 ? 3 : 1)
        places.push_back(place);

    TQGraphicsAtomsManager oneByOne;
    const auto labelledFirst = atomAtDepth(0.0, true);
    for (TQGraphicsAtomsManager *each : {&manager, &oneByOne})
        each->drawLabelForAtom_inStructure(labelledFirst, *structure);
    manager.drawAtoms_forStructure(list, places, *structure);
    for (const uint32_t place : places)
        oneByOne.drawAtom_forStructure(atoms[place], *structure);

    const auto &queued = manager.atomsToDrawForStructures().find(structure)->second;
    const auto &expected = oneByOne.atomsToDrawForStructures().find(structure)->second;
    ASSERT_EQ(queued.size(), expected.size());
    EXPECT_GT(queued.size(), places.size() / 2);
    EXPECT_LT(queued.size(), places.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        ASSERT_EQ(queued.atomAt(i), expected.atomAt(i)) << i;
        ASSERT_TRUE(queued[i].isEqual(expected[i])) << i;
    }
    const auto &labels = manager.labelsToDrawForStructures().find(structure)->second;
    const auto &expectedLabels = oneByOne.labelsToDrawForStructures().find(structure)->second;
    ASSERT_EQ(labels.size(), expectedLabels.size());
    EXPECT_GT(labels.size(), 1u);
    EXPECT_LT(labels.size(), queued.size());
    EXPECT_EQ(labels.front()->atom(), labelledFirst);
    for (std::size_t i = 0; i < labels.size(); ++i)
        ASSERT_EQ(labels[i]->atom(), expectedLabels[i]->atom()) << i;
}
