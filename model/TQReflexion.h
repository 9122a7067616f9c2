#pragma once

#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <QString>

#include <cstdint>
#include <memory>

// One diffraction reflection: Miller indices, multiplicity, d-spacing and the
// structure factor (real and imaginary parts, modulus, phase angle). Every
// property is atomic on its own.
class TQReflexion : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQReflexion)

    // Root initialiser: everything zero (multiplicity too).
    TQReflexion() = default;
    TQReflexion(const TQReflexion &) = delete;
    TQReflexion &operator=(const TQReflexion &) = delete;

    static std::shared_ptr<TQReflexion> create();

    // Indices 0 0 0, multiplicity 1, everything else 0.
    void init();
    // Copies all nine properties; a null reflection gives all zeros.
    void initWithReflexion(const std::shared_ptr<const TQReflexion> &other);
    std::shared_ptr<TQReflexion> copyWithZone() const;

    int32_t h() const { return m_h.load(); }
    void setH(int32_t h) { m_h.store(h); }
    int32_t k() const { return m_k.load(); }
    void setK(int32_t k) { m_k.store(k); }
    int32_t l() const { return m_l.load(); }
    void setL(int32_t l) { m_l.store(l); }
    int32_t multiplicity() const { return m_multiplicity.load(); }
    void setMultiplicity(int32_t multiplicity) { m_multiplicity.store(multiplicity); }
    double dSpacing() const { return m_dSpacing.load(); }
    void setDSpacing(double dSpacing) { m_dSpacing.store(dSpacing); }
    double fReal() const { return m_fReal.load(); }
    void setFReal(double fReal) { m_fReal.store(fReal); }
    double fImag() const { return m_fImag.load(); }
    void setFImag(double fImag) { m_fImag.store(fImag); }
    double fMod() const { return m_fMod.load(); }
    void setFMod(double fMod) { m_fMod.store(fMod); }
    double phaseAngle() const { return m_phaseAngle.load(); }
    void setPhaseAngle(double phaseAngle) { m_phaseAngle.store(phaseAngle); }

    // Descending d-spacing: 1 when the other's d-spacing is greater, -1 when
    // smaller, 0 when equal. A null reflection sorts first (1).
    int compareByDSpacing(const std::shared_ptr<const TQReflexion> &other) const;
    // Ascending |h|*1000000 + |k|*1000 + |l|, taken as unsigned 32-bit
    // numbers. A null reflection sorts first (1).
    int compareByHKL(const std::shared_ptr<const TQReflexion> &other) const;
    bool hasSameIndicesAs(const std::shared_ptr<const TQReflexion> &other) const;
    bool hasBlankIndices() const;
    void clearIndices();

    QString description() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void assignFrom(const TQReflexion &source);
    uint32_t hklSortKey() const;

    TQAtomicProperty<int32_t> m_h{0};
    TQAtomicProperty<int32_t> m_k{0};
    TQAtomicProperty<int32_t> m_l{0};
    TQAtomicProperty<int32_t> m_multiplicity{0};
    TQAtomicProperty<double> m_dSpacing{0.0};
    TQAtomicProperty<double> m_fReal{0.0};
    TQAtomicProperty<double> m_fImag{0.0};
    TQAtomicProperty<double> m_fMod{0.0};
    TQAtomicProperty<double> m_phaseAngle{0.0};
};
