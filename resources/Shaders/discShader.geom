// Each disc becomes a fan of 24 triangles in the plane through its centre
// perpendicular to its normal, emitted as one strip that returns to the
// centre between rim points.
layout(points) in;
layout(triangle_strip, max_vertices = 50) out;

uniform mat4 projectionMatrix;

in DiscRecord
{
    vec3 normal;
    vec3 color;
    float radius;
    vec4 material;
} disc[];

out vec3 shadedNormal;
flat out vec3 shadedColor;
flat out vec4 shadedMaterial;

const int kSegments = 24;

void main()
{
    vec3 normal = length(disc[0].normal) > 0.0 ? normalize(disc[0].normal) : vec3(0.0, 0.0, 1.0);
    vec3 helper = abs(normal.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 first = normalize(cross(normal, helper));
    vec3 second = cross(normal, first);
    vec3 centre = gl_in[0].gl_Position.xyz;
    for (int k = 0; k <= kSegments; ++k) {
        float angle = 6.283185307179586 * float(k) / float(kSegments);
        vec3 rim = centre + disc[0].radius * (cos(angle) * first + sin(angle) * second);
        shadedNormal = normal;
        shadedColor = disc[0].color;
        shadedMaterial = disc[0].material;
        gl_Position = projectionMatrix * vec4(rim, 1.0);
        EmitVertex();
        shadedNormal = normal;
        shadedColor = disc[0].color;
        shadedMaterial = disc[0].material;
        gl_Position = projectionMatrix * vec4(centre, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
