#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"

#include <memory>

// A three-component vector with an opacity: lattice planes hand their
// vertices and plane centres to the plane and cell renderers as these.
class TQGraphicsOpacityVector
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

    VectorRec vec() const { return m_vec.load(); }
    void setVec(VectorRec vector) { m_vec.store(vector); }
    double opacity() const { return m_opacity.load(); }
    void setOpacity(double opacity) { m_opacity.store(opacity); }

private:
    TQAtomicProperty<VectorRec> m_vec{};
    TQAtomicProperty<double> m_opacity{};
};
