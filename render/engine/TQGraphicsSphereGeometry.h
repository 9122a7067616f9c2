#pragma once

#include "foundation/GLMatrix4.h"
#include "render/engine/TQGraphicsPrefabMesh.h"

#include <array>

// The unit meshes of atoms and ellipsoids, built on the processor. The coarse
// meshes are refined by the tessellation stages of the 4.1 programs; the 3.2
// meshes are finished triangle and strip meshes of n steps per quarter turn.
class TQGraphicsSphereGeometry
{
public:
    // Index between the bands of a 3.2 strip mesh that starts a new strip.
    static constexpr GLuint kStripRestartIndex = 0xFFFF;

    // A single point at the origin (atoms are shaped in the programs).
    static TQGraphicsPrefabMesh pointMesh();
    // Six segments from the centre along the three axes.
    static TQGraphicsPrefabMesh ellipsoidAxesMesh();
    // The octahedron with its centre as vertex 5; with the cut-out, the face
    // of the octant x < 0, y > 0, z > 0 is replaced by three faces fanned
    // from the centre, the last 9 indexes.
    static TQGraphicsPrefabMesh octahedronMesh(bool withCutout);
    static TQGraphicsPrefabMesh outlineCircleMesh();
    static TQGraphicsPrefabMesh outlinePatchMesh();
    static TQGraphicsPrefabMesh equatorPatchMesh();

    // Latitude rings of the whole ellipsoid; with the cut-out the octant
    // x > 0, y < 0, z < 0 is open and closed by faces fanned from the centre,
    // after the body in the index list.
    static TQGraphicsPrefabMesh ellipsoid320Mesh(int steps, bool withCutout);
    // Number of indexes of the cut-out faces at the end of the cut-out mesh.
    static GLuint ellipsoid320CutoutIndexCount(int steps);
    static TQGraphicsPrefabMesh ellipsoid320OutlineMesh(int steps);
    static TQGraphicsPrefabMesh ellipsoid320EquatorsMesh(int steps);

    // A latitude-longitude sphere of the given number of segments (at least
    // 3; an empty mesh otherwise).
    static TQGraphicsPrefabMesh latitudeLongitudeSphereMesh(int segments);

    // Eight rotations that together carry the cut-out octant of the
    // octahedron onto each octant once.
    static std::array<GLMatrix4, 8> octantRotationMatrices();
    // The fixed turn of the preview ellipsoid.
    static GLMatrix4 previewRotationMatrix();
};
