// Sphere style: Flat colour, the lower right half darker, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    bool shaded = fragmentIn.quad.x - fragmentIn.quad.y > 0.0;
    return vec4(shaded ? fragmentIn.colour.rgb * 0.55 : fragmentIn.colour.rgb, fragmentIn.colour.a);
}
