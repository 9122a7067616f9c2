#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <memory>

// A lighting material: ambient, diffuse and specular coefficients and the
// specular focus (exponent). Structures hold one each for atoms, bonds,
// polyhedra, lattice planes and the surface; the crystal axes hold one.
// Documents and the user defaults carry the same values as a ReflectivityRec.
class TQReflectivity : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQReflectivity)

    // Root initialiser: all zero.
    TQReflectivity() = default;

    // Ambient 0.75, diffuse 0.75, specular 1.0, focus 10.
    void init();
    void initWithAmbient_diffuse_specular_focus(double ambient, double diffuse, double specular, qint64 focus);
    void initWithReflectivityRec(ReflectivityRec material);
    void initWithReflectivity(const TQReflectivity &other);

    static std::shared_ptr<TQReflectivity> create();
    static std::shared_ptr<TQReflectivity> createWithAmbient_diffuse_specular_focus(double ambient, double diffuse,
                                                                                     double specular, qint64 focus);
    static std::shared_ptr<TQReflectivity> createWithReflectivityRec(ReflectivityRec material);
    std::shared_ptr<TQReflectivity> copy() const;

    // The four values, the focus narrowed to 32 bits.
    ReflectivityRec reflectivityRec() const;
    // The record of a material that may be missing: all zero without one.
    static ReflectivityRec reflectivityRecOf(const TQReflectivity *material);

    double ambient() const { return m_ambient.load(); }
    void setAmbient(double ambient) { m_ambient.store(ambient); }
    double diffuse() const { return m_diffuse.load(); }
    void setDiffuse(double diffuse) { m_diffuse.store(diffuse); }
    double specular() const { return m_specular.load(); }
    void setSpecular(double specular) { m_specular.store(specular); }
    qint64 focus() const { return m_focus.load(); }
    void setFocus(qint64 focus) { m_focus.store(focus); }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<double> m_ambient{};
    TQAtomicProperty<double> m_diffuse{};
    TQAtomicProperty<double> m_specular{};
    TQAtomicProperty<qint64> m_focus{};
};
