// Solid bonds, lit. The colour of a point is the band it lies in along
// the bond (one band: the first colour; two: each atom's half; more:
// alternating stripes). Peeled layers keep only what lies behind the
// layers before them.
in BondFragment {
    vec3 normal;
    float along;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat int bands;
    flat int selected;
} bondIn;

uniform vec4 bondMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);

vec3 bandColour(float along)
{
    if (bondIn.bands <= 1)
        return bondIn.colourOne.rgb;
    int band = int(floor(clamp(along, 0.0, 0.99999) * float(bondIn.bands)));
    return (band % 2) == 0 ? bondIn.colourOne.rgb : bondIn.colourTwo.rgb;
}

// Ambient, diffuse and specular light of the bond material; the ambient
// share follows the scene's ambient switch through "ambientIntensity".
vec3 shaded(vec3 base, vec3 surfaceNormal)
{
    vec3 normal = normalize(surfaceNormal);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        float intensity = lightPositions[i].w;
        diffuse += base * (bondMaterial.y * intensity * max(dot(normal, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        specular += vec3(bondMaterial.z * intensity * pow(max(dot(normal, halfway), 0.0), max(bondMaterial.w, 1.0)));
    }
    return clamp(base * (bondMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}

#ifdef TQ_BOND_RAY_CAST
// Defined by bondRayCastShader.frag, linked beside this file.
bool bondRayCastSurface(out vec3 normal, out float along, out float alpha, out float depth);
#endif

void main()
{
    vec3 normal = bondIn.normal;
    float along = bondIn.along;
    float alpha = bondIn.alpha;
    float depth = gl_FragCoord.z;
#ifdef TQ_BOND_RAY_CAST
    if (!bondRayCastSurface(normal, along, alpha, depth))
        discard;
    gl_FragDepth = depth;
#endif
    if (isTransparent != 0 && depth <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    if (alpha <= 0.0)
        discard;
    // A peeled layer sees through the cylinder's front: its inside must not
    // count as another layer.
    if (isTransparent != 0 && normalize(normal).z < 0.0)
        discard;
    vec3 colour = shaded(bandColour(along), normal);
    if (bondIn.selected != 0)
        colour = mix(colour, kSelectionTint, 0.4);
    fragmentColour = vec4(colour, alpha);
    layerMask = vec4(0.0);
}
