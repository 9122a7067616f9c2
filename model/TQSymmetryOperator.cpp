/*
 * Does the algebra, comparison and archiving of symmetry operators. The rotation and translation
 * live in one atomic record. Methods that need both load it once and work on that copy, while
 * setRot, setTrans, addTranslation and tidyTranslations change it inside an update. Composition
 * and inversion leave their operands alone and return new operators. Where another operator is an
 * argument, recordOf turns a null one into zeros, so the callers need no null check of their own.
 */
#include "model/TQSymmetryOperator.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <array>
#include <cmath>

namespace {

// The common fractions a translation snaps to, ascending; on equal distance
// the earlier one wins.
constexpr std::array<double, 17> kTidyFractions = {0.0,       1.0 / 8.0, 1.0 / 6.0, 0.2,       0.25, 1.0 / 3.0,
                                                   3.0 / 8.0, 0.4,       0.5,       0.6,       0.625, 2.0 / 3.0,
                                                   0.75,      0.8,       5.0 / 6.0, 7.0 / 8.0, 1.0};

// The result lies in 0..1 whatever the input: 0.34 gives 1/3, -0.2 gives 0 and 1.3 gives 1. A
// value near a whole cell, such as 0.97, becomes 1 and is not wrapped to 0. NaN fails each
// comparison and gives 0.
double nearestTidyFraction(double value)
{
    double best = kTidyFractions[0];
    double bestDistance = std::fabs(value - best);
    for (const double fraction : kTidyFractions) {
        const double distance = std::fabs(value - fraction);
        if (distance < bestDistance) {
            best = fraction;
            bestDistance = distance;
        }
    }
    return best;
}

// Inverse of an integer matrix whose determinant is +1 or -1 (every
// crystallographic rotation); false for any other matrix, which has no
// integer inverse.
bool integerInverse(const IntMatrixRec &a, IntMatrixRec &inverse)
{
    // The 1LL factors make each product 64-bit, as two 32-bit entries can overflow an int. For the
    // rows (0,-1,0), (1,0,0), (0,0,1) the first cofactors are 0, -1, 0 and the determinant is 1;
    // the inverse rows come out as (0,1,0), (-1,0,0), (0,0,1).
    const auto &m = a.m;
    const long long cofactor00 = 1LL * m[1][1] * m[2][2] - 1LL * m[1][2] * m[2][1];
    const long long cofactor01 = 1LL * m[1][2] * m[2][0] - 1LL * m[1][0] * m[2][2];
    const long long cofactor02 = 1LL * m[1][0] * m[2][1] - 1LL * m[1][1] * m[2][0];
    const long long determinant = m[0][0] * cofactor00 + m[0][1] * cofactor01 + m[0][2] * cofactor02;
    if (determinant != 1 && determinant != -1)
        return false;
    // Adjugate (transposed cofactors) divided by a determinant of +-1.
    const long long adjugate[3][3] = {
        {cofactor00, 1LL * m[0][2] * m[2][1] - 1LL * m[0][1] * m[2][2], 1LL * m[0][1] * m[1][2] - 1LL * m[0][2] * m[1][1]},
        {cofactor01, 1LL * m[0][0] * m[2][2] - 1LL * m[0][2] * m[2][0], 1LL * m[0][2] * m[1][0] - 1LL * m[0][0] * m[1][2]},
        {cofactor02, 1LL * m[0][1] * m[2][0] - 1LL * m[0][0] * m[2][1], 1LL * m[0][0] * m[1][1] - 1LL * m[0][1] * m[1][0]},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Multiplying by +1 or -1 equals dividing by it and stays in integers.
            const long long value = adjugate[row][column] * determinant;
            // An entry that does not fit 32 bits ends the attempt; inverse may then be partly
            // written, so callers must use it only after true.
            if (value < INT32_MIN || value > INT32_MAX)
                return false;
            inverse.m[row][column] = static_cast<int32_t>(value);
        }
    }
    return true;
}

// Archive keys shared by encodeWithCoder and initWithCoder, numbered from 1 as row, then column.
// Renaming one would leave its value in existing archives unfound.
const QString kRotationKeys[3][3] = {
    {QStringLiteral("Rot11"), QStringLiteral("Rot12"), QStringLiteral("Rot13")},
    {QStringLiteral("Rot21"), QStringLiteral("Rot22"), QStringLiteral("Rot23")},
    {QStringLiteral("Rot31"), QStringLiteral("Rot32"), QStringLiteral("Rot33")},
};
const QString kTranslationKeys[3] = {QStringLiteral("TransX"), QStringLiteral("TransY"), QStringLiteral("TransZ")};

} // namespace

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::create()
{
    auto symmetryOperator = std::make_shared<TQSymmetryOperator>();
    symmetryOperator->init();
    return symmetryOperator;
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::createWithSymmetryOperator(
    const std::shared_ptr<const TQSymmetryOperator> &other)
{
    auto symmetryOperator = std::make_shared<TQSymmetryOperator>();
    symmetryOperator->initWithSymmetryOperator(other);
    return symmetryOperator;
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::createWithRotationMatrix_translationVector(
    const IntMatrixRec &rotation, const VectorRec &translation)
{
    auto symmetryOperator = std::make_shared<TQSymmetryOperator>();
    symmetryOperator->initWithRotationMatrix_translationVector(rotation, translation);
    return symmetryOperator;
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::createWithString(const QString &text)
{
    auto symmetryOperator = std::make_shared<TQSymmetryOperator>();
    symmetryOperator->initWithString(text);
    return symmetryOperator;
}

// Sets the identity, unlike the default constructor, which leaves all zeros; create() needs this
// call for that reason.
void TQSymmetryOperator::init()
{
    setRecord({intMatrixIdentity(), vectorRecZero()});
}

void TQSymmetryOperator::initWithSymmetryOperator(const std::shared_ptr<const TQSymmetryOperator> &other)
{
    setRecord(recordOf(other));
}

void TQSymmetryOperator::initWithRotationMatrix_translationVector(const IntMatrixRec &rotation,
                                                                  const VectorRec &translation)
{
    setRecord({rotation, translation});
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::copyWithZone() const
{
    auto copy = std::make_shared<TQSymmetryOperator>();
    copy->setRecord(record());
    return copy;
}

// Gives the zero operator, not the identity. initWithString relies on this as the blank state it
// fills axis by axis.
void TQSymmetryOperator::clear()
{
    setRecord({IntMatrixRec(), vectorRecZero()});
}

IntMatrixRec TQSymmetryOperator::rot() const
{
    return m_record.load().rot;
}

void TQSymmetryOperator::setRot(const IntMatrixRec &rotation)
{
    // Changed in place through update: loading the record, editing it and storing it back could
    // overwrite a translation set in between.
    m_record.update([&rotation](::SymmetryOperatorRec &record) { record.rot = rotation; });
}

VectorRec TQSymmetryOperator::trans() const
{
    return m_record.load().trans;
}

void TQSymmetryOperator::setTrans(const VectorRec &translation)
{
    m_record.update([&translation](::SymmetryOperatorRec &record) { record.trans = translation; });
}

::SymmetryOperatorRec TQSymmetryOperator::SymmetryOperatorRec() const
{
    return record();
}

::SymmetryOperatorRec TQSymmetryOperator::record() const
{
    return m_record.load();
}

void TQSymmetryOperator::setRecord(const ::SymmetryOperatorRec &record)
{
    m_record.store(record);
}

::SymmetryOperatorRec TQSymmetryOperator::recordOf(const std::shared_ptr<const TQSymmetryOperator> &other)
{
    // The zero rotation never equals a real one, so a null operator does not match any
    // crystallographic operation in the comparisons below.
    return other ? other->record() : ::SymmetryOperatorRec{IntMatrixRec(), vectorRecZero()};
}

// Leaves the translation out, as suits differences between points, which a shift does not affect.
VectorRec TQSymmetryOperator::rotateVector(const VectorRec &v) const
{
    return intMatrixTimesVector(rot(), v);
}

VectorRec TQSymmetryOperator::transformVector(const VectorRec &v) const
{
    // A single read keeps the rotation and the translation from the same operation; calling rot()
    // and trans() separately would not.
    const ::SymmetryOperatorRec operation = record();
    return vectorAdd(intMatrixTimesVector(operation.rot, v), operation.trans);
}

// For v given relative to a displaced origin: adding the origin returns to the operator's own
// coordinates, and subtracting it goes back. With the inversion, origin x 0.25 and v x 0.1, the
// steps are 0.35, -0.35 and -0.6.
VectorRec TQSymmetryOperator::rotateVector_withDisplacedOrigin(const VectorRec &v, const VectorRec &origin) const
{
    return vectorSubtract(rotateVector(vectorAdd(v, origin)), origin);
}

VectorRec TQSymmetryOperator::transformVector_withDisplacedOrigin(const VectorRec &v, const VectorRec &origin) const
{
    return vectorSubtract(transformVector(vectorAdd(v, origin)), origin);
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::applyOperator(
    const std::shared_ptr<const TQSymmetryOperator> &other) const
{
    const ::SymmetryOperatorRec first = recordOf(other);
    const ::SymmetryOperatorRec second = record();
    // Putting first into second gives R2*(R1*v + t1) + t2, so the rotation is R2*R1 and the
    // translation R2*t1 + t2; the order of the factors matters. For "-x,y+1/2,-z+1/2" applied to
    // itself, the translation is (0, 0.5, -0.5) + (0, 0.5, 0.5) = (0, 1, 0) before wrapping, and
    // the rotation is the identity.
    const VectorRec translation = vectorAdd(intMatrixTimesVector(second.rot, first.trans), second.trans);
    return createWithRotationMatrix_translationVector(intMatrixMultiply(second.rot, first.rot),
                                                      wrapVectorIntoCell(translation));
}

// Adds the shift modulo whole cells. With 0.75 stored and a shift of -0.5, the shift becomes 0.5,
// the sum 1.25 and the result 0.25. The sum is corrected by one cell at most, so the stored
// translation should already lie within the cell.
void TQSymmetryOperator::addTranslation(const VectorRec &shift)
{
    m_record.update([&shift](::SymmetryOperatorRec &record) {
        for (int axis = 0; axis < 3; ++axis) {
            double component = shift.xyz[axis];
            // A shift of exactly 1 passes unchanged; the correction of the sum takes it off again.
            if (component > 1.0 || component < 0.0)
                component -= std::floor(component);
            double sum = record.trans.xyz[axis] + component;
            // The tolerance sends a sum that rounding left just below 1, such as 0.999999, to
            // about 0 instead of keeping it at the far side of the cell.
            if (sum > 0.99999)
                sum -= 1.0;
            else if (sum < -0.00001)
                sum += 1.0;
            record.trans.xyz[axis] = sum;
        }
    });
}

std::shared_ptr<TQSymmetryOperator> TQSymmetryOperator::inverse() const
{
    const ::SymmetryOperatorRec operation = record();
    IntMatrixRec inverseRotation;
    // The zero operator ends here too, since its determinant is 0; callers must expect null.
    if (!integerInverse(operation.rot, inverseRotation))
        return nullptr;
    // Solving w = R*v + t for v gives R^-1*w - R^-1*t. The result is not wrapped: the inverse of
    // "x+1/4" holds -0.25, which the text forms show as 3/4.
    VectorRec translation = intMatrixTimesVector(inverseRotation, operation.trans);
    for (double &component : translation.xyz)
        component = 0.0 - component; // 0 - 0 stays +0, so no "-0" reaches the text forms
    return createWithRotationMatrix_translationVector(inverseRotation, translation);
}

void TQSymmetryOperator::tidyTranslations()
{
    m_record.update([](::SymmetryOperatorRec &record) {
        for (double &component : record.trans.xyz)
            component = nearestTidyFraction(component);
    });
}

bool TQSymmetryOperator::isIdentityOperator() const
{
    const ::SymmetryOperatorRec operation = record();
    // Exact comparison without wrapping: a shift by a whole cell, or a rounding remainder in the
    // translation, makes this false.
    return operation.trans.x == 0.0 && operation.trans.y == 0.0 && operation.trans.z == 0.0
        && intMatrixIsIdentity(operation.rot);
}

bool TQSymmetryOperator::isInversionOperator() const
{
    // Looks at the rotation only, so an inversion about another point, such as "-x+1/2,-y,-z",
    // counts as well.
    return intMatrixIsInversion(rot());
}

bool TQSymmetryOperator::hasSameRotationAs(const std::shared_ptr<const TQSymmetryOperator> &other) const
{
    return intMatricesEqual(rot(), recordOf(other).rot);
}

bool TQSymmetryOperator::hasSameTranslationAs(const std::shared_ptr<const TQSymmetryOperator> &other) const
{
    // The tolerance absorbs rounding in computed fractions. The translations are compared as
    // stored, without first being wrapped into the cell.
    return vectorsEqualWithin(trans(), recordOf(other).trans, 1e-5);
}

bool TQSymmetryOperator::isEqualToSymmetryOperator(const std::shared_ptr<const TQSymmetryOperator> &other) const
{
    // Rotations must agree exactly, as they are integers; the tolerance applies to the
    // translations alone.
    return hasSameRotationAs(other) && hasSameTranslationAs(other);
}

bool TQSymmetryOperator::isRelatedTo_byTranslation(const std::shared_ptr<const TQSymmetryOperator> &other,
                                                   const VectorRec &shift) const
{
    const ::SymmetryOperatorRec mine = record();
    const ::SymmetryOperatorRec theirs = recordOf(other);
    if (!intMatricesEqual(mine.rot, theirs.rot))
        return false;
    // Tries the shift in both directions, so either operator may be the shifted one: x
    // translations of 0 and 0.25 with a shift of 0.25 match through the second test. Only the
    // shifted sum is wrapped, so the other translation must already lie in the cell.
    return vectorsEqual(mine.trans, wrapVectorIntoCell(vectorAdd(theirs.trans, shift)))
        || vectorsEqual(theirs.trans, wrapVectorIntoCell(vectorAdd(mine.trans, shift)));
}

void TQSymmetryOperator::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // Encodes from one copy, so a change made meanwhile cannot mix two operations in the archive.
    const ::SymmetryOperatorRec operation = record();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            coder.encodeInt32(operation.rot.m[row][column], kRotationKeys[row][column]);
    }
    for (int axis = 0; axis < 3; ++axis)
        coder.encodeDouble(operation.trans.xyz[axis], kTranslationKeys[axis]);
}

void TQSymmetryOperator::initWithCoder(TQKeyedUnarchiver &coder)
{
    ::SymmetryOperatorRec operation{IntMatrixRec(), vectorRecZero()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            operation.rot.m[row][column] = coder.decodeInt32ForKey(kRotationKeys[row][column]);
    }
    for (int axis = 0; axis < 3; ++axis)
        operation.trans.xyz[axis] = coder.decodeDoubleForKey(kTranslationKeys[axis]);
    // Stored once after all twelve values are read, so no reader meets a half-decoded operator.
    // The translation is kept as archived, without wrapping.
    setRecord(operation);
}
