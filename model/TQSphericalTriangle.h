#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <memory>

// A triangle of three points on a sphere, with the sphere's centre and a
// colour. Each record is read and written whole (TQAtomicProperty); the
// three corners are one record, so they are read and changed together.
class TQSphericalTriangle : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQSphericalTriangle)

    // Root initialiser: every record zero.
    TQSphericalTriangle() = default;

    static std::shared_ptr<TQSphericalTriangle> createWithCentre_vertexA_vertexB_vertexC_colorRec(
        VectorRec centre, VectorRec a, VectorRec b, VectorRec c, ColorRec color);

    void initWithCentre_vertexA_vertexB_vertexC_colorRec(VectorRec centre, VectorRec a, VectorRec b, VectorRec c,
                                                          ColorRec color);
    // A null triangle gives all zeros.
    void initWithSphericalTriangle(const std::shared_ptr<const TQSphericalTriangle> &other);
    std::shared_ptr<TQSphericalTriangle> copyWithZone() const;

    VectorRec sphereCen() const { return m_sphereCen.load(); }
    void setSphereCen(VectorRec centre) { m_sphereCen.store(centre); }
    VectorRec ptA() const { return m_corners.load().a; }
    void setPtA(VectorRec point) { m_corners.update([&point](Corners &corners) { corners.a = point; }); }
    VectorRec ptB() const { return m_corners.load().b; }
    void setPtB(VectorRec point) { m_corners.update([&point](Corners &corners) { corners.b = point; }); }
    VectorRec ptC() const { return m_corners.load().c; }
    void setPtC(VectorRec point) { m_corners.update([&point](Corners &corners) { corners.c = point; }); }
    ColorRec colorRec() const { return m_colorRec.load(); }
    void setColorRec(ColorRec color) { m_colorRec.store(color); }

    VectorRec centroid() const;
    // The unit normal of A, B, C turned so that it never points to negative z
    // ((0, 0, 1) for a degenerate triangle).
    VectorRec normal() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    struct Corners {
        VectorRec a, b, c;
    };
    Corners corners() const { return m_corners.load(); }

    TQAtomicProperty<VectorRec> m_sphereCen;
    TQAtomicProperty<Corners> m_corners;
    TQAtomicProperty<ColorRec> m_colorRec;
};
