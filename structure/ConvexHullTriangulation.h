#pragma once

#include "foundation/ValueRecords.h"

#include <QtGlobal>

#include <array>
#include <vector>

// The convex hull of a small point set as a closed surface of triangles, built
// by adding one point after the other (beneath-beyond): the faces a new point
// sees are taken away and the hole is closed with a cone from the point.
//
// Decisions are made with one threshold, so they cannot contradict each
// other: a point farther than kHullPlaneSlack beyond a face's plane sees it,
// one nearer than that lies in the plane. A point in the plane of some faces
// and beyond none (on the surface: inside a face or on an edge) becomes a
// vertex too, the faces whose plane holds it being re-made as a cone from it,
// so that every atom on the hull is a corner of the result. Points strictly
// inside are left out.
//
// Each triangle is given by its three point indices in ascending order and
// the list is sorted, so the answer does not depend on how it was built.
// False when the points span no volume (fewer than 4, or all in one plane).

constexpr double kHullPlaneSlack = 1e-9;

bool triangulateConvexHull(const VectorRec *points, qsizetype count, std::vector<std::array<int, 3>> &triangles);
