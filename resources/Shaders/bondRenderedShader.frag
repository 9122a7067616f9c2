// Solid bonds, lit: ambient, diffuse and specular light of the bond
// material; the ambient share follows the scene's ambient switch through
// "ambientIntensity".
#include "_bondSurface.glsl"

vec3 shaded(vec3 base, vec3 surfaceNormal)
{
    vec3 normal = normalize(surfaceNormal);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = normalize(lightPositions[i].xyz);
        addLight(i, towardsLight, normalize(towardsLight + vec3(0.0, 0.0, 1.0)), base, normal, bondMaterial, diffuse,
                 specular);
    }
    return clamp(base * (bondMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}
