// Sphere style: An empty site: a dashed ring of the atom's colour, the inside left clear.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    bool dash = onOutline(3.0) && fract(turnFraction() * 12.0) < 0.5;
    return vec4(fragmentIn.colour.rgb, dash ? fragmentIn.colour.a : 0.0);
}
