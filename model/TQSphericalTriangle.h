#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQLockedProperties.h"
#include "platform/TQCodingObject.h"

#include <memory>

// A triangle of three points on a sphere, with the sphere's centre and a
// colour. Each record is read and written whole under the object's lock.
class TQSphericalTriangle : public TQCodingObject, public TQLockedProperties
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

    VectorRec sphereCen() const { return locked(m_sphereCen); }
    void setSphereCen(VectorRec centre) { lockedSet(m_sphereCen, centre); }
    VectorRec ptA() const { return locked(m_ptA); }
    void setPtA(VectorRec point) { lockedSet(m_ptA, point); }
    VectorRec ptB() const { return locked(m_ptB); }
    void setPtB(VectorRec point) { lockedSet(m_ptB, point); }
    VectorRec ptC() const { return locked(m_ptC); }
    void setPtC(VectorRec point) { lockedSet(m_ptC, point); }
    ColorRec colorRec() const { return locked(m_colorRec); }
    void setColorRec(ColorRec color) { lockedSet(m_colorRec, color); }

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
    Corners corners() const;

    VectorRec m_sphereCen;
    VectorRec m_ptA;
    VectorRec m_ptB;
    VectorRec m_ptC;
    ColorRec m_colorRec;
};
