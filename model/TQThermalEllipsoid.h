#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <QMetaType>
#include <QString>

#include <atomic>
#include <memory>

// Isotropic atomic displacement of a site: one value Uiso in square
// angstroms. Base of the two anisotropic forms, whose operations not named
// there act on Uiso alone.
class TQThermalEllipsoid : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQThermalEllipsoid)

    // Root initialiser: Uiso 0 (as a decoded ellipsoid starts).
    TQThermalEllipsoid() = default;

    virtual void init();
    void initWithUiso(double uIso);
    void initWithBiso(double bIso);
    virtual void initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid);
    // Uiso = f*A + (1-f)*B; false (no object) unless both exist.
    bool initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(const TQThermalEllipsoid *a,
                                                              const TQThermalEllipsoid *b, double fractionA);

    static std::shared_ptr<TQThermalEllipsoid> create();
    static std::shared_ptr<TQThermalEllipsoid> createWithUiso(double uIso);
    static std::shared_ptr<TQThermalEllipsoid> createWithBiso(double bIso);
    static std::shared_ptr<TQThermalEllipsoid> createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(
        const TQThermalEllipsoid *a, const TQThermalEllipsoid *b, double fractionA);

    // A new ellipsoid of the receiver's own kind with the same values.
    virtual std::shared_ptr<TQThermalEllipsoid> copyWithZone() const;

    double uIso() const { return m_uIso.load(); }
    void setUIso(double uIso) { m_uIso.store(uIso); }

    double bIso() const;
    virtual void scaleWithFactor(double factor);
    virtual bool isAnisotropic() const;
    virtual double temperatureFactorWithH_K_L_dSpacing(int32_t h, int32_t k, int32_t l, double dSpacing) const;
    // Rows: the three principal semi-axes in cell fractions, scaled by cFactor;
    // the identity when the direct matrix cannot be inverted.
    virtual MatrixRec principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(const MatrixRec &direct,
                                                                             const MatrixRec &reciprocal,
                                                                             double cFactor) const;
    virtual QString description() const;

    // The radius, in root-mean-square displacements, inside which the atom is
    // found with the given probability (chi distribution of three degrees of
    // freedom), from the nearest row of a 120-row table.
    static double criticalValueForProbability(double probability);

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

protected:
    // The six independent components of a symmetric tensor, numbered 1..6 for
    // the elements 11, 22, 33, 23, 13, 12; setting one writes both halves.
    static float tensorComponent(const MatrixRec &tensor, int component);
    static void setTensorComponent(MatrixRec *tensor, int component, double value);
    // Stored as doubles under the prefix followed by 1..6 ("b1" .. "b6").
    static void encodeTensor(TQKeyedArchiver &coder, const MatrixRec &tensor, const QString &prefix);
    static MatrixRec decodeTensor(TQKeyedUnarchiver &coder, const QString &prefix);
    // "<name> [[...] [...] [...]]" with the nine elements in row order.
    static QString tensorDescription(const char *name, const MatrixRec &tensor);
    static double meanEigenvalue(const MatrixRec &symmetricTensor);

private:
    // Written by the document reader on a worker thread and read elsewhere.
    TQAtomicProperty<double> m_uIso;
};

// Bound values hold ellipsoids by shared pointer.
Q_DECLARE_METATYPE(std::shared_ptr<TQThermalEllipsoid>)
