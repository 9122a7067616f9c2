// Ellipsoid equators, both paths: dark bands, shaded across like a ridge so
// they read as lying on the surface; with depth fading they fade into the
// background.
in EquatorFragment {
    vec3 colour;
    float across;
    float fade;
} equatorIn;

uniform int isTransparent;
uniform int isDepthFading;
uniform sampler2D depthMinima;
uniform sampler2D backgroundTexture;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const float kBandShade = 0.25;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    if (peeledAway())
        discard;
    float ridge = 0.7 + 0.3 * sqrt(max(1.0 - equatorIn.across * equatorIn.across, 0.0));
    vec3 band = equatorIn.colour * kBandShade * ridge;
    if (isDepthFading != 0)
        band = mix(texelFetch(backgroundTexture, ivec2(gl_FragCoord.xy), 0).rgb, band, equatorIn.fade);
    fragmentColour = vec4(band, 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
