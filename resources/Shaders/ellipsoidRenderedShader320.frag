// Rendered thermal ellipsoids, 3.2 path: lit with the structure's atom
// material and the scene's lights. The finished mesh is coarse, so the body's
// normal is worked out again at every fragment from its unit-sphere point;
// the flat faces of a cut-out octant keep their plane's normal.
in EllipsoidSurface {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
    flat int cutoutFace;
} surfaceIn;

uniform vec4 atomMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

// Two-sided: the inside of an open octant is lit as if seen from outside.
vec3 litColour(vec3 base, vec3 normal)
{
    vec3 n = normalize(normal);
    if (n.z < 0.0)
        n = -n;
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
        diffuse += base * (atomMaterial.y * intensity * max(dot(n, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        specular += vec3(atomMaterial.z * intensity * pow(max(dot(n, halfway), 0.0), max(atomMaterial.w, 1.0)));
    }
    return base * (atomMaterial.x * ambientIntensity) + diffuse + specular;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 normal = surfaceIn.viewNormal;
    if (surfaceIn.cutoutFace == 0 && dot(surfaceIn.unitPosition, surfaceIn.unitPosition) > 0.0)
        normal = surfaceIn.normalMatrix * normalize(surfaceIn.unitPosition);
    fragmentColour = vec4(clamp(litColour(surfaceIn.colour.rgb, normal), 0.0, 1.0), surfaceIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
