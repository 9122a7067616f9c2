#pragma once

#include "foundation/ValueRecords.h"
#include "structure/PolyhedronFaces.h"

#include <QVarLengthArray>

#include <set>

// Point-set geometry behind the polyhedron's face operations and its hull
// construction, on plain point arrays so that the atoms' coordinates are read
// once. Pure functions: callable from any thread.

// Room for the atoms of one face (or a small vertex set) without going to the heap.
using PolyhedronPoints = QVarLengthArray<VectorRec, 16>;

// The atoms' orthoCoordinates, in order.
void orthoPointsOfAtoms(const TQAtomList &atoms, PolyhedronPoints &points);
bool pointsAreFinite(const VectorRec *points, qsizetype count);

// The unit normal of the triangle of the first two points with the first
// further point that is not on their line; false when there is none (or
// fewer than 3 points).
bool polygonNormal(const VectorRec *points, qsizetype count, VectorRec *normal);
// The fan of triangles from the first point: (P0, Pi, Pi+1).
double fanArea(const VectorRec *points, qsizetype count);
// Every point within the tolerance of the least-squares plane; fewer than 4
// points always are.
bool pointsCoplanarWithinTolerance(const VectorRec *points, qsizetype count, double tolerance);
// The normals of a tetrahedron's faces (T0 T1 T2), (T0 T1 T3), (T0 T2 T3),
// (T1 T2 T3), each turned away from its centre.
TetrahedronRec outwardTetrahedronNormals(const TetrahedronRec &vertices);

// The faces make the closed surface of a solid: each has three or more
// distinct atoms, each edge belongs to exactly two faces, and vertices, edges
// and faces count as on a sphere (V - E + F = 2).
bool facesFormClosedSurface(const TQFaceList &faces);
std::set<const TQAtom *> atomsOfFaces(const TQFaceList &faces);
bool faceHasAtom(const TQPolyhedronFace &face, const TQAtom *atom);
