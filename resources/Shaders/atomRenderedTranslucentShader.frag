// Sphere style: Lit sphere at the atom's (translucent) opacity.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(litColour(fragmentIn.colour.rgb, normal), fragmentIn.colour.a);
}
