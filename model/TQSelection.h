#pragma once

#include "foundation/ValueRecords.h"

// What picking and height sorting ask of a drawn object, in the structure's
// oriented orthogonal frame (angstroms, z towards the viewer).
class TQSelection
{
public:
    virtual ~TQSelection() = default;

    // Height along the viewing axis; larger is nearer the viewer.
    virtual double zOrthoCoordinate() const = 0;
    virtual VectorRec centroid() const = 0;
    // -1 when the receiver is higher, +1 when lower, 0 when level, so that
    // sorting puts the front-most object first.
    virtual int compareByZDescending(const TQSelection *other) const = 0;
    // Whether the object covers the point (x and y of the same frame); the
    // caller converts a screen point at the object's own height.
    virtual bool containsPoint(double x, double y) const = 0;
};
