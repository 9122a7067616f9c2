#pragma once

#include "render/engine/TQGraphicsPrefabMesh.h"

// The unit bond meshes, built on the processor: a cylinder of radius 1 along
// the y axis from y = -1 to y = +1, in the forms the bond programs draw.
class TQGraphicsCylinderGeometry
{
public:
    // Line bonds and labels: one point at the origin, index list [0].
    static TQGraphicsPrefabMesh lineMesh();
    // The two side lines x = +-1 of the cylinder seen along z (no indexes).
    static TQGraphicsPrefabMesh outlineSidesMesh();
    // 35 points about the unit circle in the x-z plane for a line strip with
    // adjacency: 32 segments from vertex 1 to 33, vertices 0 and 34 adjacency.
    static TQGraphicsPrefabMesh outlineCircleMesh();
    // The cube [-1, 1]^3 as quad patches: the two caps first (8 indexes),
    // then the four sides.
    static TQGraphicsPrefabMesh quadPatchCylinderMesh();
    // The cube's sides as 8 triangle patches, then the two pyramid caps.
    static TQGraphicsPrefabMesh trianglePatchCapsuleMesh();
    // A closed cylinder of the given number of sides (at least 3; empty
    // otherwise): the sides first (half the indexes), then the two caps.
    static TQGraphicsPrefabMesh cylinderMesh(int sides);
    // Radius 1, hemispheres centred at y = +-1, 16 rings of 16 vertices.
    static TQGraphicsPrefabMesh capsuleMesh();
    // A cylinder too thin on the screen for its facets to show, drawn as the
    // front of its silhouette: two rows (y = -1, +1) of three vertices across
    // it (x = -1, 0, +1) and four triangles. Every vertex has z = 2, off the
    // unit cylinder, which tells the bond programs to turn the strip towards
    // the viewer instead of with the bond.
    static TQGraphicsPrefabMesh viewFacingStripMesh();
    static constexpr float kViewFacingStripMarker = 2.0f;
};
