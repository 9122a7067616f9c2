/*
 * Computes for each atom record a capsule in eye coordinates that encloses its drawn sphere. A
 * caller builds one Frame per structure, which gathers the orientation, the plot centre and the
 * radius rule, and then passes it with each record to capsuleOfRecord. The frame must match the
 * records: captured centres may be used only once the capture has filled atomOrigin.
 */
#include "render/atoms_bonds/TQAtomOcclusionBounds.h"

#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>

TQAtomOcclusionBounds::SphereRadii TQAtomOcclusionBounds::sphereRadiiForStructure(const TQStructure &structure)
{
    const int modelType = structure.modelType();
    SphereRadii radii;
    const bool unitScale = modelType == kSpaceFillingModel || modelType == kThermalEllipsoidModel;
    radii.atomScale = unitScale ? 1.0f : float(structure.bsSphereRadiusFrac());
    radii.minimumRadius = float(structure.minBSSphereRadius());
    // These two models replace the structure's own minimum with a fixed one, and the first also
    // draws atoms at their full radius because its scale is 1.
    if (modelType == kSpaceFillingModel)
        radii.minimumRadius = 0.02f;
    else if (modelType == kThermalEllipsoidModel)
        radii.minimumRadius = 0.1f;
    radii.ellipsoidSpheres = modelType == kThermalEllipsoidModel;
    if (radii.ellipsoidSpheres)
        radii.ellipsoidSphereRadius = float(structure.ellipsoidSphereRadius());
    return radii;
}

TQAtomOcclusionBounds::Frame TQAtomOcclusionBounds::frameForStructure(const TQStructure &structure,
                                                                       bool capturedCentres)
{
    Frame frame;
    // The structure keeps its matrix row by row; the program takes it transposed.
    frame.orientation = glMatrixTranspose(structure.glOriMat());
    const VectorRec centre = structure.plotCentre();
    frame.centre = {float(centre.x), float(centre.y), float(centre.z)};
    frame.radii = sphereRadiiForStructure(structure);
    frame.capturedCentres = capturedCentres;
    return frame;
}

float TQAtomOcclusionBounds::drawnRadius(const AtomInstanceRec &record, const SphereRadii &radii)
{
    // With an atom radius of 1.5, a scale of 0.25 and a minimum of 0.4, the product 0.375 is
    // raised to 0.4. Ellipsoid spheres ignore the record's radius altogether.
    const float radius = radii.ellipsoidSpheres ? radii.ellipsoidSphereRadius : record.atomRadius * radii.atomScale;
    return std::max(radius, radii.minimumRadius);
}

TQOcclusionTiles::EyeCapsule TQAtomOcclusionBounds::capsuleOfRecord(const AtomInstanceRec &record,
                                                                   const Frame &frame)
{
    TQOcclusionTiles::EyeCapsule capsule;
    if (frame.capturedCentres) {
        capsule.a = {record.atomOrigin[0], record.atomOrigin[1], record.atomOrigin[2]};
    } else {
        // The fourth component of 1 lets the matrix's translation apply. The plot centre is
        // subtracted after the turn, so it has to be given in the turned frame.
        const GLVector4 oriented = glMatrixMultiplyVector4(
            frame.orientation, GLVector4{{record.position[0], record.position[1], record.position[2], 1.0f}});
        for (int axis = 0; axis < 3; ++axis)
            capsule.a[axis] = oriented.v[axis] - frame.centre[axis];
    }
    // Equal end points reduce the capsule to a sphere.
    capsule.b = capsule.a;
    // A sphere that draws nothing is held by its centre alone.
    capsule.radius = std::max(drawnRadius(record, frame.radii), 0.0f);
    return capsule;
}
