// Principal axes of ellipsoids, both paths: dark lines in a shade of the
// atom's colour; with depth fading they fade into the background.
in AxisFragment {
    vec3 colour;
    float fade;
} axisIn;

#include "_peeling.glsl"
#include "_depthFading.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const float kAxisShade = 0.3;

void main()
{
    if (peeledAway(gl_FragCoord.z))
        discard;
    fragmentColour = vec4(fadedTowardsBackground(axisIn.colour * kAxisShade, axisIn.fade), 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
