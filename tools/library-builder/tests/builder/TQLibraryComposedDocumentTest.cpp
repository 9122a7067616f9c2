// Documents made from compose files over the library's own inputs: each line
// changes what it names and nothing else, and lines that cannot apply are
// refused with the document's name.

#include "TQLibraryBuilder.h"
#include "TQLibraryBuilderTestSettings.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtomDescriptor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const fs::path kComposedInputs = TQ_LIBRARY_INPUTS_DIR;
const fs::path kOrthoclase = kComposedInputs / "1 Reference/3 Minerals/2 Silicates/Orthoclase.cif";
const fs::path kSpinel = kComposedInputs / "1 Reference/3 Minerals/1 Non-Silicates/Spinel Group/Spinel.cif";
const fs::path kHalite = kComposedInputs / "1 Reference/3 Minerals/1 Non-Silicates/Halite.cif";
const fs::path kBenzene = kComposedInputs / "1 Reference/2 Materials/2 Organics/Benzene.xyz";

class ComposedDocument : public TQLibraryBuilderTestSettings
{
protected:
    std::vector<TQLibraryStructure> compose(const std::string &lines, bool *compressed = nullptr)
    {
        const fs::path file = fs::path(m_folder.path().toStdString()) / "Test.compose";
        std::ofstream(file) << lines;
        bool ignored = false;
        return TQLibraryBuilder(appearance()).structuresForInput(file, compressed ? compressed : &ignored);
    }

    std::string refusal(const std::string &lines)
    {
        try {
            compose(lines);
        } catch (const std::exception &error) {
            return error.what();
        }
        return {};
    }

    QTemporaryDir m_folder;
};

std::string structureLine(const fs::path &input)
{
    return "structure " + input.string() + "\n";
}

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
    const TQLibraryStructure pies = compose(structureLine(kOrthoclase) + "pie-charts\n").front();
    EXPECT_EQ(siteLabelled(pies, "T1Si/T1Al").style.sphereStyle, 31);
    EXPECT_EQ(siteLabelled(pies, "T2Si/T2Al").style.sphereStyle, 31);
    EXPECT_EQ(siteLabelled(pies, "K1").style.sphereStyle, siteLabelled(plain.front(), "K1").style.sphereStyle);
    EXPECT_EQ(siteLabelled(pies, "OA1").style.sphereStyle, TQAtomDescriptor::defaultSphereStyle());
    // Every atom draws as its site.
    for (const TQLibraryAtom &atom : pies.atoms)
        EXPECT_EQ(atom.style.sphereStyle, pies.sites[size_t(atom.site)].style.sphereStyle);
    EXPECT_EQ(pies.atoms.size(), plain.front().atoms.size());
}

TEST_F(ComposedDocument, APolyhedronStyleGoesToTheHostsAndLeavesTheAnionsBlank)
{
    const TQLibraryStructure spinel = compose(structureLine(kSpinel) + "polyhedron-style plain-fill\n").front();
    ASSERT_FALSE(spinel.polyhedra.empty());
    EXPECT_EQ(spinel.modelType, 3);
    for (const TQLibraryPolyhedron &polyhedron : spinel.polyhedra)
        EXPECT_EQ(spinel.atoms[size_t(polyhedron.host)].style.polyStyle, 13);
    EXPECT_EQ(siteLabelled(spinel, "O1").style.polyStyle, TQAtomDescriptor::defaultAnionPolyStyle());
}

TEST_F(ComposedDocument, VectorsPlanesCellsAndModelShapeTheFirstCrystal)
{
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
    EXPECT_GE(sodium, 32u);
    ASSERT_EQ(halite.atomVectors.size(), sodium);
    for (const TQLibraryAtomVector &vector : halite.atomVectors) {
        EXPECT_EQ(halite.atoms[size_t(vector.host)].label, QStringLiteral("Na1"));
        EXPECT_EQ(vector.direction.z, 1.0);
        EXPECT_EQ(vector.length, 1.5);
    }
    // The plane runs through the middle of the displayed range.
    ASSERT_EQ(halite.latticePlanes.size(), 1u);
    const VectorRec middle = matrixTimesVector(halite.orientation, vectorRecMake(1, 1, 1));
    EXPECT_LT(vectorDistance(halite.latticePlanes.front().pointOnPlane, middle), 1e-9);
}

TEST_F(ComposedDocument, ADensityIsShownAsAskedAndCompressed)
{
    bool compressed = false;
    const TQLibraryStructure cloud =
        compose(structureLine(kHalite) + "density 4\ndensity-display point-cloud\ncompressed\n", &compressed).front();
    EXPECT_TRUE(compressed);
    ASSERT_EQ(cloud.datasets.size(), 1u);
    EXPECT_EQ(cloud.datasets.front().displayMode, 1);
    EXPECT_EQ(cloud.datasets.front().values.size(), 64u);
}

TEST_F(ComposedDocument, LinesThatCannotApplyAreRefused)
{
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
        EXPECT_NE(message.find("Test.compose"), std::string::npos) << message;
    }
}
