// Sphere style: Flat colour that fades out towards the rim.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    return vec4(fragmentIn.colour.rgb, fragmentIn.colour.a * normal.z);
}
