// Principal axes of ellipsoids, both paths: dark lines in a shade of the
// atom's colour; with depth fading they fade into the background.
in AxisFragment {
    vec3 colour;
    float fade;
} axisIn;

uniform int isTransparent;
uniform int isDepthFading;
uniform sampler2D depthMinima;
uniform sampler2D backgroundTexture;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const float kAxisShade = 0.3;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 line = axisIn.colour * kAxisShade;
    if (isDepthFading != 0)
        line = mix(texelFetch(backgroundTexture, ivec2(gl_FragCoord.xy), 0).rgb, line, axisIn.fade);
    fragmentColour = vec4(line, 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
