// Disc requests, one instance each: centre, normal, colour, radius, material.
layout(location = 0) in vec3 discLocation;
layout(location = 1) in vec3 discNormal;
layout(location = 2) in vec3 discColor;
layout(location = 3) in float discRadius;
layout(location = 4) in vec4 discMaterial;

out DiscRecord
{
    vec3 normal;
    vec3 color;
    float radius;
    vec4 material;
} disc;

void main()
{
    disc.normal = discNormal;
    disc.color = discColor;
    disc.radius = discRadius;
    disc.material = discMaterial;
    gl_Position = vec4(discLocation, 1.0);
}
