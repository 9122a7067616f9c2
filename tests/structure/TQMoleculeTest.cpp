/*
 * Checks the molecule type's size, orientation, copying, archiving and bond labels. Each test
 * makes its own molecule and fills it with atoms or bonds; atoms come from one fixture helper that
 * gives them a place and two different radii. The size test compares spans worked out by hand,
 * while the copy test follows one named molecule through a copy, a second initialiser and an
 * encoded archive.
 */
#include "structure/TQMolecule.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/structure/TQCrystalTestEnvironment.h"

namespace {

class TQMoleculeTest : public TQCrystalTestEnvironment
{
protected:
    static std::shared_ptr<TQAtom> atomAt(VectorRec position, double radius)
    {
        // Fractional and orthogonal coordinates are set alike, so a test may read either. The plot
        // radius is ten times the element radius, so a size taken from the wrong one stands out.
        auto atom = TQAtom::create();
        atom->setFracCoordinates(position);
        atom->setOrthoCoordinates(position);
        atom->setRadius(radius);
        atom->setPlotRadius(radius * 10.0);
        return atom;
    }
};

} // namespace

TEST_F(TQMoleculeTest, DimensionsSpanTheAtomsSpheres)
{
    const auto molecule = TQMolecule::create();
    // No atoms set and an empty atom array both have to give zero extent.
    EXPECT_EQ(molecule->dimensions().x, 0.0);
    molecule->setAtoms(makeObjectArray<TQAtom>({}));
    EXPECT_EQ(molecule->dimensions().z, 0.0);

    molecule->setAtoms(makeObjectArray<TQAtom>({atomAt(VectorRec(-7.0, 12.0, 3.5), 1.5)}));
    // One atom spans its diameter, 2 * 1.5 = 3.0, wherever it lies.
    const VectorRec single = molecule->dimensions();
    EXPECT_DOUBLE_EQ(single.x, 3.0);
    EXPECT_DOUBLE_EQ(single.y, 3.0);
    EXPECT_DOUBLE_EQ(single.z, 3.0);

    // The element radius counts, not the plot radius.
    molecule->setAtoms(makeObjectArray<TQAtom>({atomAt(VectorRec(0, 0, 0), 1.0), atomAt(VectorRec(4, -2, 1), 0.5)}));
    // Each axis runs from the lowest sphere edge to the highest: x from -1 to 4.5, y from -2.5 to
    // 1, z from -1 to 1.5.
    const VectorRec pair = molecule->dimensions();
    EXPECT_DOUBLE_EQ(pair.x, 5.5);
    EXPECT_DOUBLE_EQ(pair.y, 3.5);
    EXPECT_DOUBLE_EQ(pair.z, 2.5);
}

TEST_F(TQMoleculeTest, IdentityAndStandardOrientation)
{
    const auto molecule = TQMolecule::create();
    EXPECT_TRUE(molecule->isMolecule());
    EXPECT_EQ(molecule->ranking(), 2);
    // The matrix is not symmetric, so a transposed result would fail as well.
    const MatrixRec turned = matrixMake(0, -1, 0, 1, 0, 0, 0, 0, 2);
    molecule->setOriMat(turned);
    EXPECT_TRUE(matricesEqual(molecule->standardRotationMatrix(), turned));
}

TEST_F(TQMoleculeTest, CopiesAndArchivesAreMolecules)
{
    const auto molecule = TQMolecule::create();
    molecule->setName(QStringLiteral("Water"));
    molecule->setAtoms(makeObjectArray<TQAtom>({atomAt(VectorRec(1, 2, 3), 0.7)}));

    const auto copy = std::dynamic_pointer_cast<TQMolecule>(molecule->copyWithZone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->atoms()->size(), 1u);
    // The copy must hold atoms of its own; sharing them would let an edit to one molecule change
    // the other.
    EXPECT_NE(copy->atoms()->front(), molecule->atoms()->front());
    EXPECT_EQ(copy->atoms()->front()->fracCoordinates().z, 3.0);

    const auto viaInitialiser = TQMolecule::createWithMolecule(molecule.get());
    EXPECT_EQ(viaInitialiser->atoms()->size(), 1u);

    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(molecule);
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQMolecule>(archive, TQMolecule::codingClasses());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->name(), QStringLiteral("Water"));
    EXPECT_TRUE(decoded->isMolecule());
}

TEST_F(TQMoleculeTest, BondLabelsAreShownOrHiddenTogether)
{
    const auto molecule = TQMolecule::create();
    // The test keeps its own pointers to the bonds, so it sees label changes made through the
    // molecule.
    TQObjectArray<TQBond> bonds{TQBond::create(), TQBond::create()};
    molecule->setBonds(makeObjectArray(bonds));
    molecule->showBondLabels(true);
    EXPECT_TRUE(bonds[0]->showLabel());
    EXPECT_TRUE(bonds[1]->showLabel());
    molecule->showBondLabels(false);
    EXPECT_FALSE(bonds[1]->showLabel());
}
