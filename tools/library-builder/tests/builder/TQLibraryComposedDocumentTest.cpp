// Documents made from compose files over the library's own inputs: each line
// changes what it names and nothing else, and lines that cannot apply are
// refused with the document's name.

#include "TQLibraryBuilder.h"
#include "TQLibraryBuilderTestSettings.h"
#include "TQLibraryRecordWriter.h"

#include "document/TQDecoder.h"
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtomDescriptor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// The tests read the real inputs, so renaming one of these files or its numbered folders breaks
// them.
const fs::path kComposedInputs = TQ_LIBRARY_INPUTS_DIR;
const fs::path kOrthoclase = kComposedInputs / "1 Reference/3 Minerals/2 Silicates/Orthoclase.cif";
const fs::path kSpinel = kComposedInputs / "1 Reference/3 Minerals/1 Non-Silicates/Spinel Group/Spinel.cif";
const fs::path kHalite = kComposedInputs / "1 Reference/3 Minerals/1 Non-Silicates/Halite.cif";
const fs::path kBenzene = kComposedInputs / "1 Reference/2 Materials/2 Organics/Benzene.xyz";

class ComposedDocument : public TQLibraryBuilderTestSettings
{
protected:
    // Writes the lines to a compose file and builds its structures with a new builder. The stream
    // is a temporary that closes at the end of its statement, so the text is on disk before the
    // builder opens it. Each call overwrites the same Test.compose.
    std::vector<TQLibraryStructure> compose(const std::string &lines, bool *compressed = nullptr)
    {
        const fs::path file = fs::path(m_folder.path().toStdString()) / "Test.compose";
        std::ofstream(file) << lines;
        bool ignored = false;
        return TQLibraryBuilder(appearance()).structuresForInput(file, compressed ? compressed : &ignored);
    }

    // Gives the message of the exception, or an empty string when the lines were accepted, in
    // which case a search for the expected words fails.
    std::string refusal(const std::string &lines)
    {
        try {
            compose(lines);
        } catch (const std::exception &error) {
            return error.what();
        }
        return {};
    }

    // Every test gets its own fixture and so its own folder, which is removed with it.
    QTemporaryDir m_folder;
};

std::string structureLine(const fs::path &input)
{
    return "structure " + input.string() + "\n";
}

// The reference points into the given structure, which must outlive it. An unknown label throws,
// so a renamed site fails the test with its name.
const TQLibrarySite &siteLabelled(const TQLibraryStructure &structure, const QString &label)
{
    for (const TQLibrarySite &site : structure.sites)
        if (site.label == label)
            return site;
    throw std::runtime_error("no site " + label.toStdString());
}

} // namespace

TEST_F(ComposedDocument, PieChartsGoToTheSitesOfSeveralOccupantsOnly)
{
    const std::vector<TQLibraryStructure> plain = compose(structureLine(kOrthoclase));
    // Orthoclase has both kinds of site: T1 and T2 are shared by Si and Al and appear under joined
    // labels, while K1 and OA1 stand alone and must keep the style they have without the line.
    const TQLibraryStructure pies = compose(structureLine(kOrthoclase) + "pie-charts\n").front();
    EXPECT_EQ(siteLabelled(pies, "T1Si/T1Al").style.sphereStyle, 31);
    EXPECT_EQ(siteLabelled(pies, "T2Si/T2Al").style.sphereStyle, 31);
    EXPECT_EQ(siteLabelled(pies, "K1").style.sphereStyle, siteLabelled(plain.front(), "K1").style.sphereStyle);
    EXPECT_EQ(siteLabelled(pies, "OA1").style.sphereStyle, TQAtomDescriptor::defaultSphereStyle());
    // Every atom draws as its site.
    for (const TQLibraryAtom &atom : pies.atoms)
        EXPECT_EQ(atom.style.sphereStyle, pies.sites[size_t(atom.site)].style.sphereStyle);
    // The line changes how sites are drawn, not how many atoms there are.
    EXPECT_EQ(pies.atoms.size(), plain.front().atoms.size());
}

TEST_F(ComposedDocument, APolyhedronStyleGoesToTheHostsAndLeavesTheAnionsBlank)
{
    const TQLibraryStructure spinel = compose(structureLine(kSpinel) + "polyhedron-style plain-fill\n").front();
    // Without any polyhedra the loop below would pass without testing a thing.
    ASSERT_FALSE(spinel.polyhedra.empty());
    // No model line is given, so this model type has to come without one.
    EXPECT_EQ(spinel.modelType, 3);
    for (const TQLibraryPolyhedron &polyhedron : spinel.polyhedra)
        EXPECT_EQ(spinel.atoms[size_t(polyhedron.host)].style.polyStyle, 13);
    EXPECT_EQ(siteLabelled(spinel, "O1").style.polyStyle, TQAtomDescriptor::defaultAnionPolyStyle());
}

TEST_F(ComposedDocument, VectorsPlanesCellsAndModelShapeTheFirstCrystal)
{
    // Two structures show the scope of the lines: the model applies to both, while cells, plane
    // and vector shape the crystal. Only the first structure starts visible.
    const std::vector<TQLibraryStructure> structures = compose(structureLine(kHalite) + structureLine(kBenzene) +
                                                               "cells 2\nmodel wire-frame\nplane 1 1 1\n"
                                                               "vector Na1 0 0 1 1.5\n");
    ASSERT_EQ(structures.size(), 2u);
    const TQLibraryStructure &halite = structures.front();
    EXPECT_EQ(halite.rangeMax.x, 2.0);
    EXPECT_EQ(halite.rangeMax.z, 2.0);
    EXPECT_EQ(structures[0].modelType, 4);
    EXPECT_EQ(structures[1].modelType, 4);
    EXPECT_TRUE(structures[0].visible);
    EXPECT_FALSE(structures[1].visible);

    // Two cells along each edge hold eight times the cell's sodium, with the
    // far faces' images besides; every sodium carries its arrow, no chlorine.
    size_t sodium = 0;
    for (const TQLibraryAtom &atom : halite.atoms)
        sodium += atom.label == QLatin1String("Na1");
    // Eight cells of four sodium atoms make 32; the images on the far faces come on top, hence a
    // lower bound.
    EXPECT_GE(sodium, 32u);
    // The equal count, together with the host label tested below, leaves no arrow over for
    // chlorine.
    ASSERT_EQ(halite.atomVectors.size(), sodium);
    for (const TQLibraryAtomVector &vector : halite.atomVectors) {
        EXPECT_EQ(halite.atoms[size_t(vector.host)].label, QStringLiteral("Na1"));
        EXPECT_EQ(vector.direction.z, 1.0);
        EXPECT_EQ(vector.length, 1.5);
    }
    // The plane runs through the middle of the displayed range.
    ASSERT_EQ(halite.latticePlanes.size(), 1u);
    // With two cells along each edge the middle lies at fractions 1, 1, 1; the orientation matrix
    // turns these into the frame in which the plane's point is stored.
    const VectorRec middle = matrixTimesVector(halite.orientation, vectorRecMake(1, 1, 1));
    EXPECT_LT(vectorDistance(halite.latticePlanes.front().pointOnPlane, middle), 1e-9);
}

namespace {

// How far the atoms (with their radii) and the arrows' tips reach from the
// plot centre, the farthest first.
double composedReach(const TQLibraryStructure &structure)
{
    // Filled in the order of the atoms, so that the host index of an arrow finds its atom's
    // position here.
    std::vector<VectorRec> positions;
    double reach = 0.0;
    for (const TQLibraryAtom &atom : structure.atoms) {
        positions.push_back(matrixTimesVector(structure.orientation, atom.coordinates));
        reach = std::max(reach, vectorDistance(positions.back(), structure.plotCentre) + atom.style.radius);
    }
    for (const TQLibraryAtomVector &vector : structure.atomVectors) {
        // The direction is normalised after the matrix is applied, so the arrow has the asked
        // length whatever the cell edges are.
        const VectorRec arrow =
            vectorScale(vectorNormalize(matrixTimesVector(structure.orientation, vector.direction)), vector.length);
        reach = std::max(reach, vectorDistance(vectorAdd(positions[size_t(vector.host)], arrow), structure.plotCentre));
    }
    return reach;
}

} // namespace

// The plot size a document stores is the one the program fits to: every atom
// whole, with its radius, and every arrow's tip, about the plot centre.
TEST_F(ComposedDocument, ThePlotSizeHoldsEveryAtomWithItsRadiusAndEveryArrow)
{
    // An arrow of 8.0 is longer than the cell edge of halite, so the tips and not the atoms decide
    // its plot size. Benzene has no arrows and tests the atoms alone.
    const std::vector<TQLibraryStructure> structures =
        compose(structureLine(kHalite) + structureLine(kBenzene) + "vector Na1 1 1 1 8.0\n");
    for (const TQLibraryStructure &structure : structures) {
        SCOPED_TRACE(structure.name.toStdString());
        // maxDimension is a diameter, the reach a radius, hence the factor of two.
        EXPECT_NEAR(structure.maxDimension, 2.0 * composedReach(structure), 1e-9);
    }
    // The outlined cell lies inside too.
    const TQLibraryStructure &halite = structures.front();
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose the corner: 5 gives fractions 1, 0, 1.
        const VectorRec fractions = vectorRecMake(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
        EXPECT_LE(vectorDistance(matrixTimesVector(halite.orientation, fractions), halite.plotCentre),
                  0.5 * halite.maxDimension);
    }
    // The arrows reach past the atoms, hydrogen's radius past the carbons' centres.
    TQLibraryStructure withoutArrows = structures.front();
    // A copy is cleared, so the stored size can be compared with the reach of the same atoms
    // without arrows.
    withoutArrows.atomVectors.clear();
    EXPECT_GT(structures.front().maxDimension, 2.0 * composedReach(withoutArrows) + 2.0);
    // The reach of the centres alone. The stored size must exceed twice this by more than 0.5,
    // which shows that the radii were counted.
    double centres = 0.0;
    for (const TQLibraryAtom &atom : structures[1].atoms)
        centres = std::max(centres, vectorDistance(matrixTimesVector(structures[1].orientation, atom.coordinates),
                                                   structures[1].plotCentre));
    EXPECT_GT(structures[1].maxDimension, 2.0 * centres + 0.5);
}

TEST_F(ComposedDocument, TheCellFrameAndTheLineWidthAreStoredAsAsked)
{
    const TQLibraryStructure plain = compose(structureLine(kHalite)).front();
    const TQLibraryStructure chosen = compose(structureLine(kHalite) + "cell-frame hidden\nline-width 2.5\n").front();
    // The first row pins the defaults, a shown frame and a width of 1.0, so the second proves that
    // the lines made the difference.
    const struct {
        const TQLibraryStructure *structure;
        bool frame;
        double width;
    } cases[] = {{&plain, true, 1.0}, {&chosen, false, 2.5}};
    for (const auto &row : cases) {
        // The structure is written as a record and decoded again, so the test covers what is
        // stored and not just what the builder holds in memory.
        const QByteArray bytes = TQLibraryRecordWriter::structureRecord(*row.structure);
        const TQDecoder record(bytes);
        EXPECT_EQ(record.decodeDoubleForKey("ABLW"), row.width);
        // The frame is a record of its own inside the structure's record and needs a second
        // decoder.
        const QByteArray frameBytes = record.copyDataForKey("CELF").value_or(QByteArray());
        const TQDecoder frame(frameBytes);
        EXPECT_EQ(frame.decodeBoolForKey("SHOW"), row.frame);
    }
}

TEST_F(ComposedDocument, CovalentRadiiTakeThePlaceOfTheIonicOnesInACrystal)
{
    const TQLibraryStructure ionic = compose(structureLine(kHalite)).front();
    const TQLibraryStructure covalent = compose(structureLine(kHalite) + "radii covalent\n").front();
    ASSERT_EQ(covalent.sites.size(), ionic.sites.size());
    for (size_t index = 0; index < covalent.sites.size(); ++index) {
        const TQLibrarySite &site = covalent.sites[index];
        SCOPED_TRACE(site.label.toStdString());
        EXPECT_EQ(site.style.radius, appearance().covalentRadius(site.symbol));
        // Guards the test itself: if both radii were equal, the line above could not tell them
        // apart. The colours below must not change with the radii.
        EXPECT_NE(site.style.radius, ionic.sites[index].style.radius);
        EXPECT_EQ(site.style.color.red, ionic.sites[index].style.color.red);
        EXPECT_EQ(site.style.color.blue, ionic.sites[index].style.color.blue);
    }
    // Atoms carry their own copy of the style, so a new radius has to reach them as well as the
    // sites.
    for (const TQLibraryAtom &atom : covalent.atoms)
        EXPECT_EQ(atom.style.radius, covalent.sites[size_t(atom.site)].style.radius);
    // The plot size must follow the new radii; one worked out from the ionic radii would not match
    // this reach.
    EXPECT_NEAR(covalent.maxDimension, 2.0 * composedReach(covalent), 1e-9);
}

TEST_F(ComposedDocument, ADensityIsShownAsAskedAndCompressed)
{
    bool compressed = false;
    const TQLibraryStructure cloud =
        compose(structureLine(kHalite) + "density 4\ndensity-display point-cloud\ncompressed\n", &compressed).front();
    // Compression is reported through the flag and not in the structures.
    EXPECT_TRUE(compressed);
    ASSERT_EQ(cloud.datasets.size(), 1u);
    EXPECT_EQ(cloud.datasets.front().displayMode, 1);
    // Four points per edge give 4 x 4 x 4 = 64 values.
    EXPECT_EQ(cloud.datasets.front().values.size(), 64u);
}

TEST_F(ComposedDocument, LinesThatCannotApplyAreRefused)
{
    // The third case does contain a crystal, but behind the molecule; cells needs it in first
    // place. A density needs two points per edge, so 1 is the largest count that is refused.
    const struct {
        std::string lines;
        const char *message;
    } cases[] = {
        {structureLine(kHalite) + "vector Xx1 0 0 1 1\n", "no atom of site Xx1"},
        {structureLine(kBenzene) + "plane 1 0 0\n", "need a crystal first"},
        {structureLine(kBenzene) + structureLine(kHalite) + "cells 2\n", "need a crystal first"},
        {structureLine(kHalite) + "density 1\n", "at least 2 points per edge"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.lines);
        const std::string message = refusal(row.lines);
        EXPECT_NE(message.find(row.message), std::string::npos) << message;
        // The message must also name the compose file, so that a failed build tells which document
        // to look at.
        EXPECT_NE(message.find("Test.compose"), std::string::npos) << message;
    }
}
