#pragma once

#include "foundation/ValueRecords.h"

#include <optional>
#include <vector>

// The faces of the convex hull of a coordination shell (a handful of
// vertices): every plane through three vertices that has all others on one
// side, coplanar vertices (within the tolerance) merged into one face. Each
// face lists vertex indexes counter-clockwise seen from outside. None when
// the vertices span no volume.
class TQLibraryPolyhedronFaces
{
public:
    static std::optional<std::vector<std::vector<int>>> convexHullFaces(const std::vector<VectorRec> &vertices,
                                                                        double tolerance);
};
