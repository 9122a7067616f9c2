// Sphere style: Hollow, with the equator drawn in the atom's colour.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    return vec4(onOutline(3.0) || onEquator(normal) ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
