// Solid bonds, flat: the colour itself, their shape drawn by the outline and
// ring passes.
#include "_bondSurface.glsl"

vec3 shaded(vec3 base, vec3 surfaceNormal)
{
    return base;
}
