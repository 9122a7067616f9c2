// Surface meshes: the per-vertex colours or one surface colour, lit with the
// surface material by up to three lights, at the surface's opacity. In a peel
// layer ("isTransparent" 1) a fragment gives way to what earlier layers took.
in SurfaceVertex {
    vec3 viewNormal;
    vec3 colour;
} fragmentIn;

uniform vec4 surfaceMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[3];
uniform vec4 lightPositions[3]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;
uniform float surfaceOpacity;
uniform int useAtomColors;
uniform vec3 surfaceColor;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

// Two-sided: a face seen from behind is lit as if from the front.
vec3 litColour(vec3 base, vec3 normal)
{
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, 1.0);
    if (n.z < 0.0)
        n = -n;
    vec3 lit = base * (surfaceMaterial.x * ambientIntensity);
    for (int i = 0; i < 3; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        float intensity = lightPositions[i].w;
        lit += base * (surfaceMaterial.y * intensity * max(dot(n, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        lit += vec3(surfaceMaterial.z * intensity * pow(max(dot(n, halfway), 0.0), max(surfaceMaterial.w, 1.0)));
    }
    return lit;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 base = useAtomColors != 0 ? fragmentIn.colour : surfaceColor;
    fragmentColour = vec4(clamp(litColour(base, fragmentIn.viewNormal), 0.0, 1.0), surfaceOpacity);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
