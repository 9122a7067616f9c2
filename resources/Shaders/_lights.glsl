// The scene's lights as the lit programs are given them.
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity

// Lights up to the last one that is on: lights after it are all off, and a
// loop bound the same for every fragment ends the loop there.
int lightsUpToLastOn()
{
    return lightEnabled[3] != 0   ? 4
           : lightEnabled[2] != 0 ? 3
           : lightEnabled[1] != 0 ? 2
           : lightEnabled[0] != 0 ? 1
                                  : 0;
}

// Adds light i's diffuse and specular share at the unit normal `n` of a
// surface of colour `base` in `material` (ambient, diffuse, specular, focus),
// given the unit vectors towards the light and halfway to the viewer.
void addLight(int i, vec3 towardsLight, vec3 halfway, vec3 base, vec3 n, vec4 material, inout vec3 diffuse,
              inout vec3 specular)
{
    float intensity = lightPositions[i].w;
    diffuse += base * (material.y * intensity * max(dot(n, towardsLight), 0.0));
    specular += vec3(material.z * intensity * pow(max(dot(n, halfway), 0.0), max(material.w, 1.0)));
}
