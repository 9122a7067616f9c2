// Sphere style: Occupants as lit slices of a pie.
#define TQ_PIE_SLICES 1
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(litColour(sliceColour(), normal), fragmentIn.colour.a);
}
