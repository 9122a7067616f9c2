// Sphere style: Lit sphere whose lower right half is darker.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    bool shaded = fragmentIn.quad.x - fragmentIn.quad.y > 0.0;
    vec3 base = shaded ? fragmentIn.colour.rgb * 0.55 : fragmentIn.colour.rgb;
    return vec4(litColour(base, normal), fragmentIn.colour.a);
}
