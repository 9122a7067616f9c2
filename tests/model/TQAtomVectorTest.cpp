/*
 * Checks an arrow that starts at a host atom: its defaults, the tip worked out from host position,
 * direction and length, hit testing, copying, stereo colours and archiving. The host is owned by
 * the test or by a holder object and not by the vector, so each test that needs one keeps its own
 * shared pointer. Tests that need a known tip either run the orientation update or set the tip's
 * coordinates directly.
 */
#include "TQModelTestEnvironment.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using TQAtomVectorTest = TQModelTestEnvironment;

// The plot radius matters to the hit tests, where a point inside the host does not count as a hit,
// and the label turns up again in the vector's description.
std::shared_ptr<TQAtom> hostAt(double x, double y, double plotRadius)
{
    auto host = TQAtom::create();
    host->setOrthoCoordinates(VectorRec(x, y, 0));
    host->setPlotRadius(plotRadius);
    host->setLabel(QStringLiteral("Fe1"));
    return host;
}

// Holds the host strongly, as a structure's archive holds its atoms.
class VectorHolder : public TQCodingObject
{
public:
    TQ_CODING_CLASS(VectorHolder)
    std::shared_ptr<TQAtom> atom;
    std::shared_ptr<TQAtomVector> vector;
    // The keys must match those read in initWithCoder. Writing the atom and the vector into one
    // archive lets the decoded vector find its host again.
    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeObject(atom, QStringLiteral("atom"));
        coder.encodeObject(vector, QStringLiteral("vector"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        atom = coder.decodeObjectOfClass<TQAtom>(QStringLiteral("atom"));
        vector = coder.decodeObjectOfClass<TQAtomVector>(QStringLiteral("vector"));
    }
};

} // namespace

// Without a host the vector is invisible and cannot be hit, although its length and radius are
// already set.
TEST_F(TQAtomVectorTest, NewVectorDefaults)
{
    auto vector = TQAtomVector::create();
    EXPECT_EQ(vector->style(), 1);
    EXPECT_EQ(vector->length(), 2.0);
    EXPECT_EQ(vector->shaftRadius(), 0.1);
    EXPECT_EQ(vector->direction().w, 1.0);
    EXPECT_EQ(vector->color().red, 1.0);
    EXPECT_FALSE(vector->hostAtom());
    EXPECT_FALSE(vector->isVisible());
    EXPECT_FALSE(vector->containsPoint(0, 0));
}

TEST_F(TQAtomVectorTest, TipFollowsTheOrientation)
{
    auto host = hostAt(0, 0, 1);
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setDirection(VectorRec(0, 0, 1));
    // The host at the origin plus the default length 2.0 along (0, 0, 1) puts the tip at z = 2,
    // and under identity matrices both coordinate systems agree.
    vector->updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(matrixIdentity(), matrixIdentity());
    EXPECT_EQ(vector->orthoCoordinates().z, 2.0);
    EXPECT_EQ(vector->fracCoordinates().z, 2.0);
    EXPECT_EQ(vector->zOrthoCoordinate(), 2.0);

    // A zero direction points along +z of the oriented frame.
    vector->setDirection(VectorRec());
    vector->setLength(3.0);
    host->setOrthoCoordinates(VectorRec(1, 1, 1));
    const MatrixRec doubling = matrixMake(2, 0, 0, 0, 2, 0, 0, 0, 2);
    const MatrixRec halving = matrixMake(0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5);
    vector->updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(doubling, halving);
    // The doubling matrix does not stretch the arrow: host z 1 plus length 3 gives 4. The inverse
    // matrix then halves the tip (1, 1, 4) to (0.5, 0.5, 2).
    EXPECT_EQ(vector->orthoCoordinates().z, 4.0);
    EXPECT_EQ(vector->fracCoordinates().z, 2.0);
    EXPECT_EQ(vector->fracCoordinates().x, 0.5);
}

TEST_F(TQAtomVectorTest, HitTestOfShaftAndHead)
{
    auto host = hostAt(0, 0, 1);
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setShaftRadius(0.1);
    // Placing the tip by hand lays the arrow along the x axis, from the host's edge at x = 1 to x
    // = 5, with no orientation update needed.
    vector->setOrthoCoordinates(VectorRec(5, 0, 0));
    // At x = 3 a point 0.05 off the axis is within the shaft radius 0.1 and one 0.2 off is not,
    // while at x = 4.8 even 0.25 hits because the head is wider.
    const struct {
        double x;
        double y;
        bool hit;
        const char *what;
    } cases[] = {
        {3.0, 0.05, true, "on the shaft"},
        {3.0, 0.2, false, "beside the shaft, far from the head"},
        {4.8, 0.25, true, "in the head circle"},
        {0.5, 0.0, false, "inside the host, outside the box"},
        {2.0, 0.0, true, "on the shaft's own line"},
        {1.02, 0.0, true, "on the line where rounding puts the cosine above 1"},
        {4.95, 0.0, true, "just short of the tip"},
        {5.25, 0.0, false, "beyond the tip, inside the grown box"},
        {5.35, 0.0, false, "beyond the grown box"},
        {4.7, -0.29, true, "bottom of the head"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vector->containsPoint(c.x, c.y), c.hit) << c.what;

    host->setVisible(false);
    EXPECT_FALSE(vector->containsPoint(3.0, 0.05));
    // Shown again first, so that the misses below can only come from the host being gone.
    host->setVisible(true);
    // This drops the last owner. The vector must not keep its host alive, and must cope with
    // having lost it.
    host.reset();
    EXPECT_FALSE(vector->isVisible());
    EXPECT_FALSE(vector->containsPoint(3.0, 0.05));
}

TEST_F(TQAtomVectorTest, CopiesStereoAndDescription)
{
    auto host = hostAt(0, 0, 1);
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setDirection(VectorRec(1, 0, -1));
    vector->setLength(2.5);
    vector->setWIndex(2);
    EXPECT_EQ(vector->wIndex(), 2.0);
    // setWIndex replaced the third component, so the direction (1, 0, -1) reads as [1.00 0.00
    // 2.00].
    EXPECT_EQ(vector->description(), QStringLiteral("Atom Vector from Fe1 parallel to [1.00 0.00 2.00] with length: 2.5 \u00c5"));

    auto copy = vector->copyWithZone();
    // The copy points to the same host atom, not to a clone of it.
    EXPECT_EQ(copy->hostAtom(), host);
    EXPECT_EQ(copy->length(), 2.5);

    const ColorRec original(0.9, 0.1, 0.4, 0.5);
    vector->setColor(original);
    vector->optimizeForRedBlueStereo(false);
    vector->restoreFromRedBlueStereo();
    const ColorRec restored = vector->color();
    // Comparing bytes demands the exact colour back; a value recomputed with a rounding error
    // would fail.
    EXPECT_EQ(std::memcmp(&original, &restored, sizeof original), 0);

    // A default QColor is invalid, yet it must give opaque black and not a transparent colour.
    vector->setColorObject(QColor());
    EXPECT_EQ(vector->color().alpha, 1.0);
    EXPECT_EQ(vector->color().red, 0.0);
}

TEST_F(TQAtomVectorTest, ArchiveKeepsTheHostOnlyWhereItIsHeld)
{
    auto host = hostAt(1, 2, 1);
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setStyle(3);
    vector->setSelected(true);
    vector->setShaftRadius(0.25);
    vector->setOrthoCoordinates(VectorRec(4, 5, 6));

    auto holder = std::make_shared<VectorHolder>();
    holder->atom = host;
    holder->vector = vector;
    TQCodingClassList classes = TQAtomVector::codingClasses();
    // The vector's own class list cannot name a holder local to this test, so it is added before
    // decoding.
    classes.push_back(TQCodingClass::of<VectorHolder>());
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<VectorHolder>(TQKeyedArchiver::archivedDataWithRootObject(holder), classes);
    ASSERT_TRUE(decoded && decoded->vector);
    // Pointer equality: the host must decode to the very atom the holder owns, not to a second
    // copy.
    EXPECT_EQ(decoded->vector->hostAtom(), decoded->atom);
    EXPECT_EQ(decoded->vector->style(), 3);
    EXPECT_TRUE(decoded->vector->selected());
    EXPECT_EQ(decoded->vector->shaftRadius(), 0.25);
    EXPECT_EQ(decoded->vector->orthoCoordinates().y, 5.0);
    EXPECT_EQ(decoded->vector->direction().x, 1.0);

    // The original host is still alive here, but nothing in this archive owns it, so the decoded
    // vector comes back without one.
    auto alone = TQKeyedUnarchiver::unarchivedObjectOfClass<TQAtomVector>(TQKeyedArchiver::archivedDataWithRootObject(vector),
                                                                          TQAtomVector::codingClasses());
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->hostAtom());
}
