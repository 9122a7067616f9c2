// Sphere style: White inside a ring of the atom's colour, black at its edge.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    return vec4(onOutline(3.0) ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
