/*
 * Offers an ellipsoid built in two steps: it is default constructed, and then one of the
 * initialisers has to run before it is used. The create functions do both and return a null
 * pointer where the initialiser refuses. Later reading and writing of the tensor, whole or by
 * component, goes through the single stored matrix.
 */
#pragma once

#include "foundation/TQAtomicProperty.h"
#include "model/TQThermalEllipsoid.h"

// Anisotropic displacement in the dimensionless beta_ij form. Its six
// independent components are numbered 11, 22, 33, 23, 13, 12 (b1 .. b6) and
// read and written as single-precision values; the tensor stores doubles.
class TQAnisotropicThermalEllipsoid : public TQThermalEllipsoid
{
public:
    TQ_CODING_CLASS(TQAnisotropicThermalEllipsoid)

    TQAnisotropicThermalEllipsoid() = default;

    void init() override;
    // False (no object) for a tensor that is not valid.
    bool initWithBetaij(const MatrixRec &betaij);
    // The lengths must be in the inverse of the unit U is squared from, such as 1/angstrom with
    // square angstroms, for the result to be dimensionless.
    bool initWithUij_aStar_bStar_cStar(const MatrixRec &uij, double aStar, double bStar, double cStar);
    // The source must be a beta_ij ellipsoid.
    void initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid) override;
    // fractionA is the weight of a and b gets the rest, so 1 reproduces a's components and 0 those
    // of b.
    bool initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(const TQAnisotropicThermalEllipsoid *a,
                                                              const TQAnisotropicThermalEllipsoid *b,
                                                              double fractionA);

    static std::shared_ptr<TQAnisotropicThermalEllipsoid> create();
    static std::shared_ptr<TQAnisotropicThermalEllipsoid> createWithBetaij(const MatrixRec &betaij);
    static std::shared_ptr<TQAnisotropicThermalEllipsoid> createWithUij_aStar_bStar_cStar(const MatrixRec &uij,
                                                                                         double aStar, double bStar,
                                                                                         double cStar);
    static std::shared_ptr<TQAnisotropicThermalEllipsoid> createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(
        const TQAnisotropicThermalEllipsoid *a, const TQAnisotropicThermalEllipsoid *b, double fractionA);

    // The base type is returned because std::shared_ptr return types cannot be covariant; the
    // object itself is of this class.
    std::shared_ptr<TQThermalEllipsoid> copyWithZone() const override;

    // Positive determinant and positive diagonal.
    static bool isTensorValid(const MatrixRec &tensor);
    bool isValid() const;

    // A copy: changing it has no effect until it goes back through setBAni.
    MatrixRec bAni() const { return m_bAni.load(); }
    void setBAni(const MatrixRec &bAni) { m_bAni.store(bAni); }

    // Narrowed from the stored double, so writing back a value just read can alter the tensor
    // slightly.
    float b1() const;
    float b2() const;
    float b3() const;
    float b4() const;
    float b5() const;
    float b6() const;
    void setB1(float value);
    void setB2(float value);
    void setB3(float value);
    void setB4(float value);
    void setB5(float value);
    void setB6(float value);

    // beta_ij = 2 pi^2 a*_i a*_j U_ij, and back.
    static MatrixRec betaijWithUij_aStar_bStar_cStar(const MatrixRec &uij, double aStar, double bStar, double cStar);
    MatrixRec uijWithAStar_bStar_cStar(double aStar, double bStar, double cStar) const;
    // Computed afresh at each call, while the isotropic value stored at creation does not follow a
    // later setBAni.
    double uIsoEquivalentWithAStar_bStar_cStar(double aStar, double bStar, double cStar) const;

    void scaleWithFactor(double factor) override;
    bool isAnisotropic() const override;
    double temperatureFactorWithH_K_L_dSpacing(int32_t h, int32_t k, int32_t l, double dSpacing) const override;
    // bAni becomes R^T bAni R.
    void rotateWithMatrix(MatrixRec rotation);
    QString description() const override;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void setComponent(int component, float value);

    TQAtomicProperty<MatrixRec> m_bAni;
};
