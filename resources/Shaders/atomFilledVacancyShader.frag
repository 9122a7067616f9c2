// Sphere style: An empty site: a wide ring of the atom's colour with a black edge, the inside clear.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    return vec4(fragmentIn.colour.rgb, distanceFromCentre() > 0.7 ? fragmentIn.colour.a : 0.0);
}
