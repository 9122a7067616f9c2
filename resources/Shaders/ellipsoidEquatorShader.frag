// Ellipsoid equators, both paths: dark bands, shaded across like a ridge so
// they read as lying on the surface; with depth fading they fade into the
// background.
in EquatorFragment {
    vec3 colour;
    float across;
    float fade;
} equatorIn;

#include "_peeling.glsl"
#include "_depthFading.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const float kBandShade = 0.25;

void main()
{
    if (peeledAway(gl_FragCoord.z))
        discard;
    float ridge = 0.7 + 0.3 * sqrt(max(1.0 - equatorIn.across * equatorIn.across, 0.0));
    vec3 band = equatorIn.colour * kBandShade * ridge;
    fragmentColour = vec4(fadedTowardsBackground(band, equatorIn.fade), 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
