// Sphere style: Flat colour with a white highlight towards the first light, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    vec3 towardsLight = lightEnabled[0] != 0 ? lightDirections[0] : vec3(-0.5, 0.5, 0.707);
    return vec4(dot(normal, towardsLight) > 0.93 ? kPaper : fragmentIn.colour.rgb, fragmentIn.colour.a);
}
