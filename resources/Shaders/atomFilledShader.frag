// Sphere style: Flat colour with a black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(onOutline(1.0) ? kInk : fragmentIn.colour.rgb, fragmentIn.colour.a);
}
