// Iso-lines in one colour of the dataset's colour scale.
in IsolineFragment {
    float orientedZ;
} fragmentIn;

uniform sampler1DArray transferFunctions;
uniform int transferFunction;   // layer of the colour scale
uniform float texCoordinate;    // place on the scale
uniform float opacity;
uniform int isTransparent;
uniform sampler2D depthMinima;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

// The piecewise-linear depth profile at the fragment's depth (0 far, 1 near).
float depthOpacity(float z)
{
    if (isDepthFading == 0)
        return 1.0;
    float depth = clamp((z - furthestZ) / max(maxDim, 1.0e-6), 0.0, 1.0);
    float fade = depthProfile[0].y;
    for (int k = 1; k < TQ_DEPTH_PROFILE_POINTS; ++k) {
        vec2 from = depthProfile[k - 1];
        vec2 to = depthProfile[k];
        if (depth >= from.x) {
            float t = to.x > from.x ? clamp((depth - from.x) / (to.x - from.x), 0.0, 1.0) : 1.0;
            fade = mix(from.y, to.y, t);
        }
    }
    return fade;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 colour = texture(transferFunctions, vec2(clamp(texCoordinate, 0.0, 1.0), float(transferFunction))).rgb;
    fragmentColour = vec4(colour, opacity * depthOpacity(fragmentIn.orientedZ));
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
