#pragma once

#include "foundation/TQAtomicProperty.h"
#include "model/TQThermalEllipsoid.h"

// Anisotropic displacement in the U_ij form (square angstroms). Uiso follows
// the tensor: the initialisers and the component setters keep it at the mean
// of the tensor's eigenvalues.
class TQThermalEllipsoidUij : public TQThermalEllipsoid
{
public:
    TQ_CODING_CLASS(TQThermalEllipsoidUij)

    TQThermalEllipsoidUij() = default;

    void init() override;
    // No validity test.
    void initWithUij(const MatrixRec &uij);
    // The source must be a U_ij ellipsoid.
    void initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid) override;

    static std::shared_ptr<TQThermalEllipsoidUij> create();
    static std::shared_ptr<TQThermalEllipsoidUij> createWithUij(const MatrixRec &uij);

    std::shared_ptr<TQThermalEllipsoid> copyWithZone() const override;

    static bool isTensorValid(const MatrixRec &tensor);
    bool isValid() const;

    MatrixRec uAni() const { return m_uAni.load(); }
    void setUAni(const MatrixRec &uAni) { m_uAni.store(uAni); }

    float u1() const;
    float u2() const;
    float u3() const;
    float u4() const;
    float u5() const;
    float u6() const;
    void setU1(float value);
    void setU2(float value);
    void setU3(float value);
    void setU4(float value);
    void setU5(float value);
    void setU6(float value);

    double uIsoEquivalent() const;
    MatrixRec betaijWithAStar_bStar_cStar(double aStar, double bStar, double cStar) const;

    // Rows: the principal semi-axes in cell fractions, c * sqrt(lambda_i) * e_i
    // of (R^T)^-1 U R^-1 taken through (D^-1)^T. A tensor that is not
    // positive definite (or a reciprocal matrix that cannot be inverted) is
    // logged and drawn as the sphere of Uiso.
    MatrixRec principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(const MatrixRec &direct,
                                                                     const MatrixRec &reciprocal,
                                                                     double cFactor) const override;
    bool isAnisotropic() const override;
    QString description() const override;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void setComponent(int component, float value);

    TQAtomicProperty<MatrixRec> m_uAni;
};
