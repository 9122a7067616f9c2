// Ellipsoid outlines, both paths: a black stroke; with depth fading it fades
// into the background rather than turning translucent, so the stroke stays
// solid in the opaque pass.
in OutlineFragment {
    float fade;
} outlineIn;

#include "_peeling.glsl"
#include "_depthFading.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

void main()
{
    if (peeledAway(gl_FragCoord.z))
        discard;
    fragmentColour = vec4(fadedTowardsBackground(vec3(0.0), outlineIn.fade), 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
