// Sphere style: Speckled with the atom's colour on white, denser towards the rim, black outline.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    if (onOutline(1.0))
        return vec4(kInk, fragmentIn.colour.a);
    vec2 cell = floor(gl_FragCoord.xy);
    float noise = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    bool ink = noise > 0.35 + 0.5 * normal.z;
    return vec4(ink ? fragmentIn.colour.rgb : kPaper, fragmentIn.colour.a);
}
