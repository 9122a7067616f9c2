// Rendered thermal ellipsoids: lit with the structure's atom material and the
// scene's lights. The 4.1 path's tessellated surface is fine enough for its
// interpolated normals. The 3.2 path's finished mesh is coarse, so its form
// (TQ_NORMAL_FROM_UNIT_SPHERE) works the body's normal out again at every
// fragment from its unit-sphere point; the flat faces of a cut-out octant
// keep their plane's normal.
#include "_ellipsoidSurface.glsl"

void main()
{
    if (peeledAway(gl_FragCoord.z))
        discard;
    vec3 normal = surfaceIn.viewNormal;
#ifdef TQ_NORMAL_FROM_UNIT_SPHERE
    if (surfaceIn.cutoutFace == 0 && dot(surfaceIn.unitPosition, surfaceIn.unitPosition) > 0.0)
        normal = surfaceIn.normalMatrix * normalize(surfaceIn.unitPosition);
#endif
    fragmentColour = vec4(clamp(litColour(surfaceIn.colour.rgb, normal), 0.0, 1.0), surfaceIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
