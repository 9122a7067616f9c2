#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQLockedProperties.h"

#include <memory>

// A three-component vector with an opacity: lattice planes hand their
// vertices and plane centres to the plane and cell renderers as these.
class TQGraphicsOpacityVector : private TQLockedProperties
{
public:
    // Root initialiser: the zero vector, opacity 0.
    TQGraphicsOpacityVector() = default;

    void initWithVectorRec(VectorRec vector);

    static std::shared_ptr<TQGraphicsOpacityVector> vectorWithVectorRec(VectorRec vector);
    static std::shared_ptr<TQGraphicsOpacityVector> vectorWithX_Y_Z(float x, float y, float z);
    // (red, green, blue) of the colour; its alpha is not carried over.
    static std::shared_ptr<TQGraphicsOpacityVector> vectorWithTQColorRec(ColorRec color);
    static std::shared_ptr<TQGraphicsOpacityVector> vectorWithTQColorRec_opacity(ColorRec color, double opacity);

    VectorRec vec() const { return locked(m_vec); }
    void setVec(VectorRec vector) { lockedSet(m_vec, vector); }
    double opacity() const { return locked(m_opacity); }
    void setOpacity(double opacity) { lockedSet(m_opacity, opacity); }

private:
    VectorRec m_vec{};
    double m_opacity{};
};
