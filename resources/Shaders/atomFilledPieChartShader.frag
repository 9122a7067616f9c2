// Sphere style: Occupants as flat slices of a pie with a black outline.
#define TQ_PIE_SLICES 1
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(onOutline(1.0) ? kInk : sliceColour(), fragmentIn.colour.a);
}
