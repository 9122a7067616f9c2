// Sphere style: Flat colour with a black outline and a frowning face.
#include "_sphereImpostor.glsl"

vec4 styleColour(vec3 normal)
{
    vec2 q = fragmentIn.quad;
    bool eye = distance(vec2(abs(q.x), q.y), vec2(0.33, 0.3)) < 0.13;
    float curve = length(q - vec2(0.0, -0.85));
    bool mouth = q.y > -0.45 && q.y < -0.1 && abs(curve - 0.55) < 0.07;
    return vec4(onOutline(1.0) || eye || mouth ? kInk : fragmentIn.colour.rgb, fragmentIn.colour.a);
}
