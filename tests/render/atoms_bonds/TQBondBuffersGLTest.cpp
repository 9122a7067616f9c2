// Bond records on the GPU in both paths: uploaded as built, completed by the
// capture on 4.1 (compared with the processor's own arithmetic), and rebuilt
// only for what changed.
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/TQDrawingPath.h"
#include "structure/TQCrystal.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/engine/EnginePassTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Runs the bond manager against a real GL context and checks what ends up in its buffers. The
// fixture builds two crystals with the same mix of solid, wire and dotted bonds; collect() queues
// them and lets the manager build its holders, and the tests then read the buffers back. Where a
// capture has run, expectedPiece() and fade() repeat its arithmetic on the processor and the
// results are compared within a tolerance. Other tests compare build counters and holder identity
// between collections. The manager keeps state from one collection or draw to the next, so the
// order of steps inside a test is part of what it checks.
constexpr float kBondSpacing = 2.5f; // line radii between the lines of a multiple bond

// Holds three floats, the precision of the captured fields it is compared with.
struct BondVec {
    float x = 0, y = 0, z = 0;
};

BondVec operator-(BondVec a, BondVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
BondVec operator+(BondVec a, BondVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
BondVec operator*(BondVec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float bondLength(BondVec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The matrix applied to a vector of floats, in double.
BondVec bondApply(const MatrixRec &m, const float *v)
{
    // The product is formed in double and narrowed to float at the end, so captured values are
    // compared within tolerances such as 1e-4 and not for equality.
    const VectorRec result = matrixTimesVector(m, VectorRec(v[0], v[1], v[2]));
    return {float(result.x), float(result.y), float(result.z)};
}

// A linear fade from 0.2 at the back to 1 at the front.
const float kFadeProfile[12] = {0, 0.2f, 0.2f, 0.36f, 0.4f, 0.52f, 0.6f, 0.68f, 0.8f, 0.84f, 1.0f, 1.0f};

// What a bond piece's capture must give, worked out on the processor.
struct ExpectedPiece {
    BondVec location;
    float length = 0;
    float alpha[2] = {1, 1};
    BondVec direction;
};

// The fixture owns the manager, the crystals and their atoms and bonds. The tests change bonds,
// atoms and orientation in place, which is safe between tests because SetUp makes new ones each
// time.
class BondRecordsGL : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(16, 1.0);
        manager = TQGraphicsBondsManager::create();
        crystal = makeCrystal();
        other = makeCrystal();
        // Each crystal gets atoms and bonds of its own, so a change made through one crystal's
        // list must leave the other crystal's holders alone. The change-detection tests depend on
        // that.
        for (const auto &target : {crystal, other})
            addBonds(*target);
    }
    void TearDown() override
    {
        // The manager is dropped before the base class tears down, so its holders are let go ahead
        // of whatever the base class releases.
        manager.reset();
        EnginePassTest::TearDown();
    }

    // Monoclinic (4, 5, 6 A, beta 100 degrees), turned off its default view
    // and centred off the origin.
    std::shared_ptr<TQCrystal> makeCrystal()
    {
        auto made = TQCrystal::create();
        made->setVisible(true);
        made->setModelType(1);
        made->setPlotSpecs(plotSpecs);
        const double cosBeta = std::cos(100.0 * M_PI / 180.0);
        // The metric tensor holds squared edges on the diagonal (4, 5 and 6 give 16, 25 and 36)
        // and a*c*cos(beta) off it, here 24 * cos 100 degrees, about -4.17. The nonzero corner
        // makes the cell oblique, so an error that cancels for right-angled axes still shows.
        const MatrixRec metric(16, 0, 4 * 6 * cosBeta, 0, 25, 0, 4 * 6 * cosBeta, 0, 36);
        made->setDirectMetricTensor(metric);
        made->setOriMat(matrixMultiply(rotationMatrixFromAngles(25, -40, 15), defaultViewMatrix(metric)));
        // Called after the orientation is set, the same order that turnTo() keeps later in the
        // file.
        made->updateGLMatrices();
        made->setPlotCentre({0.6, -0.3, 0.8});
        // With the 9.0 below, this fixes the depth range for fading: view z of -4 maps to depth 0
        // and z of 5 to depth 1.
        made->setAtomZMin(-4.0);
        made->setMaxDim(9.0);
        made->setBsSphereRadiusFrac(0.3);
        made->setMinBSSphereRadius(0.12);
        made->setBondRadiusFrac(0.2);
        made->setThinBondRadiusFrac(0.5);
        made->setMinBallRadius(0.5);
        return made;
    }

    // Makes an atom and also stores it in atoms, so it lives as long as the fixture whatever the
    // bonds hold. The plot radius uses the same 0.3 that makeCrystal() sets as the sphere
    // fraction: a radius of 0.8 is plotted as 0.24.
    std::shared_ptr<TQAtom> keepAtom(VectorRec frac, double radius)
    {
        auto atom = std::make_shared<TQAtom>();
        atom->setVisible(true);
        atom->setFracCoordinates(frac);
        atom->setRadius(radius);
        atom->setPlotRadius(radius * 0.3);
        atom->setColor(ColorRec(0.9, 0.1, 0.1, 1.0));
        atoms.push_back(atom);
        return atom;
    }

    // Fills one crystal with seven bonds between four atoms and records them in bondsOf. Tests
    // address bonds by index: 0 to 3 are solid (styles 9, 15, 3, 13), 4 is the wire bond (style
    // 2), and 5 and 6 are dotted (styles 21, 14). Changing the order or the pairs here breaks the
    // expected counts, batches and shared atoms below.
    void addBonds(TQCrystal &target)
    {
        const VectorRec positions[] = {{0.1, 0.2, 0.3}, {0.6, 0.25, 0.1}, {0.3, 0.7, 0.6}, {0.9, 0.8, 0.75}};
        std::vector<std::shared_ptr<TQAtom>> ends;
        for (int i = 0; i < 4; ++i)
            ends.push_back(keepAtom(positions[i], 0.8 + 0.1 * i));
        // Atom 0 is an end of bonds 0, 3 and 4, so of solid and wire bonds but of no dotted one;
        // both dotted bonds join atoms 1 and 3. The test that moves atom 0 expects the dotted
        // holder to stay for this reason.
        const std::pair<int, int> pairs[] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 2}, {1, 3}, {3, 1}};
        // The styles are not in ascending order, so finding ascending batches on the GPU shows
        // that the records were sorted and not merely copied in queue order.
        const int styles[] = {9, 15, 3, 13, 2, 21, 14};
        std::vector<std::shared_ptr<TQBond>> &list = bondsOf[&target];
        list.clear();
        for (std::size_t k = 0; k < std::size(styles); ++k) {
            auto bond = std::make_shared<TQBond>();
            bond->setAtom1(ends[std::size_t(pairs[k].first)]);
            bond->setAtom2(ends[std::size_t(pairs[k].second)]);
            bond->setStyle(styles[k]);
            bond->setRadius(styles[k] == 15 ? 0.05 : 0.1);
            bond->setColor1(ColorRec(0.3, 0.6, 0.9, 1.0));
            bond->setColor2(ColorRec(0.8, 0.7, 0.2, 1.0));
            list.push_back(bond);
        }
        // The bond topology (the offset plane of a double bond) looks the
        // bonds up in the structure.
        target.setBonds(makeObjectArray(list));
    }

    // Performs one whole collection: empties the draw lists, queues each bond of the given
    // structures, then has the manager process them. Clearing first means that a structure left
    // out of the call counts as no longer queued. With reversed set, the same bonds arrive in the
    // opposite order.
    void collect(const std::vector<TQCrystal *> &structures, bool reversed = false)
    {
        manager->clearDrawLists();
        for (TQCrystal *target : structures) {
            // A copy, so that reversing it leaves the indices into bondsOf as they were.
            std::vector<std::shared_ptr<TQBond>> bonds = bondsOf[target];
            if (reversed)
                std::reverse(bonds.begin(), bonds.end());
            for (const auto &bond : bonds)
                manager->drawBond_forStructure(bond, *target);
        }
        manager->processDrawListsWithGraphicsEngine(*engine);
    }

    // Reads count records from the start of a buffer into a vector. Record must have exactly the
    // layout stored there, since the bytes are copied as they are. The copy-read target is used
    // and then unbound, so the vertex and feedback bindings are not touched.
    template <typename Record>
    static std::vector<Record> readRecords(GLuint buffer, std::size_t count)
    {
        std::vector<Record> records(count);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * sizeof(Record)), records.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return records;
    }

    // Picks a crystal's bonds of the given styles and orders them by style, the order in which the
    // manager lays out its records. The order of the list passed in has no effect: {9, 15, 3, 13}
    // yields 3, 9, 13, 15.
    std::vector<std::shared_ptr<TQBond>> bondsOfStyles(TQCrystal &target, std::initializer_list<int> styles)
    {
        std::vector<std::shared_ptr<TQBond>> chosen;
        for (const auto &bond : bondsOf[&target])
            if (std::find(styles.begin(), styles.end(), bond->style()) != styles.end())
                chosen.push_back(bond);
        // The sort has to be stable: bonds of one style keep their queue order, and the byte
        // comparison with the GPU depends on the order of such ties.
        std::stable_sort(chosen.begin(), chosen.end(), [](const auto &a, const auto &b) { return a->style() < b->style(); });
        return chosen;
    }

    // Gives the alpha for a view depth by linear interpolation in kFadeProfile, which holds six
    // pairs of depth and alpha. With the fixture's range, viewZ 0.5 becomes (0.5 + 4) / 9 = 0.5,
    // falls between the pairs at 0.4 and 0.6, and gives 0.52 + 0.5 * 0.16 = 0.6.
    static float fade(float viewZ, const TQStructure &structure)
    {
        // Clamping makes points behind the range take the first alpha, 0.2, and points in front of
        // it the last, 1.
        const float depth = std::clamp((viewZ - float(structure.atomZMin())) / float(structure.maxDim()), 0.0f, 1.0f);
        for (int i = 1; i < 6; ++i)
            if (depth <= kFadeProfile[2 * i]) {
                const float from = kFadeProfile[2 * i - 2], to = kFadeProfile[2 * i];
                const float t = (depth - from) / (to - from);
                return kFadeProfile[2 * i - 1] + t * (kFadeProfile[2 * i + 1] - kFadeProfile[2 * i - 1]);
            }
        return 1.0f;
    }

    // The capture's arithmetic for one bond or outline record.
    template <typename Record>
    static ExpectedPiece expectedPiece(const Record &record, TQStructure &structure, const float *offsetAxis,
                                       bool withSide, bool fading)
    {
        // The atom scale and minimum radius come from the same manager function that supplies the
        // capture's uniforms, so the check covers the arithmetic done with these values and not
        // how they are chosen.
        const auto values = TQGraphicsBondsManager::feedbackUniformsForStructure_wire(structure, false);
        const MatrixRec orientation = structure.oriMat();
        const BondVec a = bondApply(orientation, record.endA), b = bondApply(orientation, record.endB);
        const bool ellipsoids = TQGraphicsBondsManager::usesEllipsoidRadii_modelType(&structure, structure.modelType());
        const float *radii = ellipsoids ? record.ellipsoidRadii : record.sphereRadii;
        // The division by this length on the next line needs two distinct ends. The fixture's
        // bonds join different atoms at different positions, so it is not zero.
        const float full = bondLength(b - a);
        const BondVec axis = (b - a) * (1.0f / full);
        // Distance from the bond's axis to the outer edge of this line. A radius of 0.1 with an
        // offset of 1 gives 0.1 * (1 + 2.5) = 0.35, while a centred line reaches just its own
        // radius.
        const float reach = record.radius * (1.0f + kBondSpacing * std::abs(record.bondOffset));
        // Finds how far from an atom's centre the bond comes out of the drawn sphere. The outer
        // edge leaves the sphere at sqrt(drawn^2 - reach^2): a drawn radius of 0.5 and a reach of
        // 0.3 cut 0.4. A radius of zero, or a line reaching wider than the sphere, cuts nothing,
        // and the clamp keeps the square root off negative numbers.
        const auto cut = [&](float r) {
            const float drawn = r > 0 ? std::max(r * values.atomScale, values.minimumRadius) : 0.0f;
            return std::sqrt(std::max(drawn * drawn - reach * reach, 0.0f));
        };
        const float start = cut(radii[0]);
        // What remains between the two atoms, or zero when the spheres meet or overlap.
        const float visible = std::max(full - start - cut(radii[1]), 0.0f);
        const VectorRec centre = structure.plotCentre();
        ExpectedPiece piece;
        // Segment centre and length are fractions of the visible part, not of the full distance.
        // If 2.0 is visible after a start cut of 0.4, a centre of 0.25 and length of 0.5 place the
        // piece 0.9 from the first atom with a length of 1.0. The plot centre is subtracted last.
        piece.location = a + axis * (start + visible * record.segmentCentre) -
                         BondVec{float(centre.x), float(centre.y), float(centre.z)};
        if (withSide) {
            // The offset axis is turned by the standard rotation matrix, whereas the ends above go
            // through the orientation matrix. The two are not interchangeable. Outline records
            // have this shift in their captured location; bond records are compared without it.
            const BondVec side = bondApply(structure.standardRotationMatrix(), offsetAxis);
            piece.location = piece.location + side * (record.bondOffset * kBondSpacing * record.radius);
        }
        piece.length = record.segmentLength * visible;
        piece.direction = axis;
        if (fading) {
            // Fading is taken at the bond's two ends, before the plot centre is subtracted, so the
            // pieces of one dashed bond share the same pair of alphas and moving the centre does
            // not change them.
            piece.alpha[0] = fade(a.z, structure);
            piece.alpha[1] = fade(b.z, structure);
        }
        return piece;
    }

    // Compares three components within an absolute tolerance. The test is symmetric, so callers
    // may pass the captured values on either side.
    static void expectNear(BondVec actual, const float *expected, float tolerance, const std::string &what)
    {
        EXPECT_NEAR(expected[0], actual.x, tolerance) << what;
        EXPECT_NEAR(expected[1], actual.y, tolerance) << what;
        EXPECT_NEAR(expected[2], actual.z, tolerance) << what;
    }

    // Replaced in the middle of one test to get a manager without history; references to its
    // holders must not be kept across that.
    std::shared_ptr<TQGraphicsBondsManager> manager;
    std::shared_ptr<TQCrystal> crystal, other;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    // Keyed by raw pointer, which stays valid because crystal and other own the structures for the
    // whole test.
    std::map<TQCrystal *, std::vector<std::shared_ptr<TQBond>>> bondsOf;
};

} // namespace

// The records on the GPU are the processor's records byte for byte, already
// in draw order and cut into batches; only the 4.1 path has capture windows,
// and they hold no copy before a capture.
TEST_P(BondRecordsGL, UploadedRecordsAreTheBuiltRecordsByteForByte)
{
    TQGLErrorWatch watch;
    collect({crystal.get()});
    ASSERT_EQ(manager->allBuffers().size(), 1u);
    ASSERT_EQ(manager->allWireBuffers().size(), 1u);
    ASSERT_EQ(manager->allSphereBuffers().size(), 1u);
    const bool has41Copies = !TQDrawingPath::use320Profile();

    const auto &solid = *manager->allBuffers().front();
    const auto solidBonds = bondsOfStyles(*crystal, {9, 15, 3, 13});
    // Both vectors take their full size from the manager's counting functions before
    // writeBondRecords() fills them. The counts differ from the number of bonds, as a dashed or
    // double bond makes several records.
    std::vector<BondInstanceRec> records(std::size_t(TQGraphicsBondsManager::numberOfBondsToDrawForBonds(solidBonds)));
    std::vector<BondOutlineInstanceRec> outlines(
        std::size_t(TQGraphicsBondsManager::numberOfBondOutlinesToDrawForBonds(solidBonds)));
    TQGraphicsBondsManager::writeBondRecords(solidBonds, *crystal, records, outlines);
    ASSERT_EQ(solid.total(), records.size());
    ASSERT_EQ(solid.totalOutlines(), outlines.size());
    const auto uploaded = readRecords<BondInstanceRec>(solid.bondDataBufferOne(), records.size());
    EXPECT_EQ(std::memcmp(uploaded.data(), records.data(), records.size() * sizeof(BondInstanceRec)), 0);
    const auto uploadedOutlines = readRecords<BondOutlineInstanceRec>(solid.bondOutlineDataBufferOne(), outlines.size());
    EXPECT_EQ(std::memcmp(uploadedOutlines.data(), outlines.data(), outlines.size() * sizeof(BondOutlineInstanceRec)), 0);
    EXPECT_EQ(solid.bondDataBufferTwo() != 0, has41Copies);
    EXPECT_EQ(solid.bondOutlineDataBufferTwo() != 0, has41Copies);
    // A name from glGenBuffers is not yet a buffer object until it is first bound, so a nonzero
    // name for which glIsBuffer is false means that the window was reserved but has no storage
    // yet.
    EXPECT_FALSE(has41Copies && glIsBuffer(solid.bondDataBufferTwo()));
    EXPECT_FALSE(has41Copies && glIsBuffer(solid.bondOutlineDataBufferTwo()));
    // Styles 3, 9, 13 (eight pieces), 15 (two lines).
    const std::vector<TQGraphicsBondRenderRec> batches = {{0, 3, 1}, {1, 9, 1}, {2, 13, 8}, {10, 15, 2}};
    EXPECT_EQ(solid.opaqueShaderTable(), batches);
    EXPECT_TRUE(solid.transparentShaderTable().empty());

    const auto &dotted = *manager->allSphereBuffers().front();
    const auto dots = TQGraphicsBondsManager::writeSphereBondRecords(bondsOfStyles(*crystal, {21, 14}), *crystal);
    ASSERT_EQ(dotted.total(), dots.size());
    ASSERT_GT(dots.size(), 2u);
    const auto uploadedDots = readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dots.size());
    EXPECT_EQ(std::memcmp(uploadedDots.data(), dots.data(), dots.size() * sizeof(SphereBondInstanceRec)), 0);
    // Style 14 was queued after style 21 but sorts ahead of it.
    EXPECT_EQ(dotted.opaqueShaderTable().front().style(), 14);

    // The 3.2 path sorts in every draw call: records as built need no work.
    if (!has41Copies) {
        auto &holder = *manager->allBuffers().front();
        holder.sortForDepthFading();
        holder.sortStandard();
        EXPECT_EQ(holder.opaqueShaderTable(), batches);
        const auto after = readRecords<BondInstanceRec>(holder.bondDataBufferOne(), records.size());
        EXPECT_EQ(std::memcmp(after.data(), records.data(), records.size() * sizeof(BondInstanceRec)), 0);
    }
}

TEST_P(BondRecordsGL, CapturedValuesEqualTheCPUsForARotatedCrystal)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    collect({crystal.get()});
    auto &solid = *manager->allBuffers().front();
    auto &dotted = *manager->allSphereBuffers().front();
    auto &wire = *manager->allWireBuffers().front();
    const auto built = readRecords<BondInstanceRec>(solid.bondDataBufferOne(), solid.total());
    const auto builtOutlines = readRecords<BondOutlineInstanceRec>(solid.bondOutlineDataBufferOne(), solid.totalOutlines());
    const auto builtDots = readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dotted.total());
    const auto builtBatches = solid.opaqueShaderTable();
    // The plot specs receive the same table that fade() reads, so the capture and the processor
    // fade by one profile. Without this copy the alphas would have no common basis.
    std::copy(std::begin(kFadeProfile), std::end(kFadeProfile), plotSpecs->pointerToDepthProfile());

    // Plain, faded (which reorders buffer One), then plain again: a plain
    // frame draws the records in build order again.
    for (const bool fading : {false, true, false}) {
        SCOPED_TRACE(fading ? "depth fading" : "no fading");
        plotSpecs->setUseDepthFading(fading);
        // The results are read from buffer One afterwards: a capture leaves its fields in the same
        // records that were uploaded, next to the values they were computed from.
        manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
        auto captured = readRecords<BondInstanceRec>(solid.bondDataBufferOne(), solid.total());
        if (fading) {
            // Faded records first; put them back in build order to compare.
            EXPECT_FALSE(solid.transparentShaderTable().empty());
            // The comparator looks just at transparent against opaque, so this checks that the
            // groups are split and says nothing about the depth order inside them.
            EXPECT_TRUE(std::is_sorted(captured.begin(), captured.end(), [](const auto &a, const auto &b) {
                return TQGraphicsBondBuffers::isBondRecordTransparent(a) &&
                       !TQGraphicsBondBuffers::isBondRecordTransparent(b);
            }));
            std::vector<BondInstanceRec> ordered;
            for (const BondInstanceRec &record : built) {
                // A captured record is recognised by the bytes ahead of tfLocation, which a
                // capture must leave as built. This relies on the input fields standing before the
                // captured ones in the struct.
                const auto match = std::find_if(captured.begin(), captured.end(), [&](const BondInstanceRec &c) {
                    return std::memcmp(&c, &record, offsetof(BondInstanceRec, tfLocation)) == 0;
                });
                ASSERT_NE(match, captured.end());
                ordered.push_back(*match);
                // Each match is taken out, so two records with equal inputs cannot both be paired
                // with the same captured one.
                captured.erase(match);
            }
            captured = ordered;
        } else {
            EXPECT_EQ(solid.opaqueShaderTable(), builtBatches);
            EXPECT_TRUE(solid.transparentShaderTable().empty());
        }
        for (std::size_t i = 0; i < built.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::memcmp(&captured[i], &built[i], offsetof(BondInstanceRec, tfLocation)), 0);
            // The built record supplies the inputs and the captured one the results, so a capture
            // that damaged its own inputs could not hide a wrong result.
            const ExpectedPiece piece = expectedPiece(built[i], *crystal, built[i].offsetAxis, false, fading);
            expectNear(piece.location, captured[i].tfLocation, 1e-4f, "location");
            EXPECT_NEAR(captured[i].tfLength, piece.length, 1e-4f);
            EXPECT_NEAR(captured[i].tfAlpha[0], piece.alpha[0], 1e-4f);
            EXPECT_NEAR(captured[i].tfAlpha[1], piece.alpha[1], 1e-4f);
            EXPECT_LT(std::max(captured[i].tfStyle[0], captured[i].tfStyle[1]), 1.0f);
        }

        auto outlines = readRecords<BondOutlineInstanceRec>(solid.bondOutlineDataBufferOne(), solid.totalOutlines());
        if (fading)
            EXPECT_TRUE(std::is_sorted(outlines.begin(), outlines.end(), [](const auto &a, const auto &b) {
                return TQGraphicsBondBuffers::isOutlineRecordTransparent(a) &&
                       !TQGraphicsBondBuffers::isOutlineRecordTransparent(b);
            }));
        else {
            // Without fading the outlines form one batch over the whole buffer, starting at record
            // 0.
            EXPECT_EQ(solid.opaqueOutlineShaderTable(),
                      (std::vector<TQGraphicsBondRenderRec>{{0, 0, int(solid.totalOutlines())}}));
            // In build order, everything before the captured fields as built.
            for (std::size_t i = 0; i < outlines.size(); ++i)
                EXPECT_EQ(std::memcmp(&outlines[i], &builtOutlines[i], offsetof(BondOutlineInstanceRec, tfLocation)), 0)
                    << i;
        }
        for (const BondOutlineInstanceRec &outline : outlines) {
            // Outline records carry no offset axis: find the bond record it was copied from.
            const auto source = std::find_if(built.begin(), built.end(), [&](const BondInstanceRec &r) {
                // The rotation tells the bonds apart, the offset tells the lines of a multiple
                // bond apart, and the segment centre tells the pieces of a dashed bond apart.
                return std::memcmp(r.rotation, outline.rotation, sizeof r.rotation) == 0 &&
                       r.bondOffset == outline.bondOffset && r.segmentCentre == outline.segmentCentre;
            });
            ASSERT_NE(source, built.end());
            const ExpectedPiece piece = expectedPiece(outline, *crystal, source->offsetAxis, true, fading);
            expectNear(piece.location, outline.tfLocation, 1e-4f, "outline location");
            expectNear(piece.direction, outline.tfBondDir, 1e-5f, "outline direction");
            EXPECT_NEAR(outline.tfBondLength, piece.length, 1e-4f);
            EXPECT_NEAR(outline.tfAlpha[0], piece.alpha[0], 1e-4f);
        }

        const auto dots = readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dotted.total());
        const MatrixRec rotation = crystal->standardRotationMatrix();
        const VectorRec centre = crystal->plotCentre();
        std::size_t matched = 0;
        for (const SphereBondInstanceRec &dot : dots) {
            // Dots may be reordered by fading as well, so each is looked up by its uncaptured
            // bytes and not by its index.
            const auto source = std::find_if(builtDots.begin(), builtDots.end(), [&](const auto &b) {
                return std::memcmp(&b, &dot, offsetof(SphereBondInstanceRec, tfAlpha)) == 0;
            });
            ASSERT_NE(source, builtDots.end());
            const BondVec view = bondApply(rotation, dot.centre);
            const float expected[3] = {view.x - float(centre.x), view.y - float(centre.y), view.z - float(centre.z)};
            expectNear({dot.tfLocation[0], dot.tfLocation[1], dot.tfLocation[2]}, expected, 1e-4f, "dot");
            // The depth for fading is again the one before centring, as in expectedPiece().
            EXPECT_NEAR(dot.tfAlpha, fading ? fade(view.z, *crystal) : 1.0f, 1e-4f);
            EXPECT_EQ(dot.tfStyle, 0);
            ++matched;
        }
        EXPECT_EQ(matched, builtDots.size());
        EXPECT_EQ(wire.total(), 1u);
    }
    // The windows hold these few records once, not second full copies.
    for (const auto &[window, bytes] : {std::pair{solid.bondDataBufferTwo(), built.size() * sizeof(BondInstanceRec)},
                                        std::pair{solid.bondOutlineDataBufferTwo(),
                                                  builtOutlines.size() * sizeof(BondOutlineInstanceRec)}}) {
        GLint held = 0;
        glBindBuffer(GL_COPY_READ_BUFFER, window);
        // The size comes from the buffer object itself. It must equal the bytes of one set of
        // records, so neither spare room nor a second copy goes unnoticed.
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &held);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        EXPECT_EQ(held, GLint(bytes));
    }
    plotSpecs->setUseDepthFading(false);
}

// Faded frames reorder buffer One by depth, which a turn changes: after
// turns away and back, the records (with their captured fields), the outline
// and dot records and the batches are byte for byte what a fresh build
// captured at that view holds; a plain frame then finds the build order.
TEST_P(BondRecordsGL, FadedFramesAfterTurnsHoldWhatAFreshBuildHolds)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    // Faded at the back, opaque from a quarter of the depth on.
    const float halfFaded[12] = {0, 0.3f, 0.1f, 0.6f, 0.25f, 1.0f, 0.6f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f};
    std::copy(std::begin(halfFaded), std::end(halfFaded), plotSpecs->pointerToDepthProfile());
    plotSpecs->setUseDepthFading(true);
    const MatrixRec start = crystal->oriMat();
    const auto turnTo = [&](const MatrixRec &orientation) {
        crystal->setOriMat(orientation);
        crystal->updateGLMatrices();
    };
    struct Held {
        std::vector<BondInstanceRec> records;
        std::vector<BondOutlineInstanceRec> outlines;
        std::vector<SphereBondInstanceRec> dots;
        std::vector<TQGraphicsBondRenderRec> transparent, opaque, transparentOutlines;
    };
    // Looks up the current holders at each call, so it still works after the manager has been
    // replaced, and returns copies that later draws cannot change.
    const auto held = [&] {
        const auto &solid = *manager->allBuffers().front();
        const auto &dotted = *manager->allSphereBuffers().front();
        return Held{readRecords<BondInstanceRec>(solid.bondDataBufferOne(), solid.total()),
                    readRecords<BondOutlineInstanceRec>(solid.bondOutlineDataBufferOne(), solid.totalOutlines()),
                    readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dotted.total()),
                    solid.transparentShaderTable(),
                    solid.opaqueShaderTable(),
                    solid.transparentOutlineShaderTable()};
    };
    const auto expectSame = [](const Held &a, const Held &b) {
        // Sizes are asserted first because the byte comparisons below read both arrays over the
        // length of the first. A failed assertion leaves this lambda but not the test.
        ASSERT_EQ(a.records.size(), b.records.size());
        ASSERT_EQ(a.outlines.size(), b.outlines.size());
        ASSERT_EQ(a.dots.size(), b.dots.size());
        EXPECT_EQ(std::memcmp(a.records.data(), b.records.data(), a.records.size() * sizeof(BondInstanceRec)), 0);
        EXPECT_EQ(std::memcmp(a.outlines.data(), b.outlines.data(), a.outlines.size() * sizeof(BondOutlineInstanceRec)),
                  0);
        EXPECT_EQ(std::memcmp(a.dots.data(), b.dots.data(), a.dots.size() * sizeof(SphereBondInstanceRec)), 0);
        EXPECT_EQ(a.transparent, b.transparent);
        EXPECT_EQ(a.opaque, b.opaque);
        EXPECT_EQ(a.transparentOutlines, b.transparentOutlines);
    };

    // Solid bonds of one style, so the records that tie by style change
    // places as their depths change.
    for (std::size_t k = 0; k < 5; ++k)
        bondsOf[crystal.get()][k]->setStyle(9);
    collect({crystal.get()});
    // Read before the first faded draw, which reorders buffer One; this is the reference for the
    // build order at the end.
    const auto built = readRecords<BondInstanceRec>(manager->allBuffers().front()->bondDataBufferOne(),
                                                    manager->allBuffers().front()->total());
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    const Held fresh = held();
    EXPECT_FALSE(fresh.transparent.empty());
    EXPECT_FALSE(fresh.opaque.empty());
    for (const auto &turn : {std::array<double, 3>{0, 30, 0}, {25, 0, 0}, {0, -30, 0}, {0, 0, 0}}) {
        // Each turn starts from the stored orientation and not from the previous one, so errors do
        // not add up and the last entry, a zero turn, brings back the starting view for the byte
        // comparison.
        turnTo(matrixMultiply(rotationMatrixFromAngles(turn[0], turn[1], turn[2]), start));
        manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    }
    expectSame(held(), fresh);

    // Fresh holders captured the same way hold the same.
    manager = TQGraphicsBondsManager::create();
    collect({crystal.get()});
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    expectSame(held(), fresh);

    // Turned away and captured without fading: the build order again.
    turnTo(matrixMultiply(rotationMatrixFromAngles(0, 180, 0), start));
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    plotSpecs->setUseDepthFading(false);
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    const Held plain = held();
    // Compared up to tfLocation, since the plain records now also carry captured fields that the
    // records read before any draw did not.
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(std::memcmp(&plain.records[i], &built[i], offsetof(BondInstanceRec, tfLocation)), 0) << i;
    EXPECT_TRUE(manager->allBuffers().front()->recordOrder().isBuildOrder());
    EXPECT_TRUE(plain.transparent.empty());
    turnTo(start);
}

// An unchanged collection rebuilds nothing; a change rebuilds only the
// holder of the structure and kind it touches.
TEST_P(BondRecordsGL, ChangeDetectionRebuildsOnlyWhatChanged)
{
    TQGLErrorWatch watch;
    // The counters add up over the manager's life and are not reset by a collection. Each
    // expectation below therefore states the running total of solid, wire and dotted builds.
    const auto counts = [this] {
        const auto &c = manager->buildCounts();
        return std::array<int, 3>{c.solid, c.wire, c.dotted};
    };
    // Returns the structure's current holder, or null if it has none. The shared pointer keeps a
    // replaced holder alive, so the test can still inspect it and a new holder cannot turn up at
    // the same address.
    const auto holderOf = [this](const auto &map, const std::shared_ptr<TQCrystal> &target) {
        const auto found = map.find(target);
        return found == map.end() ? nullptr : found->second;
    };
    collect({crystal.get(), other.get()});
    // Two structures with bonds of all three kinds: one build per structure and kind.
    EXPECT_EQ(counts(), (std::array<int, 3>{2, 2, 2}));
    const auto solidOfOther = holderOf(manager->buffersByStructure(), other);
    const auto solidOfCrystal = holderOf(manager->buffersByStructure(), crystal);

    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{2, 2, 2}));
    EXPECT_EQ(holderOf(manager->buffersByStructure(), crystal), solidOfCrystal);
    // The same solid and dotted bonds in another order are the same bonds.
    collect({crystal.get(), other.get()}, true);
    EXPECT_EQ(counts(), (std::array<int, 3>{2, 2, 2}));

    // A solid bond's colour: the crystal's solid holder only.
    bondsOf[crystal.get()][0]->setColor1(ColorRec(0.1, 0.2, 0.3, 1.0));
    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{3, 2, 2}));
    EXPECT_EQ(holderOf(manager->buffersByStructure(), other), solidOfOther);
    EXPECT_NE(holderOf(manager->buffersByStructure(), crystal), solidOfCrystal);
    EXPECT_EQ(solidOfCrystal->bondDataBufferOne(), 0u); // the old holder handed its buffers back

    // A wire bond's colour, then a dotted bond's.
    bondsOf[other.get()][4]->setColor1(ColorRec(0.1, 0.2, 0.3, 1.0));
    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{3, 3, 2}));
    bondsOf[other.get()][5]->setColor1(ColorRec(0.1, 0.2, 0.3, 1.0));
    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{3, 3, 3}));

    // 9 -> 15: one line, one record and one outline more.
    const auto before = holderOf(manager->buffersByStructure(), crystal);
    // The totals are copied out now because the next collection replaces this holder. The
    // crystal's solid records go from 12 (1 + 1 + 8 + 2) to 13.
    const unsigned records = before->total(), outlineRecords = before->totalOutlines();
    bondsOf[crystal.get()][0]->setStyle(15);
    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{4, 3, 3}));
    const auto after = holderOf(manager->buffersByStructure(), crystal);
    EXPECT_EQ(after->total(), records + 1);
    EXPECT_EQ(after->totalOutlines(), outlineRecords + 1);

    // One structure stops queuing: only its holders go.
    collect({crystal.get()});
    // Dropping a structure is not a build, so the counters stand still while its holders
    // disappear.
    EXPECT_EQ(counts(), (std::array<int, 3>{4, 3, 3}));
    EXPECT_EQ(manager->allBuffers().size(), 1u);
    EXPECT_EQ(manager->allWireBuffers().size(), 1u);
    EXPECT_EQ(manager->allSphereBuffers().size(), 1u);
    EXPECT_EQ(manager->allBuffers().front(), after);
    EXPECT_EQ(holderOf(manager->buffersByStructure(), other), nullptr);

    // Previews start from nothing.
    manager->clearDrawListsForPreviews();
    collect({crystal.get()});
    // Nothing about the crystal changed, yet one holder of each kind is built again, because the
    // cleared lists left nothing to compare with.
    EXPECT_EQ(counts(), (std::array<int, 3>{5, 4, 4}));

    // Nothing queued: nothing to draw.
    collect({});
    EXPECT_TRUE(manager->allBuffers().empty());
    EXPECT_TRUE(manager->allWireBuffers().empty());
    EXPECT_TRUE(manager->allSphereBuffers().empty());
}

// The bonds queued at one atom share one card of it; moving the atom
// rebuilds the holders of the kinds its bonds are in, and only those.
TEST_P(BondRecordsGL, BondsShareTheirAtomsCardsAndAMovedAtomRebuildsItsBonds)
{
    TQGLErrorWatch watch;
    const auto counts = [this] {
        const auto &c = manager->buildCounts();
        return std::array<int, 3>{c.solid, c.wire, c.dotted};
    };
    collect({crystal.get(), other.get()});
    ASSERT_EQ(counts(), (std::array<int, 3>{2, 2, 2}));
    const auto &bonds = bondsOf[crystal.get()];
    const auto queued = manager->bondsToDraw().find(crystal);
    ASSERT_NE(queued, manager->bondsToDraw().end());
    // Finds a bond's card in the first collection's solid list, or null if the bond is not there.
    // The pointer leads into the draw list, so it must not be used once the next collection clears
    // that list.
    const auto cardOf = [&](const std::shared_ptr<TQBond> &bond) -> const TQGraphicsBondCard * {
        for (const auto &card : queued->second.bonds())
            if (card.bond() == bond)
                return &card;
        return nullptr;
    };
    // Bonds 0 (solid), 3 (solid) and 4 (wire) start at the first atom.
    ASSERT_TRUE(cardOf(bonds[0]) && cardOf(bonds[3]));
    // These compare pointers: the cards must be the same object and not merely equal ones. The
    // next line extends this to the wire list, so the sharing goes across kinds.
    EXPECT_EQ(cardOf(bonds[0])->sharedAtomCard1(), cardOf(bonds[3])->sharedAtomCard1());
    EXPECT_EQ(cardOf(bonds[0])->sharedAtomCard1(), manager->wireBondsToDraw().find(crystal)->second.front()->sharedAtomCard1());
    EXPECT_EQ(cardOf(bonds[0])->atomCard1().atom(), bonds[0]->atom1().get());

    bonds[0]->atom1()->setFracCoordinates(VectorRec(0.15, 0.2, 0.3));
    collect({crystal.get(), other.get()});
    // Atom 0 belongs to solid and wire bonds of this crystal, so one more build of each is
    // expected. The dotted count and the other crystal's holders stay.
    EXPECT_EQ(counts(), (std::array<int, 3>{3, 3, 2}));
    // The new cards hold the moved atom, in a snapshot of this collection.
    const auto &current = manager->currentBonds().find(crystal)->second.bonds();
    const auto moved = std::find_if(current.begin(), current.end(),
                                    [&](const auto &card) { return card.bond() == bonds[0]; });
    ASSERT_NE(moved, current.end());
    EXPECT_EQ(moved->atomCard1().fracCoordinates().x, 0.15);

    collect({crystal.get(), other.get()});
    EXPECT_EQ(counts(), (std::array<int, 3>{3, 3, 2}));
}

// A wire-frame structure draws lines only: the capture leaves its solid and
// dotted holders alone and still places its lines.
TEST_P(BondRecordsGL, CaptureOfAWireFrameStructureTakesItsLinesOnly)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    collect({crystal.get()});
    // This first capture fills the captured fields, so the snapshots below hold real results for
    // the later draw to leave alone.
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    const auto &solid = *manager->allBuffers().front();
    const auto &dotted = *manager->allSphereBuffers().front();
    const auto &wire = *manager->allWireBuffers().front();
    const auto solidBefore = readRecords<BondInstanceRec>(solid.bondDataBufferOne(), solid.total());
    const auto dotsBefore = readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dotted.total());
    const auto wireBefore = readRecords<BondInstanceRec>(wire.bondDataBufferOne(), wire.total());

    // Model type and centre change without a new collection, so the same holders are drawn again
    // and the references above remain valid.
    crystal->setModelType(4);
    // Moving the centre is what gives the comparison its force: a second capture of the solid or
    // dotted records would change their locations, so equal bytes mean that they were skipped.
    crystal->setPlotCentre({5.0, 5.0, 5.0});
    manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
    const auto solidAfter = readRecords<BondInstanceRec>(solid.bondDataBufferOne(), solid.total());
    const auto dotsAfter = readRecords<SphereBondInstanceRec>(dotted.bondDataBufferOne(), dotted.total());
    const auto wireAfter = readRecords<BondInstanceRec>(wire.bondDataBufferOne(), wire.total());
    EXPECT_EQ(std::memcmp(solidAfter.data(), solidBefore.data(), solidBefore.size() * sizeof(BondInstanceRec)), 0);
    EXPECT_EQ(std::memcmp(dotsAfter.data(), dotsBefore.data(), dotsBefore.size() * sizeof(SphereBondInstanceRec)), 0);
    ASSERT_EQ(wireAfter.size(), 1u);
    // The line moved with the centre and now runs from atom centre to atom
    // centre (no atom is drawn in this model).
    const ExpectedPiece piece = expectedPiece(wireAfter[0], *crystal, wireAfter[0].offsetAxis, false, false);
    expectNear(piece.location, wireAfter[0].tfLocation, 1e-4f, "line");
    EXPECT_NE(wireAfter[0].tfLocation[0], wireBefore[0].tfLocation[0]);
    const MatrixRec orientation = crystal->oriMat();
    // Both cuts must be zero here, so the line's length is the full distance between its ends in
    // view space. This is worked out apart from expectedPiece(), which would otherwise be the one
    // source for that claim.
    EXPECT_NEAR(wireAfter[0].tfLength,
                bondLength(bondApply(orientation, wireAfter[0].endB) - bondApply(orientation, wireAfter[0].endA)),
                1e-4f);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, BondRecordsGL, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);
