/*
 * Builds shared vectors through a chain of factories that all end in initWithVectorRec.
 * Coordinates and colours are first packed into a VectorRec, so a colour (1, 0.5, 0) becomes the
 * vector (1, 0.5, 0).
 */
#include "foundation/TQGraphicsOpacityVector.h"

// Resets the opacity as well, so calling this on a vector in use discards the opacity it had.
void TQGraphicsOpacityVector::initWithVectorRec(VectorRec vector)
{
    setVec(vector);
    setOpacity(0.0);
}

std::shared_ptr<TQGraphicsOpacityVector> TQGraphicsOpacityVector::vectorWithVectorRec(VectorRec vector)
{
    auto object = std::make_shared<TQGraphicsOpacityVector>();
    object->initWithVectorRec(vector);
    return object;
}

std::shared_ptr<TQGraphicsOpacityVector> TQGraphicsOpacityVector::vectorWithX_Y_Z(float x, float y, float z)
{
    return vectorWithVectorRec(vectorRecMake(x, y, z));
}

std::shared_ptr<TQGraphicsOpacityVector> TQGraphicsOpacityVector::vectorWithTQColorRec(ColorRec color)
{
    return vectorWithVectorRec(vectorRecMake(color.red, color.green, color.blue));
}

std::shared_ptr<TQGraphicsOpacityVector> TQGraphicsOpacityVector::vectorWithTQColorRec_opacity(ColorRec color,
                                                                                                double opacity)
{
    auto object = vectorWithTQColorRec(color);
    // Must follow the colour factory, whose initialiser sets the opacity to 0.
    object->setOpacity(opacity);
    return object;
}
