// Many opaque spheres drawn depth first (their depth, then their shading over
// it) give the single draw's picture to the bit, in both paths, for every
// opaque sphere style, selected atoms, coincident atoms and both projections;
// spheres reaching the near plane are drawn the ordinary way.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondedCubicGridFixture.h"

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQSphereDepthFirst.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kDepthFirstViewSize = 200;
constexpr int kDepthFirstGrid = 9;

// The drawing forced one way for as long as it lives; the occlusion test,
// which would take the largest crowds, stays out.
class DepthFirstModeScope
{
public:
    // Both modes are static and outlive the scene, so a test that left them set would change how
    // later tests draw.
    explicit DepthFirstModeScope(TQSphereDepthFirst::Mode mode)
    {
        TQSphereDepthFirst::setMode(mode);
        TQAtomOcclusionCulling::setMode(TQAtomOcclusionCulling::Mode::Never);
    }
    // The end sets Automatic rather than the modes found at the start. Scopes must therefore not
    // be nested: an inner one would end the outer one's forcing early.
    ~DepthFirstModeScope()
    {
        TQSphereDepthFirst::setMode(TQSphereDepthFirst::Mode::Automatic);
        TQAtomOcclusionCulling::setMode(TQAtomOcclusionCulling::Mode::Automatic);
    }
    // A copy would run the destructor a second time and put Automatic back while the first scope
    // is still meant to hold.
    DepthFirstModeScope(const DepthFirstModeScope &) = delete;
    DepthFirstModeScope &operator=(const DepthFirstModeScope &) = delete;
};

// Every sphere style the opaque call draws (13 and 28 to 31 are drawn in
// the translucent layers).
constexpr int kOpaqueSphereStyles[] = {1, 2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20, 23, 24, 25, 26, 27};

struct DepthFirstScene {
    const char *name;
    int modelType;
    double scale;
    bool perspective;
    double viewDistance;
    bool everyStyle;
    // The plot size the eye is placed by (0: the crystal's own).
    double plotSize;
    // Whether the spheres lie between the near and far planes.
    bool drawnDepthFirst;
};

const DepthFirstScene kDepthFirstScenes[] = {
    {"lit crowd", kSpaceFillingModel, 9.0, false, 0.0, false, 0.0, true},
    {"lit crowd in perspective", kSpaceFillingModel, 9.0, true, 40.0, false, 0.0, true},
    {"every style, selections and twins", kSpaceFillingModel, 9.0, false, 0.0, true, 0.0, true},
    {"every style in perspective", kBallAndStickModel, 20.0, true, 30.0, true, 0.0, true},
    // A plot size far below the crystal's puts the eye among the atoms.
    {"eye among the atoms", kSpaceFillingModel, 9.0, true, 0.5, false, 2.0, false},
};

// Styles in turn, every seventh atom selected, and a twin of every fifth
// atom at the same place in another colour (equal depths: the later wins).
void styleDepthFirstAtoms(TQCrystal &crystal, bool everyStyle)
{
    const TQAtomArrayRef atoms = crystal.atoms();
    // The atoms are gathered in a vector of their own, so twins can be added while the crystal
    // keeps its array until setAtoms replaces it.
    std::vector<std::shared_ptr<TQAtom>> all(atoms->begin(), atoms->end());
    // The count is taken before any twin is added; the loop then ends at the last grid atom and
    // makes no twins of twins.
    const std::size_t grid = all.size();
    for (std::size_t i = 0; i < grid; ++i) {
        // The reference is to the atom and not to its slot in the vector, so it stays valid when
        // push_back moves the slots.
        TQAtom &atom = *all[i];
        // Red repeats every 7 atoms and green every 9, so a colour comes back only after 63 atoms
        // and a wrong sphere in front is likely to show in the pixels.
        atom.setColor(ColorRec(0.15 + 0.1 * double(i % 7), 0.35 + 0.05 * double(i % 9), 0.8, 1.0));
        atom.setSphereStyle(everyStyle ? kOpaqueSphereStyles[i % std::size(kOpaqueSphereStyles)] : 14);
        // Atoms 3, 10, 17 and so on are selected. Atom 10 also gets a twin when every style is
        // drawn, so a selected atom with a coincident one is covered too.
        atom.setSelected(i % 7 == 3);
        if (everyStyle && i % 5 == 0) {
            auto twin = bondedGridAtom(atom.fracCoordinates());
            twin->setColor(ColorRec(0.9, 0.2, 0.1, 1.0));
            // Three places further in the table of 21 styles is always another style: atom 0 has
            // style 1 and its twin style 4.
            twin->setSphereStyle(kOpaqueSphereStyles[(i + 3) % std::size(kOpaqueSphereStyles)]);
            all.push_back(twin);
        }
    }
    crystal.setAtoms(makeObjectArray<TQAtom>(std::move(all)));
}

struct DepthFirstPicture {
    std::vector<Rgba> pixels;
    // How many draws went depth first in the second frame alone.
    unsigned long depthFirstDraws = 0;
};

// The second of two frames (the first builds the records).
DepthFirstPicture depthFirstPicture(int profile, const DepthFirstScene &setting, TQSphereDepthFirst::Mode mode)
{
    // Declared before the scene, so the mode holds from the building of the records to the last
    // frame and is put back only after the scene is gone.
    const DepthFirstModeScope scope(mode);
    Scene scene(profile, kDepthFirstViewSize, kDepthFirstViewSize);
    scene.plotSpecs->setScale(setting.scale);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.viewDistance);
    auto crystal = cubicCrystal(scene.plotSpecs, 25.0, 65.0, 10.0);
    crystal->setBsSphereRadiusFrac(0.3);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setModelType(setting.modelType);
    // A plot size of 0 leaves the crystal's own in place.
    if (setting.plotSize > 0.0)
        crystal->setMaxDim(setting.plotSize);
    fillBondedCubicGrid(*crystal, kDepthFirstGrid);
    styleDepthFirstAtoms(*crystal, setting.everyStyle);
    scene.structures = {crystal};

    DepthFirstPicture picture;
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    // The counter runs on over all scenes and frames, so only its growth during the second frame
    // tells how that frame was drawn.
    const unsigned long before = TQSphereDepthFirst::drawsDepthFirst();
    EXPECT_TRUE(scene.drawFrame());
    picture.depthFirstDraws = TQSphereDepthFirst::drawsDepthFirst() - before;
    picture.pixels = scene.windowPixels();
    return picture;
}

// Counts the pixels that differ from the background, rounded to bytes as the window holds it. Two
// empty pictures would also be equal, so the comparison means something only if this is large.
int depthFirstPixelsShowingAtoms(const std::vector<Rgba> &pixels)
{
    const Rgba background{int(std::lround(Scene::background.red * 255)),
                          int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    int shown = 0;
    for (const Rgba &pixel : pixels)
        shown += pixel != background ? 1 : 0;
    return shown;
}

class SphereDepthFirstPixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SphereDepthFirstPixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

// Each scene is drawn once with the mode at Never and once at Always, and the pixels are compared
// without tolerance. The counts of draws show that the two pictures really came about in different
// ways.
TEST_P(SphereDepthFirstPixels, DepthFirstGivesTheSingleDrawsPictureToTheBit)
{
    for (const DepthFirstScene &setting : kDepthFirstScenes) {
        SCOPED_TRACE(setting.name);
        const DepthFirstPicture single = depthFirstPicture(GetParam(), setting, TQSphereDepthFirst::Mode::Never);
        const DepthFirstPicture depthFirst = depthFirstPicture(GetParam(), setting, TQSphereDepthFirst::Mode::Always);
        ASSERT_EQ(depthFirst.pixels.size(), single.pixels.size());
        EXPECT_GT(depthFirstPixelsShowingAtoms(single.pixels), int(single.pixels.size()) / 5)
            << "the grid fills much of the view";
        EXPECT_EQ(single.depthFirstDraws, 0u);
        // Always does not override the depth range: with the eye among the atoms the count stays
        // 0, and the pictures must agree all the same.
        EXPECT_EQ(depthFirst.depthFirstDraws, setting.drawnDepthFirst ? 1u : 0u);
        EXPECT_TRUE(depthFirst.pixels == single.pixels);
    }
}

// The test above has this same scene drawn depth first under Always, so the 0 here comes from the
// choice Automatic makes and not from the depth range.
TEST_P(SphereDepthFirstPixels, AFewSpheresAreDrawnOnceUnlessForced)
{
    const DepthFirstPicture automatic =
        depthFirstPicture(GetParam(), kDepthFirstScenes[0], TQSphereDepthFirst::Mode::Automatic);
    EXPECT_EQ(automatic.depthFirstDraws, 0u);
}

// The two steps' state scopes put back what they changed: colour masks,
// depth writes, blending and its factors, the texture on the unit they use
// and the active unit.
TEST_P(SphereDepthFirstPixels, StepScopesLeaveTheStateAsTheyFoundIt)
{
    Scene scene(GetParam(), 16, 16);
    TQGLErrorWatch watch;
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const int unit = 7;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    // The active unit differs from the one the scope works on, so a scope that left unit 7 active
    // would be noticed.
    glActiveTexture(GL_TEXTURE2);
    // The mask is mixed on purpose: putting back all true or all false would not match it. The
    // four blend factors below are likewise not the defaults.
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_ONE);
    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    const auto expectStateAsSet = [&] {
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(mask[0], GL_TRUE);
        EXPECT_EQ(mask[1], GL_FALSE);
        EXPECT_EQ(mask[2], GL_TRUE);
        EXPECT_EQ(mask[3], GL_FALSE);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
        EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
        EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_DST_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        // The binding query answers for the active unit, so unit 7 is made active for it and unit
        // 2 again afterwards, as the next check expects.
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), textures[0]);
        glActiveTexture(GL_TEXTURE2);
    };
    {
        const TQSphereDepthFirst::ColourWritesOff depthOnly;
        // The values start as the opposite of what is expected, so a query that wrote nothing
        // could not pass.
        GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] == GL_FALSE && mask[1] == GL_FALSE && mask[2] == GL_FALSE && mask[3] == GL_FALSE);
    }
    expectStateAsSet();
    {
        // The scope binds the second texture on unit 7, stops depth writes and turns blending on.
        // Unit 2 is already active again while it lives, not only after its end.
        const TQSphereDepthFirst::ShadingState shading(textures[1], unit);
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), textures[1]);
        glActiveTexture(GL_TEXTURE2);
    }
    expectStateAsSet();
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(2, textures);
}

// ---- The depth range, without a context ---------------------------------------------

TEST(SphereDepthFirstRange, ABoxMustLieStrictlyBetweenTheNearAndFarPlanes)
{
    // The view looks down -z, so the near plane lies at z = +20 and the far plane at z = -20. A
    // box up to z = 20 touches the near plane and is refused.
    const GLMatrix4 ortho = glMatrixMakeOrtho(-10.0f, 10.0f, -10.0f, 10.0f, -20.0f, 20.0f);
    // Eye at +30 on z looking down -z, near 1, far 100.
    const GLMatrix4 perspective = glMatrixMultiply(glMatrixMakeFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f),
                                                   glMatrixMakeTranslation(0.0f, 0.0f, -30.0f));
    struct Case {
        const char *name;
        // The table holds references, so both matrices must outlive it.
        const GLMatrix4 &projection;
        std::array<float, 3> low, high;
        bool inside;
    };
    const Case cases[] = {
        {"well inside, ortho", ortho, {-5, -5, -5}, {5, 5, 5}, true},
        {"past the near plane, ortho", ortho, {-5, -5, -5}, {5, 5, 21}, false},
        {"past the far plane, ortho", ortho, {-5, -5, -21}, {5, 5, 5}, false},
        {"touching the near plane, ortho", ortho, {-5, -5, -5}, {5, 5, 20}, false},
        {"well inside, perspective", perspective, {-5, -5, -5}, {5, 5, 5}, true},
        {"reaching the eye, perspective", perspective, {-5, -5, -5}, {5, 5, 29.5f}, false},
        {"behind the eye, perspective", perspective, {-5, -5, 31}, {5, 5, 40}, false},
        {"past the far plane, perspective", perspective, {-5, -5, -75}, {5, 5, 5}, false},
        {"empty box", ortho, {1, 1, 1}, {-1, -1, -1}, false},
        {"not a number", ortho, {std::nanf(""), 0, 0}, {1, 1, 1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TQSphereDepthFirst::boxInsideDepthRange(c.low, c.high, c.projection), c.inside) << c.name;
}

// The range takes in kFewestSpheres and leaves out kMostSpheres. The first four checks run in
// Automatic, which every scope puts back at its end.
TEST(SphereDepthFirstRange, PaysForCrowdsUpToWhereTheSecondSetupCostsMore)
{
    EXPECT_FALSE(TQSphereDepthFirst::paysFor(TQSphereDepthFirst::kFewestSpheres - 1));
    EXPECT_TRUE(TQSphereDepthFirst::paysFor(TQSphereDepthFirst::kFewestSpheres));
    EXPECT_TRUE(TQSphereDepthFirst::paysFor(TQSphereDepthFirst::kMostSpheres - 1));
    EXPECT_FALSE(TQSphereDepthFirst::paysFor(TQSphereDepthFirst::kMostSpheres));
    {
        const DepthFirstModeScope always(TQSphereDepthFirst::Mode::Always);
        // Always lifts the lower limit down to a single sphere, but there is still nothing to draw
        // for 0.
        EXPECT_TRUE(TQSphereDepthFirst::paysFor(1));
        EXPECT_FALSE(TQSphereDepthFirst::paysFor(0));
    }
    // Never refuses even a count that Automatic has just accepted.
    const DepthFirstModeScope never(TQSphereDepthFirst::Mode::Never);
    EXPECT_FALSE(TQSphereDepthFirst::paysFor(TQSphereDepthFirst::kFewestSpheres));
}

TEST(SphereDepthFirstRange, DepthComplexityIsTheDiscsOverTheFacesArea)
{
    // 100 x 100 touching spheres of radius 0.5 in one sheet, then 40 deep.
    const double disc = 0.25;
    // The last number is the sum of the squared radii, without pi. The sheet has 10000 * 0.25 =
    // 2500, times pi about 7854, over a face of 100 * 100, which gives 0.785.
    const TQSphereDepthFirst::Box sheet{{-50, -50, -0.5f}, {50, 50, 0.5f}, 1.0e4 * disc};
    // Forty times the spheres over the same largest face give 40 * 0.785 = 31.4. The threshold
    // must lie between the two values.
    const TQSphereDepthFirst::Box crystal{{-50, -50, -20}, {50, 50, 20}, 4.0e5 * disc};
    EXPECT_NEAR(TQSphereDepthFirst::meanDepthComplexity(sheet), 0.785, 0.001);
    EXPECT_NEAR(TQSphereDepthFirst::meanDepthComplexity(crystal), 31.4, 0.1);
    EXPECT_LT(TQSphereDepthFirst::meanDepthComplexity(sheet), TQSphereDepthFirst::kLeastDepthComplexity);
    EXPECT_GT(TQSphereDepthFirst::meanDepthComplexity(crystal), TQSphereDepthFirst::kLeastDepthComplexity);
    const TQSphereDepthFirst::Box empty{{1, 1, 1}, {-1, -1, -1}, 0.0};
    EXPECT_EQ(TQSphereDepthFirst::meanDepthComplexity(empty), 0.0);
    // A box with extent along x alone has no face with an area, so the answer is 0 instead of a
    // division by zero.
    const TQSphereDepthFirst::Box line{{-5, 0, 0}, {5, 0, 0}, 1.0};
    EXPECT_EQ(TQSphereDepthFirst::meanDepthComplexity(line), 0.0);
}

// The list that styles the atoms in the picture tests is used here too, so a style added there
// must also shade over the depth. Styles in neither list, such as 8 or 21, are not checked.
TEST(SphereDepthFirstRange, OnlyStylesOfTheAtomsOwnOpacityShadeOverTheDepth)
{
    for (int style : kOpaqueSphereStyles)
        EXPECT_TRUE(TQSphereDepthFirst::styleShadesOverDepth(style)) << style;
    for (int style : {13, 28, 29, 30, 31})
        EXPECT_FALSE(TQSphereDepthFirst::styleShadesOverDepth(style)) << style;
}

} // namespace
