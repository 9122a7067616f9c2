// Ellipsoid outlines, both paths: a black stroke; with depth fading it fades
// into the background rather than turning translucent, so the stroke stays
// solid in the opaque pass.
in OutlineFragment {
    float fade;
} outlineIn;

uniform int isTransparent;
uniform int isDepthFading;
uniform sampler2D depthMinima;
uniform sampler2D backgroundTexture;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 stroke = vec3(0.0);
    if (isDepthFading != 0)
        stroke = mix(texelFetch(backgroundTexture, ivec2(gl_FragCoord.xy), 0).rgb, stroke, outlineIn.fade);
    fragmentColour = vec4(stroke, 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
