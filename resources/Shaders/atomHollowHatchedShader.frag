// Sphere style: White hatched diagonally in the atom's colour, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    bool hatch = fract((fragmentIn.quad.x + fragmentIn.quad.y) * 3.0) < 0.3;
    return vec4(hatch ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
