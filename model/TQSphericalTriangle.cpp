/*
 * Creates, copies, measures and archives a triangle given by a sphere centre, three corners and a
 * colour. The factory, both ways of copying and the decoder all end in the same initialiser, which
 * stores three separate atomic records. Each record is replaced whole, but the three are not
 * replaced as one step.
 */
#include "model/TQSphericalTriangle.h"

#include "foundation/RecordCoding.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

std::shared_ptr<TQSphericalTriangle> TQSphericalTriangle::createWithCentre_vertexA_vertexB_vertexC_colorRec(
    VectorRec centre, VectorRec a, VectorRec b, VectorRec c, ColorRec color)
{
    auto triangle = std::make_shared<TQSphericalTriangle>();
    triangle->initWithCentre_vertexA_vertexB_vertexC_colorRec(centre, a, b, c, color);
    return triangle;
}

void TQSphericalTriangle::initWithCentre_vertexA_vertexB_vertexC_colorRec(VectorRec centre, VectorRec a, VectorRec b,
                                                                           VectorRec c, ColorRec color)
{
    m_sphereCen.store(centre);
    m_corners.store(Corners{a, b, c});
    m_colorRec.store(color);
}

void TQSphericalTriangle::initWithSphericalTriangle(const std::shared_ptr<const TQSphericalTriangle> &other)
{
    if (other) {
        // One read of the corner record, so a, b and c belong to the same state of the other
        // triangle.
        const Corners vertices = other->corners();
        initWithCentre_vertexA_vertexB_vertexC_colorRec(other->sphereCen(), vertices.a, vertices.b, vertices.c,
                                                         other->colorRec());
    } else {
        initWithCentre_vertexA_vertexB_vertexC_colorRec(VectorRec(), VectorRec(), VectorRec(), VectorRec(), ColorRec());
    }
}

std::shared_ptr<TQSphericalTriangle> TQSphericalTriangle::copyWithZone() const
{
    const Corners vertices = corners();
    return createWithCentre_vertexA_vertexB_vertexC_colorRec(sphereCen(), vertices.a, vertices.b, vertices.c,
                                                             colorRec());
}

VectorRec TQSphericalTriangle::centroid() const
{
    const Corners vertices = corners();
    return triangleCentroid(vertices.a, vertices.b, vertices.c);
}

VectorRec TQSphericalTriangle::normal() const
{
    const Corners vertices = corners();
    const VectorRec normal = triangleNormal(vertices.a, vertices.b, vertices.c);
    // Swapping two corners reverses a triangle's normal; the flip removes that dependence, so
    // (0.48, 0.6, -0.64) becomes (-0.48, -0.6, 0.64). With z exactly 0 nothing is flipped and the
    // corner order still decides the direction.
    return normal.z < 0.0 ? VectorRec(-normal.x, -normal.y, -normal.z) : normal;
}

void TQSphericalTriangle::encodeWithCoder(TQKeyedArchiver &coder) const
{
    const Corners vertices = corners();
    // These five keys are the archive format and must match those in initWithCoder.
    encodeVectorRec(coder, QStringLiteral("sphereCen"), sphereCen());
    encodeVectorRec(coder, QStringLiteral("ptA"), vertices.a);
    encodeVectorRec(coder, QStringLiteral("ptB"), vertices.b);
    encodeVectorRec(coder, QStringLiteral("ptC"), vertices.c);
    encodeColorRec(coder, QStringLiteral("colorRec"), colorRec());
}

void TQSphericalTriangle::initWithCoder(TQKeyedUnarchiver &coder)
{
    // C++ leaves the evaluation order of the arguments open, which does not matter here because
    // each value is fetched by its key.
    initWithCentre_vertexA_vertexB_vertexC_colorRec(
        decodeVectorRec(coder, QStringLiteral("sphereCen")), decodeVectorRec(coder, QStringLiteral("ptA")),
        decodeVectorRec(coder, QStringLiteral("ptB")), decodeVectorRec(coder, QStringLiteral("ptC")),
        decodeColorRec(coder, QStringLiteral("colorRec")));
}
