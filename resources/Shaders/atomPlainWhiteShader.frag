// Sphere style: Plain white disc with a black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(onOutline(1.0) ? kInk : kPaper, fragmentIn.colour.a);
}
