// What the polyhedra manager rebuilds between frames, and what it does with
// damaged polyhedra, in both drawing paths.
#include "PolyhedraSceneFixture.h"
#include "render/engine/TQGLNameRegistry.h"

#include "../TQGLErrorWatch.h"

#include "render/engine/TQGraphicsPolyFaceBuffers.h"

namespace {

// The drawing tests queue octahedra for two structures, change one thing, queue again and compare
// with what was there before. Prefabs that compare equal show that nothing was rebuilt, the
// engine's name registry shows which buffers were asked for or given back, and pixels show what
// reached the screen. Queueing updates the manager's cards and prefabs, while pixels change only
// after the passes run, so a pixel check needs both steps in that order. The last test calls the
// degeneracy check directly and needs no context.
const ColorRec kGreen(0.1, 0.7, 0.2, 1.0);
const ColorRec kOrange(0.9, 0.5, 0.1, 1.0);
const PolyhedraScene::Rgba kNothing{0, 0, 0, 0};

class PolyhedraRebuild : public PolyhedraScene
{
protected:
    void SetUp() override
    {
        PolyhedraScene::SetUp();
        other = makeMolecule();
        // The four centres lie 2 apart in x and 1.5 apart in y, so each pixel read back can be put
        // down to one octahedron.
        left = {octahedron(VectorRec(-1, 0.5, 0), 0.6, 15, kGreen), octahedron(VectorRec(-1, -1, 0), 0.6, 8, kGreen)};
        // Style 13 is queued before style 15, the reverse of the prefab order expected later, so
        // the order cannot come from queueing.
        right = {octahedron(VectorRec(1, 0.5, 0), 0.6, 13, kOrange), octahedron(VectorRec(1, -1, 0), 0.6, 15, kOrange)};
    }

    void queueBoth() { queueAndProcess({{molecule, left}, {other, right}}); }

    // Returns the list by value, so a result kept by a test is a snapshot that later queueing does
    // not alter. A structure without an entry gives an empty list.
    TQGraphicsPolyhedraManager::PrefabList prefabsOf(const std::shared_ptr<TQStructure> &structure) const
    {
        const auto found = manager->buffersByStructure().find(structure);
        return found == manager->buffersByStructure().end() ? TQGraphicsPolyhedraManager::PrefabList{} : found->second;
    }

    // One name per prefab, in prefab order; the element buffer stands in for the prefab's other
    // buffers. The names are plain numbers and can still be looked up in the registry after the
    // geometry is gone.
    std::vector<GLuint> elementBuffersOf(const TQGraphicsPolyhedraManager::PrefabList &prefabs) const
    {
        std::vector<GLuint> names;
        for (const auto &prefab : prefabs)
            names.push_back(prefab->faceBuffers()->elementBuffer());
        return names;
    }

    std::shared_ptr<TQMolecule> other;
    TQPolyhedronList left;
    TQPolyhedronList right;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PolyhedraRebuild, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         polyhedraScenePathName);

TEST_P(PolyhedraRebuild, UnchangedCardsUploadNothingAndAChangeRebuildsOnlyItsStructure)
{
    TQGLErrorWatch watch;
    queueBoth();
    const auto leftPrefabs = prefabsOf(molecule);
    const auto rightPrefabs = prefabsOf(other);
    ASSERT_EQ(leftPrefabs.size(), 2u) << "styles 15 and 8";
    ASSERT_EQ(rightPrefabs.size(), 2u) << "styles 15 and 13, in table order";
    EXPECT_EQ(rightPrefabs[0]->polyStyle(), 15);
    EXPECT_EQ(rightPrefabs[1]->polyStyle(), 13);
    // Taken after the first build, so it already includes the buffers of all four prefabs.
    const std::size_t buffersAfterFirstBuild = engine->glNames().buffersInUse().size();

    // The same cards again: no prefab made, no name asked for or given back.
    queueBoth();
    EXPECT_EQ(prefabsOf(molecule), leftPrefabs);
    EXPECT_EQ(prefabsOf(other), rightPrefabs);
    // An equal count alone would also result from giving back as many names as were asked for, so
    // the delete list must be empty too.
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffersAfterFirstBuild);
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
    EXPECT_EQ(manager->allBuffers().size(), 4u);

    // Selecting one polyhedron on the right rebuilds the right only.
    right[1]->setSelected(true);
    // Read before queueing again, because the rebuild gives these buffers back.
    const std::vector<GLuint> oldRightNames = elementBuffersOf(rightPrefabs);
    queueBoth();
    EXPECT_EQ(prefabsOf(molecule), leftPrefabs);
    const auto rebuilt = prefabsOf(other);
    ASSERT_EQ(rebuilt.size(), 2u);
    // Only the style 15 polyhedron was selected, yet the style 13 prefab is replaced as well: the
    // unit of rebuilding is the structure, not the style.
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
        EXPECT_NE(rebuilt[i], rightPrefabs[i]);
    for (GLuint name : oldRightNames)
        EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), name)) << "the old right geometry goes back";
    for (GLuint name : elementBuffersOf(leftPrefabs))
        EXPECT_FALSE(contains(engine->glNames().buffersToDelete(), name)) << "the left geometry stays";
    // Still two prefabs for each structure: the new ones replace the old instead of being added to
    // them.
    EXPECT_EQ(manager->allBuffers().size(), 4u);
}

TEST_P(PolyhedraRebuild, AStructureThatStopsQueuingIsNoLongerDrawnWhileTheOthersAreUnchanged)
{
    TQGLErrorWatch watch;
    queueBoth();
    runPasses();
    // Both sides must be visible first, or the empty pixels expected further down would prove
    // nothing.
    ASSERT_TRUE(near(opaquePixel(1.1, 0.6), shade(kOrange, 1.0, 1.0))) << "solid on the right";
    ASSERT_TRUE(near(opaquePixel(-1.1, 0.6), shade(kGreen, kAmbient, 1.0))) << "shaded on the left";

    // The right structure queues nothing now; the left is unchanged.
    const std::vector<GLuint> rightNames = elementBuffersOf(prefabsOf(other));
    // The right structure is left out altogether, not passed with an empty list. The left cards
    // are the same as before, so the manager has to notice the missing structure even though no
    // remaining one changed.
    queueAndProcess({{molecule, left}});
    runPasses();
    EXPECT_EQ(opaquePixel(1.1, 0.6), kNothing);
    EXPECT_EQ(opaquePixel(1.1, -0.9), kNothing);
    EXPECT_TRUE(near(opaquePixel(-1.1, 0.6), shade(kGreen, kAmbient, 1.0)));
    // The left's styles 15 and 8.
    EXPECT_EQ(manager->allBuffers().size(), 2u);
    for (GLuint name : rightNames)
        EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), name)) << "nothing keeps the right's geometry";

    // Back again: built anew and drawn.
    queueBoth();
    runPasses();
    EXPECT_TRUE(near(opaquePixel(1.1, 0.6), shade(kOrange, 1.0, 1.0)));

    // Nothing queued at all: nothing drawn.
    queueAndProcess({});
    runPasses();
    EXPECT_TRUE(manager->allBuffers().empty());
    EXPECT_EQ(opaquePixel(-1.1, 0.6), kNothing);
}

TEST_P(PolyhedraRebuild, HidingAPolyhedronRebuildsAndHiddenOnesAreNotQueued)
{
    TQGLErrorWatch watch;
    queueBoth();
    const auto leftPrefabs = prefabsOf(molecule);
    // The polyhedron is hidden through its host atom; the polyhedron itself is not touched.
    const std::shared_ptr<TQAtom> host = left[0]->hostAtom();
    ASSERT_TRUE(host);
    host->setVisible(false);
    queueBoth();
    // The hidden polyhedron is dropped before it becomes a card, so one of the left's two remains.
    EXPECT_EQ(manager->polyCardsByStructure().at(molecule).size(), 1u);
    const auto rebuilt = prefabsOf(molecule);
    ASSERT_EQ(rebuilt.size(), 1u) << "only the translucent one is left";
    EXPECT_EQ(rebuilt[0]->polyStyle(), 8);
    // The translucent polyhedron did not change, but its prefab is new because its structure was
    // rebuilt.
    EXPECT_NE(rebuilt[0], leftPrefabs[1]);
    runPasses();
    EXPECT_EQ(opaquePixel(-1.1, 0.6), kNothing);
}

TEST_P(PolyhedraRebuild, DamagedPolyhedraDrawNothingOfThemselvesAndAreLogged)
{
    // Must exist before anything is queued, as the messages checked below are logged while
    // queueing and drawing.
    TQTestLogCapture log;
    // Faces of two atoms only; every corner in one point; a NaN corner.
    auto a = atomAt(0.5, 0.5, 0);
    auto b = atomAt(0.6, 0.5, 0);
    auto flatHost = atomAt(0.5, 0.5, 0);
    hosts.push_back(flatHost);
    // Each face has two corners, so no triangle can be formed from it.
    auto twoAtomFaces = TQPolyhedron::createWithHostAtom_faces(
        flatHost, std::make_shared<TQFaceList>(TQFaceList{{a, b}, {b, a}}));
    twoAtomFaces->setStyle(15);
    auto point = atomAt(-0.5, -0.5, 0);
    auto pointHost = atomAt(-0.5, -0.5, 0);
    hosts.push_back(pointHost);
    // These faces do have three corners, but all are the same atom, so the area is zero.
    auto collapsed = TQPolyhedron::createWithHostAtom_faces(
        pointHost, std::make_shared<TQFaceList>(TQFaceList{{point, point, point}, {point, point, point}}));
    collapsed->setStyle(15);
    auto broken = octahedron(VectorRec(1, 1, 0), 0.6, 15, kGreen);
    // Only one corner atom is damaged, in an octahedron that is otherwise like the sound one.
    broken->faces()->front().front()->setFracCoordinates(VectorRec(std::nan(""), 1, 0));
    auto sound = octahedron(VectorRec(-1, 1, 0), 0.6, 15, kOrange);

    // All four share one structure and style 15, so the sound one is drawn from the same batch of
    // input as the damaged ones and must come through unharmed.
    queueAndProcess({{molecule, {twoAtomFaces, collapsed, broken, sound}}});
    runPasses();

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(log.contains(QStringLiteral("OpenGL error")));
    EXPECT_TRUE(log.contains(QStringLiteral("TQPolyhedraManager: A polyhedron without area is not drawn")));
    EXPECT_FALSE(log.lines().filter(QStringLiteral("non-finite coordinate")).isEmpty());
    EXPECT_TRUE(near(opaquePixel(-1.1, 1.1), shade(kOrange, kAmbient, 1.0))) << "the sound one is drawn";
    // The first pixel lies on the octahedron with the NaN corner, the second between the atoms of
    // the two-corner faces, the third on the collapsed point.
    EXPECT_EQ(opaquePixel(1.1, 1.1), kNothing);
    EXPECT_EQ(opaquePixel(0.52, 0.5), kNothing);
    EXPECT_EQ(opaquePixel(-0.5, -0.5), kNothing);
}

TEST(PolyhedraManagerWithoutContext, DegeneratePolyhedraAreRecognised)
{
    auto p = TQAtom::create();
    auto q = TQAtom::create();
    auto r = TQAtom::create();
    p->setFracCoordinates(VectorRec(0, 0, 0));
    q->setFracCoordinates(VectorRec(1, 0, 0));
    r->setFracCoordinates(VectorRec(0, 1, 0));
    auto host = TQAtom::create();
    const auto polyhedronOf = [&host](TQFaceList faces) {
        return TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(std::move(faces)));
    };
    // In turn: no faces at all, a face of two corners, and a face whose three corners coincide.
    EXPECT_TRUE(TQGraphicsPolyhedraManager::isDegeneratePolyhedron(*polyhedronOf({})));
    EXPECT_TRUE(TQGraphicsPolyhedraManager::isDegeneratePolyhedron(*polyhedronOf({{p, q}})));
    EXPECT_TRUE(TQGraphicsPolyhedraManager::isDegeneratePolyhedron(*polyhedronOf({{p, p, p}})));
    // Edges (1, 0, 0) and (0, 1, 0) span an area of 0.5. One such face is enough; the faces need
    // not close into a solid.
    EXPECT_FALSE(TQGraphicsPolyhedraManager::isDegeneratePolyhedron(*polyhedronOf({{p, q, r}})));
}

} // namespace
