// Sphere style: White with horizontal stripes of the atom's colour, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    bool stripe = fract(fragmentIn.quad.y * 3.0) < 0.4;
    return vec4(stripe ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
