// Faceted lighting of the arrows: the face normal comes from the screen-space
// derivatives of the position, turned towards the viewer; up to four
// directional lights ("lightPositions": direction and intensity) and the
// ambient light shade the axis colour with the axes' material (ambient,
// diffuse, specular, focus).
uniform vec4 color;
uniform vec4 axesMaterial;
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4];

in vec3 placedPosition;

out vec4 fragmentColor;

void main()
{
    vec3 normal = cross(dFdx(placedPosition), dFdy(placedPosition));
    float normalLength = length(normal);
    normal = normalLength > 0.0 ? normal / normalLength : vec3(0.0, 0.0, 1.0);
    if (normal.z < 0.0)
        normal = -normal;

    float diffuse = 0.0;
    float specular = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 toLight = lightPositions[i].xyz;
        float lightLength = length(toLight);
        toLight = lightLength > 0.0 ? toLight / lightLength : vec3(0.0, 0.0, 1.0);
        diffuse += max(dot(normal, toLight), 0.0) * lightPositions[i].w;
        vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
        specular += pow(max(dot(normal, halfway), 0.0), max(axesMaterial.w, 1.0)) * lightPositions[i].w;
    }
    vec3 lit = color.rgb * (ambientIntensity * axesMaterial.x + diffuse * axesMaterial.y) +
               vec3(specular * axesMaterial.z);
    fragmentColor = vec4(clamp(lit, 0.0, 1.0), 1.0);
}
