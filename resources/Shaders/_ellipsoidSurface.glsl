// The fragment stage the thermal ellipsoids' surface styles share: the
// surface's inputs, peeling, the outputs and the two-sided lighting of the
// rendered style.
in EllipsoidSurface {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
    flat int cutoutFace;
} surfaceIn;

#include "_peeling.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

uniform vec4 atomMaterial; // ambient, diffuse, specular, focus
#include "_lights.glsl"

// Two-sided: the inside of an open octant is lit as if seen from outside.
vec3 litColour(vec3 base, vec3 normal)
{
    vec3 n = normalize(normal);
    if (n.z < 0.0)
        n = -n;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    int lights = lightsUpToLastOn();
    for (int i = 0; i < lights; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        addLight(i, towardsLight, normalize(towardsLight + vec3(0.0, 0.0, 1.0)), base, n, atomMaterial, diffuse,
                 specular);
    }
    return base * (atomMaterial.x * ambientIntensity) + diffuse + specular;
}
