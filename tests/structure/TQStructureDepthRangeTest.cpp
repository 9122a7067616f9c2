/*
 * Checks two separate jobs of a structure: finding the depth range for fading and recolouring its
 * notes. For the range, atoms are placed along the view axis, updateDepthFadingRange is called,
 * and atomZMax and atomZMin are compared with values worked out by hand; a crystal may reach
 * further through its cell block or datasets. The range isn't expected to follow the setters by
 * itself, so the tests call the update after each change. For the notes, runs of coloured text go
 * in and the colours are read back by character index.
 */
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"
#include "tests/structure/TQStructureTestEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

class TQStructureDepthRangeTest : public TQStructureTestEnvironment
{
protected:
    // The atom lies on the z axis, so with no rotation set its front is simply z plus the radius.
    static std::shared_ptr<TQAtom> atom(double z, double radius, bool visible)
    {
        auto made = atomAt(QStringLiteral("C"), 0.0, 0.0, z);
        made->setRadius(radius);
        made->setVisible(visible);
        return made;
    }
};

TEST_F(TQStructureDepthRangeTest, TheFrontIsTheNearestVisibleAtomSurface)
{
    auto structure = TQStructure::create();
    // The fronts are 1.5, 2.25 and, for the hidden atom, 10. The second wins, and the range
    // reaches back by the largest dimension: 2.25 - 6 = -3.75.
    structure->setAtoms(makeObjectArray<TQAtom>({atom(1.0, 0.5, true), atom(2.0, 0.25, true), atom(9.0, 1.0, false)}));
    structure->setMaxDim(6.0);
    structure->updateDepthFadingRange();
    EXPECT_DOUBLE_EQ(structure->atomZMax(), 2.25) << "the hidden atom further out does not count";
    EXPECT_DOUBLE_EQ(structure->atomZMin(), -3.75);

    structure->setMaxDim(0.0);
    structure->updateDepthFadingRange();
    // With no dimension the back would fall on the front, so it is set 0.1 behind: 2.25 - 0.1 =
    // 2.15.
    EXPECT_DOUBLE_EQ(structure->atomZMin(), 2.15) << "a range of no depth";

    // Nothing visible: the fitting sphere about the centre of gravity (the
    // origin), not the lowest double, which no float profile can hold.
    structure->setAtoms(makeObjectArray<TQAtom>({atom(1.0, 0.5, false)}));
    structure->setMaxDim(4.0);
    structure->updateDepthFadingRange();
    // Half the dimension of 4 on either side of the origin.
    EXPECT_DOUBLE_EQ(structure->atomZMax(), 2.0) << "nothing visible";
    EXPECT_DOUBLE_EQ(structure->atomZMin(), -2.0);
}

// A long list is searched in runs on every core; the runs' fronts make the
// front of the whole list.
TEST_F(TQStructureDepthRangeTest, ALongListHasTheFrontOfItsNearestVisibleAtom)
{
    constexpr int kCount = 70000;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    atoms.reserve(kCount);
    // The sine keeps the ordinary atoms within 10 of the origin, so their fronts stay at or below
    // 10.5 and cannot compete with those placed next.
    for (int i = 0; i < kCount; ++i)
        atoms.push_back(atom(std::sin(i * 0.37) * 10.0, 0.5, true));
    atoms[1234] = atom(30.0, 0.5, false);
    atoms[40001] = atom(std::numeric_limits<double>::infinity(), 0.5, true);
    // This front and the next are both 20.75, from 20 + 0.75 and 20.5 + 0.25. They lie far apart
    // in the list, as do the hidden and the infinite atom, so merging the partial results is
    // tested too. The sums are exact in binary, which allows an exact comparison.
    atoms[55555] = atom(20.0, 0.75, true);
    atoms[60000] = atom(20.5, 0.25, true);
    auto structure = TQStructure::create();
    structure->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    structure->setMaxDim(6.0);
    structure->updateDepthFadingRange();
    EXPECT_EQ(structure->atomZMax(), 20.75) << "two atoms share the front; the hidden and the infinite do not count";
    EXPECT_EQ(structure->atomZMin(), 14.75);
}

TEST_F(TQStructureDepthRangeTest, ACrystalReachesToItsShownCellBlockAndDatasetBox)
{
    auto crystal = TQCrystal::create();
    crystal->setOriMat(MatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 4}); // view z = 4 c
    crystal->setAtoms(makeObjectArray<TQAtom>({atom(1.0, 0.5, true)}));
    crystal->setMaxDim(10.0);
    auto frame = TQUnitCellFrame::create();
    // The frame is given two cells along c while the crystal's own range below runs to three. The
    // differing numbers show which of them a result came from.
    frame->calculateOriginForRangeMin_rangeMax(VectorRec(0, 0, 0), VectorRec(1, 1, 2));
    crystal->setCellFrame(frame);
    crystal->setRangeMin(VectorRec(0, 0, 0));
    crystal->setRangeMax(VectorRec(1, 1, 3));

    frame->setShow(false);
    crystal->updateDepthFadingRange();
    // The atom alone gives 1 + 0.5 = 1.5, and the back lies 10 behind it. The matrix scales cell
    // coordinates only; the atom's z is taken as it is.
    EXPECT_DOUBLE_EQ(crystal->atomZMax(), 1.5) << "no frame shown, no datasets: the atoms alone";
    EXPECT_DOUBLE_EQ(crystal->atomZMin(), -8.5);

    frame->setShow(true);
    crystal->updateDepthFadingRange();
    // The front is taken from the frame's own lowest cell and cell count, then scaled by the 4 of
    // the matrix.
    const double blockFront = 4.0 * (frame->getCellMin().z + frame->getNumCells().z);
    EXPECT_DOUBLE_EQ(crystal->atomZMax(), blockFront);
    EXPECT_DOUBLE_EQ(crystal->atomZMin(), blockFront - 10.0);

    // A dataset, shown or not, spans the displayed range: z up to 3 c.
    crystal->setDatasets(makeObjectArray<TQVolumetricDataset>({std::make_shared<TQVolumetricDataset>()}));
    crystal->updateDepthFadingRange();
    // The displayed range ends at 3, so the dataset box reaches 4 * 3 = 12. The larger of box and
    // cell block wins.
    EXPECT_DOUBLE_EQ(crystal->atomZMax(), std::max(12.0, blockFront));

    // No depth at all: widened by 0.1 either way.
    crystal->setMaxDim(0.0);
    crystal->updateDepthFadingRange();
    EXPECT_DOUBLE_EQ(crystal->atomZMax(), std::max(12.0, blockFront) + 0.1);
    EXPECT_DOUBLE_EQ(crystal->atomZMin(), std::max(12.0, blockFront) - 0.1);
}

class TQStructureNoteColorsTest : public TQStructureTestEnvironment
{
protected:
    // An absent colour leaves the attribute out altogether, which differs from setting an invalid
    // colour.
    static QTextCharFormat colored(const std::optional<QColor> &foreground, const std::optional<QColor> &background = {})
    {
        QTextCharFormat format;
        if (foreground)
            format.setProperty(TQAttributedString::ForegroundColorAttribute, *foreground);
        if (background)
            format.setProperty(TQAttributedString::BackgroundColorAttribute, *background);
        return format;
    }

    static QColor foregroundAt(const TQAttributedString &text, int index)
    {
        return text.attribute(TQAttributedString::ForegroundColorAttribute, index).value<QColor>();
    }
};

TEST_F(TQStructureNoteColorsTest, DarkLightAndMissingColoursTakeTheStandardTextColour)
{
    // The runs start at characters 0, 5, 10, 13, 18 and 22; changing a word here shifts the
    // indices expected below. Near-white counts as white, but the very dark blue at the end keeps
    // its colour, so darkness alone does not decide.
    TQAttributedString notes(QStringLiteral("black"), colored(QColor(0, 0, 0), QColor(Qt::yellow)));
    notes.append(TQAttributedString(QStringLiteral("white"), colored(QColor(250, 250, 250))));
    notes.append(TQAttributedString(QStringLiteral("red"), colored(QColor(255, 0, 0), QColor(Qt::white))));
    notes.append(TQAttributedString(QStringLiteral("plain"), colored(std::nullopt)));
    notes.append(TQAttributedString(QStringLiteral("grey"), colored(QColor(128, 128, 128))));
    notes.append(TQAttributedString(QStringLiteral("nearblue"), colored(QColor(0, 0, 20))));
    auto structure = TQStructure::create();
    structure->setNotes(notes);
    structure->updateNoteColorsForDarkMode();

    const TQAttributedString result = *structure->notes();
    EXPECT_EQ(result.string(), notes.string());
    const QColor standard = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    const std::pair<int, QColor> expected[] = {
        {0, standard},           {5, standard},         {10, QColor(255, 0, 0)}, {13, standard},
        {18, QColor(128, 128, 128)}, {22, QColor(0, 0, 20)},
    };
    for (const auto &[index, color] : expected)
        EXPECT_EQ(foregroundAt(result, index), color) << index;
    // Backgrounds must go everywhere, even from the red run, whose foreground is kept.
    for (int i = 0; i < result.length(); ++i)
        EXPECT_FALSE(result.hasAttribute(TQAttributedString::BackgroundColorAttribute, i)) << i;
}

// Having no notes and having empty notes are different states, and the update must not turn one
// into the other.
TEST_F(TQStructureNoteColorsTest, StructuresWithoutNotesKeepThem)
{
    auto structure = TQStructure::create();
    structure->updateNoteColorsForDarkMode();
    EXPECT_FALSE(structure->notes().has_value());
    structure->setNotes(TQAttributedString());
    structure->updateNoteColorsForDarkMode();
    ASSERT_TRUE(structure->notes().has_value());
    EXPECT_TRUE(structure->notes()->isEmpty());
}

} // namespace
