/*
 * Exercises an operator made of an integer rotation matrix and a translation vector, from triplet
 * text through printing, composing and inverting to archiving. Many tests read text such as
 * "x,-y,z+1/2" with parse() and pass the operator to expectOperator(), which demands an exact
 * rotation and a translation within 1e-12. Where a translation must lie outside the cell, the
 * operator is built from a matrix and a vector instead, since reading text moves translations into
 * the cell. The tests share just the constant identity matrix, so their order does not matter. The
 * last one uses a single operator from two threads.
 */
#include "model/TQSymmetryOperator.h"

#include "foundation/MatrixMath.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/RecordMatchers.h"

#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using Operator = std::shared_ptr<TQSymmetryOperator>;

Operator parse(const char *text)
{
    return TQSymmetryOperator::createWithString(QString::fromUtf8(text));
}

// Turns the matrix into text so that a failed comparison shows all nine entries at once. The
// identity becomes "1 0 0 | 0 1 0 | 0 0 1": blanks between columns, bars between rows and nothing
// after the last entry.
std::string rowsText(const IntMatrixRec &m)
{
    std::string text;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            text += std::to_string(m.m[row][column]) + (column < 2 ? " " : row < 2 ? " | " : "");
    }
    return text;
}

// Dereferences op at once, so a caller whose operator may be null, as after decoding, has to
// assert it first.
void expectOperator(const Operator &op, const IntMatrixRec &rotation, const VectorRec &translation)
{
    EXPECT_EQ(rowsText(op->rot()), rowsText(rotation));
    EXPECT_THAT(op->trans(), VectorNear(translation, 1e-12));
}

// Maps a point to its equivalent in the cell, so that two points differing by whole cells compare
// equal. It works on its own copy of the argument.
VectorRec wrapped(VectorRec v)
{
    for (double &c : v.xyz) {
        c -= std::floor(c);
        // A coordinate of -1e-12 becomes 0.999999999999 after the floor step, while its exact twin
        // is 0. Folding the top 1e-9 of the cell back to 0 keeps such rounding from looking like a
        // difference of a whole cell.
        if (c > 1.0 - 1e-9)
            c = 0.0;
    }
    return v;
}

const IntMatrixRec kIdentity(1, 0, 0, 0, 1, 0, 0, 0, 1);

} // namespace

TEST(TQSymmetryOperator, ReadsTriplets)
{
    struct Case {
        const char *text;
        IntMatrixRec rotation;
        VectorRec translation;
    };
    // A component that holds a number but no letter gets its own axis letter, so "-1/3" in first
    // place reads as x+2/3. A denominator of zero yields no translation. In "x;y;z" nothing
    // separates the components, so all three letters land in the first row, giving 1 1 1.
    const Case cases[] = {
        {"x y z", kIdentity, {0, 0, 0}},
        {" \tx,y,z\t ", kIdentity, {0, 0, 0}},
        {"X,Y,Z", kIdentity, {0, 0, 0}},
        {"x,-y,z+1/2", {1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0.5}},
        {"x -y z+1/2", {1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0.5}},
        {"x, -y, 1/2+z", {1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0.5}},
        {"   +x     +y     +z  ", kIdentity, {0, 0, 0}},
        {"-y,x-y,z+1/3", {0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 1.0 / 3.0}},
        {"-x+y+2/3, -x+1/3, z+1/3", {-1, 1, 0, -1, 0, 0, 0, 0, 1}, {2.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}},
        // Translations are taken once into the cell; 1 itself stays.
        {"-1/3,y,z", kIdentity, {2.0 / 3.0, 0, 0}},
        {"x+3/2,y,z", kIdentity, {0.5, 0, 0}},
        {"x+1,y,z", kIdentity, {1.0, 0, 0}},
        // Decimal translations and two-digit denominators.
        {"x+0.5,y-0.25,z+.75", kIdentity, {0.5, 0.75, 0.75}},
        {"x+1/12,y+5/12,z-1/12", kIdentity, {1.0 / 12.0, 5.0 / 12.0, 11.0 / 12.0}},
        {"x+1/0,y,z", kIdentity, {0, 0, 0}},
        // Blanks around the signs of a comma-separated triplet do not split it.
        {"x + 1/2, y, z", kIdentity, {0.5, 0, 0}},
        {"-x + 1/2 , y - 1/2 , -z", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0.5, 0.5, 0}},
        // Everything after the second comma belongs to z; unknown characters drop.
        {"x,y,z,x", {1, 0, 0, 0, 1, 0, 1, 0, 1}, {0, 0, 0}},
        {"x;y;z", {1, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
        // Components the text never reaches stay zero.
        {"x y", {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0}},
        {"", IntMatrixRec(), {0, 0, 0}},
        {"nonsense", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The expectations sit in a shared helper, so the trace is what tells which text failed.
        SCOPED_TRACE(c.text);
        expectOperator(parse(c.text), c.rotation, c.translation);
    }
}

TEST(TQSymmetryOperator, LongComponentsAreReadWhole)
{
    // The first component is padded far beyond its seven-character printed width and the last has
    // 24 leading zeros in its numerator, so a reader with a short fixed buffer would lose the
    // comma or the "/4".
    expectOperator(parse("x+1/2                                   ,      y      ,  -z+0000000000000000000000001/4"),
                   {1, 0, 0, 0, 1, 0, 0, 0, -1}, {0.5, 0, 0.25});
}

// In the fixed-width form an axis takes seven characters: three for the fraction or blanks, then
// up to two signed letters, padded with blanks. The comma form drops the blanks but keeps the
// leading plus. The formatted form uses fraction glyphs and omits a plus at the very start.
TEST(TQSymmetryOperator, PrintsTheThreeForms)
{
    struct Case {
        const char *text;
        const char *fixedWidth;
        const char *commaDelimited;
        const char *formatted[3];
    };
    const Case cases[] = {
        {"x,y,z", "   +x     +y     +z  ", "+x,+y,+z", {"x", "y", "z"}},
        {"-x,-y,-z", "   -x     -y     -z  ", "-x,-y,-z", {"-x", "-y", "-z"}},
        {"x,-y,z+1/2", "   +x     -y  1/2+z  ", "+x,-y,1/2+z", {"x", "-y", "½+z"}},
        {"-x+y,x,z", "   -x+y   +x     +z  ", "-x+y,+x,+z", {"-x+y", "x", "z"}},
        {"-x+y+1/3,x+2/3,z+1/6", "1/3-x+y2/3+x  1/6+z  ", "1/3-x+y,2/3+x,1/6+z", {"⅓-x+y", "⅔+x", "⅙+z"}},
        // A translation outside the table's fractions does not show in the
        // fixed-width form; three terms are cut to two.
        {"x+0.1,y+1/8,x+y+z", "   +x  1/8+y     +x+y", "+x,1/8+y,+x+y", {" 1/10+x", "⅛+y", "x+y+z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Operator op = parse(c.text);
        EXPECT_EQ(op->string(), QString::fromUtf8(c.fixedWidth));
        EXPECT_EQ(op->description(), op->string());
        EXPECT_EQ(op->commaDelimitedString(), QString::fromUtf8(c.commaDelimited));
        EXPECT_EQ(op->formattedXString(), QString::fromUtf8(c.formatted[0]));
        EXPECT_EQ(op->formattedYString(), QString::fromUtf8(c.formatted[1]));
        EXPECT_EQ(op->formattedZString(), QString::fromUtf8(c.formatted[2]));
        // Seven holds even for x+y+z and for blank translations; without it the three axes would
        // not line up in the 21-character string.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(op->stringForAxis(axis).size(), 7);
    }
}

TEST(TQSymmetryOperator, NegativeTranslationsPrintAsTheirCellEquivalent)
{
    // Built from a vector because text would already have moved the values into the cell. On
    // printing, -0.25 shows as 3/4, -0.5 as 1/2, and 1.0 counts as no translation at all.
    const Operator op = TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {-0.25, -0.5, 1.0});
    EXPECT_EQ(op->xString(), QStringLiteral("3/4+x  "));
    EXPECT_EQ(op->yString(), QStringLiteral("1/2+y  "));
    EXPECT_EQ(op->zString(), QStringLiteral("   +z  "));
    EXPECT_EQ(op->formattedXString(), QStringLiteral("¾+x"));
    EXPECT_EQ(op->formattedZString(), QStringLiteral("z"));
}

// The samples use just fractions that the printed form can show and at most two letters per axis,
// so printing loses nothing and reading back must give an equal operator.
TEST(TQSymmetryOperator, FixedWidthTextReadsBack)
{
    for (const char *text : {"-x+y,x,z+1/2", "y+1/4,x+3/4,-z", "1/2-x,1/2+y,1/2-z", "x-y,-y,-z+2/3"}) {
        SCOPED_TRACE(text);
        const Operator op = parse(text);
        EXPECT_TRUE(op->isEqualToSymmetryOperator(TQSymmetryOperator::createWithString(op->commaDelimitedString())));
        // A default-constructed operator has an all-zero rotation, so a row that its setter failed
        // to write would make the comparison fail.
        const Operator fromAxes = std::make_shared<TQSymmetryOperator>();
        fromAxes->setXString(op->xString());
        fromAxes->setYString(op->yString());
        fromAxes->setZString(op->zString());
        EXPECT_TRUE(op->isEqualToSymmetryOperator(fromAxes));
    }
}

TEST(TQSymmetryOperator, AxisTextReplacesOnlyItsRow)
{
    const Operator op = parse("-x,-y,z+1/2");
    // The text has no letter, so the row gets its own axis with a plus sign: -y becomes +y with a
    // translation of 1/4. The x and z rows keep their values.
    op->setYString(QStringLiteral("1/4"));
    expectOperator(op, {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0.25, 0.5});
    // A null string leaves the row alone. It does not reset it, unlike setNilValueForKey below.
    op->setZString(QString());
    op->setXString(QString());
    expectOperator(op, {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0.25, 0.5});

    // Setting nil resets the row to its own axis without translation: z loses its 1/2 and x turns
    // from -x to +x, while y keeps the 1/4 set above. A key that is not an axis string throws, as
    // does an axis number outside 0 to 2.
    op->setNilValueForKey(QStringLiteral("zString"));
    op->setNilValueForKey(QStringLiteral("xString"));
    expectOperator(op, kIdentity, {0, 0.25, 0});
    EXPECT_THROW(op->setNilValueForKey(QStringLiteral("trans")), TQInternalInconsistency);
    EXPECT_THROW(op->setSymmetryForAxis_withString(3, QStringLiteral("x")), TQInternalInconsistency);
    EXPECT_THROW(op->stringForAxis(-1), TQInternalInconsistency);
}

TEST(TQSymmetryOperator, InitialisersAndCopies)
{
    expectOperator(TQSymmetryOperator::create(), kIdentity, {0, 0, 0});
    // The two ways to make a fresh operator differ: create() gives the identity, the plain
    // constructor an all-zero rotation. Initialising from a null operator also gives zeros.
    expectOperator(std::make_shared<TQSymmetryOperator>(), IntMatrixRec(), {0, 0, 0});
    expectOperator(TQSymmetryOperator::createWithSymmetryOperator(nullptr), IntMatrixRec(), {0, 0, 0});

    const Operator original = parse("-y,x-y,z+1/3");
    const Operator copy = original->copyWithZone();
    const Operator initialised = TQSymmetryOperator::createWithSymmetryOperator(original);
    // Clearing the source after both copies were made shows that neither shares its matrix or
    // vector with it.
    original->clear();
    expectOperator(original, IntMatrixRec(), {0, 0, 0});
    expectOperator(copy, {0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 1.0 / 3.0});
    expectOperator(initialised, {0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 1.0 / 3.0});

    const ::SymmetryOperatorRec record = copy->SymmetryOperatorRec();
    EXPECT_EQ(rowsText(record.rot), rowsText(copy->rot()));
    EXPECT_DOUBLE_EQ(record.trans.z, 1.0 / 3.0);
}

TEST(TQSymmetryOperator, TransformsFractionalPoints)
{
    // For p = (0.1, 0.25, 0.4) the rows give -y = -0.25, x-y = -0.15 and z = 0.4. The results stay
    // negative, since transforming a point does not wrap it into the cell.
    const Operator op = parse("-y,x-y,z+1/3");
    const VectorRec p(0.1, 0.25, 0.4);
    EXPECT_THAT(op->rotateVector(p), VectorNear(VectorRec(-0.25, -0.15, 0.4), 1e-12));
    EXPECT_THAT(op->transformVector(p), VectorNear(VectorRec(-0.25, -0.15, 0.4 + 1.0 / 3.0), 1e-12));
    // By hand: p + origin = (0.6, 0.25, 0.65), rotated (-0.25, 0.35, 0.65), and minus the origin
    // (-0.75, 0.35, 0.4).
    const VectorRec origin(0.5, 0.0, 0.25);
    // rot(v + o) - o and rot(v + o) + t - o.
    EXPECT_THAT(op->rotateVector_withDisplacedOrigin(p, origin), VectorNear(VectorRec(-0.75, 0.35, 0.4), 1e-12));
    EXPECT_THAT(op->transformVector_withDisplacedOrigin(p, origin),
                VectorNear(VectorRec(-0.75, 0.35, 0.4 + 1.0 / 3.0), 1e-12));
    // The operator itself is unchanged.
    EXPECT_EQ(op->commaDelimitedString(), QStringLiteral("-y,+x-y,1/3+z"));
}

TEST(TQSymmetryOperator, ComposesOperatorsInOrder)
{
    const Operator first = parse("-x,y+1/2,-z+1/2");
    const Operator second = parse("-y,x-y,z+1/3");
    // The argument acts first and the receiver second, so the rotation is second times first.
    // Swapping the two generally gives a different operator.
    const Operator composed = second->applyOperator(first);
    const VectorRec p(0.12, 0.34, 0.56);
    // Both sides are wrapped because composing reduces the translation into the cell, so the
    // points may differ by whole cells from those of applying the operators one after the other.
    EXPECT_THAT(wrapped(composed->transformVector(p)),
                VectorNear(wrapped(second->transformVector(first->transformVector(p))), 1e-9));
    EXPECT_EQ(rowsText(composed->rot()), rowsText(intMatrixMultiply(second->rot(), first->rot())));

    // The composed translation is wrapped into the cell.
    const Operator half = parse("x+1/2,y,z-1/4");
    // In x, 1/2 + 1/2 = 1 wraps to 0. In z, -1/4 was read as 3/4, and 3/4 + 3/4 = 3/2 wraps to
    // 1/2.
    expectOperator(half->applyOperator(half), kIdentity, {0, 0, 0.5});
    // A missing operator counts as zero rotation and zero translation.
    expectOperator(half->applyOperator(nullptr), IntMatrixRec(), {0.5, 0, 0.75});
}

TEST(TQSymmetryOperator, InverseUndoesTheOperator)
{
    // The inverse keeps its translation unwrapped, here -0.5, though it prints as 1/2. That is
    // what lets the round trips below return to the very same point without wrapped().
    expectOperator(parse("x+1/2,y,z")->inverse(), kIdentity, {-0.5, 0, 0});
    EXPECT_EQ(parse("x+1/2,y,z")->inverse()->commaDelimitedString(), QStringLiteral("1/2+x,+y,+z"));
    expectOperator(parse("-x,-y,-z")->inverse(), {-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0});

    const VectorRec p(0.12, 0.34, 0.56);
    for (const char *text : {"-y,x-y,z+1/3", "y+1/4,x+3/4,-z", "z,x,y", "-x+y+2/3,-x+1/3,z+1/3", "x-y,-y,-z+1/6"}) {
        SCOPED_TRACE(text);
        const Operator op = parse(text);
        const Operator inverse = op->inverse();
        ASSERT_NE(inverse, nullptr);
        EXPECT_THAT(inverse->transformVector(op->transformVector(p)), VectorNear(p, 1e-9));
        EXPECT_THAT(op->transformVector(inverse->transformVector(p)), VectorNear(p, 1e-9));
        EXPECT_TRUE(op->applyOperator(inverse)->isIdentityOperator());
        EXPECT_EQ(inverse->isInversionOperator(), op->isInversionOperator());
    }
    // Without an integer inverse there is no inverse operator.
    EXPECT_EQ(std::make_shared<TQSymmetryOperator>()->inverse(), nullptr);
    // Halving x would need an entry of 1/2, which an integer matrix cannot hold, so the result is
    // null. The all-zero rotation has no inverse at all.
    EXPECT_EQ(TQSymmetryOperator::createWithRotationMatrix_translationVector({2, 0, 0, 0, 1, 0, 0, 0, 1}, {})->inverse(),
              nullptr);
}

TEST(TQSymmetryOperator, AddsShiftsWithinTheCell)
{
    const Operator op = TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {0.5, 0.5, 0});
    // The sum is wrapped, not the shift alone: 0.5 - 0.25 = 0.25, and 0.5 + 1.5 = 2 becomes 0.
    op->addTranslation({-0.25, 1.5, 0});
    expectOperator(op, kIdentity, {0.25, 0, 0});
    // 0.25 - 2.5 = -2.25 wraps to 0.75. The y value 0.999995 is close enough to 1 to be taken down
    // by a whole cell, which leaves -0.000005, so a translation can end slightly below zero.
    op->addTranslation({-2.5, 0.999995, 1.0});
    expectOperator(op, kIdentity, {0.75, 0.999995 - 1.0, 0});
}

// Tidying replaces a value by a nearby entry from a set of fractions between 0 and 1. Values
// outside that range go to the nearer end instead of being wrapped: -0.2 becomes 0 and 1.3 becomes
// 1. 0.0625, midway between 0 and 1/8, goes to 0.
TEST(TQSymmetryOperator, TidiesTranslationsToCommonFractions)
{
    const std::pair<double, double> cases[] = {
        {0.7, 2.0 / 3.0}, {0.8, 0.8},   {0.79, 0.8},     {0.675, 2.0 / 3.0}, {0.0625, 0.0},     {-0.2, 0.0},
        {1.3, 1.0},       {0.18, 1.0 / 6.0}, {0.49, 0.5}, {0.62, 0.625},      {0.9, 7.0 / 8.0}, {0.97, 1.0},
    };
    for (const auto &[value, snapped] : cases) {
        SCOPED_TRACE(value);
        const Operator op = TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {value, 0, 0});
        op->tidyTranslations();
        EXPECT_DOUBLE_EQ(op->trans().x, snapped);
    }
}

TEST(TQSymmetryOperator, ComparesRotationsAndTranslations)
{
    EXPECT_TRUE(parse("x,y,z")->isIdentityOperator());
    // A shift by a whole cell is not treated as zero here, so the identity test fails for it; the
    // inversion test below ignores the translation.
    EXPECT_FALSE(TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {1, 0, 0})->isIdentityOperator());
    EXPECT_TRUE(parse("-x,-y,-z+1/2")->isInversionOperator());
    EXPECT_FALSE(parse("-x,-y,z")->isInversionOperator());

    const Operator zero = TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {0, 0, 0});
    const Operator one = TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {1, 0, 0});
    EXPECT_FALSE(zero->hasSameTranslationAs(one));
    // Translations compare with a small tolerance that still admits 0.000009, but 0 and 1 stay
    // different.
    EXPECT_TRUE(zero->hasSameTranslationAs(
        TQSymmetryOperator::createWithRotationMatrix_translationVector(kIdentity, {0.000009, 0, 0})));
    EXPECT_TRUE(parse("x+1/2,y,z")->hasSameRotationAs(zero));
    EXPECT_FALSE(parse("x+1/2,y,z")->isEqualToSymmetryOperator(zero));
    // A null operator compares as one with zero rotation and zero translation.
    EXPECT_TRUE(std::make_shared<TQSymmetryOperator>()->isEqualToSymmetryOperator(nullptr));

    const Operator a = parse("-x,y+1/2,-z");
    const Operator b = parse("-x,y,-z");
    // The relation holds in both directions because 1/2 and -1/2 differ by a whole cell. For the
    // same reason (1, 1.5, -2) counts as (0, 0.5, 0) further down. The rotations must be equal as
    // well, which the last case lacks.
    EXPECT_TRUE(a->isRelatedTo_byTranslation(b, {0, 0.5, 0}));
    EXPECT_TRUE(b->isRelatedTo_byTranslation(a, {0, 0.5, 0}));
    EXPECT_TRUE(a->isRelatedTo_byTranslation(b, {1, 1.5, -2}));
    EXPECT_FALSE(a->isRelatedTo_byTranslation(b, {0.5, 0, 0}));
    EXPECT_FALSE(a->isRelatedTo_byTranslation(parse("x,y+1/2,-z"), {0, 0, 0}));
}

TEST(TQSymmetryOperator, ArchivesUnderItsKeys)
{
    const Operator op = parse("-y,x-y,z+1/3");
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(op);

    // One integer per rotation entry and one double per translation component.
    const QCborMap object = QCborValue::fromCbor(data).toMap().value(QStringLiteral("$objects")).toArray().at(1).toMap();
    const char *rotationKeys[] = {"Rot11", "Rot12", "Rot13", "Rot21", "Rot22", "Rot23", "Rot31", "Rot32", "Rot33"};
    const int rotation[] = {0, -1, 0, 1, -1, 0, 0, 0, 1};
    for (int entry = 0; entry < 9; ++entry) {
        const QCborValue value = object.value(QString::fromLatin1(rotationKeys[entry]));
        // The type is checked separately because toInteger() would also accept a double.
        EXPECT_TRUE(value.isInteger()) << rotationKeys[entry];
        EXPECT_EQ(value.toInteger(), rotation[entry]) << rotationKeys[entry];
    }
    // The default of -1 tells a missing key from a stored zero.
    EXPECT_DOUBLE_EQ(object.value(QStringLiteral("TransX")).toDouble(-1), 0.0);
    EXPECT_DOUBLE_EQ(object.value(QStringLiteral("TransY")).toDouble(-1), 0.0);
    EXPECT_DOUBLE_EQ(object.value(QStringLiteral("TransZ")).toDouble(), 1.0 / 3.0);

    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQSymmetryOperator>(
        data, {TQCodingClass::of<TQSymmetryOperator>()});
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->isEqualToSymmetryOperator(op));
    EXPECT_DOUBLE_EQ(decoded->trans().z, 1.0 / 3.0);
    EXPECT_TRUE(TQSymmetryOperator::supportsSecureCoding());
}

TEST(TQSymmetryOperator, MissingArchiveKeysReadAsZero)
{
    // An archive of an object under the operator's class name that holds only
    // some of the keys.
    QCborMap object;
    object.insert(QStringLiteral("$class"), QStringLiteral("TQSymmetryOperator"));
    object.insert(QStringLiteral("Rot11"), 1);
    object.insert(QStringLiteral("TransY"), 0.25);
    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QStringLiteral("TQKeyedArchiver"));
    archive.insert(QStringLiteral("$version"), 1);
    QCborMap top;
    // The root is a tagged index into $objects. Entry 0 is a placeholder, so the operator sits at
    // entry 1, the same place the archiver puts it in the test above.
    top.insert(QStringLiteral("root"), QCborValue(QCborKnownTags(TQKeyedArchiver::kObjectReferenceTag), 1));
    archive.insert(QStringLiteral("$top"), top);
    archive.insert(QStringLiteral("$objects"), QCborArray{QCborValue(), object});

    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQSymmetryOperator>(
        QCborValue(archive).toCbor(), {TQCodingClass::of<TQSymmetryOperator>()});
    ASSERT_NE(decoded, nullptr);
    expectOperator(decoded, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0.25, 0});
}

TEST(TQSymmetryOperator, RecordsAreReadWholeWhileAnotherThreadWrites)
{
    const Operator op = TQSymmetryOperator::create();
    const IntMatrixRec a(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // The two matrices differ in all nine entries, so a mixture of both writes equals neither. The
    // translations written have three equal components for the same purpose.
    const IntMatrixRec b(-1, -1, -1, -1, -1, -1, -1, -1, -1);
    // Atomic because the reader polls it while the writer sets it; a plain bool would be a data
    // race.
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            op->setRot(i % 2 ? a : b);
            op->setTrans(i % 2 ? VectorRec(0, 0, 0) : VectorRec(-1, -1, -1));
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        // Rotation and translation are fetched by separate calls and may stem from different
        // writes. Hence each record is checked for being whole on its own, and no pairing between
        // the two is expected.
        const IntMatrixRec rotation = op->rot();
        const VectorRec translation = op->trans();
        torn += !(intMatricesEqual(rotation, a) || intMatricesEqual(rotation, b));
        torn += !(translation.x == translation.y && translation.y == translation.z);
    }
    // The thread uses locals by reference and must be joined before they go out of scope;
    // destroying a joinable std::thread would end the process.
    writer.join();
    EXPECT_EQ(torn, 0);
}
