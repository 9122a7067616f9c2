// Lit translucent lattice planes in their own colours and opacities, lit on
// both sides, peeled layer by layer.
in PlaneVertex {
    vec3 viewNormal;
    vec4 colour;
} fragmentIn;

uniform vec4 latticePlaneReflectivity; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

vec3 litPlaneColour(vec3 base, vec3 normal)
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
        diffuse += base * (latticePlaneReflectivity.y * intensity * max(dot(n, towardsLight), 0.0));
        vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
        specular += vec3(latticePlaneReflectivity.z * intensity
                         * pow(max(dot(n, halfway), 0.0), max(latticePlaneReflectivity.w, 1.0)));
    }
    return base * (latticePlaneReflectivity.x * ambientIntensity) + diffuse + specular;
}

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    fragmentColour = vec4(clamp(litPlaneColour(fragmentIn.colour.rgb, fragmentIn.viewNormal), 0.0, 1.0),
                          fragmentIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
