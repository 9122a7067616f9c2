// Sphere style: Flat alternating coloured and white gores, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    bool gore = fract(atan(normal.x, normal.z) / 6.28318530718 * 4.0 + 0.125) < 0.5;
    return vec4(gore ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
