// Sphere style: An empty site: only the black outline ring, the inside left clear.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(kInk, onOutline(1.5) ? fragmentIn.colour.a : 0.0);
}
