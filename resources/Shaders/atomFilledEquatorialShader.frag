// Sphere style: Flat colour with a black outline and a black equator.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(onOutline(1.0) || onEquator(normal) ? kInk : fragmentIn.colour.rgb, fragmentIn.colour.a);
}
