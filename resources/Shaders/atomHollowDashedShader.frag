// Sphere style: White with a dashed outline in the atom's colour.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(3.0) && fract(turnFraction() * 12.0) < 0.5)
        return vec4(fragmentIn.colour.rgb, fragmentIn.colour.a);
    return vec4(kPaper, fragmentIn.colour.a);
}
