#pragma once

#include "foundation/TQAtomicProperty.h"
#include "foundation/ValueRecords.h"
#include "platform/TQCodingObject.h"

#include <QString>

#include <memory>

// One symmetry operation of a crystal's space group: an integer rotation
// (row-major, new coordinate i = sum over j of rot[i][j] * x[j]) followed by a
// translation in fractions of the cell edges. Row i of the rotation with
// component i of the translation is the operator's axis i (0 x, 1 y, 2 z).
//
// It reads and prints coordinate triplets ("x,-y,z+1/2", "x y z") in three
// forms: fixed-width columns of seven characters per axis, comma-delimited
// text, and display text with fraction glyphs.
//
// rot and trans are one record, read and written whole (TQAtomicProperty), so
// a reader on another thread never sees half of an operation.
class TQSymmetryOperator : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQSymmetryOperator)

    // Root initialiser: zero rotation and zero translation.
    TQSymmetryOperator() = default;
    TQSymmetryOperator(const TQSymmetryOperator &) = delete;
    TQSymmetryOperator &operator=(const TQSymmetryOperator &) = delete;

    // The identity operator.
    static std::shared_ptr<TQSymmetryOperator> create();
    static std::shared_ptr<TQSymmetryOperator> createWithSymmetryOperator(
        const std::shared_ptr<const TQSymmetryOperator> &other);
    static std::shared_ptr<TQSymmetryOperator> createWithRotationMatrix_translationVector(const IntMatrixRec &rotation,
                                                                                          const VectorRec &translation);
    static std::shared_ptr<TQSymmetryOperator> createWithString(const QString &text);

    void init();
    // A null operator gives zero rotation and zero translation.
    void initWithSymmetryOperator(const std::shared_ptr<const TQSymmetryOperator> &other);
    void initWithRotationMatrix_translationVector(const IntMatrixRec &rotation, const VectorRec &translation);
    // Reads a coordinate triplet; see TQSymmetryOperator+Text.cpp.
    void initWithString(const QString &text);
    std::shared_ptr<TQSymmetryOperator> copyWithZone() const;
    void clear();

    IntMatrixRec rot() const;
    void setRot(const IntMatrixRec &rotation);
    VectorRec trans() const;
    void setTrans(const VectorRec &translation);
    ::SymmetryOperatorRec SymmetryOperatorRec() const;

    // Text of one axis (0..2; another axis is a programming error and throws
    // TQInternalInconsistency).
    void setSymmetryForAxis_withString(int axis, const QString &text);
    void setXString(const QString &text) { setSymmetryForAxis_withString(0, text); }
    void setYString(const QString &text) { setSymmetryForAxis_withString(1, text); }
    void setZString(const QString &text) { setSymmetryForAxis_withString(2, text); }
    QString stringForAxis(int axis) const;
    QString xString() const { return stringForAxis(0); }
    QString yString() const { return stringForAxis(1); }
    QString zString() const { return stringForAxis(2); }
    QString formattedStringForAxis(int axis) const;
    QString formattedXString() const { return formattedStringForAxis(0); }
    QString formattedYString() const { return formattedStringForAxis(1); }
    QString formattedZString() const { return formattedStringForAxis(2); }
    // The three fixed-width columns side by side: "   +x     +y     +z  ".
    QString string() const;
    // "+x,+y,+z".
    QString commaDelimitedString() const;
    QString description() const { return string(); }
    // "xString", "yString", "zString" set their axis from "x", "y", "z"; any
    // other key is not a key of this class and throws TQInternalInconsistency.
    void setNilValueForKey(const QString &key);

    // Geometry on fractional coordinates; the operator is unchanged.
    VectorRec rotateVector(const VectorRec &v) const;
    // rot*v + trans, not wrapped into the cell.
    VectorRec transformVector(const VectorRec &v) const;
    VectorRec rotateVector_withDisplacedOrigin(const VectorRec &v, const VectorRec &origin) const;
    VectorRec transformVector_withDisplacedOrigin(const VectorRec &v, const VectorRec &origin) const;
    // The operator that applies other first, then the receiver; its
    // translation is wrapped into the cell. A null other counts as zero.
    std::shared_ptr<TQSymmetryOperator> applyOperator(const std::shared_ptr<const TQSymmetryOperator> &other) const;
    void addTranslation(const VectorRec &shift);
    // The inverse operation (rotation inverted, translation -rot^-1 * trans),
    // null when the rotation has no integer inverse.
    std::shared_ptr<TQSymmetryOperator> inverse() const;
    // Snaps each translation component to the nearest common fraction.
    void tidyTranslations();

    // A null other counts as zero rotation and zero translation.
    bool isIdentityOperator() const;
    bool isInversionOperator() const;
    bool hasSameRotationAs(const std::shared_ptr<const TQSymmetryOperator> &other) const;
    bool hasSameTranslationAs(const std::shared_ptr<const TQSymmetryOperator> &other) const;
    bool isEqualToSymmetryOperator(const std::shared_ptr<const TQSymmetryOperator> &other) const;
    bool isRelatedTo_byTranslation(const std::shared_ptr<const TQSymmetryOperator> &other, const VectorRec &shift) const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    // Both records in one read, for operations that need them together.
    ::SymmetryOperatorRec record() const;
    void setRecord(const ::SymmetryOperatorRec &record);
    static ::SymmetryOperatorRec recordOf(const std::shared_ptr<const TQSymmetryOperator> &other);

    TQAtomicProperty<::SymmetryOperatorRec> m_record;
};
