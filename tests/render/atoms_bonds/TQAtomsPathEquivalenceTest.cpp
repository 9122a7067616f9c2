// One scene of the thermal-ellipsoid model holding every drawn sphere style
// (atoms without an ellipsoid) and every ellipsoid style, drawn by whole
// frames on both drawing paths: the two pictures agree within a tolerance,
// and so do each ellipsoid's extent and its open octant.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace atoms_path_equivalence_test {

using namespace cell_planes_grid_test;

constexpr int kViewWidth = 200;
constexpr int kViewHeight = 176;
constexpr int kColumns = 8;
constexpr double kCellAngstrom = 5.0;
constexpr double kSphereRadius = 1.8;
const std::array<double, 3> kAxisLengths{2.2, 1.5, 1.0};

// The sphere styles that have a program, then the 26 ellipsoid styles.
const std::vector<int> kSphereStyles = {1,  2,  3,  4,  5,  6,  7,  10, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31};
constexpr int kEllipsoidStyles = 26;
// The octant styles whose cut faces are shaded apart from the surface they
// replace, each with its closed twin. (The rendered ones light their cut
// faces, which may come out close to the curved surface; the picture
// comparison covers them.)
const std::map<int, int> kOctantStyleAndClosedTwin = {{4, 3}, {6, 5}, {8, 7}, {10, 9}, {12, 11}, {14, 13}};

int cellCount()
{
    return int(kSphereStyles.size()) + kEllipsoidStyles;
}

// Cell i's centre, as a view offset (Angstrom) from the cell of the crystal.
std::array<double, 2> cellOffset(int cell)
{
    const int rows = (cellCount() + kColumns - 1) / kColumns;
    return {(cell % kColumns - (kColumns - 1) * 0.5) * kCellAngstrom,
            ((rows - 1) * 0.5 - cell / kColumns) * kCellAngstrom};
}

int ellipsoidCell(int style)
{
    return int(kSphereStyles.size()) + style - 1;
}

struct PathPicture {
    std::vector<Rgba> pixels;
    // Each cell's centre and half width in window pixels.
    std::vector<std::array<double, 2>> centres;
    double halfCell = 0.0;
};

class PathScene
{
public:
    explicit PathScene(int profile) : scene(profile, kViewWidth, kViewHeight)
    {
        scene.plotSpecs->setScale(5.0);
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        // One light besides the ambient one, so the rendered styles shade.
        scene.plotSpecs->setUseSpotlight(1, true);
        crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.4, 0.6, 0.3, 20));
        crystal->setEllipsoidSphereRadius(kSphereRadius);
        crystal->setSphereTranslucency(0.5);
        // Outlines, equators and sphere rings of a pixel and a half.
        crystal->setAtomBondLineWidth(1.5);
        scene.structures = {crystal};
    }

    PathPicture draw()
    {
        TQObjectArray<TQAtom> atoms;
        for (std::size_t i = 0; i < kSphereStyles.size(); ++i) {
            auto atom = atomInCell(int(i));
            atom->setSphereStyle(kSphereStyles[i]);
            atoms.push_back(atom);
        }
        for (int style = 1; style <= kEllipsoidStyles; ++style) {
            auto atom = atomInCell(ellipsoidCell(style));
            giveEllipsoid(*atom, cellOffset(ellipsoidCell(style)));
            atom->setEllipsoidStyle(style);
            atoms.push_back(atom);
        }
        crystal->setModelType(kThermalEllipsoidModel);
        crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
        PathPicture picture;
        {
            TQGLErrorWatch watch;
            EXPECT_TRUE(scene.drawFrame());
        }
        picture.pixels = scene.windowPixels();
        for (int cell = 0; cell < cellCount(); ++cell) {
            const auto offset = cellOffset(cell);
            picture.centres.push_back(pixelAt(offset[0], offset[1]));
        }
        picture.halfCell = (pixelAt(kCellAngstrom, 0.0)[0] - pixelAt(0.0, 0.0)[0]) * 0.5;
        return picture;
    }

private:
    VectorRec cellPointAtViewOffset(double x, double y, double z) const
    {
        MatrixRec inverse;
        EXPECT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
        const VectorRec centre = crystal->plotCentre();
        return matrixTimesVector(inverse, VectorRec(centre.x + x, centre.y + y, centre.z + z));
    }

    std::array<double, 2> pixelAt(double x, double y) const
    {
        return scene.pixelOfCellPoint(*crystal, cellPointAtViewOffset(x, y, 0.0));
    }

    std::shared_ptr<TQAtom> atomInCell(int cell) const
    {
        const auto offset = cellOffset(cell);
        auto atom = TQAtom::create();
        atom->setFracCoordinates(cellPointAtViewOffset(offset[0], offset[1], 0.0));
        atom->setOrthoCoordinates(vectorAdd(crystal->plotCentre(), VectorRec(offset[0], offset[1], 0.0)));
        atom->setRadius(1.0);
        atom->setColor(ColorRec(0.9, 0.55, 0.2, 1.0));
        atom->setVisible(true);
        return atom;
    }

    // Principal axes in a turned frame, so that one octant faces the viewer.
    // The scene holds the sites (an atom refers to its site weakly).
    void giveEllipsoid(TQAtom &atom, std::array<double, 2> offset)
    {
        auto site = TQSite::create();
        sites.push_back(site);
        site->setThermalEllipsoid(TQThermalEllipsoid::create());
        atom.setSite(site);
        const MatrixRec frame = rotationMatrixFromAngles(35.0, -40.0, 20.0);
        MatrixRec cellEnds;
        MatrixRec viewEnds;
        const VectorRec centre = vectorAdd(crystal->plotCentre(), VectorRec(offset[0], offset[1], 0.0));
        for (int axis = 0; axis < 3; ++axis) {
            const VectorRec along = vectorScale(frame.row[axis], kAxisLengths[std::size_t(axis)]);
            cellEnds.row[axis] = cellPointAtViewOffset(offset[0] + along.x, offset[1] + along.y, along.z);
            viewEnds.row[axis] = vectorAdd(centre, along);
        }
        atom.setXpa(cellEnds);
        atom.setOrthoAxes(viewEnds);
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
    std::vector<std::shared_ptr<TQSite>> sites;
};

PathPicture pictureOfPath(int profile)
{
    PathScene scene(profile);
    return scene.draw();
}

bool clearlyDiffers(const Rgba &a, const Rgba &b, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[std::size_t(c)] - b[std::size_t(c)]) > tolerance)
            return true;
    return false;
}

// The pixels of a cell, row by row, with their window coordinates.
template <typename Visit>
void forEachPixelOfCell(const PathPicture &picture, int cell, Visit visit)
{
    const auto centre = picture.centres[std::size_t(cell)];
    const int half = int(picture.halfCell);
    for (int dy = -half; dy < half; ++dy)
        for (int dx = -half; dx < half; ++dx) {
            const int x = int(centre[0]) + dx;
            const int y = int(centre[1]) + dy;
            if (x >= 0 && y >= 0 && x < kViewWidth && y < kViewHeight)
                visit(dx, dy, picture.pixels[std::size_t(y * kViewWidth + x)]);
        }
}

bool isBackgroundPixel(const Rgba &pixel)
{
    return isNear(pixel, {Scene::background.red, Scene::background.green, Scene::background.blue}, 6);
}

// Left, right, bottom and top of what a cell draws, relative to its centre.
std::array<int, 4> extentOfCell(const PathPicture &picture, int cell)
{
    std::array<int, 4> extent{1000, -1000, 1000, -1000};
    forEachPixelOfCell(picture, cell, [&](int dx, int dy, const Rgba &pixel) {
        if (isBackgroundPixel(pixel))
            return;
        extent = {std::min(extent[0], dx), std::max(extent[1], dx), std::min(extent[2], dy), std::max(extent[3], dy)};
    });
    return extent;
}

// Where an octant style's picture differs from that of its closed twin:
// the open octant, as the pixel offsets of its cell.
std::vector<std::array<int, 2>> openOctantOf(const PathPicture &picture, int octantStyle, int closedStyle)
{
    std::map<std::array<int, 2>, Rgba> closed;
    forEachPixelOfCell(picture, ellipsoidCell(closedStyle),
                       [&](int dx, int dy, const Rgba &pixel) { closed[{dx, dy}] = pixel; });
    std::vector<std::array<int, 2>> open;
    forEachPixelOfCell(picture, ellipsoidCell(octantStyle), [&](int dx, int dy, const Rgba &pixel) {
        if (clearlyDiffers(pixel, closed[{dx, dy}], 40))
            open.push_back({dx, dy});
    });
    std::sort(open.begin(), open.end());
    return open;
}

class AtomsPathEquivalence : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        path32 = pictureOfPath(kTQProfile320Core);
        path41 = pictureOfPath(kTQProfile410Core);
    }
    static inline PathPicture path32;
    static inline PathPicture path41;
};

TEST_F(AtomsPathEquivalence, BothPathsDrawTheSamePictureOfEveryStyle)
{
    ASSERT_EQ(path32.pixels.size(), std::size_t(kViewWidth * kViewHeight));
    ASSERT_EQ(path41.pixels.size(), path32.pixels.size());
    ASSERT_GT(path32.halfCell, 8.0) << "cells large enough to compare";
    for (int cell = 0; cell < cellCount(); ++cell) {
        const bool sphere = cell < int(kSphereStyles.size());
        const std::string what = sphere ? "sphere style " + std::to_string(kSphereStyles[std::size_t(cell)])
                                         : "ellipsoid style " + std::to_string(cell - int(kSphereStyles.size()) + 1);
        int drawn = 0;
        forEachPixelOfCell(path32, cell,
                           [&](int, int, const Rgba &pixel) { drawn += isBackgroundPixel(pixel) ? 0 : 1; });
        EXPECT_GT(drawn, 40) << what << " is drawn";
        std::vector<Rgba> cell32;
        std::vector<Rgba> cell41;
        forEachPixelOfCell(path32, cell, [&](int, int, const Rgba &pixel) { cell32.push_back(pixel); });
        forEachPixelOfCell(path41, cell, [&](int, int, const Rgba &pixel) { cell41.push_back(pixel); });
        int differing = 0;
        for (std::size_t i = 0; i < cell32.size(); ++i)
            differing += clearlyDiffers(cell32[i], cell41[i], 24) ? 1 : 0;
        // A tessellated and a finished mesh, or two impostor programs, differ
        // along edges only.
        EXPECT_LE(differing, int(cell32.size()) / 20) << what;
    }
}

TEST_F(AtomsPathEquivalence, EllipsoidExtentsAndOpenOctantsAgreeBetweenPaths)
{
    ASSERT_EQ(path41.pixels.size(), path32.pixels.size());
    for (int style = 1; style <= kEllipsoidStyles; ++style) {
        const std::array<int, 4> extent32 = extentOfCell(path32, ellipsoidCell(style));
        const std::array<int, 4> extent41 = extentOfCell(path41, ellipsoidCell(style));
        for (std::size_t side = 0; side < 4; ++side)
            EXPECT_NEAR(extent32[side], extent41[side], 1) << "style " << style << " side " << side;
    }
    for (const auto &[octant, closed] : kOctantStyleAndClosedTwin) {
        const auto open32 = openOctantOf(path32, octant, closed);
        const auto open41 = openOctantOf(path41, octant, closed);
        EXPECT_GE(open32.size(), 20u) << "style " << octant << " shows its open octant";
        std::vector<std::array<int, 2>> both;
        std::set_intersection(open32.begin(), open32.end(), open41.begin(), open41.end(), std::back_inserter(both));
        const std::size_t either = open32.size() + open41.size() - both.size();
        EXPECT_GE(double(both.size()), 0.75 * double(either))
            << "style " << octant << ": the paths open the same octant";
    }
}

} // namespace atoms_path_equivalence_test
