// Discs under one or two directional lights ("lightPositions": direction and
// intensity) and the ambient light, shaded with their material.
uniform int numLights;
uniform vec4 lightPositions[2];
uniform float ambientIntensity;

in vec3 shadedNormal;
flat in vec3 shadedColor;
flat in vec4 shadedMaterial;

layout(location = 0) out vec4 fragmentColor;
layout(location = 1) out vec4 layerMask;

void main()
{
    vec3 normal = normalize(shadedNormal);
    if (normal.z < 0.0)
        normal = -normal;
    float diffuse = 0.0;
    float specular = 0.0;
    for (int i = 0; i < 2; ++i) {
        if (i >= numLights)
            break;
        vec3 toLight = length(lightPositions[i].xyz) > 0.0 ? normalize(lightPositions[i].xyz) : vec3(0.0, 0.0, 1.0);
        diffuse += max(dot(normal, toLight), 0.0) * lightPositions[i].w;
        vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
        specular += pow(max(dot(normal, halfway), 0.0), max(shadedMaterial.w, 1.0)) * lightPositions[i].w;
    }
    vec3 lit = shadedColor * (ambientIntensity * shadedMaterial.x + diffuse * shadedMaterial.y) +
               vec3(specular * shadedMaterial.z);
    fragmentColor = vec4(clamp(lit, 0.0, 1.0), 1.0);
    layerMask = vec4(0.0);
}
