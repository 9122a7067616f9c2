// Gradient point clouds: each point in the colour of its value on the
// dataset's colour scale, lit as a small sphere.
in CloudFragment {
    vec2 corner;
    float intensity;
    float orientedZ;
} fragmentIn;

uniform vec4 surfaceMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;
uniform sampler1DArray transferFunctions;
uniform int transferFunction;   // layer of the colour scale
uniform float thresholdMin;
uniform float thresholdRange;
uniform int remapColorScale;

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
    float opacity = depthProfile[0].y;
    for (int k = 1; k < TQ_DEPTH_PROFILE_POINTS; ++k) {
        vec2 from = depthProfile[k - 1];
        vec2 to = depthProfile[k];
        if (depth >= from.x) {
            float t = to.x > from.x ? clamp((depth - from.x) / (to.x - from.x), 0.0, 1.0) : 1.0;
            opacity = mix(from.y, to.y, t);
        }
    }
    return opacity;
}

// Two-sided: a face seen from behind is lit as if from the front.
vec3 litColour(vec3 base, vec3 normal)
{
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, 1.0);
    if (n.z < 0.0)
        n = -n;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        float intensity = lightPositions[i].w;
        diffuse += base * (surfaceMaterial.y * intensity * max(dot(n, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        specular += vec3(surfaceMaterial.z * intensity * pow(max(dot(n, halfway), 0.0), max(surfaceMaterial.w, 1.0)));
    }
    return clamp(base * (surfaceMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}

// The sprite as the front half of a sphere; corners outside it are dropped.
bool spriteNormal(out vec3 normal)
{
    float r2 = dot(fragmentIn.corner, fragmentIn.corner);
    normal = vec3(fragmentIn.corner, sqrt(max(1.0 - r2, 0.0)));
    return r2 <= 1.0;
}

// A normalised value on the colour scale; with remapping the threshold
// window spans the whole scale.
vec3 scaleColour(float value)
{
    float t = value;
    if (remapColorScale != 0)
        t = thresholdRange > 0.0 ? (value - thresholdMin) / thresholdRange : 0.0;
    return texture(transferFunctions, vec2(clamp(t, 0.0, 1.0), float(transferFunction))).rgb;
}

void main()
{
    vec3 normal;
    if (!spriteNormal(normal) || peeledAway())
        discard;
    fragmentColour = vec4(litColour(scaleColour(fragmentIn.intensity), normal), depthOpacity(fragmentIn.orientedZ));
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
