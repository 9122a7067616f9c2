// Sphere style: Plain black disc.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(kInk, fragmentIn.colour.a);
}
