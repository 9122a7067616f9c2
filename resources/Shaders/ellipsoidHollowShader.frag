// Hollow thermal ellipsoids, both paths: an empty shell. Its outer wall takes
// the background behind it, so the ellipsoid hides what lies behind it but
// shows no fill; where an octant is open, the inner wall shows in the atom's
// colour, shaded. A shell has no cut faces.
#include "_ellipsoidSurface.glsl"
#include "_depthFading.glsl"

const float kInnerWallShade = 0.7;

void main()
{
    if (surfaceIn.cutoutFace != 0 || peeledAway(gl_FragCoord.z))
        discard;
    bool innerWall = surfaceIn.viewNormal.z < 0.0;
    vec3 base = innerWall ? surfaceIn.colour.rgb * kInnerWallShade : backgroundBehind();
    fragmentColour = vec4(base, surfaceIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
