// Sphere style: Lit sphere of alternating coloured and white gores.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    bool gore = fract(atan(normal.x, normal.z) / 6.28318530718 * 4.0 + 0.125) < 0.5;
    return vec4(litColour(gore ? fragmentIn.colour.rgb : kPaper, normal), fragmentIn.colour.a);
}
