// Atom vectors: lit with the bond material, two-sided so the facing of the
// arrow's triangles does not matter.
in VectorFragment {
    vec3 viewPosition;
    flat vec3 normal;
    vec3 colour;
    float alpha;
    flat int selected;
} fragmentIn;

uniform vec4 bondMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);

bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

vec3 litColour(vec3 base, vec3 normal)
{
    vec3 n = normal.z < 0.0 ? -normal : normal;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    // Up to the last light that is on: lights after it are all off, and a
    // loop bound the same for every fragment ends the loop there.
    int lights = lightEnabled[3] != 0   ? 4
                 : lightEnabled[2] != 0 ? 3
                 : lightEnabled[1] != 0 ? 2
                 : lightEnabled[0] != 0 ? 1
                                        : 0;
    for (int i = 0; i < lights; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        float intensity = lightPositions[i].w;
        diffuse += base * (bondMaterial.y * intensity * max(dot(n, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        specular += vec3(bondMaterial.z * intensity * pow(max(dot(n, halfway), 0.0), max(bondMaterial.w, 1.0)));
    }
    return clamp(base * (bondMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}

void main()
{
    if (peeledAway() || fragmentIn.alpha <= 0.0)
        discard;
    vec3 base = fragmentIn.selected != 0 ? mix(fragmentIn.colour, kSelectionTint, 0.4) : fragmentIn.colour;
    fragmentColour = vec4(litColour(base, fragmentIn.normal), fragmentIn.alpha);
    layerMask = vec4(0.0);
}
